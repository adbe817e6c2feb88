// Every picture the game's styles and the kit's skin slots ask for is in the shipped archive once
// in every skin, under its used-size name, and loads as a bitmap of that size.

#include "BindingFixture.h"
#include "StyleApplication.h"

#include "engine2d/ArchivePicture.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ShippedStylesTest : public BindingTest {
protected:
    // Before any fixture's application exists, as the kit keeps one application at a time.
    static void SetUpTestSuite() { sPictures = StyleApplication().skinPictures(); }

    static std::vector<std::string> sPictures;
};

std::vector<std::string> ShippedStylesTest::sPictures;

TEST_F(ShippedStylesTest, EverySkinHoldsEveryStylePictureOnce) {
    StartOnGameData();
    ASSERT_GT(sPictures.size(), 700u);
    for (const char* const skin : {"Default", "Ambre"}) {
        int missing = 0;
        for (const std::string& picture : sPictures) {
            const std::string name = std::string("data\\Ressources\\skins\\") + skin + "\\" + picture;
            StringBase<char> pattern;
            ASSERT_TRUE(ArchivePicture::makeSizedPattern(name.c_str(), pattern));
            if (SystemTarsel::resolveUID(pattern.c_str(), false) == 0) {
                ADD_FAILURE() << name << " has no single entry";
                ++missing;
            }
        }
        EXPECT_EQ(missing, 0) << skin;
    }
    for (const char* const image : {"mouse.png", "logo.png", "logo2.png"}) {
        StringBase<char> pattern;
        ASSERT_TRUE(
            ArchivePicture::makeSizedPattern((std::string("data\\Ressources\\images\\") + image).c_str(), pattern));
        EXPECT_NE(SystemTarsel::resolveUID(pattern.c_str(), false), 0u) << image;
    }
}

TEST_F(ShippedStylesTest, AShownPictureLoadsAtItsUsedSize) {
    StartOnGameData();
    ArchivePicture picture;
    ASSERT_EQ(picture.loadFile("data\\Ressources\\skins\\Default\\QD_BUTTON_MENU_SOLO_Disabled.png"), ERROR_OK);
    EXPECT_EQ(picture.getUsedSize(), Point2i(640, 480));
    EXPECT_EQ(picture.getBitmapSize(), Point2i(1024, 512));
}

} // namespace

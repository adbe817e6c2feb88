// The game's graphic styles: the slot table's kinds and the picture files the styles ask the
// skins for, against a list written out by hand.

#include "StyleApplication.h"

#include "gui/ButtonGS.h"
#include "gui/CheckBoxGS.h"
#include "gui/ContainerLiftGS.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class StyleRegistrationTest : public testing::Test {
protected:
    StyleApplication mApplication;
    ComponentGSManager& mStyles = *mApplication.getComponentGSManager();
};

TEST_F(StyleRegistrationTest, FillsTheGameSlotsWithTheirKinds) {
    ASSERT_EQ(mStyles.getStyleCount(), 185);
    const struct {
        int first;
        int last;
        int type;
    } ranges[] = {
        {0, 0, CGS_TYPE_BUTTON},      {3, 4, CGS_TYPE_BUTTON},      {5, 5, CGS_TYPE_CHECKBOX},
        {6, 6, CGS_TYPE_CONTAINER},   {8, 8, CGS_TYPE_CONTAINER},   {10, 10, CGS_TYPE_CONTAINER_LIFT},
        {11, 11, CGS_TYPE_LIFT},      {15, 15, CGS_TYPE_CONTAINER}, {16, 19, CGS_TYPE_BUTTON},
        {20, 20, CGS_TYPE_CONTAINER}, {21, 21, CGS_TYPE_BUTTON},    {24, 55, CGS_TYPE_BUTTON},
        {57, 60, CGS_TYPE_BUTTON},    {62, 184, CGS_TYPE_BUTTON},
    };
    for (const auto& range : ranges) {
        for (int slot = range.first; slot <= range.last; ++slot) {
            EXPECT_EQ(mStyles.getComponentGS(slot)->getType(), range.type) << slot;
        }
    }
    // The game's list style replaces the kit's default.
    const auto* const list = static_cast<const ContainerLiftGS*>(mStyles.getComponentGS(CGS_CONTAINER_LIFT));
    EXPECT_EQ(list->getContainerStyle(), CGS_CONTAINER_CONTAINERLIFT_BG);
    EXPECT_EQ(list->getLiftStyle(), CGS_LIFT_DEFAULT);
    // The text looks click as buttons do; the selection portraits and icons are silent.
    EXPECT_EQ(mStyles.getButtonGS(CGS_BUTTON_DEFAULT)->getSound(), 3);
    EXPECT_EQ(static_cast<const CheckBoxGS*>(mStyles.getComponentGS(CGS_CHECKBOX_DEFAULT))->getSound(), 2);
    EXPECT_EQ(mStyles.getButtonGS(184)->getSound(), 0);
}

TEST_F(StyleRegistrationTest, ThePicturesAreTheListedFiles) {
    // The kit's own skin slots are not the styles'.
    std::vector<std::string> registered = mApplication.skinPictures();
    registered.erase(registered.begin(), registered.begin() + mApplication.getSkinManager()->getSkinTexCount());
    // A check box without disabled pictures asks for its released ones twice.
    std::sort(registered.begin(), registered.end());
    registered.erase(std::unique(registered.begin(), registered.end()), registered.end());
    std::ifstream file(std::string(TS_GAME_TEST_DATA) + "/StyleFiles.txt");
    ASSERT_TRUE(file);
    std::vector<std::string> listed;
    for (std::string line; std::getline(file, line);) {
        listed.push_back(line);
    }
    std::vector<std::string> missing;
    std::vector<std::string> unlisted;
    std::set_difference(listed.begin(), listed.end(), registered.begin(), registered.end(),
                        std::back_inserter(missing));
    std::set_difference(registered.begin(), registered.end(), listed.begin(), listed.end(),
                        std::back_inserter(unlisted));
    EXPECT_THAT(missing, testing::IsEmpty());
    EXPECT_THAT(unlisted, testing::IsEmpty());
}

} // namespace

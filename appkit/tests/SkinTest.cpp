// Skins over a tool-built archive, the styles that draw from them, and the nine-part frame.

#include "AssertCatcher.h"
#include "BindingFixture.h"
#include "GuiManagers.h"
#include "PictureResource.h"

#include "engine2d/Engine2DRecording.h"
#include "engine2d/Image2D.h"
#include "engine2d/Texture.h"
#include "gui/ComponentGSManager.h"
#include "gui/Container.h"
#include "gui/ContainerG.h"
#include "gui/ContainerGS.h"
#include "gui/InterfaceManager.h"
#include "gui/Skin.h"
#include "gui/SkinManager.h"
#include "io/BigFile.h"
#include "utils/ErrorCode.h"

#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

const std::string kSkins = "data\\Ressources\\skins\\";

const char* const kNinePartWords[] = {"BordureGauche", "BordureDroite", "BordureHaut",  "BordureBas", "CoinHautGauche",
                                      "CoinHautDroit", "CoinBasGauche", "CoinBasDroit", "Fond"};

// A grey picture of that size.
rscpack::Resource Picture(const std::string& iName, const std::uint32_t iSide) {
    rscpack::BitmapSource source;
    source.width = iSide;
    source.height = iSide;
    source.pixels.assign(std::size_t(iSide) * iSide, 0xFF808080u);
    return PictureResource(iName, std::move(source));
}

// Counts its deletions.
class CountedGS : public ContainerGSInvisible {
public:
    explicit CountedGS(int* const ioDeleted) : mDeleted(ioDeleted) {}
    ~CountedGS() override { ++*mDeleted; }

private:
    int* mDeleted;
};

// Marks its one texture used, as a graphics object that loads its pictures does.
class UsedTextureGS : public ContainerGSSimple {
public:
    explicit UsedTextureGS(const char* const iFileName) : ContainerGSSimple(iFileName) {}
    using ComponentGS::setTextureUsed;
};

class SkinTest : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        const GuiManagers gui(mApplication, mEngine);
        mSkins = gui.skins;
        mStyles = gui.styles;
        mInterface = gui.interface;
        mSkins->setSkinColorCount(2);
        mSkins->setSkinColor(0, "SKIN_COLOR_TEXT", Color(1, 2, 3, 255));
        mSkins->setSkinColor(1, "SKIN_COLOR_BACK", Color(4, 5, 6, 255));
    }
    // The skins' textures go while the engine still runs.
    void TearDown() override {
        mApplication.deleteManagers();
        BindingTest::TearDown();
    }
    // Each skin with the two slot pictures and the picture names given.
    void StartWithSkins(const std::vector<std::string>& iSkins, const std::vector<std::string>& iPictures = {}) {
        std::vector<rscpack::Resource> pictures;
        for (const std::string& skin : iSkins) {
            for (const char* const slot : {"fileDir.png", "containerLiftSelection.png"}) {
                pictures.push_back(Picture(kSkins + skin + "\\" + slot, 4));
            }
            for (const std::string& name : iPictures) {
                pictures.push_back(Picture(kSkins + skin + "\\" + name, 8));
            }
        }
        StartWith({"_root.txt", kSkins + "CVS\\Entries.txt"}, std::move(pictures));
    }
    // One skin holding a nine-part frame's pictures, named with the used size given, and the frame's
    // style under CGS_FIRST_FREE.
    void StartWithNinePartStyle(const Rect2i& iMargins, const bool iTile = false, const std::string& iUsedSize = "") {
        std::vector<std::string> pictures;
        for (const char* const word : kNinePartWords) {
            pictures.push_back(std::string("cadre") + word + iUsedSize + ".png");
        }
        StartWithSkins({"Bleu"}, pictures);
        ASSERT_EQ(mSkins->init(), ERROR_OK);
        ASSERT_EQ(mInterface->init(), ERROR_OK);
        mStyles->reserveStyles(CGS_FIRST_FREE + 1);
        mStyles->setComponentGS(CGS_FIRST_FREE, new ContainerGS9Part("CADRE", "cadre%s.png", iMargins, iTile));
    }
    void WriteFile(const std::string& iPath, const std::string& iText) const {
        std::filesystem::create_directories(std::filesystem::path(iPath).parent_path());
        std::ofstream(iPath) << iText;
    }
    static std::string ReadFile(const std::string& iPath) {
        std::ifstream file(iPath);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    std::vector<std::string> SkinNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < mSkins->getObjectCount(); ++i) {
            names.push_back(mSkins->getObject(i)->getName());
        }
        return names;
    }

    Engine2DRecording* const mEngine = new Engine2DRecording;
    SkinManager* mSkins = nullptr;
    ComponentGSManager* mStyles = nullptr;
    InterfaceManager* mInterface = nullptr;
};

} // namespace

TEST_F(SkinTest, EverySkinFolderButCVSBecomesASkinWithItsColours) {
    StartWithSkins({"Bleu", "Rouge"});
    WriteFile("data/Ressources/skins/Rouge/skin.ini", "SKIN_COLOR_BACK = Color(10,20,30,40)\n");
    ASSERT_EQ(mSkins->init(), ERROR_OK);
    EXPECT_EQ(SkinNames(), (std::vector<std::string>{"Bleu", "Rouge"}));
    EXPECT_EQ(mSkins->getCurrentSkin(), mSkins->getObject(0));
    EXPECT_EQ(mSkins->findSkin("Rouge"), 1);
    EXPECT_EQ(mSkins->findSkin("Vert"), -1);

    const Skin* const red = mSkins->getObject(1);
    EXPECT_EQ(red->getColor(1), Color(10, 20, 30, 40));
    EXPECT_EQ(red->getColor(0), Color(1, 2, 3, 255)) << "the missing key takes its default";
    EXPECT_EQ(ReadFile("data/Ressources/skins/Rouge/skin.ini"),
              "SKIN_COLOR_TEXT = Color(1,2,3,255)\r\nSKIN_COLOR_BACK = Color(10,20,30,40)\r\n")
        << "an incomplete file is rewritten whole";
    EXPECT_NE(ReadFile("data/Ressources/skins/Bleu/skin.ini").find("SKIN_COLOR_BACK = Color(4,5,6,255)"),
              std::string::npos)
        << "a missing file is written";
    EXPECT_STREQ(red->getTexture(0)->getFileName(), "data\\Ressources\\skins\\Rouge\\fileDir.png");
    EXPECT_EQ(AssertionOf([&] { mSkins->setSkinTexCount(3); }), "mLoaded == false");
    EXPECT_EQ(mSkins->getSkinTex(1), "containerLiftSelection.png") << "the slots stay readable after init";
}

TEST_F(SkinTest, NoSkinFolderIsAnError) {
    StartWith({"_root.txt", kSkins + "CVS\\Entries.txt"});
    EXPECT_EQ(mSkins->init(), ERROR_NO_SKINS);
    EXPECT_EQ(mSkins->getCurrentSkin(), nullptr);
}

TEST_F(SkinTest, ARegisteredBigFileHidesTheResourceSkins) {
    StartWithSkins({"Bleu"});
    WriteFile("src/Vert/fileDir.png", "x");
    WriteFile("src/CVS/Entries", "x");
    {
        BigFile bigFile;
        ASSERT_EQ(bigFile.create("skins.big", "src\\", "data\\Ressources\\skins", {}), ERROR_OK);
    }
    ASSERT_EQ(mApplication.addBigFile("skins.big"), ERROR_OK);
    ASSERT_EQ(mSkins->init(), ERROR_OK);
    EXPECT_EQ(SkinNames(), (std::vector<std::string>{"Vert"}));
}

TEST_F(SkinTest, RegisteredTexturesReachEverySkinBeforeAndAfterInit) {
    StartWithSkins({"Bleu", "Rouge"}, {"cadre.png", "fond.png"});
    EXPECT_EQ(mSkins->registerTexture("cadre.png"), 0);
    ASSERT_EQ(mSkins->init(), ERROR_OK);
    EXPECT_EQ(mSkins->registerTexture("fond.png"), 1);
    for (const char* const name : {"Bleu", "Rouge"}) {
        const Skin* const skin = mSkins->getObject(mSkins->findSkin(name));
        ASSERT_EQ(skin->getExtraTextureCount(), 2);
        EXPECT_EQ(skin->getExtraTexture(1)->getFileName(), kSkins + name + "\\fond.png");
    }
}

TEST_F(SkinTest, AStylesUsedTexturesAreLoadedWhileTheStyleIsInUse) {
    StartWithSkins({"Bleu", "Rouge"}, {"cadre.png"});
    ASSERT_EQ(mSkins->init(), ERROR_OK);
    UsedTextureGS style("cadre.png");
    const Texture* const texture = style.getTexture(0);
    style.setTextureUsed(0, true);
    EXPECT_EQ(texture->getLoadedCount(), 0) << "not in use: only the flag";
    style.addUse();
    style.addUse();
    EXPECT_EQ(texture->getLoadedCount(), 1);
    style.removeUse();
    EXPECT_EQ(texture->getLoadedCount(), 1);
    style.setTextureUsed(0, false);
    EXPECT_EQ(texture->getLoadedCount(), 0) << "unmarked while in use";
    style.setTextureUsed(0, true);
    EXPECT_EQ(texture->getLoadedCount(), 1) << "marked while in use";
    style.removeUse();
    EXPECT_EQ(texture->getLoadedCount(), 0);
    EXPECT_EQ(AssertionOf([&] { style.removeUse(); }), "mUseCount >= 1");

    // Another skin, another picture.
    mSkins->setCurrentSkin(mSkins->getObject(1));
    EXPECT_EQ(style.getTexture(0)->getFileName(), kSkins + "Rouge\\cadre.png");
}

TEST_F(SkinTest, ASkinChangeWhileInUseUnloadsThePicturesThatWereLoaded) {
    StartWithSkins({"Bleu", "Rouge"}, {"cadre.png"});
    ASSERT_EQ(mSkins->init(), ERROR_OK);
    UsedTextureGS style("cadre.png");
    style.setTextureUsed(0, true);
    const Texture* const blue = style.getTexture(0);
    style.addUse();
    mSkins->setCurrentSkin(mSkins->getObject(1));
    const Texture* const red = style.getTexture(0);
    ASSERT_NE(red, blue);
    EXPECT_EQ(AssertionOf([&] { style.setTextureUsed(0, false); }), "");
    EXPECT_EQ(blue->getLoadedCount(), 0);
    EXPECT_EQ(red->getLoadedCount(), 0);
    style.setTextureUsed(0, true);
    EXPECT_EQ(red->getLoadedCount(), 1);
    mSkins->setCurrentSkin(mSkins->getObject(0));
    EXPECT_EQ(AssertionOf([&] { style.removeUse(); }), "");
    EXPECT_EQ(red->getLoadedCount(), 0);
    EXPECT_EQ(blue->getLoadedCount(), 0);
}

TEST_F(SkinTest, TheStyleTableOwnsItsStylesAndNeverShrinks) {
    int deleted = 0;
    mStyles->reserveStyles(30);
    mStyles->reserveStyles(20);
    EXPECT_EQ(mStyles->getStyleCount(), 30);
    mStyles->setComponentGS(25, new CountedGS(&deleted));
    mStyles->setComponentGS(25, new CountedGS(&deleted));
    EXPECT_EQ(deleted, 1) << "a replaced style is deleted";
    const std::unique_ptr<ComponentGS> refused(new ContainerGSInvisible);
    for (const int id : {30, -1}) {
        EXPECT_EQ(AssertionOf([&] { mStyles->setComponentGS(id, refused.get()); }),
                  "iId >= 0 && iId < getStyleCount()");
        EXPECT_EQ(AssertionOf([&] { mStyles->getComponentGS(id); }),
                  "iStyle >= 0 && iStyle < getStyleCount() && mStyles[iStyle]");
    }

    const tstest::ReportCapture capture;
    mStyles->checkDefaultStyles();
    for (const char* const missing :
         {"CGS_BUTTON_DEFAULT", "CGS_BUTTON_CHECKBOX_DEFAULT", "CGS_BUTTON_COMBO_BOX_DEFAULT", "CGS_CHECKBOX_DEFAULT",
          "CGS_CONTAINER_WINDOW_DEFAULT", "CGS_CONTAINER_BORDERS_DEFAULT"}) {
        EXPECT_NE(capture.Output().find(std::string("Le style ") + missing + " n'a pas"), std::string::npos) << missing;
    }
    EXPECT_EQ(capture.Questions(), 0);
}

TEST_F(SkinTest, ANinePartFrameLaysOutItsPicturesAndShrinksANarrowFrame) {
    StartWithNinePartStyle(Rect2i(4, 6, 8, 2));

    Container frame(Rect2i(100, 50, 40, 30), CGS_FIRST_FREE);
    EXPECT_EQ(frame.getClientX(), 104) << "the style's margins";
    const auto* const graphics = static_cast<const ContainerG9Part*>(frame.getContainerG());
    using Box = std::array<int, 4>;
    const Box expected[] = {
        {100, 56, 4, 22}, {132, 56, 8, 22}, {104, 50, 28, 6}, {104, 78, 28, 2},  {100, 50, 4, 6},
        {132, 50, 8, 6},  {100, 78, 4, 2},  {132, 78, 8, 2},  {104, 56, 28, 22},
    };
    for (int i = 0; i < CONTAINER_9PART_COUNT; ++i) {
        const Image2D* const image = graphics->getImage(i);
        EXPECT_EQ((Box{int(image->getX()), int(image->getY()), int(image->getWidth()), int(image->getHeight())}),
                  expected[i])
            << kNinePartWords[i];
        EXPECT_EQ(image->getTexture()->getFileName(), kSkins + "Bleu\\cadre" + kNinePartWords[i] + ".png");
        EXPECT_EQ(image->getMode(), IMAGE2D_MODE_STRETCH);
    }

    // Narrower than its borders: both shrink in proportion and the inside is empty.
    frame.setSize(6, 30, true);
    EXPECT_EQ(graphics->getImage(CONTAINER_9PART_LEFT)->getWidth(), 2.0f);
    EXPECT_EQ(graphics->getImage(CONTAINER_9PART_RIGHT)->getWidth(), 4.0f);
    EXPECT_EQ(graphics->getImage(CONTAINER_9PART_RIGHT)->getX(), 102.0f);
    EXPECT_EQ(graphics->getImage(CONTAINER_9PART_BACKGROUND)->getWidth(), 0.0f);
    EXPECT_EQ(frame.render(), ERROR_OK);
}

TEST_F(SkinTest, MarkingAFramesTexturesKeepsTheirSource) {
    StartWithNinePartStyle(Rect2i(4, 4, 4, 4));

    Container frame(Rect2i(0, 0, 40, 30), CGS_FIRST_FREE);
    auto* const graphics = static_cast<ContainerG9Part*>(frame.getContainerG());
    EXPECT_EQ(graphics->getImage(CONTAINER_9PART_LEFT)->getTexture()->getFlags(), TF_SOURCE_FILE);
    graphics->markTextures();
    for (int i = 0; i < CONTAINER_9PART_COUNT; ++i) {
        EXPECT_EQ(graphics->getImage(i)->getTexture()->getFlags(), TF_SOURCE_FILE | TF_FILTER_WHEN_BOTH_SIDES_DIFFER)
            << kNinePartWords[i];
    }
}

TEST_F(SkinTest, ANinePartFrameWithoutBordersTakesANegativeSizeAsEmpty) {
    StartWithNinePartStyle(Rect2i(0, 0, 0, 0));
    for (const Rect2i rect : {Rect2i(10, 10, -5, 20), Rect2i(10, 10, 20, -5), Rect2i(10, 10, -1, -1)}) {
        Container frame(rect, CGS_FIRST_FREE);
        const auto* const graphics = static_cast<const ContainerG9Part*>(frame.getContainerG());
        const Image2D* const inside = graphics->getImage(CONTAINER_9PART_BACKGROUND);
        EXPECT_EQ(inside->getWidth(), float(std::max(rect.w, 0)));
        EXPECT_EQ(inside->getHeight(), float(std::max(rect.h, 0)));
    }
}

TEST_F(SkinTest, ATiledBackgroundRepeatsAPictureThatFillsItsAllocation) {
    StartWithNinePartStyle(Rect2i(4, 4, 4, 4), true);
    Container frame(Rect2i(0, 0, 40, 30), CGS_FIRST_FREE);
    frame.refresh();
    const auto* const graphics = static_cast<const ContainerG9Part*>(frame.getContainerG());
    EXPECT_EQ(graphics->getImage(CONTAINER_9PART_BACKGROUND)->getMode(), IMAGE2D_MODE_REPEAT);
    EXPECT_EQ(graphics->getImage(CONTAINER_9PART_LEFT)->getMode(), IMAGE2D_MODE_STRETCH);
}

// Repeated, a picture smaller than its allocation would show the blank beyond it: it stretches, at
// every refresh.
TEST_F(SkinTest, ATiledBackgroundStretchesAPictureThatDoesNotFillItsAllocation) {
    // Pictures of 8 by 8 of which 6 by 6 are used.
    StartWithNinePartStyle(Rect2i(4, 4, 4, 4), true, "_0006_0006");
    Container frame(Rect2i(0, 0, 40, 30), CGS_FIRST_FREE);
    const auto* const graphics = static_cast<const ContainerG9Part*>(frame.getContainerG());
    const Image2D* const background = graphics->getImage(CONTAINER_9PART_BACKGROUND);
    for (int refresh = 0; refresh < 2; ++refresh) {
        frame.refresh();
        EXPECT_EQ(background->getMode(), IMAGE2D_MODE_STRETCH);
        EXPECT_EQ(background->getWidth(), 32.0f);
        EXPECT_EQ(background->getHeight(), 22.0f);
    }
    EXPECT_EQ(frame.render(), ERROR_OK);
}

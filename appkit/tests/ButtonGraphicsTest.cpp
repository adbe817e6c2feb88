// Button looks over a tool-built skin: the pictures and caption colours of each state, the fade,
// the three-part layout and the hit mask.

#include "AssertCatcher.h"
#include "BindingFixture.h"
#include "GuiManagers.h"
#include "PictureResource.h"
#include "TestFont.h"

#include "engine2d/Engine2DRecording.h"
#include "engine2d/Image2D.h"
#include "engine2d/Text.h"
#include "engine2d/Texture.h"
#include "gui/Button.h"
#include "gui/ButtonG.h"
#include "gui/ButtonGS.h"
#include "gui/ComponentGSManager.h"
#include "gui/ContainerWindow.h"
#include "gui/InterfaceManager.h"
#include "gui/Label.h"
#include "gui/Skin.h"
#include "gui/SkinManager.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kSkins = "data\\Ressources\\skins\\";
constexpr int kStyle = CGS_FIRST_FREE;

const char* const kStateWords[] = {"Released", "Pressed", "RolledOver", "Disabled"};
const char* const kPartWords[] = {"Left", "Middle", "Right"};

// Skin colours 0 to 3 for the states' texts, 4 for the shadow.
const Color kSkinColors[BUTTON_COLOR_COUNT] = {
    Color(200, 0, 0, 255), Color(0, 200, 0, 255), Color(0, 0, 200, 255), Color(90, 90, 90, 255), Color(10, 20, 30, 255),
};

// A picture of that size whose pixels the function gives by position, stored as the data build
// stores pictures: the name (without ".png") followed by its used size.
rscpack::Resource Picture(const std::string& iName, const std::uint32_t iWidth, const std::uint32_t iHeight,
                          const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& iPixel,
                          const bool iMaskOnly = false) {
    rscpack::BitmapSource source;
    source.maskOnly = iMaskOnly;
    source.width = iWidth;
    source.height = iHeight;
    for (std::uint32_t y = 0; y < iHeight; ++y) {
        for (std::uint32_t x = 0; x < iWidth; ++x) {
            source.pixels.push_back(iPixel(x, y));
        }
    }
    char size[16];
    std::snprintf(size, sizeof(size), "_%04u_%04u.png", iWidth, iHeight);
    return PictureResource(iName + size, std::move(source));
}

std::uint32_t Grey(std::uint32_t, std::uint32_t) {
    return 0xFF808080u;
}

class ButtonGraphicsTest : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        const GuiManagers gui(mApplication, mEngine);
        mSkins = gui.skins;
        mStyles = gui.styles;
        mInterface = gui.interface;
        mStyles->reserveStyles(kStyle + 1);
        // Slots 2 to 5 hold the state pictures, for the styles built from skin indices.
        mSkins->setSkinTexCount(6);
        for (int i = 0; i < BUTTON_STATE_COUNT; ++i) {
            mSkins->setSkinTex(2 + i, "SKIN_TEX_BUTTON", (std::string("bouton") + kStateWords[i] + ".png").c_str());
        }
        mSkins->setSkinColorCount(BUTTON_COLOR_COUNT);
        for (int i = 0; i < BUTTON_COLOR_COUNT; ++i) {
            mSkins->setSkinColor(i, ("SKIN_COLOR_" + std::to_string(i)).c_str(), kSkinColors[i]);
        }
    }
    // The buttons, then the font their captions use, then the managers, while the engine still runs.
    void TearDown() override {
        if (mInterface->getWindowContainer() != nullptr) {
            mInterface->getWindowContainer()->deleteAllComponents();
        }
        if (mApplication.getPoliceCount() > 0) {
            mApplication.setPolice(0, nullptr);
        }
        mApplication.deleteManagers();
        BindingTest::TearDown();
    }

    // The skins with the slot pictures, the state and three-part pictures, and the other pictures given.
    void Start(const std::vector<std::string>& iSkins = {"Bleu"},
               const std::function<std::vector<rscpack::Resource>(const std::string&)>& iOthers = {}) {
        std::vector<rscpack::Resource> pictures;
        for (const std::string& skin : iSkins) {
            const std::string folder = kSkins + skin + "\\";
            for (const char* const slot : {"fileDir", "containerLiftSelection"}) {
                pictures.push_back(Picture(folder + slot, 4, 4, Grey));
            }
            for (const char* const state : kStateWords) {
                pictures.push_back(Picture(folder + "bouton" + state, 8, 8, Grey));
            }
            // Ends 8 x 16 and 4 x 8: at a height of 16 they are 8 wide each.
            for (int state = 0; state < BUTTON_STATE_DISABLED; ++state) {
                const std::string word = kStateWords[state];
                pictures.push_back(Picture(folder + "barreLeft" + word, 8, 16, Grey));
                pictures.push_back(Picture(folder + "barreMiddle" + word, 4, 4, Grey));
                pictures.push_back(Picture(folder + "barreRight" + word, 4, 8, Grey));
            }
            if (iOthers) {
                for (rscpack::Resource& other : iOthers(folder)) {
                    pictures.push_back(std::move(other));
                }
            }
        }
        StartWith({"_root.txt", kSkins + "CVS\\Entries.txt"}, std::move(pictures));
        ASSERT_EQ(mSkins->init(), ERROR_OK);
        ASSERT_EQ(mInterface->init(), ERROR_OK);
        InstallTestFont(mApplication);
    }

    // A button of the style at kStyle in the window container.
    Button& Make(ButtonGS* const iStyle, const Rect2i& iRect = Rect2i(10, 20, 40, 16), const int iPolice = -1) {
        mStyles->setComponentGS(kStyle, iStyle);
        auto* const button = new Button(iRect, "", kStyle, "", iPolice);
        mInterface->getWindowContainer()->addComponent(button);
        return *button;
    }

    void Show(Button& ioButton, const int iState) {
        ioButton.setEnabled(iState != BUTTON_STATE_DISABLED);
        ioButton.setRolledOver(iState == BUTTON_STATE_PRESSED || iState == BUTTON_STATE_ROLLED_OVER);
        if (iState == BUTTON_STATE_PRESSED) {
            mInterface->setMouseReceiver(&ioButton);
        } else {
            mInterface->removeMouseReceiver(&ioButton);
        }
        ioButton.refresh();
        EXPECT_EQ(ioButton.getState(), iState);
    }

    // The pictures one render draws, by their names in the skin, with their alphas.
    std::vector<std::string> Drawn(Button& iButton) {
        mEngine->clearRecording();
        EXPECT_EQ(iButton.render(), ERROR_OK);
        std::vector<std::string> drawn;
        const std::string folder = kSkins + mSkins->getCurrentSkin()->getName() + "\\";
        for (const Record2D& record : mEngine->getRecording()) {
            if (record.kind == RECORD2D_IMAGE_DRAWN) {
                std::string name = record.texture->getFileName();
                name = name.substr(folder.size());
                drawn.push_back(name + " " + std::to_string(record.vertices[0].color.getA()));
            }
        }
        return drawn;
    }

    Engine2DRecording* const mEngine = new Engine2DRecording;
    SkinManager* mSkins = nullptr;
    ComponentGSManager* mStyles = nullptr;
    InterfaceManager* mInterface = nullptr;
};

} // namespace

TEST_F(ButtonGraphicsTest, PictureLooksDrawThePictureOfEachState) {
    Start();
    using Pictures = std::array<std::vector<std::string>, BUTTON_STATE_COUNT>;
    const std::vector<std::string> released = {"boutonReleased.png 255"};
    const std::vector<std::string> releasedBar = {"barreLeftReleased.png 255", "barreMiddleReleased.png 255",
                                                  "barreRightReleased.png 255"};
    const struct {
        const char* name;
        std::function<ButtonGS*()> style;
        Pictures pictures;
    } looks[] = {
        {"simple from a pattern",
         [] { return new ButtonGSSimple("BOUTON", "bouton%s.png", 0); },
         {released, {"boutonPressed.png 255"}, {"boutonRolledOver.png 255"}, {"boutonDisabled.png 255"}}},
        {"simple from skin slots",
         [] { return new ButtonGSSimple(3, 2, 4, 5, 0); },
         {released, {"boutonPressed.png 255"}, {"boutonRolledOver.png 255"}, {"boutonDisabled.png 255"}}},
        {"image from a pattern",
         [] { return new ButtonGSImage("BOUTON", "bouton%s.png", 0); },
         {released, {"boutonPressed.png 255"}, {"boutonRolledOver.png 255"}, {"boutonDisabled.png 255"}}},
        {"image from skin slots, without a disabled picture",
         [] { return new ButtonGSImage(3, 2, 4, 0); },
         {released, {"boutonPressed.png 255"}, {"boutonRolledOver.png 255"}, released}},
        {"three parts, disabled as released",
         [] { return new ButtonGS3Part("BARRE", "barre%s.png", 0); },
         {releasedBar,
          {"barreLeftPressed.png 255", "barreMiddlePressed.png 255", "barreRightPressed.png 255"},
          {"barreLeftRolledOver.png 255", "barreMiddleRolledOver.png 255", "barreRightRolledOver.png 255"},
          releasedBar}},
        {"text", [] { return new ButtonGSText(1, 0, 2, 4, 3, 0, Point2i(1, 1)); }, {}},
        {"invisible", [] { return new ButtonGSInvisible(0); }, {}},
    };
    for (const auto& look : looks) {
        Button& button = Make(look.style());
        for (int state = 0; state < BUTTON_STATE_COUNT; ++state) {
            Show(button, state);
            EXPECT_EQ(Drawn(button), look.pictures[state]) << look.name << ", " << kStateWords[state];
        }
        mInterface->getWindowContainer()->deleteComponent(&button);
    }
}

TEST_F(ButtonGraphicsTest, TheSimpleAndThreePartLooksTakeTheButtonsColour) {
    Start();
    Button& simple = Make(new ButtonGSSimple("BOUTON", "bouton%s.png", 0));
    simple.setColor(Color(255, 255, 255, 128));
    EXPECT_EQ(Drawn(simple), (std::vector<std::string>{"boutonReleased.png 128"}));
    mInterface->getWindowContainer()->deleteComponent(&simple);

    Button& bar = Make(new ButtonGS3Part("BARRE", "barre%s.png", 0));
    bar.setColor(Color(255, 255, 255, 64));
    EXPECT_EQ(Drawn(bar), (std::vector<std::string>{"barreLeftReleased.png 64", "barreMiddleReleased.png 64",
                                                    "barreRightReleased.png 64"}));
}

TEST_F(ButtonGraphicsTest, DynamicPicturesAreTheButtonsOwn) {
    Start();
    auto* const pictures = new ButtonGSSimple("BOUTON", "bouton%s.png", 0);
    mStyles->setComponentGS(kStyle, pictures);
    mStyles->reserveStyles(kStyle + 2);
    mStyles->setComponentGS(kStyle + 1, new ButtonGSSimpleDynamic(0));
    auto* const button = new Button(Rect2i(10, 20, 40, 16), "", kStyle + 1, "");
    mInterface->getWindowContainer()->addComponent(button);
    auto* const graphics = static_cast<ButtonGSimpleDynamic*>(button->getButtonG());
    EXPECT_EQ(Drawn(*button), std::vector<std::string>{}) << "none until the button is given its pictures";
    for (int state = 0; state < BUTTON_STATE_COUNT; ++state) {
        graphics->setTexture(state, pictures->getTexture(BUTTON_STATE_DISABLED - state));
    }
    EXPECT_EQ(graphics->getDefaultTexture(), pictures->getTexture(BUTTON_STATE_DISABLED));
    for (int state = 0; state < BUTTON_STATE_COUNT; ++state) {
        Show(*button, state);
        EXPECT_EQ(Drawn(*button), std::vector<std::string>{std::string("bouton") +
                                                           kStateWords[BUTTON_STATE_DISABLED - state] + ".png 255"});
    }
}

TEST_F(ButtonGraphicsTest, ProgressivePicturesFadeInOverTheReleasedOneAndOutAgain) {
    Start();
    mApplication.setFrameTime(Time(100));
    Button& button = Make(new ButtonGSProgressive("BOUTON", "bouton%s.png", 0));
    EXPECT_EQ(Drawn(button), (std::vector<std::string>{"boutonReleased.png 255"}));

    Show(button, BUTTON_STATE_ROLLED_OVER);
    const struct {
        int state;
        std::vector<std::string> drawn;
    } frames[] = {
        {BUTTON_STATE_ROLLED_OVER, {"boutonReleased.png 255", "boutonRolledOver.png 72"}},
        {BUTTON_STATE_ROLLED_OVER, {"boutonReleased.png 255", "boutonRolledOver.png 145"}},
        {BUTTON_STATE_ROLLED_OVER, {"boutonReleased.png 255", "boutonRolledOver.png 218"}},
        {BUTTON_STATE_ROLLED_OVER, {"boutonReleased.png 255", "boutonRolledOver.png 255"}},
        {BUTTON_STATE_RELEASED, {"boutonReleased.png 255", "boutonRolledOver.png 182"}},
        {BUTTON_STATE_PRESSED, {"boutonReleased.png 255", "boutonPressed.png 72", "boutonRolledOver.png 109"}},
    };
    for (const auto& frame : frames) {
        Show(button, frame.state);
        button.update();
        EXPECT_EQ(Drawn(button), frame.drawn) << kStateWords[frame.state];
    }

    // Changing state every frame never leaves the released picture transparent.
    for (int i = 0; i < 12; ++i) {
        Show(button, i % 2 == 0 ? BUTTON_STATE_RELEASED : BUTTON_STATE_DISABLED);
        button.update();
        EXPECT_EQ(Drawn(button).front(), "boutonReleased.png 255") << "frame " << i;
    }
}

TEST_F(ButtonGraphicsTest, ThreePartEndsKeepTheirProportionsAndShareANarrowButton) {
    Start();
    Button& bar = Make(new ButtonGS3Part("BARRE", "barre%s.png", 0), Rect2i(10, 20, 40, 16));
    const auto* const graphics = static_cast<const ButtonG3Part*>(bar.getButtonG());
    using Box = std::array<int, 4>;
    const auto boxes = [&] {
        std::vector<Box> result;
        for (int part = 0; part < BUTTON_PART_COUNT; ++part) {
            const Image2D* const image = graphics->getImage(part);
            result.push_back({int(image->getX()), int(image->getY()), int(image->getWidth()), int(image->getHeight())});
        }
        return result;
    };
    EXPECT_EQ(boxes(), (std::vector<Box>{{10, 20, 8, 16}, {18, 20, 24, 16}, {42, 20, 8, 16}}));
    bar.setSize(11, 16, true);
    EXPECT_EQ(boxes(), (std::vector<Box>{{10, 20, 5, 16}, {15, 20, 1, 16}, {16, 20, 5, 16}}))
        << "each end half the width, the middle what the rounding leaves";
    bar.setSize(10, 32, true);
    EXPECT_EQ(boxes(), (std::vector<Box>{{10, 20, 5, 32}, {15, 20, 0, 32}, {15, 20, 5, 32}}));
}

TEST_F(ButtonGraphicsTest, TextCaptionsTakeTheStatesSkinColoursTimesTheButtonsColour) {
    Start();
    Button& button = Make(new ButtonGSText(1, 0, 2, 4, 3, 0, Point2i(1, 2)));
    const Color grey(128, 128, 128, 255);
    button.setColor(grey);
    const LabelEx& caption = *button.getLabel();
    for (int state = 0; state < BUTTON_STATE_COUNT; ++state) {
        Show(button, state);
        EXPECT_EQ(caption.getText()->getColor(), kSkinColors[state] * grey) << kStateWords[state];
        ASSERT_NE(caption.getShadowText(), nullptr);
        EXPECT_EQ(caption.getShadowText()->getColor(), kSkinColors[BUTTON_COLOR_SHADOW] * grey);
        EXPECT_EQ(caption.getShadowText()->getX(), caption.getText()->getX() + 1);
        EXPECT_EQ(caption.getShadowText()->getY(), caption.getText()->getY() + 2);
    }
}

TEST_F(ButtonGraphicsTest, ACaptionFontFixesTheCaptionStyleUnlessTheLookFollowsTheStates) {
    Start();
    const Color grey(128, 128, 128, 255);
    const struct {
        const char* name;
        std::function<ButtonGS*()> style;
        int police;
        std::array<Color, BUTTON_STATE_COUNT> colors;
    } cases[] = {
        {"white captions, no font: the style's caption in the button's colour",
         [] {
             auto* const style = new ButtonGSSimple("BOUTON", "bouton%s.png", 0);
             style->setColor(gColorWhite);
             return style;
         },
         -1,
         {grey, grey, grey, grey}},
        {"white captions, a font: the kit's black caption",
         [] {
             auto* const style = new ButtonGSSimple("BOUTON", "bouton%s.png", 0);
             style->setColor(gColorWhite);
             return style;
         },
         0,
         {gColorBlack, gColorBlack, gColorBlack, gColorBlack}},
        {"state colours, a font: the state's caption still",
         [] {
             const int colors[BUTTON_COLOR_COUNT] = {0, 1, 2, 3, 4};
             return new ButtonGSSimple(3, 2, 4, 5, 0, colors);
         },
         0,
         {kSkinColors[0] * grey, kSkinColors[1] * grey, kSkinColors[2] * grey, kSkinColors[3] * grey}},
    };
    for (const auto& c : cases) {
        Button& button = Make(c.style(), Rect2i(10, 20, 40, 16), c.police);
        button.setColor(grey);
        for (int state = 0; state < BUTTON_STATE_COUNT; ++state) {
            Show(button, state);
            EXPECT_EQ(button.getLabel()->getText()->getColor(), c.colors[state])
                << c.name << ", " << kStateWords[state];
        }
        mInterface->getWindowContainer()->deleteComponent(&button);
    }
}

TEST_F(ButtonGraphicsTest, TextDynamicColoursBelongToEachButton) {
    Start();
    Button& button = Make(new ButtonGSTextDynamic(1, 0, 2, 4, 3, 0, Point2i(1, 1)));
    auto* const graphics = static_cast<ButtonGTextDynamic*>(button.getButtonG());
    EXPECT_FALSE(button.isAutoLabelStyle());
    graphics->setStateColour(BUTTON_STATE_PRESSED, Color(1, 2, 3, 255));
    graphics->setStateColour(BUTTON_COLOR_SHADOW, Color(7, 8, 9, 255));
    const Color expected[] = {kSkinColors[0], Color(1, 2, 3, 255), kSkinColors[2], kSkinColors[3]};
    for (int state = 0; state < BUTTON_STATE_COUNT; ++state) {
        Show(button, state);
        EXPECT_EQ(button.getLabel()->getText()->getColor(), expected[state]) << kStateWords[state];
        EXPECT_EQ(button.getLabel()->getShadowText()->getColor(), Color(7, 8, 9, 255));
    }
    const ButtonGS& style = *graphics->getStyle();
    EXPECT_EQ(style.getLabelStyle(BUTTON_STATE_PRESSED).getColor(), kSkinColors[1]) << "the style keeps its own";
}

TEST_F(ButtonGraphicsTest, TheHitMaskIsThePicturesOpaquePartOfTheCurrentSkin) {
    // Bleu's mask is opaque on its left half, Rouge's on its right half.
    Start({"Bleu", "Rouge"}, [](const std::string& iFolder) {
        const bool left = iFolder.find("Bleu") != std::string::npos;
        std::vector<rscpack::Resource> mask;
        mask.push_back(Picture(
            iFolder + "masque", 8, 8,
            [left](const std::uint32_t iX, std::uint32_t) { return (iX < 4) == left ? 0xFFFFFFFFu : 0x00FFFFFFu; },
            true));
        return mask;
    });
    auto* const style = new ButtonGSInvisible(0);
    style->setDelimiterTexture("masque.png");
    Button& button = Make(style, Rect2i(100, 100, 16, 16));
    EXPECT_TRUE(button.contains({102, 108}));
    EXPECT_FALSE(button.contains({112, 108}));
    mSkins->setCurrentSkin(mSkins->getObject(mSkins->findSkin("Rouge")));
    EXPECT_FALSE(button.contains({102, 108}));
    EXPECT_TRUE(button.contains({112, 108}));
}

TEST_F(ButtonGraphicsTest, MisusedStyleSettingsAreProgrammingErrors) {
    Start();
    ButtonGSInvisible style(0);
    EXPECT_EQ(AssertionOf([&] { style.setAlignH(4); }), "(iAlignH & TEXT_FLAG_ALIGN_H_MASK) == iAlignH");
    EXPECT_EQ(AssertionOf([&] { style.setAlignH(3); }),
              "iAlignH == TEXT_FLAG_ALIGN_H_LEFT || iAlignH == TEXT_FLAG_ALIGN_H_CENTERED || iAlignH == "
              "TEXT_FLAG_ALIGN_H_RIGHT");
    EXPECT_EQ(AssertionOf([&] { style.setAlignH(TEXT_FLAG_ALIGN_H_RIGHT); }), "");
    EXPECT_EQ(style.getLabelStyle(BUTTON_STATE_DISABLED).getAlignH(), TEXT_FLAG_ALIGN_H_RIGHT);
    EXPECT_TRUE(style.getLabelStyle(BUTTON_STATE_DISABLED).isMultiline()) << "the other flags stay";
    EXPECT_EQ(AssertionOf([] { ButtonGSSimple("BOUTON", "bouton.png", 0); }), "iFilenamePattern.find(\"%s\") != npos");
}

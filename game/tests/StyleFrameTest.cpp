// A headless frame of the game's styles over the shipped archive: a portrait button in each of its
// four states and a life bar, each showing its own picture, read back from the frame's dump.

#include "BindingFixture.h"
#include "TestFont.h"

#include "front/Application.h"

#include "engine2d/Engine2DTarsel.h"
#include "gui/Button.h"
#include "gui/ComponentGSManager.h"
#include "gui/InterfaceManager.h"
#include "gui/SkinManager.h"
#include "gui/Window.h"
#include "input/InputManager.h"
#include "input/MouseEvent.h"
#include "utils/ErrorCode.h"

#include "core/TsCore_Param.h"
#include "managers/TsDpyManager.h"
#include "testing/DemoRun.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPortrait = 36 + 3 * 2; // the female vodou, class 3
constexpr int kLifeBar = 63;
const char* const kPortraitName = "QD_BUTTON_SELECTIONPLAYER_PERSO_CLASS_VODOU_SEX_FEMALE_";

// A picture as the data build drew it, RGBA rows top first.
struct SourcePicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    explicit SourcePicture(const std::string& iFile) {
        const char* const binaryDir = std::getenv("TS_TEST_BINARY_DIR");
        const std::string path =
            std::string(binaryDir != nullptr ? binaryDir : ".") + "/data/pictures/skins/Default/" + iFile;
        int channels = 0;
        unsigned char* const pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        EXPECT_NE(pixels, nullptr) << path;
        if (pixels != nullptr) {
            rgba.assign(pixels, pixels + std::size_t(width) * height * 4);
            stbi_image_free(pixels);
        }
    }
    std::uint32_t rgb(const int iX, const int iY) const {
        const unsigned char* const p = &rgba[(std::size_t(iY) * width + iX) * 4];
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
};

class StyleFrameTest : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        ts::core::SetUInt32Param(ts::core::PR_WINDOW_WIDTH, kWidth);
        ts::core::SetUInt32Param(ts::core::PR_WINDOW_HEIGHT, kHeight);
    }
    void TearDown() override {
        // The windows and the skins hold textures of the engine.
        if (mInterface != nullptr) {
            mApplication.setManager(new InterfaceManager);
            mApplication.setManager(new SkinManager);
            mApplication.setPolice(0, nullptr);
        }
        BindingTest::TearDown();
    }

    void StartGui() {
        StartOnGameData();
        Engine2D* const engine = Engine2D::create(ENGINE2D_KIND_TARSEL);
        ASSERT_NE(engine, nullptr);
        mApplication.setManager(engine);
        engine->setBackgroundColor(Color(0, 0, 0, 255));
        InstallTestFont(mApplication);
        mInput = new InputManager;
        mApplication.setManager(mInput);
        auto* const skins = new SkinManager;
        mApplication.setManager(skins);
        auto* const styles = new ComponentGSManager;
        mApplication.setManager(styles);
        styles->createDefaultStyles();
        RegisterGameStyles(*styles);
        ASSERT_EQ(skins->init(), ERROR_OK);
        ASSERT_GE(skins->findSkin("Default"), 0);
        skins->setCurrentSkin(skins->getObject(skins->findSkin("Default")));
        mInterface = new InterfaceManager;
        mApplication.setManager(mInterface);
        ASSERT_EQ(mInterface->init(), ERROR_OK);
    }
    void MoveTo(const int iX, const int iY) {
        Mouse& mouse = mInput->getMouse();
        const Point2i old = mouse.getCursor(0).mPosition;
        mouse.setPosition({iX, iY}, 0);
        mInterface->onMouseEvent(MouseEvent(Point2i(iX, iY) - old, 0));
    }
    void DrawFrame() {
        Engine2D* const engine = mApplication.getEngine2D();
        ASSERT_EQ(engine->beginFrame(), ERROR_OK);
        ASSERT_EQ(engine->beginFrame2D(), ERROR_OK);
        ASSERT_EQ(mInterface->render(), ERROR_OK);
        ASSERT_EQ(engine->endFrame2D(), ERROR_OK);
        ASSERT_EQ(engine->endFrame(), ERROR_OK);
        DpyManager::SyncFrame();
        ASSERT_TRUE(DpyManager::SaveFrameTGA("frame.tga"));
        mPixels = ReadTgaPixels("frame.tga", kWidth, kHeight);
        ASSERT_FALSE(mPixels.empty());
    }
    std::uint32_t Rgb(const int iX, const int iY) const {
        return mPixels[std::size_t(iY) * kWidth + std::size_t(iX)] & 0xFFFFFF;
    }
    static bool Near(const std::uint32_t iA, const std::uint32_t iB, const int iTolerance) {
        for (int shift = 0; shift <= 16; shift += 8) {
            if (std::abs(int(iA >> shift & 0xFF) - int(iB >> shift & 0xFF)) > iTolerance) {
                return false;
            }
        }
        return true;
    }
    // The picture drawn 1:1 at the place: every probe away from an edge of its drawing (where
    // the sampling may take a neighbour) matches within the software renderer's rounding.
    void ExpectShown(const SourcePicture& iPicture, const int iLeft, const int iTop, const char* iWhat) {
        int probed = 0;
        int wrong = 0;
        for (int y = 3; y < iPicture.height - 3; y += 4) {
            for (int x = 3; x < iPicture.width - 3; x += 4) {
                const std::uint32_t drawn = iPicture.rgb(x, y);
                bool flat = true;
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        flat = flat && Near(iPicture.rgb(x + dx, y + dy), drawn, 8);
                    }
                }
                if (flat) {
                    ++probed;
                    wrong += Near(Rgb(iLeft + x, iTop + y), drawn, 6) ? 0 : 1;
                }
            }
        }
        EXPECT_GT(probed, 10) << iWhat;
        EXPECT_EQ(wrong, 0) << iWhat;
    }

    InputManager* mInput = nullptr;
    InterfaceManager* mInterface = nullptr;
    std::vector<std::uint32_t> mPixels;
};

TEST_F(StyleFrameTest, EachButtonStateAndTheLifeBarShowTheirPictures) {
    StartGui();
    auto* const window = new Window(Rect2i(0, 0, kWidth, kHeight), CGS_CONTAINER_INVISIBLE, false);
    window->open();
    Button* buttons[4];
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new Button(Rect2i(40 + i * 100, 40, 64, 64), "", kPortrait, "");
        window->addComponent(buttons[i]);
    }
    auto* const bar = new Button(Rect2i(40, 200, 128, 16), "", kLifeBar, "");
    bar->setEnabled(false);
    window->addComponent(bar);
    buttons[3]->setEnabled(false);
    const char* const states[] = {"Released", "Pressed", "RolledOver", "Disabled"};
    const auto expectState = [&](const int iButton) {
        ASSERT_EQ(buttons[iButton]->getState(), iButton);
        ExpectShown(SourcePicture(std::string(kPortraitName) + states[iButton] + "_0064_0064.png"), 40 + iButton * 100,
                    40, states[iButton]);
    };
    // Over the third button, then holding the second one down.
    MoveTo(250, 70);
    mInterface->update();
    DrawFrame();
    for (const int button : {0, 2, 3}) {
        expectState(button);
    }
    ExpectShown(SourcePicture("QD_LIFEBAR_Disabled_0128_0016.png"), 40, 200, "life bar");
    EXPECT_EQ(Rgb(20, 20), 0u) << "nothing drawn beside the buttons";

    MoveTo(150, 70);
    mInterface->onMouseEvent(MouseEvent(0, false, 0));
    mInterface->update();
    DrawFrame();
    expectState(1);
}

} // namespace

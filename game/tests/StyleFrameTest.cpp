// A headless frame of the game's styles over the shipped archive: a portrait button in each of its
// four states and a life bar, each showing its own picture, read back from the frame's dump.

#include "BindingFixture.h"
#include "FrameGui.h"

#include "gui/Button.h"
#include "gui/Window.h"

#include "core/TsCore_Param.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kWidth = FrameGui::kWidth;
constexpr int kHeight = FrameGui::kHeight;
constexpr int kPortrait = 36 + 3 * 2; // the female vodou, class 3
constexpr int kLifeBar = 63;
const char* const kPortraitName = "QD_BUTTON_SELECTIONPLAYER_PERSO_CLASS_VODOU_SEX_FEMALE_";

class StyleFrameTest : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        ts::core::SetUInt32Param(ts::core::PR_WINDOW_WIDTH, kWidth);
        ts::core::SetUInt32Param(ts::core::PR_WINDOW_HEIGHT, kHeight);
    }
    void TearDown() override {
        mGui.Stop();
        BindingTest::TearDown();
    }

    void StartGui() {
        StartOnGameData();
        mGui.Start();
    }
    FrameGui mGui{mApplication};
};

TEST_F(StyleFrameTest, EachButtonStateAndTheLifeBarShowTheirPictures) {
    StartGui();
    auto* const window = new Window(Rect2i(0, 0, kWidth, kHeight), CGS_CONTAINER_INVISIBLE, false);
    window->open();
    Button* buttons[4];
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new Button(Rect2i(40 + i * 100, 40, 80, 80), "", kPortrait, "");
        window->addComponent(buttons[i]);
    }
    auto* const bar = new Button(Rect2i(40, 200, 100, 10), "", kLifeBar, "");
    bar->setEnabled(false);
    window->addComponent(bar);
    buttons[3]->setEnabled(false);
    const char* const states[] = {"Released", "Pressed", "RolledOver", "Disabled"};
    const auto expectState = [&](const int iButton) {
        ASSERT_EQ(buttons[iButton]->getState(), iButton);
        mGui.ExpectShown(SourcePicture(std::string(kPortraitName) + states[iButton] + "_0080_0080.png"),
                         40 + iButton * 100, 40, states[iButton]);
    };
    // Over the third button, then holding the second one down.
    mGui.MoveTo(250, 70);
    mGui.interface()->update();
    mGui.DrawFrame();
    for (const int button : {0, 2, 3}) {
        expectState(button);
    }
    mGui.ExpectShown(SourcePicture("QD_LIFEBAR_Disabled_0100_0010.png"), 40, 200, "life bar");
    EXPECT_EQ(mGui.Rgb(20, 20), 0u) << "nothing drawn beside the buttons";

    mGui.MoveTo(150, 70);
    mGui.interface()->onMouseEvent(MouseEvent(0, false, 0));
    mGui.interface()->update();
    mGui.DrawFrame();
    expectState(1);
}

} // namespace

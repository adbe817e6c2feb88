// Buttons: clicks and their callbacks, the states they show, auto-repeat and hot keys.

#include "AssertCatcher.h"
#include "FakeClock.h"
#include "GuiFixture.h"
#include "TestFont.h"

#include "engine2d/Text.h"
#include "gui/Button.h"
#include "gui/ButtonG.h"
#include "gui/ButtonGS.h"
#include "gui/KeyEvent.h"
#include "gui/Label.h"
#include "gui/SheetStyle.h"
#include "sound/SoundManagerEmpty.h"

#include <string>
#include <vector>

namespace {

// Writes down each sound asked for, as "sound channel loop".
class PlayRecorder : public SoundManagerEmpty {
public:
    // Each call adds one entry and touches no audio. The bool becomes 0 or 1 in the text, so "7 -1
    // 0" reads as sound 7 on channel -1, not looped.
    int playSound(const int iSound, const int iChannel, const bool iLoop) override {
        mPlays.push_back(std::to_string(iSound) + " " + std::to_string(iChannel) + " " + std::to_string(iLoop));
        return 0;
    }
    std::vector<std::string> mPlays;
};

// A button style that builds no graphics: a broken style.
class NoGraphicsStyle : public ButtonGSInvisible {
public:
    NoGraphicsStyle() : ButtonGSInvisible(0) {}
    // The null result is what the button's constructor asserts on, as the test of broken styles
    // below expects.
    ButtonG* createG(Button*) override { return nullptr; }
};

class ButtonTest : public GuiTest {
protected:
    // The style goes in before the button is made, because the button's constructor asks its style
    // for the graphics. The callback is set before any event can reach the button.
    void SetUp() override {
        GuiTest::SetUp();
        InstallTestFont(mApplication);
        mApplication.setManager(mSound);
        // The argument is a count, not an index: slot CGS_FIRST_FREE exists only once
        // CGS_FIRST_FREE + 1 slots are reserved.
        mStyles->reserveStyles(CGS_FIRST_FREE + 1);
        // The 7 is the sound number that the recorder later reports for a click.
        mStyles->setComponentGS(CGS_FIRST_FREE, new ButtonGSInvisible(7));
        auto* const window = new ProbeWindow("w", Rect2i(0, 0, 640, 480), &mLog);
        Windows()->addComponent(window);
        // The button covers x 10 to 49 and y 10 to 29. So (20, 20) is over it, while (200, 200) is
        // off it but still inside the window.
        mButton = new Button(Rect2i(10, 10, 40, 20), "a", CGS_FIRST_FREE, "aide");
        mButton->getCallback().set(&ButtonTest::Clicked, this);
        window->addComponent(mButton);
    }

    // The callback takes a plain function and a data pointer, so the fixture passes itself as the
    // data and is cast back here. The repeat count is read during the call because later updates
    // change it.
    static void Clicked(Component* const iSender, void* const iData) {
        ButtonTest* const test = static_cast<ButtonTest*>(iData);
        EXPECT_EQ(iSender, test->mButton);
        ++test->mClicks;
        test->mRepeatCounts.push_back(test->mButton->getRepeatCount());
    }

    // Created with the fixture itself, so it already exists when SetUp hands it to the
    // application.
    PlayRecorder* const mSound = new PlayRecorder;
    Button* mButton = nullptr;
    int mClicks = 0;
    // The button's repeat count as each callback saw it.
    std::vector<int> mRepeatCounts;
};

} // namespace

// A click needs the press and the release over the button; what the pointer does in between does
// not matter. Each case is a list of steps played on the same button.
TEST_F(ButtonTest, AClickIsAPressAndAReleaseBothOverTheButton) {
    enum Step { ON, OFF, PRESS, RELEASE };
    const struct {
        const char* name;
        std::vector<Step> steps;
        int clicks;
    } cases[] = {
        {"press and release over it", {ON, PRESS, RELEASE}, 1},
        {"released off it", {ON, PRESS, OFF, RELEASE}, 0},
        {"off and back on before the release", {ON, PRESS, OFF, ON, RELEASE}, 1},
        {"pressed off it", {OFF, PRESS, ON, RELEASE}, 0},
    };
    for (const auto& c : cases) {
        // The button and the recorder are shared by all the cases, so the counters start again
        // here.
        mClicks = 0;
        mSound->mPlays.clear();
        for (const Step step : c.steps) {
            switch (step) {
            case ON:
                Move(20, 20);
                break;
            case OFF:
                Move(200, 200);
                break;
            case PRESS:
                Press();
                break;
            case RELEASE:
                Release();
                break;
            }
        }
        EXPECT_EQ(mClicks, c.clicks) << c.name;
        // The vector repeats the entry once per expected click. With 0 clicks it is empty, so an
        // abandoned press must stay silent too.
        EXPECT_EQ(mSound->mPlays, std::vector<std::string>(c.clicks, "7 -1 0")) << c.name << ": the style's sound";
        EXPECT_EQ(mInterface->getMouseReceiver(), nullptr) << c.name << ": the capture goes with the release";
        // Leaves the button rolled out, so that no case starts with the hover of the one before.
        Move(200, 200);
    }
}

// Two facts give the state of an enabled button: whether it is rolled over and whether it holds
// the mouse capture. Neither gives released, roll-over alone gives rolled over, both give pressed,
// and capture alone gives released again.
TEST_F(ButtonTest, TheStateFollowsTheRollOverAndTheCapture) {
    EXPECT_EQ(mButton->getState(), BUTTON_STATE_RELEASED);
    Move(20, 20);
    EXPECT_EQ(mInterface->getRolledOver(), mButton) << "the caption leaves the roll-over to the button";
    EXPECT_EQ(mInterface->getNextInfoTip().mText, "aide");
    EXPECT_EQ(mButton->getState(), BUTTON_STATE_ROLLED_OVER);
    Press();
    EXPECT_EQ(mInterface->getMouseReceiver(), mButton);
    EXPECT_EQ(mButton->getState(), BUTTON_STATE_PRESSED);
    Move(200, 200);
    EXPECT_EQ(mButton->getState(), BUTTON_STATE_RELEASED) << "held but left";
    Move(20, 20);
    EXPECT_EQ(mButton->getState(), BUTTON_STATE_PRESSED);
    Release();
    EXPECT_EQ(mButton->getState(), BUTTON_STATE_ROLLED_OVER);
}

// The events go straight to the button so that its answer can be read: 1 when it takes the event,
// 0 when it leaves it. The three-argument events are presses and the two-argument one is a
// release.
TEST_F(ButtonTest, OnlyButtonZeroOfCursorZeroPressesIt) {
    // With the pointer already over the button, only the button or cursor number can be the reason
    // for a refusal.
    Move(20, 20);
    EXPECT_EQ(mButton->onMouseEvent(MouseEvent(1, false, 0)), 0);
    EXPECT_EQ(mButton->onMouseEvent(MouseEvent(0, false, 1)), 0);
    EXPECT_EQ(mInterface->getMouseReceiver(), nullptr);
    EXPECT_EQ(mButton->onMouseEvent(MouseEvent(0, false, 0)), 1);
    EXPECT_EQ(mInterface->getMouseReceiver(), mButton);
    EXPECT_EQ(mButton->onMouseEvent(MouseEvent(1, 0)), 0) << "nor releases it";
    EXPECT_EQ(mInterface->getMouseReceiver(), mButton);
}

TEST_F(ButtonTest, ADisabledButtonShowsItsOwnStateAndIgnoresClicks) {
    mButton->setEnabled(false);
    Move(20, 20);
    EXPECT_EQ(mButton->getState(), BUTTON_STATE_DISABLED);
    Press();
    EXPECT_EQ(mInterface->getMouseReceiver(), nullptr);
    Release();
    EXPECT_EQ(mClicks, 0);

    // Disabled while held: the release gives back the capture without a click.
    mButton->setEnabled(true);
    // The pointer has stayed at (20, 20), so this press lands on the button without another move.
    Press();
    mButton->setEnabled(false);
    EXPECT_EQ(mButton->getState(), BUTTON_STATE_DISABLED);
    Release();
    EXPECT_EQ(mClicks, 0);
    EXPECT_TRUE(mSound->mPlays.empty());
    EXPECT_EQ(mInterface->getMouseReceiver(), nullptr);
}

// With a repeat delay the callback runs on the press and during updates, not on the release. An
// update that finds several whole periods makes one call, and the repeat count tells how many
// periods it stands for.
TEST_F(ButtonTest, HeldWithARepeatDelayItFiresOnThePressThenOncePerUpdateWithAWholePeriod) {
    FakeClock clock;
    mButton->setRepeatDelay(Time(100));
    Move(20, 20);
    Press();
    EXPECT_EQ(mClicks, 1) << "on the press";
    const struct {
        int at;
        int clicks;
    } updates[] = {{50, 1}, {150, 2}, {350, 3}, {360, 3}, {450, 4}};
    // The expected clicks are running totals that include the press. At 50 ms no period is over;
    // at 150 one is; at 350 two are, yet only one call is made; 360 is too soon; 450 completes
    // another.
    for (const auto& update : updates) {
        clock.AtMilliseconds(update.at);
        mInterface->update();
        EXPECT_EQ(mClicks, update.clicks) << "at " << update.at << " ms";
    }
    // The update at 350 ms found two whole periods since the one at 150 ms.
    EXPECT_EQ(mRepeatCounts, (std::vector<int>{0, 1, 2, 1})) << "0 on the press, then the periods of each repeat";
    // Off the button the count starts again when it comes back.
    Move(200, 200);
    // The button comes back under the pointer at 600 ms. At 690 only 90 ms have passed, so nothing
    // fires, although 240 ms have gone by since the last repeat.
    clock.AtMilliseconds(600);
    mInterface->update();
    Move(20, 20);
    clock.AtMilliseconds(690);
    mInterface->update();
    EXPECT_EQ(mClicks, 4);
    // Exactly 100 ms after the return: a period is whole as soon as the delay is reached.
    clock.AtMilliseconds(700);
    mInterface->update();
    EXPECT_EQ(mClicks, 5);

    Release();
    EXPECT_EQ(mClicks, 5) << "the release fires nothing more";
    // Five callbacks but one sound: the press and the repeats are silent.
    EXPECT_EQ(mSound->mPlays.size(), 1u) << "but plays the sound";
}

// An update 300 ms after the press finds three periods and reports them in one call. The release
// adds no entry to the list, so the last 0 comes from the second press.
TEST_F(ButtonTest, APressRestartsTheRepeatCount) {
    FakeClock clock;
    mButton->setRepeatDelay(Time(100));
    Move(20, 20);
    Press();
    clock.AtMilliseconds(300);
    mInterface->update();
    EXPECT_EQ(mButton->getRepeatCount(), 3);
    Release();
    Press();
    EXPECT_EQ(mButton->getRepeatCount(), 0);
    EXPECT_EQ(mRepeatCounts, (std::vector<int>{0, 3, 0}));
}

TEST_F(ButtonTest, AStyleMustBuildTheButtonsGraphics) {
    // Enlarging the table must keep the style put in by SetUp, since the second case uses it as
    // the sound counterpart of the broken one.
    mStyles->reserveStyles(CGS_FIRST_FREE + 2);
    mStyles->setComponentGS(CGS_FIRST_FREE + 1, new NoGraphicsStyle);
    const struct {
        int style;
        const char* assertion;
    } cases[] = {
        {CGS_FIRST_FREE + 1, "mButtonG"},
        {CGS_FIRST_FREE, ""},
    };
    for (const auto& c : cases) {
        // The button is a temporary made inside the lambda, so an assertion in its constructor is
        // caught. An empty string means that none was raised.
        EXPECT_EQ(AssertionOf([&] { Button(Rect2i(0, 0, 10, 10), "", c.style, ""); }), c.assertion)
            << "style " << c.style;
    }
}

// The pointer is never moved onto the button here, so a hot key works without a roll-over. Several
// keys can be attached, and the last argument of the event tells a press (0) from a release (1).
TEST_F(ButtonTest, AHotKeyPressClicksAnEnabledButton) {
    mButton->addHotKey(30);
    mButton->addHotKey(31);
    mInterface->onKeyEvent(KeyEvent(31, "", 0));
    EXPECT_EQ(mClicks, 1);
    mInterface->onKeyEvent(KeyEvent(31, "", 1));
    mInterface->onKeyEvent(KeyEvent(32, "", 0));
    EXPECT_EQ(mClicks, 1) << "neither a release nor another key";
    mButton->setEnabled(false);
    // Key 30 is one of the attached keys, so only the disabled state explains the missing click.
    mInterface->onKeyEvent(KeyEvent(30, "", 0));
    EXPECT_EQ(mClicks, 1);
    EXPECT_EQ(mSound->mPlays.size(), 1u);
}

// These buttons are never added to a window: the graphics come from the constructor, so their type
// can be checked at once.
TEST_F(ButtonTest, TheKitsInvisibleAndDynamicStylesAndSheetStylesBuildButtons) {
    const Button invisible(Rect2i(0, 0, 10, 10), "", CGS_BUTTON_INVISIBLE, "");
    EXPECT_NE(dynamic_cast<ButtonGInvisible*>(invisible.getButtonG()), nullptr);
    const Button dynamic(Rect2i(0, 0, 10, 10), "", CGS_BUTTON_DYNAMIC, "");
    EXPECT_NE(dynamic_cast<ButtonGSimpleDynamic*>(dynamic.getButtonG()), nullptr);

    SheetStyle sheet;
    // The kind picks the registered style that builds the graphics, while the sheet adds its own
    // caption colour on top.
    sheet.setKind(CGS_FIRST_FREE);
    sheet.setLabelColor(Color(1, 2, 3, 255));
    Button button(Rect2i(0, 0, 10, 10), "a", sheet, "");
    EXPECT_EQ(button.getButtonG()->getStyle(), mStyles->getComponentGS(CGS_FIRST_FREE));
    EXPECT_FALSE(button.isAutoLabelStyle());
    // Tinting and disabling are two changes that could restyle the caption. With automatic label
    // styling off, the label must keep the colour of the sheet.
    button.setColor(Color(128, 128, 128, 255));
    button.setEnabled(false);
    EXPECT_EQ(button.getLabel()->getText()->getColor(), Color(1, 2, 3, 255)) << "the sheet's caption style stays";
}

// The main-menu window inside the game's application, driven by the pointer: its screens as the
// frames show them, the way through them and out, and the hand-over to a match.

#include "FramePicture.h"
#include "GameTestApplication.h"

#include "front/QD_Cursor.h"
#include "front/QD_CursorManager.h"
#include "front/WindowMain.h"

#include "KR_LanguageTable.h"
#include "KR_MessagePump.h"
#include "kr_sound/KR_SoundManager.h"

#include "engine2d/Text.h"
#include "gui/Button.h"
#include "gui/Label.h"

#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Frame = std::vector<std::uint32_t>;
using State = WindowMain::MenuState;

constexpr int kWidth = GameTestApplication::kWidth;
constexpr int kHeight = GameTestApplication::kHeight;
constexpr int kRightButton = 1;
// Where the pointer and the player's cursor that follows it hide nothing that is checked.
constexpr Point2i kAside(636, 476);
const Rect2i kScreen(0, 0, kWidth, kHeight);

// The middle of the hover area of menu entry 1-6.
Point2i Entry(const int iEntry) {
    return {kWidth / 2, 90 + 50 * (iEntry - 1) + 21};
}

constexpr Point2i kPortraits[16] = {
    {39, 40},  {135, 41},  {230, 40},  {327, 41},  {423, 40},  {522, 40},  {39, 148},  {522, 148},
    {40, 269}, {520, 269}, {39, 384},  {135, 384}, {230, 384}, {327, 384}, {423, 384}, {520, 384},
};
const char* const kClasses[8] = {"DRUID", "BLACKMAGE", "WHITEMAGE", "VODOU",
                                 "BARD",  "NECROMANCER", "MENTALIST", "ELEMENTALIST"};

std::string PortraitPicture(const int iForm, const char* iState) {
    return std::string("QD_BUTTON_SELECTIONPLAYER_PERSO_CLASS_") + kClasses[iForm / 2] + "_SEX_" +
           (iForm % 2 == 0 ? "FEMALE" : "MALE") + "_" + iState;
}

void ExpectPicture(const Frame& iFrame, const std::string& iPicture, const Rect2i& iRect, const Rect2i& iClip) {
    const PictureMatch match = ComparePicture(iFrame, kWidth, iPicture, iRect, iClip);
    EXPECT_GT(match.probed, 10) << iPicture;
    EXPECT_EQ(match.wrong, 0) << iPicture << " of " << match.probed;
}

WindowMain& Main(GameTestApplication& ioApp) {
    return *ioApp.getMainWindow();
}

bool InState(GameTestApplication& ioApp, const State iState) {
    return ioApp.getMainWindow() != nullptr && Main(ioApp).GetState() == iState;
}

template <class T> std::vector<T*> Children(GameTestApplication& ioApp) {
    std::vector<T*> found;
    for (Component* const child : Main(ioApp).getComponents()) {
        if (T* const typed = dynamic_cast<T*>(child)) {
            found.push_back(typed);
        }
    }
    return found;
}

// The slot markers: the player cursors are cursors too, but larger.
[[maybe_unused]] std::vector<QD_Cursor*> Markers(GameTestApplication& ioApp) {
    std::vector<QD_Cursor*> markers;
    for (QD_Cursor* const cursor : Children<QD_Cursor>(ioApp)) {
        if (cursor->getWidth() == 27) {
            markers.push_back(cursor);
        }
    }
    return markers;
}

std::string Caption(const Button& iButton) {
    return iButton.getLabel()->getText()->getText().c_str();
}

[[maybe_unused]] std::string LanguageText(const char* iKey) {
    return Korrin::KR_LanguageTable::getSingleton()->get(iKey).c_str();
}

class WindowMainTest : public GameTest {
protected:
    // The files the run reads may still change until the script runs.
    void SetUp() override {
        GameTest::SetUp();
        mAppHolder = std::make_unique<GameTestApplication>();
    }
    void TearDown() override {
        mAppHolder.reset();
        GameTest::TearDown();
    }

    // Started, on the main menu, with the pointer aside.
    GameTestApplication& StartedApp() {
        App().waitUntil([this] { return InState(App(), State::STATE_MENU); }, "the main menu").pointAt(kAside.x, kAside.y);
        return App().wait(2);
    }
    // Into a state by a click, waiting until the window is there, the pointer aside again.
    GameTestApplication& ClickInto(const Point2i& iAt, const State iState, const int iButton = 0) {
        App().click(iAt.x, iAt.y, iButton).waitUntil([this, iState] { return InState(App(), iState); },
                                                      "state " + std::to_string(iState));
        return App().pointAt(kAside.x, kAside.y).wait(2);
    }

    GameTestApplication& App() const { return *mAppHolder; }

private:
    std::unique_ptr<GameTestApplication> mAppHolder;
};

TEST_F(WindowMainTest, ClicksLeadThroughEveryScreenAndBackAndARightClickInTheMenuQuits) {
    int menuComponents = 0;
    StartedApp().then([&](GameTestApplication& ioApp) {
        const Frame frame = ioApp.dumpFrame();
        ExpectPicture(frame, "QD_BUTTON_MENU_SOLO_Disabled", kScreen, kScreen);
        // Background, the shown picture, six hover areas, the map and the player's cursor.
        menuComponents = Main(ioApp).getComponentCount();
        EXPECT_EQ(menuComponents, 10);
        EXPECT_TRUE(Korrin::KR_SoundManager::getSingleton()->is_playing("amb_magenoir"));
    });
    // Hovering an entry shows its picture; the map takes a second move over the same area.
    App().pointAt(Entry(2).x, Entry(2).y).pointAt(Entry(2).x + 1, Entry(2).y).pointAt(kAside.x, kAside.y).wait(1);
    App().then([](GameTestApplication& ioApp) {
        ExpectPicture(ioApp.dumpFrame(), "QD_BUTTON_MENU_MULTI_Disabled", kScreen, kScreen);
    });

    ClickInto(Entry(1), State::STATE_SOLO).then([](GameTestApplication& ioApp) {
        const Frame frame = ioApp.dumpFrame();
        ExpectPicture(frame, "QD_BUTTON_SELECTIONPLAYER_BACKGROUND_Disabled", kScreen, Rect2i(0, 0, kWidth, 38));
        // Below the slot markers at the portraits' top corners.
        for (int form = 0; form < 16; ++form) {
            const Rect2i portrait(kPortraits[form], Point2i(80, 80));
            ExpectPicture(frame, PortraitPicture(form, "Released"), portrait,
                          Rect2i(portrait.x, portrait.y + 20, 80, 60));
        }
        // Left of the caption.
        const Rect2i start(277, 218, 86, 43);
        ExpectPicture(frame, "boutonDemoReleased", start, Rect2i(start.x, start.y, 12, start.h));
    });

    ClickInto(kAside, State::STATE_MENU, kRightButton).then([&](GameTestApplication& ioApp) {
        ExpectPicture(ioApp.dumpFrame(), "QD_BUTTON_MENU_SOLO_Disabled", kScreen, kScreen);
        EXPECT_EQ(Main(ioApp).getComponentCount(), menuComponents);
    });

    ClickInto(Entry(4), State::STATE_CREDITS).wait(100).then([](GameTestApplication& ioApp) {
        const auto* const text = dynamic_cast<const Button*>(Main(ioApp).getComponent(1));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Caption(*text).rfind("CR\xC9" "DITS\n", 0), 0u) << Caption(*text);
        ASSERT_LT(text->getY(), 400);
        const Frame frame = ioApp.dumpFrame();
        ExpectPicture(frame, "QD_BUTTON_MENU_WHITE_Disabled", kScreen, Rect2i(0, 0, kWidth, text->getY() - 4));
        int dark = 0;
        for (int y = text->getY(); y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                dark += GameTestApplication::Rgb(frame, x, y) < 0x404040 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 200) << "the text's letters";
    });

    ClickInto(kAside, State::STATE_MENU, kRightButton);
    ClickInto(Entry(3), State::STATE_OPTIONS).then([](GameTestApplication& ioApp) {
        const Frame frame = ioApp.dumpFrame();
        const Rect2i notice(170, 190, 300, 100);
        ExpectPicture(frame, "QD_BUTTON_MENU_WHITE_Disabled", notice, Rect2i(notice.x, notice.y, 50, notice.h));
        EXPECT_EQ(GameTestApplication::Rgb(frame, 20, 20), 0u) << "the clear colour around it";
        EXPECT_EQ(Main(ioApp).getComponentCount(), 1);
    });
    for (const State notice : {State::STATE_SHOP, State::STATE_SPELL_BOOK}) {
        ClickInto(kAside, State::STATE_MENU, kRightButton);
        ClickInto(Entry(static_cast<int>(notice)), notice).then([](GameTestApplication& ioApp) {
            EXPECT_EQ(Main(ioApp).getComponentCount(), 1);
        });
    }

    ClickInto(kAside, State::STATE_MENU, kRightButton);
    bool ranPastQuit = false;
    App().click(kAside.x, kAside.y, kRightButton).wait(2).then([&](GameTestApplication&) { ranPastQuit = true; });
    EXPECT_EQ(App().runScript(), 0);
    EXPECT_FALSE(ranPastQuit);
    ASSERT_NE(App().getMainWindow(), nullptr);
    EXPECT_EQ(App().getMainWindow()->getComponentCount(), 0);
    EXPECT_EQ(QD_CursorManager::getInstance().getCursor(0), nullptr);
}

} // namespace

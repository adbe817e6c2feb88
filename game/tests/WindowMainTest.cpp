// The main-menu window inside the game's application, driven by the pointer: its screens as the
// frames show them, the way through them and out, and the hand-over to a match.

#include "FramePicture.h"
#include "GameTestApplication.h"
#include "LobbyFixture.h"
#include "PeerMatchFixture.h"
#include "PlayerDataValues.h"

#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"
#include "data/QD_GameTables.h"

#include "front/QD_Cursor.h"
#include "front/QD_CursorManager.h"
#include "front/WindowInGame.h"
#include "front/WindowMain.h"
#include "match/QD_GameManager.h"

#include "KR_LanguageTable.h"
#include "KR_MessagePump.h"
#include "kr_network/KR_NetworkManager.h"
#include "kr_sound/KR_SoundManager.h"

#include "engine2d/Text.h"
#include "gui/Button.h"
#include "gui/ContainerWindow.h"
#include "gui/InterfaceManager.h"
#include "gui/Label.h"

#include "core/TsCore_Net.h"
#include "d3d9/TestHooks.h"
#include "enginetesting/LoopbackPort.h"
#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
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
    // Entries lie 50 pixels apart, the first from y 90, and 21 leads down to the middle: entry 2
    // is at 90 + 50 + 21 = 161.
    return {kWidth / 2, 90 + 50 * (iEntry - 1) + 21};
}

// The portraits' corners by index, in the order of the layout's own table: its rows hold
// portraits i, i + 4, i + 8 and i + 12.
struct PortraitCorner {
    int index;
    Point2i corner;
};
constexpr PortraitCorner kPortraitTable[16] = {
    {0, {39, 40}},  {4, {423, 40}}, {8, {522, 148}},  {12, {230, 384}}, //
    {1, {135, 41}}, {5, {522, 40}}, {9, {520, 269}},  {13, {327, 384}}, //
    {2, {230, 40}}, {6, {39, 148}}, {10, {39, 384}},  {14, {423, 384}}, //
    {3, {327, 41}}, {7, {40, 269}}, {11, {135, 384}}, {15, {520, 384}}, //
};
// Puts the layout's rows into index order at compile time, so that kPortraits[7] is {40, 269}
// although portrait 7 stands fourteenth in the table. Each index from 0 to 15 has to stand there
// once; one left out would keep a default corner without any error.
constexpr std::array<Point2i, 16> PortraitsByIndex() {
    std::array<Point2i, 16> corners = {};
    for (const PortraitCorner& entry : kPortraitTable) {
        corners[std::size_t(entry.index)] = entry.corner;
    }
    return corners;
}
constexpr std::array<Point2i, 16> kPortraits = PortraitsByIndex();
// The position in this list is the class number, so the order must stay in step with the forms:
// PortraitPicture finds the name at half the form's number.
const char* const kClasses[8] = {"DRUID", "BLACKMAGE",   "WHITEMAGE", "VODOU",
                                 "BARD",  "NECROMANCER", "MENTALIST", "ELEMENTALIST"};

// A form packs class and sex into one number, class * 2 + sex, with female even and male odd. Form
// 7 is 7 / 2 = 3, VODOU, and 7 % 2 = 1, MALE.
std::string PortraitPicture(const int iForm, const char* iState) {
    return std::string("QD_BUTTON_SELECTIONPLAYER_PERSO_CLASS_") + kClasses[iForm / 2] + "_SEX_" +
           (iForm % 2 == 0 ? "FEMALE" : "MALE") + "_" + iState;
}

// iRect is where the whole picture lies and iClip the part that is compared, which callers narrow
// to keep clear of texts and markers drawn over the picture. The lower limit on probed pixels
// keeps a comparison of next to nothing from passing as a match.
void ExpectPicture(const Frame& iFrame, const std::string& iPicture, const Rect2i& iRect, const Rect2i& iClip) {
    const PictureMatch match = ComparePicture(iFrame, kWidth, iPicture, iRect, iClip);
    EXPECT_GT(match.probed, 10) << iPicture;
    EXPECT_EQ(match.wrong, 0) << iPicture << " of " << match.probed;
}

// Dereferences without a check, so it is for steps that run once the main window exists.
WindowMain& Main(GameTestApplication& ioApp) {
    return *ioApp.getMainWindow();
}

// This is polled while the application is still starting, so the window is tested for null before
// its state is asked for.
bool InState(GameTestApplication& ioApp, const State iState) {
    return ioApp.getMainWindow() != nullptr && Main(ioApp).GetState() == iState;
}

// Looks at the window's direct children only, in the window's order. The dynamic cast also accepts
// derived classes, so a type that others derive from finds those as well.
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
std::vector<QD_Cursor*> Markers(GameTestApplication& ioApp) {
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

std::string LanguageText(const char* iKey) {
    return Korrin::KR_LanguageTable::getSingleton()->get(iKey).c_str();
}

// Drives one application through a script. The calls on App() only queue steps, such as clicks,
// waits and checks, and runScript() then plays them frame by frame. Whatever a step captures by
// reference must therefore live until runScript() returns, and code written between the queueing
// calls runs before the first step does.
class WindowMainTest : public GameTest {
protected:
    void TearDown() override {
        // The application is destroyed before the base fixture cleans up, so that it does not
        // outlive what GameTest takes down.
        mAppHolder.reset();
        GameTest::TearDown();
    }

    // Made on first use, once the working folder is as the test wants it.
    GameTestApplication& App() {
        if (!mAppHolder) {
            mAppHolder = std::make_unique<GameTestApplication>();
        }
        return *mAppHolder;
    }
    // Started, on the main menu, with the pointer aside.
    GameTestApplication& StartedApp() {
        App().waitUntil([this] { return InState(App(), State::STATE_MENU); }, "the main menu");
        return App().pointAt(kAside.x, kAside.y).wait(2);
    }
    // Into a state by a click, waiting until the window is there, the pointer aside again.
    GameTestApplication& ClickInto(const Point2i& iAt, const State iState, const int iButton = 0) {
        // The state is captured by value, because this method has returned long before the queued
        // condition is polled. Waiting for the state, and not for a fixed number of frames, keeps
        // the tests independent of how long a screen takes to build.
        App()
            .click(iAt.x, iAt.y, iButton)
            .waitUntil([this, iState] { return InState(App(), iState); }, "state " + std::to_string(iState));
        return App().pointAt(kAside.x, kAside.y).wait(2);
    }

private:
    std::unique_ptr<GameTestApplication> mAppHolder;
};

// The menu built again over its music, which plays on, leaves it without a word: no restart refused.
// The tune plays once, some seconds of the test's time: back from a visit it may have just ended, so
// whether it still plays is checked only where the menu loads it anew.
void ExpectQuietMusic(const tstest::ReportCapture& iCapture) {
    EXPECT_EQ(iCapture.Output().find("Cannot play"), std::string::npos) << iCapture.Output();
    // The message is put together only when the check fails, so the first box is not read from an
    // empty list.
    EXPECT_TRUE(iCapture.Boxes().empty()) << iCapture.Boxes()[0].text;
}

TEST_F(WindowMainTest, ClicksLeadThroughEveryScreenAndBackAndARightClickInTheMenuQuits) {
    const tstest::ReportCapture capture;
    // Kept outside the steps, because a later step compares the rebuilt menu with the count taken
    // on the first visit.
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
    // The picture of the entry hovered last stays after the pointer has moved aside, so the frame
    // must show entry 2's picture and not the one the menu opened with.
    App().then([](GameTestApplication& ioApp) {
        ExpectPicture(ioApp.dumpFrame(), "QD_BUTTON_MENU_MULTI_Disabled", kScreen, kScreen);
    });

    ClickInto(Entry(1), State::STATE_SOLO).then([](GameTestApplication& ioApp) {
        const Frame frame = ioApp.dumpFrame();
        // Only the strip above the portraits is compared: their highest corners are at y 40, so
        // nothing of them reaches into the top 38 rows.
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
        // The same count as on the first visit shows that the menu was rebuilt whole and that
        // nothing of the selection screen stayed behind.
        EXPECT_EQ(Main(ioApp).getComponentCount(), menuComponents);
        ExpectQuietMusic(capture);
    });

    // The text needs time to rise into view. A hundred frames at 50 a second are two seconds, or
    // about 80 pixels at the credits' speed.
    ClickInto(Entry(4), State::STATE_CREDITS).wait(100).then([](GameTestApplication& ioApp) {
        const auto* const text = dynamic_cast<const Button*>(Main(ioApp).getComponent(1));
        ASSERT_NE(text, nullptr);
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a test of the caption's first line.
        EXPECT_EQ(Caption(*text).rfind("CRÉDITS\n",
                                       0),
                  0u)
            << Caption(*text);
        ASSERT_LT(text->getY(), 400);
        const Frame frame = ioApp.dumpFrame();
        // The background is compared only down to 4 pixels above the text, since the letters cover
        // it from there on.
        ExpectPicture(frame, "QD_BUTTON_MENU_WHITE_Disabled", kScreen, Rect2i(0, 0, kWidth, text->getY() - 4));
        int dark = 0;
        for (int y = text->getY(); y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The letters are dark on a white picture, so counting dark pixels from the text's
                // top downwards proves that it was drawn without depending on the exact shape of
                // the glyphs.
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
        // Each round first leaves the screen that the previous one opened; the first round leaves
        // the options.
        ClickInto(kAside, State::STATE_MENU, kRightButton);
        // The state's number is also the number of its menu entry, so the same value picks the
        // place to click and the state to wait for.
        ClickInto(Entry(static_cast<int>(notice)), notice).then([](GameTestApplication& ioApp) {
            EXPECT_EQ(Main(ioApp).getComponentCount(), 1);
        });
    }

    ClickInto(kAside, State::STATE_MENU, kRightButton);
    bool ranPastQuit = false;
    // From the menu a right click ends the application, so the script stops before this last step
    // and the flag stays false. Were the click ignored, the step would run and give it away.
    App().click(kAside.x, kAside.y, kRightButton).wait(2).then([&](GameTestApplication&) { ranPastQuit = true; });
    EXPECT_EQ(App().runScript(), 0);
    EXPECT_FALSE(ranPastQuit);
    ASSERT_NE(App().getMainWindow(), nullptr);
    // After quitting, the window object is still there but has let go of its children, and the
    // cursor manager no longer holds the player's cursor.
    EXPECT_EQ(App().getMainWindow()->getComponentCount(), 0);
    EXPECT_EQ(QD_CursorManager::getInstance().getCursor(0), nullptr);
}

} // namespace

namespace {

// Halves are cut to whole pixels: the start button at 277, 218 with size 86 by 43 has its centre
// at 277 + 43 = 320 and 218 + 21 = 239.
Point2i Centre(const Rect2i& iRect) {
    return {iRect.x + iRect.w / 2, iRect.y + iRect.h / 2};
}

const Rect2i kStart(277, 218, 86, 43);

// Form 7 has its corner at 40, 269, so a click on its 80 by 80 portrait goes to 80, 309.
Point2i PortraitCentre(const int iForm) {
    return Centre(Rect2i(kPortraits[iForm], Point2i(80, 80)));
}

// Dereferences without a check, so use it only in steps where the local player has its avatar, as
// after entering the player selection.
const QD_Avatar& LocalAvatar() {
    return *QD_AvatarManager::getSingleton().get_local_avatar();
}

// The slot's label, found by its place.
const Label* SlotLabel(GameTestApplication& ioApp, const int iSlot) {
    // Slots fill two columns and two rows, even ones on the left and the first two on top: slot 1
    // is at 270, 180 and slot 2 at 120, 270. If the layout moves, these numbers have to follow, or
    // the label is not found.
    const Point2i place(iSlot % 2 == 0 ? 120 : 270, iSlot < 2 ? 180 : 270);
    for (const Label* const label : Children<Label>(ioApp)) {
        if (label->getPosition() == place) {
            return label;
        }
    }
    return nullptr;
}

std::string LabelText(const Label* iLabel) {
    // A label that is not there gives a text of its own, so a comparison fails with a readable
    // message and does not crash on a null pointer.
    return iLabel != nullptr ? iLabel->getText()->getText().c_str() : "(none)";
}

} // namespace

TEST_F(WindowMainTest, ChoosingACharacterAndStartingSoloReachesTheMatchAndTheMenuComesBackWhole) {
    const tstest::ReportCapture capture;
    // Taken on the first visit to the selection and compared on the second, after a match has been
    // entered and left in between.
    int selectionComponents = 0;
    StartedApp();
    ClickInto(Entry(1), State::STATE_SOLO).then([&](GameTestApplication& ioApp) {
        selectionComponents = Main(ioApp).getComponentCount();
    });
    // Class 3, male.
    const Point2i vodou = PortraitCentre(7);
    App().click(vodou.x, vodou.y).pointAt(kAside.x, kAside.y).wait(2).then([](GameTestApplication& ioApp) {
        // Portrait 7 stands for class 7 / 2 = 3 and sex 7 % 2 = 1, so the click must have reached
        // the avatar as exactly this pair.
        EXPECT_EQ(LocalAvatar().get_class(), 3);
        EXPECT_EQ(LocalAvatar().get_sex(), 1);
        EXPECT_EQ(LabelText(SlotLabel(ioApp, 0)), LanguageText("AV_VODOU_M"));
        bool marked = false;
        // The second slot has a marker as well, so it is enough that one of them lies on the
        // chosen portrait.
        for (const QD_Cursor* const marker : Markers(ioApp)) {
            marked = marked || marker->getPosition() == kPortraits[7];
        }
        EXPECT_TRUE(marked) << "the first slot's marker on the chosen portrait";
    });

    App()
        .click(Centre(kStart).x, Centre(kStart).y)
        .waitUntil([this] { return App().getInGameShows() == 1; }, "the in-game window");
    App().then([](GameTestApplication& ioApp) {
        EXPECT_EQ(Main(ioApp).GetState(), State::STATE_START);
        // For the match the main window stays in being but gives up its children and its music,
        // and the cursors move over to the in-game window. Each of these is checked, because the
        // way back has to restore them all.
        EXPECT_EQ(Main(ioApp).getComponentCount(), 0);
        EXPECT_EQ(Korrin::KR_SoundManager::getSingleton()->find_sound("amb_magenoir"), nullptr);
        ASSERT_NE(ioApp.getInGameWindow(), nullptr);
        EXPECT_EQ(QD_CursorManager::getInstance().get_container(), ioApp.getInGameWindow());
        EXPECT_TRUE(ioApp.getInGameWindow()->isTopWindow());
        // What the match window's right click sends: the match ends and the menu comes back.
        Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_APPLY_CHANGE_GAME_MODE, 0, 0.0f);
    });
    // The state changes first, and two more frames pass before the rebuilt menu is examined.
    App().waitUntil([this] { return Main(App()).GetState() == State::STATE_MENU; }, "the main menu").wait(2);
    App().then([&](GameTestApplication& ioApp) {
        EXPECT_EQ(Main(ioApp).GetState(), State::STATE_MENU);
        EXPECT_EQ(Main(ioApp).getComponentCount(), 10);
        EXPECT_TRUE(Main(ioApp).isTopWindow());
        ExpectQuietMusic(capture);
        // Released for the match, the music is loaded again and plays from its start.
        EXPECT_TRUE(Korrin::KR_SoundManager::getSingleton()->is_playing("amb_magenoir"));
    });
    // Linked again, once: the menu's answers arrive as before.
    ClickInto(Entry(1), State::STATE_SOLO).then([&](GameTestApplication& ioApp) {
        // A larger number than on the first visit would mean that parts were added twice, for
        // example by a message handler linked a second time.
        EXPECT_EQ(Main(ioApp).getComponentCount(), selectionComponents);
        EXPECT_EQ(Children<Label>(ioApp).size(), 2u);
    });
    EXPECT_EQ(App().runScript(), 0);
}

// Sends the slot messages directly and looks at the labels and markers one frame later. The steps
// build on each other: slot 1 loses its marker early on, so from then on a single marker is
// expected.
TEST_F(WindowMainTest, SlotMessagesKeepOneLabelAndOneMarkerPerSlot) {
    using namespace Korrin;
    StartedApp();
    ClickInto(Entry(1), State::STATE_SOLO).then([](GameTestApplication& ioApp) {
        EXPECT_EQ(Children<Label>(ioApp).size(), 2u);
        EXPECT_EQ(Markers(ioApp).size(), 2u);
        const QD_Cursor* const cursor = QD_CursorManager::getInstance().getCursor(0);
        ASSERT_NE(cursor, nullptr) << "the local player's cursor, made with its slot";
        EXPECT_EQ(cursor->getParent(), ioApp.getMainWindow());
        EXPECT_EQ(QD_CursorManager::getInstance().getCursor(1), nullptr) << "none for the computer";
        // The slot is already taken at this point, so the message repeats what the window has
        // handled before and must replace its label and marker, not add to them.
        KR_MessagePump::sendMessage(KR_MSG_SLOT_TAKEN, LocalAvatar().get_net_id(), 0.0f);
    });
    App().wait(1).then([](GameTestApplication& ioApp) {
        EXPECT_EQ(Children<Label>(ioApp).size(), 2u) << "a slot taken again keeps its one label";
        EXPECT_EQ(Markers(ioApp).size(), 2u);
        // This message carries the slot's index, whereas the taken and changed messages carry the
        // avatar's network id.
        KR_MessagePump::sendMessage(KR_MSG_SLOT_FREED, 1, 0.0f);
    });
    App().wait(1).then([](GameTestApplication& ioApp) {
        EXPECT_EQ(Markers(ioApp).size(), 1u);
        EXPECT_NE(SlotLabel(ioApp, 1), nullptr) << "a freed slot's label stays";
        const QD_Avatar* const opponent = QD_GameManager::getSingleton()->get_slot_avatar(1);
        ASSERT_NE(opponent, nullptr);
        // The changed avatar sits in the slot whose marker has just been removed, so a handler
        // that made a marker on each change would bring the count back to 2.
        KR_MessagePump::sendMessage(KR_MSG_SLOT_AVATAR_CHANGED, opponent->get_net_id(), 0.0f);
    });
    App().wait(1).then([](GameTestApplication& ioApp) {
        EXPECT_EQ(Markers(ioApp).size(), 1u) << "a change makes no marker";
        // Class 5, female: the label and the marker follow at once.
        KR_MessagePump::sendMessage(KR_MSG_CHOOSE_CHARACTER, 10, 0.0f);
    });
    App().wait(1).then([](GameTestApplication& ioApp) {
        // The message carried form 10: 10 / 2 is class 5, the necromancer, and the even number
        // means female.
        EXPECT_EQ(LabelText(SlotLabel(ioApp, 0)), LanguageText("AV_NECROMANCER_F"));
        ASSERT_EQ(Markers(ioApp).size(), 1u);
        EXPECT_EQ(Markers(ioApp)[0]->getPosition(), kPortraits[10]);
    });
    // Back to the menu: no label, marker or portrait is left over.
    ClickInto(kAside, State::STATE_MENU, kRightButton).then([](GameTestApplication& ioApp) {
        EXPECT_TRUE(Children<Label>(ioApp).empty());
        EXPECT_TRUE(Markers(ioApp).empty());
        EXPECT_EQ(Main(ioApp).getComponentCount(), 10);
    });
    EXPECT_EQ(App().runScript(), 0);
}

TEST_F(WindowMainTest, EachEntryToThePlayerSelectionLoadsThePlayerTableWritingTheDefaultFileFirst) {
    constexpr int kDruid = 0;
    constexpr int kBard = 4;
    const std::string bardLine = "BARD=10 20 30 40 50 60 1 2 3 4 5\n";
    const std::vector<int> bardValues = {10, 20, 30, 40, 50, 60, 1, 2, 3, 4, 5};
    // Runs at once, before any step, so the application starts without the file and the first
    // entry to the selection has to write it.
    RemoveFile("data_player.txt");
    StartedApp().then([](GameTestApplication&) {
        EXPECT_FALSE(std::filesystem::exists("data_player.txt")) << "the menu does not read the table";
    });
    ClickInto(Entry(1), State::STATE_SOLO).then([&](GameTestApplication&) {
        EXPECT_EQ(ReadFile("data_player.txt"), kDefaultPlayerDataFile);
        for (int classIndex = 0; classIndex < QD_CLASS_COUNT; ++classIndex) {
            EXPECT_EQ(PlayerDataValues(classIndex), kDefaultPlayerDataValues) << "class " << classIndex;
        }
        // Replaced while the selection is still open, so the next two steps can tell when the file
        // is read: going back to the menu must leave the old values, and only entering again may
        // bring the new ones.
        WriteFile("data_player.txt", bardLine);
    });
    // Read again at the next entry; the classes the file does not name keep their values.
    ClickInto(kAside, State::STATE_MENU, kRightButton).then([&](GameTestApplication&) {
        EXPECT_EQ(PlayerDataValues(kBard), kDefaultPlayerDataValues) << "the menu does not read the table";
    });
    ClickInto(Entry(1), State::STATE_SOLO).then([&](GameTestApplication&) {
        EXPECT_EQ(PlayerDataValues(kBard), bardValues);
        EXPECT_EQ(PlayerDataValues(kDruid), kDefaultPlayerDataValues);
        EXPECT_EQ(ReadFile("data_player.txt"), bardLine) << "a file that is there is not replaced";
    });
    EXPECT_EQ(App().runScript(), 0);
}

TEST_F(WindowMainTest, TheCreditsRiseFortyPixelsASecondWhateverTheFrameRate) {
    std::vector<int> heights;
    // Component 1 of the credits screen is the text, and its y gets smaller as it rises, so each
    // height is subtracted from the one before it.
    const auto note = [&](GameTestApplication& ioApp) { heights.push_back(Main(ioApp).getComponent(1)->getY()); };
    StartedApp();
    ClickInto(Entry(4), State::STATE_CREDITS).then(note);
    // One second each at 50, 25 and 100 frames a second.
    App().wait(49).then(note);
    // The frame's length and the number of frames change together so that the time stays one
    // second: 25 frames of 40 milliseconds here and 100 of 10 below. Movement counted in frames
    // would give different distances.
    App().then([](GameTestApplication& ioApp) { ioApp.setFrameMilliseconds(40); }).wait(24).then(note);
    App().then([](GameTestApplication& ioApp) { ioApp.setFrameMilliseconds(10); }).wait(99).then(note);
    EXPECT_EQ(App().runScript(), 0);
    // Four notes are needed for three distances; fewer mean that the script ended early, which the
    // loop alone would not notice.
    ASSERT_EQ(heights.size(), 4u);
    for (std::size_t second = 1; second < heights.size(); ++second) {
        // At 25 frames a second one frame moves the text 40 / 25 = 1.6 pixels, so a tolerance of 2
        // takes up a measurement that is one frame off.
        EXPECT_NEAR(heights[second - 1] - heights[second], 40, 2) << "second " << second;
    }
}

TEST_F(WindowMainTest, TheCreditsShowTheFileLessItsLastThreeBytesAndNothingWhenItIsMissingOrShorter) {
    struct CreditsCase {
        const char* what;
        const char* bytes; // null: no file
        std::string shown;
        bool reported;
    };
    // The last three bytes are cut off and CRLF becomes a line feed, so "A\r\nB\r\nxyz" shows
    // "A\nB\n". Exactly three bytes leave an empty text and count as a good file, while two are
    // too few and are reported like a missing file.
    const CreditsCase cases[] = {
        {"missing", nullptr, "", true},
        {"two bytes", "ab", "", true},
        {"three bytes", "abc", "", false},
        {"CRLF lines", "A\r\nB\r\nxyz", "A\nB\n", false},
    };
    // The file is read each time the credits open.
    tstest::ReportCapture capture;
    StartedApp();
    for (const CreditsCase& each : cases) {
        // The file is changed in a step and not in the loop's body, because the loop queues all
        // cases before the first one runs; done directly, each case would find the last one's
        // file.
        App().then([&](GameTestApplication&) {
            // Earlier cases report the file's name too, so the log is emptied for the check to see
            // this case's report only.
            capture.Clear();
            if (each.bytes != nullptr) {
                WriteFile("credits.txt", each.bytes);
            } else {
                RemoveFile("credits.txt");
            }
        });
        ClickInto(Entry(4), State::STATE_CREDITS).then([&](GameTestApplication& ioApp) {
            SCOPED_TRACE(each.what);
            const auto* const text = dynamic_cast<const Button*>(Main(ioApp).getComponent(1));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(Caption(*text), each.shown);
            // A line a line feed, and two more.
            const int lines = static_cast<int>(std::count(each.shown.begin(), each.shown.end(), '\n')) + 2;
            // Each line is 32 pixels high: "A\nB\n" has two line feeds, which makes 4 lines and
            // 128 pixels, and an empty text still gets 64.
            EXPECT_EQ(text->getHeight(), 32 * lines);
            EXPECT_EQ(capture.Output().find("credits.txt") != std::string::npos, each.reported) << capture.Output();
        });
        ClickInto(kAside, State::STATE_MENU, kRightButton);
    }
    EXPECT_EQ(App().runScript(), 0);
}

TEST_F(WindowMainTest, CreditsOfAnyLengthScrollDrawingOnlyWhatIsOnScreen) {
    std::string lines;
    // 330 lines of 99 letters and a line feed make 33000 characters, the same length as the single
    // line below, so the two cases differ only in how the text is broken up.
    for (int line = 0; line < 330; ++line) {
        lines.append(99, 'a').append(1, '\n');
    }
    std::string line(33000, 'a');
    // The "xyz" at the end of each text is the three bytes that the credits leave out.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"one line of 33000", line.append("xyz")},
        {"330 lines of 100", lines.append("xyz")},
    };
    StartedApp();
    for (const auto& each : cases) {
        App().then([&](GameTestApplication&) { WriteFile("credits.txt", each.bytes); });
        // Ten frames are drawn with the long text scrolling before its caption is checked, so
        // drawing it is part of the test.
        ClickInto(Entry(4), State::STATE_CREDITS).wait(10).then([&](GameTestApplication& ioApp) {
            SCOPED_TRACE(each.what);
            const auto* const text = dynamic_cast<const Button*>(Main(ioApp).getComponent(1));
            ASSERT_NE(text, nullptr);
            // Apart from the three bytes at the end, nothing may be cut, however long the text is.
            EXPECT_EQ(Caption(*text).size(), each.bytes.size() - 3);
        });
        ClickInto(kAside, State::STATE_MENU, kRightButton);
    }
    EXPECT_EQ(App().runScript(), 0);
}

TEST_F(WindowMainTest, ANetworkClientCannotStartAndItsRightClickLeavesTheLobby) {
    using namespace Korrin;
    // A bare listening socket plays the server. It never answers, which is enough for a client
    // that only has to connect and sit in the lobby.
    int server = -1;
    StartedApp().then([&](GameTestApplication&) {
        server = ts::net::Create(0);
        std::uint16_t port = 0;
        // Port 0 lets the system choose a free port. The number is known only after binding, so it
        // is asked for next and then written into the client's configuration.
        ASSERT_TRUE(ts::net::Bind(server, 0, "127.0.0.1") && ts::net::Listen(server, 4));
        ASSERT_TRUE(ts::net::GetSockAddr(server, nullptr, &port));
        WriteFile("network.conf", "mode: client\nip: 127.0.0.1\nport: " + std::to_string(port) + "\n");
    });
    // Holds the messages that a start would bring about, so that an empty log after the click
    // proves that none of them was sent.
    MessageLog starts({KR_MSG_START_MATCH, KR_MSG_FORWARD_START_MATCH, KR_MSG_MATCH_STARTS});
    ClickInto(Entry(2), State::STATE_NETWORK).then([](GameTestApplication&) {
        EXPECT_EQ(KR_NetworkManager::getSingleton()->get_mode(), E_MODE_CLIENT);
        EXPECT_EQ(KR_NetworkManager::getSingleton()->get_number_of_players(), 1u);
    });
    App().click(Centre(kStart).x, Centre(kStart).y).wait(3).then([&](GameTestApplication&) {
        EXPECT_TRUE(starts.take().empty()) << "a client's Start sends nothing";
    });
    ClickInto(kAside, State::STATE_MENU, kRightButton).then([](GameTestApplication& ioApp) {
        // Leaving has to take the client out of the network game as well as change the screen, so
        // the player count and the game's state are checked along with the menu.
        EXPECT_EQ(KR_NetworkManager::getSingleton()->get_number_of_players(), 0u);
        EXPECT_EQ(QD_GameManager::getSingleton()->get_state(), QD_GAME_MODE_MENU);
        EXPECT_EQ(Main(ioApp).getComponentCount(), 10);
    });
    EXPECT_EQ(App().runScript(), 0);
    // The socket stays open until the script has ended, since the client connects to it during the
    // run.
    ts::net::Destroy(server);
}

namespace {

// The shipped class files behind links of the test's own folder, so that one can be replaced.
void OwnClassFolder() {
    // The target has to be read before the link is removed. Removing a symbolic link deletes only
    // the link, so the shipped folder stays as it is.
    const std::filesystem::path shipped = std::filesystem::read_symlink("DefaultClasses");
    std::filesystem::remove("DefaultClasses");
    std::filesystem::create_directory("DefaultClasses");
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        std::filesystem::create_symlink(entry.path(),
                                        std::filesystem::path("DefaultClasses") / entry.path().filename());
    }
}

// The error boxes of a run as it logs them, its heading, a blank line and the message: each
// message's first line.
std::vector<std::string> BoxedMessages(const std::string& iOutput) {
    const std::string marker = "Func MsgBox : ";
    std::vector<std::string> messages;
    for (std::size_t at = iOutput.find(marker); at != std::string::npos; at = iOutput.find(marker, at + 1)) {
        // From the marker this goes to the end of the heading's line, then over the line ends and
        // the blank line to the first character of the message, which is cut at its own line end.
        const std::size_t begin = iOutput.find_first_not_of("\r\n", iOutput.find('\n', at));
        messages.push_back(iOutput.substr(begin, iOutput.find_first_of("\r\n", begin) - begin));
    }
    return messages;
}

// The character choices (0x22) among what a client was sent, which besides holds only cursors (0x23).
std::vector<Bytes> Choices(const Bytes& iReceived) {
    for (const Bytes& packet : SplitPackets(iReceived)) {
        // Any other kind of packet fails the test here, so it cannot slip by unseen when the next
        // step keeps only the choices.
        EXPECT_TRUE(packet[0] == 0x22 || packet[0] == 0x23) << "packet 0x" << std::hex << int(packet[0]);
    }
    return PacketsWithId(iReceived, 0x22);
}

} // namespace

// A pick whose class file throws reaches the player as an error box, whether the server's player
// made it or a client; the avatar keeps its form, no client hears of it, and the lobby goes on.
TEST_F(WindowMainTest, APickWhoseClassFileThrowsIsReportedInABoxAndTheLobbyGoesOn) {
    // Class 2, male.
    constexpr int kThrowingForm = 5;
    // Done before the application is made, so the folder and the replaced file are in place from
    // its start. The file belongs to form 5, which is class 5 / 2 = 2 and, being odd, male.
    OwnClassFolder();
    WriteFile("DefaultClasses/QD_AVATAR_CLASS_WHITEMAGE_SEX_MALE.txt", "HP_MAX=7\nWISDOM=3\n");
    const tstest::ReportCapture capture;
    const std::vector<std::string> oneBox = {"Error: spell line without a valid attribute"};
    const std::vector<std::string> twoBoxes = {oneBox[0], oneBox[0]};
    // Empty until a step connects it, because the server listens only once the network screen is
    // open.
    std::unique_ptr<RawPeer> client;
    std::uint16_t clientId = 0;
    std::uint16_t port = 0;
    // The port is found once the engine's network is up.
    StartedApp().then([&](GameTestApplication&) {
        port = tstest::FreeLoopbackPort();
        WriteFile("network.conf", "mode: server\nip: 127.0.0.1\nport: " + std::to_string(port) + "\n");
    });
    ClickInto(Entry(2), State::STATE_NETWORK).then([&](GameTestApplication&) { client = RawPeer::connect(port); });
    App().waitUntil(
        [&] {
            // Each poll collects what has arrived and searches everything gathered so far, so the
            // awaited bytes are found even if they come in several pieces.
            client->drain();
            const Bytes& bytes = client->received();
            const Bytes controller = {0x24, 0, 1};
            return std::search(bytes.begin(), bytes.end(), controller.begin(), controller.end()) != bytes.end();
        },
        "the client greeted");
    App().then([&](GameTestApplication&) {
        // Drops the greeting, so that the later checks see only what the picks cause.
        client->take();
        clientId = QD_AvatarManager::getSingleton().find_by_player_index(1)->get_net_id();
    });

    const Point2i throwing = PortraitCentre(kThrowingForm);
    App().click(throwing.x, throwing.y).pointAt(kAside.x, kAside.y).wait(3).then([&](GameTestApplication& ioApp) {
        EXPECT_EQ(BoxedMessages(capture.Output()), oneBox);
        // The avatar started as class 0, female, and must still be so: a pick that fails part of
        // the way may not leave class or sex changed.
        EXPECT_EQ(LocalAvatar().get_class(), 0);
        EXPECT_EQ(LocalAvatar().get_sex(), 0);
        EXPECT_EQ(Main(ioApp).GetState(), State::STATE_NETWORK);
        // Both choices go out together. The first is the class whose file throws, the second a
        // good one, so an answer to the second shows that the server went on after the error.
        client->send(ChoiceBytes(clientId, 2, 1) + ChoiceBytes(clientId, 3, 0));
    });
    App().waitUntil(
        [&] {
            client->drain();
            return !Choices(client->received()).empty();
        },
        "the client's second choice echoed");
    App().then([&](GameTestApplication&) {
        EXPECT_EQ(BoxedMessages(capture.Output()), twoBoxes);
        // Exactly one choice may have gone out. A second entry would be the failed pick of the
        // server's player or the client's first one, passed on in spite of the error.
        EXPECT_EQ(Choices(client->take()), std::vector<Bytes>{ChoiceBytes(clientId, 3, 0)});
        EXPECT_EQ(QD_AvatarManager::getSingleton().get_avatar(clientId)->get_class(), 3);
    });
    // Another portrait of the server's player is taken and passed on.
    const Point2i vodou = PortraitCentre(7);
    App()
        .click(vodou.x, vodou.y)
        .pointAt(kAside.x, kAside.y)
        .waitUntil(
            [&] {
                client->drain();
                return !Choices(client->received()).empty();
            },
            "the server's choice sent");
    App().then([&](GameTestApplication&) {
        EXPECT_EQ(Choices(client->take()), std::vector<Bytes>{ChoiceBytes(LocalAvatar().get_net_id(), 3, 1)});
        // Still two boxes: the good picks, the client's and the server player's, added none.
        EXPECT_EQ(BoxedMessages(capture.Output()), twoBoxes);
    });
    EXPECT_EQ(App().runScript(), 0);
}

namespace {

// Counts the mouse events it is given; takes none.
class EventProbe : public Component {
public:
    explicit EventProbe(int& ioCount) : Component(0, 0, 640, 480), mCount(ioCount) {}
    // Returning 0 leaves the event untaken, so the probe counts without keeping it from the
    // window's other children.
    int onMouseEvent(const MouseEvent&) override {
        ++mCount;
        return 0;
    }

private:
    int& mCount;
};

} // namespace

TEST_F(WindowMainTest, EveryChildIsGivenEachMouseEventOnce) {
    int events = 0;
    // The probe covers the whole 640 by 480 screen, so no event misses it because of its position.
    StartedApp().then([&](GameTestApplication& ioApp) { Main(ioApp).insertComponent(new EventProbe(events), 0); });
    // Off the hover areas, so that no button takes the mouse for itself.
    App().pointAt(30, 460).wait(1).then([&](GameTestApplication&) { EXPECT_EQ(events, 1) << "a move"; });
    // The counter runs on from step to step, so each event must raise it by exactly one; a press
    // delivered twice would show as 3 here.
    App().press(0, true).wait(1).then([&](GameTestApplication&) { EXPECT_EQ(events, 2) << "a press"; });
    App().press(0, false).wait(1).then([&](GameTestApplication&) { EXPECT_EQ(events, 3) << "a release"; });
    EXPECT_EQ(App().runScript(), 0);
}

TEST_F(WindowMainTest, AnUnknownModeIsReportedAndTheMenuGoesOn) {
    tstest::ReportCapture capture;
    // Counts how often the state machine's message stands in the log. The log is read afresh at
    // each call, so the same helper serves during the script and after it.
    const auto reports = [&] {
        const std::string& log = capture.Output();
        int count = 0;
        for (std::size_t at = log.find("WindowMain StateMachine"); at != std::string::npos;
             at = log.find("WindowMain StateMachine", at + 1)) {
            ++count;
        }
        return count;
    };
    StartedApp().then(
        [](GameTestApplication&) { Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_GAME_MODE_CHANGED, 9, 0.0f); });
    // Nothing but the report may come of the unknown mode: the state and the ten children of the
    // menu stay as they were.
    App().wait(2).then([&](GameTestApplication& ioApp) {
        EXPECT_EQ(reports(), 1) << capture.Output();
        EXPECT_EQ(Main(ioApp).GetState(), State::STATE_MENU);
        EXPECT_EQ(Main(ioApp).getComponentCount(), 10);
    });
    ClickInto(Entry(1), State::STATE_SOLO);
    EXPECT_EQ(App().runScript(), 0);
    // Still one report after a known mode was entered, so neither the later frames nor the change
    // to the selection added another.
    EXPECT_EQ(reports(), 1);
}

namespace {

// Counts the reload steps the windows are given around a reset of the graphics device.
class ReloadCounter : public Component {
public:
    ReloadCounter(int& ioDropped, int& ioRestored)
        : Component(0, 0, 1, 1), mDropped(ioDropped), mRestored(ioRestored) {}
    // The comma expression counts the call first and then returns 0.
    int preReload() override { return ++mDropped, 0; }
    int postReload() override { return ++mRestored, 0; }

private:
    int& mDropped;
    int& mRestored;
};

int DifferingPixels(const Frame& iFirst, const Frame& iSecond) {
    int differing = 0;
    for (std::size_t i = 0; i < iFirst.size() && i < iSecond.size(); ++i) {
        // Only the low 24 bits, the colour, are compared; the top byte may differ. The loop stops
        // at the shorter frame, so callers check for equal sizes first.
        differing += (iFirst[i] & 0xFFFFFF) != (iSecond[i] & 0xFFFFFF) ? 1 : 0;
    }
    return differing;
}

} // namespace

// The device layer reports the device lost over three frames, then ready to be reset: the
// selection screen's texts and pictures draw as they did before, and the windows were taken down
// once before the reset and brought back once after it.
TEST_F(WindowMainTest, AfterALostDeviceIsResetTheSelectionDrawsAsBefore) {
    int dropped = 0;
    int restored = 0;
    Frame before;
    StartedApp();
    ClickInto(Entry(1), State::STATE_SOLO).wait(30).then([&](GameTestApplication& ioApp) {
        // The counter goes into the container of all windows, next to the main window, so it is
        // given the same reload steps without changing the selection screen's children.
        ioApp.getInterfaceManager()->getWindowContainer()->addComponent(new ReloadCounter(dropped, restored));
        before = ioApp.dumpFrame();
        const Rect2i portrait(kPortraits[0], Point2i(80, 80));
        // Makes sure that the first frame really shows the selection. Two blank frames would also
        // be equal, and the comparison at the end would prove nothing.
        ExpectPicture(before, PortraitPicture(0, "Released"), portrait, Rect2i(portrait.x, portrait.y + 20, 80, 60));
        ASSERT_NE(SlotLabel(ioApp, 0), nullptr);
        EXPECT_NE(LabelText(SlotLabel(ioApp, 0)), "") << "a text on the screen";
        d3d9::SetCooperativeLevel(D3DERR_DEVICELOST);
    });
    App().wait(3).then([&](GameTestApplication&) {
        // The device has been reported lost for several frames by now, yet the windows may be
        // taken down only once, and nothing may be restored before the device can be reset.
        EXPECT_EQ(dropped, 1);
        EXPECT_EQ(restored, 0);
        d3d9::SetCooperativeLevel(D3DERR_DEVICENOTRESET);
    });
    App().wait(3).then([&](GameTestApplication& ioApp) {
        // The reset itself must not take the windows down again, so this count stays at 1 while
        // the restored one goes from 0 to 1.
        EXPECT_EQ(dropped, 1);
        EXPECT_EQ(restored, 1);
        const Frame after = ioApp.dumpFrame();
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(DifferingPixels(before, after), 0);
    });
    EXPECT_EQ(App().runScript(), 0);
}

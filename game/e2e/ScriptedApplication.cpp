#include "ScriptedApplication.h"

#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"
#include "data/QD_GameTables.h"
#include "front/QD_Cursor.h"
#include "front/QD_CursorManager.h"
#include "front/WindowInGame.h"
#include "front/WindowMain.h"
#include "hud/QD_HUDInGameManager.h"
#include "match/QD_GameManager.h"
#include "spell/QD_Spell.h"

#include "KR_StateMachine.h"
#include "kr_network/KR_NetworkManager.h"

#include "gui/Button.h"
#include "gui/ContainerWindow.h"
#include "gui/InterfaceManager.h"
#include "gui/WindowLogo.h"

#include "core/TsCore_Param.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

bool ScriptedApplication::sFinished = false;

namespace {

// Several times what each stage takes on an idle machine, so that a loaded one still passes.
constexpr std::chrono::seconds kStartTime{60};
constexpr std::chrono::seconds kMatchTime{120};
constexpr std::chrono::seconds kQuitTime{30};
// The server waits this long after a second player took a slot, so that its choice arrives.
constexpr std::chrono::seconds kJoinGrace{3};
constexpr int kSettleFrames = 10;

constexpr Point2i kScreenCentre(320, 240);
// The main menu's entries are 42 high, from y 90 every 50 pixels.
constexpr int kSoloEntry = 0;
constexpr int kNetworkEntry = 1;
constexpr Point2i kStartButton(320, 241);
// Centres of the 80 by 80 portraits the script picks in turn, one for each match: the Female Druid,
// the Female White Mage and the Female Mentalist.
constexpr Point2i kPortraits[] = {{79, 80}, {463, 80}, {270, 424}};

// Where each role shows its cursor to the other, near the screen's centre: the server waits below
// its point until it answers, the client leaves its point for one below it. The cursors stand off
// the pointer's hot spot.
constexpr Point2i kServerPoint(280, 250);
constexpr Point2i kServerWaitPoint(280, 300);
constexpr Point2i kClientPoint(360, 230);
constexpr Point2i kClientLeavePoint(360, 280);
constexpr Point2i kCursorOffset(2, 2);
// Cursors glide a pixel a frame towards positions sent every two seconds, over a few hundred
// pixels: some seconds, many times that on a loaded machine, and within the match's own limit.
constexpr std::chrono::seconds kCursorTime{60};

enum MatchState : std::uint32_t { MATCH_PLAYING = 1, MATCH_DEFEAT = 2, MATCH_VICTORY = 3 };

Point2i MenuEntry(const int iEntry) {
    return Point2i(320, 90 + 50 * iEntry + 21);
}

bool IsServer() {
    return Korrin::KR_NetworkManager::getSingleton()->get_mode() == E_MODE_SERVER;
}

// The match window's states, through its state-machine base.
const Korrin::KR_StateMachine* StatesOf(const Window* const iWindow) {
    return dynamic_cast<const Korrin::KR_StateMachine*>(iWindow);
}

} // namespace

ScriptedApplication::ScriptedApplication() : mDeadline(Clock::now() + kStartTime) {
    const char* commandLine = "";
    ts::core::GetStringParam(ts::core::PR_COMMAND_LINE, &commandLine);
    mNetwork = std::strncmp(commandLine, "network", 7) == 0;
    const char* const count = std::strchr(commandLine, ' ');
    if (count != nullptr) {
        mMatches = std::atoi(count + 1);
    }
}

void ScriptedApplication::update() {
    Application::update();
    if (Clock::now() > mDeadline) {
        reportOverrun();
        quit();
        return;
    }
    mPointer.step();
    if (!mPointer.isIdle()) {
        return;
    }
    if (mSettleFrames > 0) {
        --mSettleFrames;
        return;
    }
    decide();
}

void ScriptedApplication::quitGame() {
    if (!mWindowsReused) {
        std::printf("script: a later match made new windows\n");
    }
    sFinished = mOutcomes == mMatches && mWindowsReused;
    Application::quitGame();
}

void ScriptedApplication::enterStage(const int iStage) {
    if (iStage != mStage) {
        mStage = iStage;
        mDeadline = Clock::now() + stageLimit();
    }
}

std::chrono::seconds ScriptedApplication::stageLimit() const {
    if (mStage == 0) {
        return kStartTime;
    }
    return mStage <= mMatches ? kMatchTime : kQuitTime;
}

void ScriptedApplication::reportOverrun() const {
    const long long limit = stageLimit().count();
    if (mStage == 0) {
        std::printf("script: no main menu within %lld s\n", limit);
    } else if (mStage <= mMatches) {
        std::printf("script: match %d did not end within %lld s\n", mStage, limit);
    } else {
        std::printf("script: no quit within %lld s of the last match\n", limit);
    }
    std::fflush(stdout);
}

void ScriptedApplication::clickThen(const Point2i& iAt, const int iButton) {
    mPointer.click(iAt, iButton);
    mSettleFrames = kSettleFrames;
}

bool ScriptedApplication::isLogoShown() const {
    for (const Component* const window : getInterfaceManager()->getWindowContainer()->getComponents()) {
        if (dynamic_cast<const WindowLogo*>(window) != nullptr) {
            return true;
        }
    }
    return false;
}

void ScriptedApplication::decide() {
    if (isLogoShown()) {
        clickThen(kScreenCentre, PointerScript::kLeft);
        return;
    }
    if (mMainWindow == nullptr) {
        return;
    }
    switch (mMainWindow->GetState()) {
    case WindowMain::STATE_MENU:
        mPortraitChosen = false;
        mJoined = false;
        // A menu reached again without an outcome, as after a refused connection, stays in the same stage.
        enterStage(mOutcomes + 1);
        if (mOutcomes < mMatches) {
            clickThen(MenuEntry(mNetwork ? kNetworkEntry : kSoloEntry), PointerScript::kLeft);
        } else {
            clickThen(kScreenCentre, PointerScript::kRight);
        }
        return;
    case WindowMain::STATE_SOLO:
    case WindowMain::STATE_NETWORK:
        chooseInSelection();
        return;
    case WindowMain::STATE_START:
        playMatch();
        return;
    default:
        return;
    }
}

void ScriptedApplication::chooseInSelection() {
    if (!mPortraitChosen) {
        mPortraitChosen = true;
        mOutcomeShown = false;
        mPlayShown = false;
        // A client takes the portrait after the server's, so that the two play different forms.
        const bool client = Korrin::KR_NetworkManager::getSingleton()->get_mode() == E_MODE_CLIENT;
        clickThen(kPortraits[(mOutcomes + (client ? 1 : 0)) % std::size(kPortraits)], PointerScript::kLeft);
        return;
    }
    const Korrin::KR_NetworkManager& network = *Korrin::KR_NetworkManager::getSingleton();
    if (network.get_mode() == E_MODE_CLIENT) {
        return;
    }
    if (network.get_mode() == E_MODE_SERVER) {
        // Start once the other player is in a slot and had time to choose.
        if (!mJoined) {
            mJoined = QD_GameManager::getSingleton()->get_slot_avatar(1) != nullptr;
            mJoinedAt = Clock::now();
            return;
        }
        if (Clock::now() - mJoinedAt < kJoinGrace) {
            return;
        }
    }
    clickThen(kStartButton, PointerScript::kLeft);
}

void ScriptedApplication::playMatch() {
    const Korrin::KR_StateMachine* const match = StatesOf(mInGameWindow);
    // Until its first update a match window still shows the last match's state.
    if (match == nullptr || match->IsPending()) {
        return;
    }
    const std::uint32_t state = match->GetState();
    if (state == MATCH_PLAYING) {
        reportPlay();
    }
    if (mNetwork && state >= MATCH_PLAYING && showingCursors()) {
        return;
    }
    if (state == MATCH_DEFEAT || state == MATCH_VICTORY) {
        if (!mOutcomeShown) {
            mOutcomeShown = true;
            noteWindows();
            ++mOutcomes;
            std::printf("match %d: %s\n", mOutcomes, state == MATCH_VICTORY ? "victory" : "defeat");
            std::fflush(stdout);
        }
        clickThen(kScreenCentre, PointerScript::kRight);
        return;
    }
    Point2i icon;
    if (state == MATCH_PLAYING && findAttackIcon(icon)) {
        clickThen(icon, PointerScript::kLeft);
    }
}

void ScriptedApplication::reportPlay() {
    const QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    const QD_Avatar* const local = avatars.get_local_avatar();
    if (mPlayShown || local == nullptr) {
        return;
    }
    mPlayShown = true;
    const int match = mOutcomes + 1;
    std::printf("match %d plays: %s, life max %d, mana max %d\n", match, QD_AVATAR_NAMES[local->get_form()],
                local->get_life_max(), local->get_mana_max());
    for (const auto& [netid, avatar] : avatars.get_avatars()) {
        const int form = avatar->get_form();
        std::printf("match %d sees: #%d %s (form %d), life max %d, mana max %d\n", match, int(netid),
                    QD_AVATAR_NAMES[form], form, avatar->get_life_max(), avatar->get_mana_max());
    }
    std::fflush(stdout);
}

void ScriptedApplication::noteWindows() {
    if (mFirstInGameWindow == nullptr) {
        mFirstMainWindow = mMainWindow;
        mFirstInGameWindow = mInGameWindow;
        return;
    }
    mWindowsReused = mWindowsReused && mFirstMainWindow == mMainWindow && mFirstInGameWindow == mInGameWindow;
}

bool ScriptedApplication::findAttackIcon(Point2i& oAt) const {
    const QD_Avatar* const avatar = QD_AvatarManager::getSingleton().get_local_avatar();
    if (avatar == nullptr || avatar->is_dead()) {
        return false;
    }
    const QD_HUDPanel* const panel = QD_HUDInGameManager::getSingleton().get_panel(avatar->get_player_index());
    if (panel == nullptr) {
        return false;
    }
    const auto& actions = panel->get_spell_bar().get_actions();
    // The icons show the spells 1 to 5 of the book.
    for (std::size_t icon = 0; icon < actions.size(); ++icon) {
        if (avatar->get_spell_book()[icon + 1]->get_type() == QD_SPELL_ATTACK) {
            const Rect2i& rect = actions[icon].get_button().getRect();
            oAt = Point2i(rect.x + rect.w / 2, rect.y + rect.h / 2);
            return true;
        }
    }
    return false;
}

bool ScriptedApplication::showingCursors() {
    // Once its outcome is out, the match on screen is the last one counted: no showing starts for
    // the next until that one is under way.
    if (mCursorMatch != (mOutcomeShown ? mOutcomes : mOutcomes + 1)) {
        startShowingCursors();
    }
    const bool server = IsServer();
    const Point2i& otherPoint = server ? kClientPoint : kServerPoint;
    switch (mCursorStep) {
    case CursorStep::Showing:
        if (isOtherCursorAt(otherPoint)) {
            reportCursorSeen(otherPoint);
            mPointer.moveTo(server ? kServerPoint : kClientLeavePoint);
            mCursorStep = server ? CursorStep::Answering : CursorStep::Done;
        }
        break;
    case CursorStep::Answering:
        if (!isOtherCursorAt(kClientPoint)) {
            mCursorStep = CursorStep::Done;
        }
        break;
    case CursorStep::Done:
        return false;
    }
    if (mCursorStep != CursorStep::Done && Clock::now() > mCursorDeadline) {
        const Point2i point = otherPoint + kCursorOffset;
        std::printf("script: match %d: the other player's cursor did not %s (%d, %d) within %lld s\n", mCursorMatch,
                    mCursorStep == CursorStep::Answering ? "leave" : "reach", point.x, point.y,
                    static_cast<long long>(kCursorTime.count()));
        std::fflush(stdout);
        quit();
    }
    return true;
}

void ScriptedApplication::startShowingCursors() {
    mCursorMatch = mOutcomes + 1;
    mCursorStep = CursorStep::Showing;
    mCursorDeadline = Clock::now() + kCursorTime;
    mPointer.moveTo(IsServer() ? kServerWaitPoint : kClientPoint);
}

const QD_Cursor* ScriptedApplication::otherCursor() {
    const QD_CursorManager& cursors = QD_CursorManager::getInstance();
    for (const auto& [netid, avatar] : QD_AvatarManager::getSingleton().get_avatars()) {
        const std::uint32_t controller = avatar->get_controller_id();
        if (controller != QD_CONTROLLER_COMPUTER && controller != cursors.get_selected()) {
            return cursors.getCursor(static_cast<int>(controller));
        }
    }
    return nullptr;
}

bool ScriptedApplication::isOtherCursorAt(const Point2i& iPoint) {
    const QD_Cursor* const cursor = otherCursor();
    return cursor != nullptr && cursor->getPosition() == iPoint + kCursorOffset;
}

void ScriptedApplication::reportCursorSeen(const Point2i& iPoint) const {
    const Point2i at = iPoint + kCursorOffset;
    // Not an outcome line: the launchers count "match K: " lines as outcomes.
    std::printf("match %d cursor: the other player's cursor reached (%d, %d)\n", mCursorMatch, at.x, at.y);
    std::fflush(stdout);
}

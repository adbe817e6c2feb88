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
#include <span>

bool ScriptedApplication::sFinished = false;

namespace {

// Several times what each stage takes on an idle machine, so that a loaded one still passes.
constexpr std::chrono::seconds kStartTime{60};
constexpr std::chrono::seconds kMatchTime{120};
constexpr std::chrono::seconds kQuitTime{30};
constexpr int kSettleFrames = 10;

constexpr Point2i kScreenCentre(320, 240);
// The main menu's entries are 42 high, from y 90 every 50 pixels.
constexpr int kSoloEntry = 0;
constexpr int kNetworkEntry = 1;
constexpr Point2i kStartButton(320, 241);
// The portraits the script picks, one a match in turn: the centre of each 80 by 80 portrait and
// its form. Network matches skip the first, the Female Druid every avatar starts as, so that a pick
// that did not arrive shows.
struct Portrait {
    Point2i centre;
    int form;
};
constexpr Portrait kPortraits[] = {
    {{79, 80}, 0},    // Female Druid
    {{463, 80}, 4},   // Female White Mage
    {{270, 424}, 12}, // Female Mentalist
    {{367, 81}, 3},   // Male Black Mage
    {{463, 424}, 14}, // Female Elementalist
};
// A portrait is clicked again while the local avatar lacks its form, so many times at most and no
// sooner than this apart.
constexpr int kPickClicks = 5;
constexpr std::chrono::seconds kPickSpacing{1};
// How long the server waits for the client's pick from the moment the client holds its slot.
constexpr std::chrono::seconds kOtherPickTime{30};

// Where each role shows its cursor to the other, near the screen's centre: the server waits below
// and left of its point until it answers, the client leaves its point for one below and right of
// it. Neither of these two shares a row or a column with a show point, along which a cursor
// gliding to it would pass through that point. The cursors stand off the pointer's hot spot.
constexpr Point2i kServerPoint(280, 250);
constexpr Point2i kServerWaitPoint(230, 300);
constexpr Point2i kClientPoint(360, 230);
constexpr Point2i kClientLeavePoint(410, 280);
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

bool IsClient() {
    return Korrin::KR_NetworkManager::getSingleton()->get_mode() == E_MODE_CLIENT;
}

enum class Role { Solo, Server, Client };

Role RoleOf(const bool iNetwork) {
    return !iNetwork ? Role::Solo : IsClient() ? Role::Client : Role::Server;
}

// The portrait a role's script picks for the match (1 on); a client takes the one after the
// server's, so that the two play different forms.
const Portrait& PickOf(const int iMatch, const Role iRole) {
    const std::span<const Portrait> picks =
        iRole == Role::Solo ? std::span(kPortraits) : std::span(kPortraits).subspan(1);
    return picks[static_cast<std::size_t>(iMatch - 1 + (iRole == Role::Client ? 1 : 0)) % picks.size()];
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
    if (mNetwork) {
        watchOtherCursor();
    }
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
        mInSelection = false;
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
    if (!mInSelection) {
        mInSelection = true;
        mOutcomeShown = false;
        mPlayShown = false;
        mPickClicks = 0;
        mOtherPickDeadline.reset();
    }
    // The game drops a pick made before the local avatar is there.
    const QD_Avatar* const local = QD_AvatarManager::getSingleton().get_local_avatar();
    if (local == nullptr) {
        return;
    }
    const int match = mOutcomes + 1;
    const Role role = RoleOf(mNetwork);
    const Portrait& pick = PickOf(match, role);
    if (mPickClicks == 0 || local->get_form() != pick.form) {
        clickPortrait(match, pick.centre, pick.form);
        return;
    }
    if (role == Role::Client || (role == Role::Server && !hasOtherPicked(match))) {
        return;
    }
    clickThen(kStartButton, PointerScript::kLeft);
}

void ScriptedApplication::clickPortrait(const int iMatch, const Point2i& iCentre, const int iForm) {
    const Clock::time_point now = Clock::now();
    if (mPickClicks > 0 && (mPickClicks == kPickClicks || now - mLastPickClick < kPickSpacing)) {
        return;
    }
    if (mPickClicks == 0) {
        std::printf("match %d picks: %s\n", iMatch, QD_AVATAR_NAMES[iForm]);
        std::fflush(stdout);
    }
    ++mPickClicks;
    mLastPickClick = now;
    clickThen(iCentre, PointerScript::kLeft);
}

bool ScriptedApplication::hasOtherPicked(const int iMatch) {
    const QD_Avatar* const other = QD_GameManager::getSingleton()->get_slot_avatar(1);
    if (other == nullptr) {
        return false;
    }
    if (other->get_form() == PickOf(iMatch, Role::Client).form) {
        return true;
    }
    const Clock::time_point now = Clock::now();
    if (!mOtherPickDeadline) {
        mOtherPickDeadline = now + kOtherPickTime;
    } else if (now > *mOtherPickDeadline) {
        std::printf("script: match %d: the other player's pick did not arrive within %lld s\n", iMatch,
                    static_cast<long long>(kOtherPickTime.count()));
        std::fflush(stdout);
        quit();
    }
    return false;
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
    // Where the other's cursor stands while that player's pointer is at its point.
    const Point2i otherAt = (server ? kClientPoint : kServerPoint) + kCursorOffset;
    switch (mCursorStep) {
    case CursorStep::Showing:
        if (mSighting.isAt(otherAt)) {
            reportCursorSeen(otherAt);
            mPointer.moveTo(server ? kServerPoint : kClientLeavePoint);
            mCursorStep = server ? CursorStep::Answering : CursorStep::Done;
        }
        break;
    case CursorStep::Answering:
        if (!mSighting.isSentTo(otherAt)) {
            mCursorStep = CursorStep::Done;
        }
        break;
    case CursorStep::Done:
        return false;
    }
    if (mCursorStep != CursorStep::Done && Clock::now() > mCursorDeadline) {
        std::printf("script: match %d: the other player's cursor did not %s (%d, %d) within %lld s\n", mCursorMatch,
                    mCursorStep == CursorStep::Answering ? "leave" : "reach", otherAt.x, otherAt.y,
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

void ScriptedApplication::watchOtherCursor() {
    // A match's cursors come with the lobby's targets, and outside a match nothing counts.
    if (mMainWindow == nullptr || mMainWindow->GetState() != WindowMain::STATE_START) {
        mSighting.restart();
        return;
    }
    if (const QD_Cursor* const cursor = otherCursor()) {
        mSighting.see(cursor->get_target(), cursor->has_arrived());
    } else {
        mSighting.seeNone();
    }
}

void ScriptedApplication::reportCursorSeen(const Point2i& iAt) const {
    // Not an outcome line: the launchers count "match K: " lines as outcomes.
    std::printf("match %d cursor: the other player's cursor reached (%d, %d)\n", mCursorMatch, iAt.x, iAt.y);
    std::fflush(stdout);
}

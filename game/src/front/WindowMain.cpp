/*
 * Shows one screen at a time and swaps screens when a message asks for it. receiveMessage turns a
 * mode or a match start into a state, and setStateNow makes StateHandler tear the old screen down
 * and build the new one before the message returns. STATE_START builds nothing: it sets
 * mStartRequested, and update performs the hand-over at its end. show has to run before each use,
 * since handOver drops the components, the music and the message link that it relies on.
 */
#include "WindowMain.h"

#include "Application.h"
#include "GameErrorReport.h"
#include "QD_Cursor.h"
#include "QD_CursorManager.h"

#include "match/QD_GameManager.h"

#include "KR_Exception.h"
#include "KR_LanguageTable.h"
#include "KR_Message.h"
#include "KR_MessagePump.h"
#include "kr_sound/KR_SoundManager.h"

#include "engine2d/ClipGroup2D.h"
#include "engine2d/Engine2D.h"
#include "gui/Button.h"
#include "gui/ComponentGSManager.h"
#include "input/Mouse.h"
#include "input/MouseEvent.h"

using namespace Korrin;

namespace {

constexpr int kRightButton = 1;
constexpr int kMusicChannel = 1;
// The menus read the French column of the language table.
constexpr int kLanguageColumn = 1;

constexpr Rect2i kNoticeRect(170, 190, 300, 100);
constexpr int kNoticeStyle = 25;
constexpr int kCaptionFont = 0;

KR_MessagePump& Pump() {
    return *KR_MessagePump::getSingleton();
}

} // namespace

WindowMain::WindowMain() : Window(GetApplication()->getEngine2D()->getScreenRect(), CGS_CONTAINER_INVISIBLE, false) {}

WindowMain::~WindowMain() {
    // The pump must not call a deleted listener; an unlink without a link does nothing.
    Pump().unlinkForMessage(KR_MSG_GAME_MODE_CHANGED, this);
    for (const KR_MESSAGETYPE type : kSelectionMessages) {
        Pump().unlinkForMessage(type, this);
    }
    // The cursor manager must not keep cursors that go with this window's components.
    QD_CursorManager& cursors = QD_CursorManager::getInstance();
    for (int i = 0; i < QD_CursorManager::CURSOR_COUNT; ++i) {
        const QD_Cursor* const cursor = cursors.getCursor(i);
        // Cursors may belong to the in-game window by now, so only those that are children here
        // are deleted.
        if (cursor != nullptr && cursor->getParent() == this) {
            cursors.delete_cursor(i);
        }
    }
    if (cursors.get_container() == this) {
        cursors.set_container(nullptr);
    }
    deleteAllComponents();
    if (gApplication != nullptr) {
        gApplication->forgetMainWindow();
    }
}

void WindowMain::show() {
    QD_CursorManager::getInstance().set_container(this);
    Pump().linkForMessage(KR_MSG_GAME_MODE_CHANGED, this);
    // Loaded under the name by which handOver releases it.
    KR_SoundManager::getSingleton()->load_2d_sound(mMusicName, mMusicResource.c_str(), kMusicChannel, false);
    mPaused = false;
    mStartRequested = false;
    Initialize();
    KR_LanguageTable::getSingleton()->load(kLanguageColumn);
}

void WindowMain::update() {
    Update();
    try {
        QD_GameManager::getSingleton()->update();
    } catch (const Korrin::Exception& error) {
        ReportGameError(error.getFullDescription());
    }
    const Point2i mouse = GetApplication()->getMouse().getCursor(0).mPosition;
    QD_CursorManager::getInstance().on_mouse_move(mouse.x, mouse.y);
    // Comes last because handOver deletes the components: by now the state machine and the game
    // manager have returned and no longer work on them.
    if (mStartRequested) {
        handOver();
    }
}

void WindowMain::handOver() {
    // With the link left in place, the change of mode that ends the match would build a menu here
    // before show is called.
    Pump().unlinkForMessage(KR_MSG_GAME_MODE_CHANGED, this);
    deleteAllComponents();
    // The cursors that were children have just been deleted, so the manager must drop its pointers
    // rather than delete them again.
    QD_CursorManager::getInstance().forget_cursors();
    KR_SoundManager::getSingleton()->release_2d_sound(mMusicName);
    GetApplication()->showInGameWindow();
    mStartRequested = false;
}

int WindowMain::onMouseEvent(const MouseEvent& iEvent) {
    // Window::onMouseEvent already hands the event to the children: a second pass would have every
    // child act twice on each press and release.
    const int result = Window::onMouseEvent(iEvent);
    if (iEvent.getType() == MOUSEEVENT_BUTTON_PRESSED && iEvent.getButton() == kRightButton) {
        if (GetState() == STATE_MENU) {
            GetApplication()->quitGame();
            return 0;
        }
        // Covers the screens numbered 1 to 6. STATE_START, 7, is left out, so a right click cannot
        // call the menu back once a match is starting.
        if (GetState() <= STATE_SPELL_BOOK) {
            KR_MessagePump::sendMessage(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_MENU, 0.0f);
        }
    }
    return result;
}

void WindowMain::activated() {
    // A pause made by suspend outlasts activation; resume is what lifts it.
    if (!mSuspended) {
        mPaused = false;
    }
}

void WindowMain::deactivated() {
    if (!mPaused) {
        // resume leaves mSuspended set, so it is cleared here; otherwise activated would take this
        // pause for a suspension and never lift it.
        mSuspended = false;
        mPaused = true;
    }
}

void WindowMain::suspend() {
    // A window already paused by deactivation keeps that pause: mSuspended stays false, so resume
    // does nothing and activated ends it.
    if (!mPaused) {
        mPaused = true;
        mSuspended = true;
    }
}

void WindowMain::resume() {
    if (mSuspended) {
        mPaused = false;
    }
}

bool WindowMain::receiveMessage(KR_Message* const message) {
    // What the value means depends on the type: a mode number, an avatar's net id or a slot index.
    const auto data = message->getDatas();
    switch (message->getMessageType()) {
    case KR_MSG_GAME_MODE_CHANGED:
        setStateNow(static_cast<std::uint32_t>(data));
        break;
    case KR_MSG_MATCH_STARTS:
        setStateNow(STATE_START);
        break;
    case KR_MSG_SLOT_TAKEN:
        onSlotTaken(static_cast<std::uint16_t>(data));
        break;
    case KR_MSG_SLOT_AVATAR_CHANGED:
        onSlotChanged(static_cast<std::uint16_t>(data));
        break;
    case KR_MSG_SLOT_FREED:
        onSlotFreed(static_cast<int>(data));
        break;
    default:
        break;
    }
    return true;
}

void WindowMain::setStateNow(const std::uint32_t iState) {
    // Refused before the machine takes it: each later update would throw again, outside any guard.
    if (iState > STATE_START) {
        KR_THROW("WindowMain StateMachine");
    }
    SetState(iState);
    // SetState only records the request; this update carries out the exit and the entry at once.
    Update();
}

bool WindowMain::StateHandler(const StateMachineEvent event, const std::uint32_t state) {
    KR_SoundManager::getSingleton()->update();
    if (event != SME_UPDATE && event != SME_ENTER && event != SME_EXIT) {
        return false;
    }
    // Handled before the pending test, so that the old screen is torn down in any case, while a
    // state about to be left is neither built nor updated.
    if (event == SME_EXIT) {
        switch (state) {
        case STATE_MENU:
            tearMainMenuDown();
            break;
        case STATE_SOLO:
        case STATE_NETWORK:
            tearPlayerSelectionDown();
            break;
        case STATE_CREDITS:
            deleteCredits();
            break;
        case STATE_START:
            break;
        default:
            // The options, the shop and the spell book share the notice made by showNotice.
            deleteChild(mNotice);
            break;
        }
        return true;
    }
    if (IsPending()) {
        return true;
    }
    if (event == SME_UPDATE) {
        if (state == STATE_CREDITS) {
            scrollCredits();
        }
        return true;
    }
    switch (state) {
    case STATE_MENU:
        buildMainMenu();
        break;
    case STATE_SOLO:
    case STATE_NETWORK:
        buildPlayerSelection();
        break;
    case STATE_CREDITS:
        // A remainder from an earlier visit would otherwise carry over into the new scroll.
        mScrollRemainder = 0.0f;
        buildCredits();
        break;
    case STATE_START:
        mStartRequested = true;
        break;
    default:
        showNotice();
        break;
    }
    return true;
}

void WindowMain::showNotice() {
    mNotice = new Button(kNoticeRect, "Pas encore...", kNoticeStyle, "", kCaptionFont);
    mNotice->setColor(gColorWhite);
    mNotice->setEnabled(false);
    // The window owns the notice from here on; mNotice is kept so that leaving the state can
    // delete it.
    addComponent(mNotice);
}

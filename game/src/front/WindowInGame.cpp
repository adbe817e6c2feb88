/*
 * Sets a match up, runs it frame by frame and tears it down again. start builds the world first
 * and the HUD second, then either begins play or leaves that to a later start_play. Each update
 * passes through the children and the state machine to StateHandler, which runs drive_match and
 * then the step of the current state. mStarted holds the intro back until play may begin, while
 * mStopped shuts every frame step off once end_match has run, even in the middle of a frame.
 */
#include "WindowInGame.h"

#include "Application.h"
#include "GameErrorReport.h"
#include "QD_Cursor.h"
#include "QD_CursorManager.h"

#include "ai/QD_AILayerManager.h"
#include "arena/QD_SceneManager.h"
#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"
#include "hud/QD_HUDInGameManager.h"
#include "match/QD_GameManager.h"
#include "match/QD_SessionAvatars.h"
#include "match/QD_TeamVictory.h"
#include "net/QD_PacketWriter.h"
#include "particle/QD_ParticleRegistry.h"
#include "projectile/QD_ProjectileManager.h"

#include "KR_Exception.h"
#include "KR_Message.h"
#include "KR_MessagePump.h"
#include "kr_network/KR_NetworkManager.h"
#include "kr_network/KR_Session.h"
#include "kr_sound/KR_SoundManager.h"

#include "camera/RhCamera.h"
#include "core/TsCore_Ctrl.h"
#include "engine2d/Engine2DTarsel.h"
#include "engine2d/Text.h"
#include "gui/Button.h"
#include "gui/ComponentGSManager.h"
#include "gui/Label.h"
#include "world/RhWorld.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

using Korrin::KR_MessagePump;
using Korrin::KR_NetworkManager;

namespace {

constexpr int kCaptionStyle = 25;
constexpr int kCaptionFont = 0;
constexpr float kClockPeriod = 10.0f;
constexpr Color kWhite(255, 255, 255, 255);
constexpr Color kOrange(255, 128, 0, 255);

bool IsServer() {
    return KR_NetworkManager::getSingleton()->get_mode() == E_MODE_SERVER;
}

const QD_AvatarManager::Avatars& Avatars() {
    return QD_AvatarManager::getSingleton().get_avatars();
}

} // namespace

// The dispatcher receives the window as its QD_MatchHost, the interface through which start_play
// and show_result can be called from outside.
WindowInGame::WindowInGame()
    : Window(GetApplication()->getEngine2D()->getScreenRect(), CGS_CONTAINER_INVISIBLE, false),
      mDispatch(*this, QD_CursorManager::getInstance()) {}

WindowInGame::~WindowInGame() {
    KR_MessagePump::getSingleton()->unlinkForMessage(Korrin::KR_MSG_GAME_MODE_CHANGED, this);
    // The program closed mid-match: the arena and the bodies go while the engine still runs.
    if (!mStopped) {
        end_match();
    }
}

void WindowInGame::start() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // Only a request: the intro is entered at a later Update, when the world, the camera and the
    // HUD exist.
    SetState(STATE_INTRO);
    QD_AILayerManager& layers = QD_AILayerManager::getSingleton();
    layers.set_default_config();
    layers.parse_config("ai.conf");
    // One link, also after a start that a fault broke off.
    KR_MessagePump* const pump = KR_MessagePump::getSingleton();
    pump->unlinkForMessage(Korrin::KR_MSG_GAME_MODE_CHANGED, this);
    pump->linkForMessage(Korrin::KR_MSG_GAME_MODE_CHANGED, this);
    // Cleared before anything is loaded, so that the destructor still runs end_match if an
    // exception breaks the start off.
    mStopped = false;
    mStarted = false;
    mDispatch.reset();
    KR_NetworkManager* const network = KR_NetworkManager::getSingleton();
    // No player joins a running match.
    if (IsServer()) {
        network->close_listen_socket();
    }

    QD_SceneManager::getSingleton().load();
    QD_ProjectileManager& projectiles = QD_ProjectileManager::getSingleton();
    projectiles.load_anim_models();
    for (const auto& [netid, avatar] : Avatars()) {
        // Even and odd indices form the two teams: 0 and 2 go to team 0, 1 and 3 to team 1.
        layers.add_layer(*avatar);
        // A computer opponent's place is its slot, a player's its controller.
        avatar->set_team(static_cast<int>(avatar->get_player_index() % 2));
    }
    // The prefetch is needed until init_world has created the avatar bodies, where clear_prefetch
    // ends it.
    projectiles.prefetch_models();

    init_world();
    build_hud();
    // Must follow build_hud: start_play removes the waiting caption, which would otherwise be
    // added afterwards and stay. A server with players connected does not start here but waits for
    // a later start_play.
    if (QD_GameManager::getSingleton()->get_state() == QD_GAME_MODE_SOLO ||
        (IsServer() && network->get_number_of_players() == 0)) {
        start_play();
    }
}

void WindowInGame::init_world() {
    // A world kept from the previous match is used again, whereas the camera is created for each
    // match.
    if (mWorld.get() == nullptr) {
        mWorld.create();
        if (mWorld.get() == nullptr) {
            KR_THROW("unable to create the world of the match!");
        }
    }
    mCamera.create();
    if (mCamera.get() == nullptr) {
        KR_THROW("unable to create the camera of the match!");
    }
    mWorld->setCamera(mCamera.get());

    QD_SceneManager& scene = QD_SceneManager::getSingleton();
    scene.after_load(*mWorld.get(), *mCamera.get());
    scene.begin_intro(*mCamera.get());
    Engine2D* const engine = GetApplication()->getEngine2D();
    // The cast is valid only for this kind of engine; another kind is not given the world.
    if (engine->getKind() == ENGINE2D_KIND_TARSEL) {
        static_cast<Engine2DTarsel*>(engine)->setWorld(mWorld.get());
    }
    scene.create_avatar_bodies(*mWorld.get());
    QD_ProjectileManager::getSingleton().clear_prefetch();

    mControllerIndex = wait_for_controller();
    mController = mControllerIndex >= 0 ? ts::ctrl::GetDevInfo(mControllerIndex) : nullptr;

    const bool server = IsServer();
    for (const auto& [netid, avatar] : Avatars()) {
        // The server clears the flag of the human players only; computer opponents have nobody to
        // report them ready.
        if (server && avatar->get_controller_id() != QD_CONTROLLER_COMPUTER) {
            avatar->set_ready(false);
        }
        avatar->select_next_target();
    }
    // Has to come after the loop, which on the server may just have cleared this avatar's flag as
    // well.
    if (QD_Avatar* const local = QD_AvatarManager::getSingleton().get_local_avatar()) {
        local->set_ready(true);
    }
}

void WindowInGame::build_hud() {
    QD_HUDInGameManager::getSingleton().init(this);
    QD_CursorManager& cursors = QD_CursorManager::getInstance();
    cursors.set_container(this);
    mWaitingLabel = add_caption("En attente des autres joueurs...", kWhite);
    for (const auto& [netid, avatar] : Avatars()) {
        if (avatar->get_controller_id() != QD_CONTROLLER_COMPUTER) {
            // Where the player's cursor was in the lobby.
            cursors.recreate_cursor(static_cast<int>(avatar->get_controller_id()));
        }
    }
    cursors.show_cursors();
    // Under the pointer from the first frame: only the first opening of the window refreshes the mouse.
    cursors.select(cursors.get_selected());
}

Button* WindowInGame::add_caption(const char* const iText, const Color iColor) {
    auto* const caption = new Button(170, 190, 300, 100, iText, kCaptionStyle, "", kCaptionFont);
    // A room one line high: a caption wider than its button is drawn smaller rather than broken,
    // which would leave a word alone on a second line.
    LabelEx* const label = caption->getLabel();
    const Text* const text = label->getText();
    const int line = text->getCharHeight() + text->getLineSpacing();
    // The room is centred vertically: in a label 100 high with a line of 20 it starts at (100 -
    // 20) / 2 = 40 and is 20 high.
    label->setTextRoom(Rect2i(0, (label->getHeight() - line) / 2, label->getWidth(), line));
    caption->setColor(iColor);
    caption->setEnabled(false);
    insertComponent(caption, cursor_layer());
    return caption;
}

// Inserting at the returned index pushes the cursors up by one. With six children and cursors at 4
// and 5, the result is 4 and the cursors move to 5 and 6. A cursor that is not a child has a
// negative index and is passed over; with none among the children the count itself comes back,
// which appends the caption at the top.
int WindowInGame::cursor_layer() const {
    int lowest = getComponentCount();
    const QD_CursorManager& cursors = QD_CursorManager::getInstance();
    for (int i = 0; i < QD_CursorManager::CURSOR_COUNT; ++i) {
        const int index = find(cursors.getCursor(i));
        if (index >= 0) {
            lowest = std::min(lowest, index);
        }
    }
    return lowest;
}

void WindowInGame::start_play() {
    mStarted = true;
    if (mWaitingLabel != nullptr) {
        // removeComponent hands the caption back without deleting it. Nulling the pointer lets
        // start_play be called again without harm.
        delete removeComponent(mWaitingLabel);
        mWaitingLabel = nullptr;
    }
}

void WindowInGame::show_result(const bool won) {
    // The caption appears when the state is entered, not during this call, so it is valid to call
    // this from a packet or from within the handler.
    SetState(won ? STATE_VICTORY : STATE_DEFEAT);
}

void WindowInGame::update() {
    if (mStopped) {
        return;
    }
    // An exception from a child also skips the state machine for this frame. Types other than
    // Korrin::Exception pass through to the caller.
    try {
        Container::update();
        KR_StateMachine::Update();
    } catch (const Korrin::Exception& error) {
        ReportGameError(error.getFullDescription());
    }
}

bool WindowInGame::receiveMessage(Korrin::KR_Message* const message) {
    if (message->getMessageType() == Korrin::KR_MSG_GAME_MODE_CHANGED) {
        // One change of mode ends one match; start links the window again. The message can arrive
        // from the pump's update inside drive_match, so StateHandler may still be running when the
        // match is torn down here.
        KR_MessagePump::getSingleton()->unlinkForMessage(Korrin::KR_MSG_GAME_MODE_CHANGED, this);
        end_match();
        GetApplication()->showMainWindow();
    }
    return true;
}

bool WindowInGame::StateHandler(const Korrin::StateMachineEvent event, const std::uint32_t state) {
    if (mStopped) {
        return true;
    }
    // Once a frame: a change of state runs the handler twice more in the same frame, with the same
    // clock step.
    if (event == Korrin::SME_UPDATE) {
        drive_match();
    }
    // The match may have ended in the messages just delivered.
    if (mStopped || (event != Korrin::SME_EXIT && IsPending())) {
        return true;
    }
    QD_SceneManager& scene = QD_SceneManager::getSingleton();
    switch (state) {
    case STATE_INTRO:
        // A client needs no start_play to leave the intro, only the end of the camera's path.
        // update_camera is tested before mStarted so that the camera keeps moving while a server
        // still waits for its players.
        if (event == Korrin::SME_ENTER && !IsServer()) {
            mStarted = true;
        } else if (event == Korrin::SME_UPDATE && !scene.update_camera(*mCamera.get()) && mStarted) {
            SetState(STATE_PLAYING);
        }
        break;
    case STATE_PLAYING:
        if (event == Korrin::SME_ENTER && !IsServer()) {
            // A client's first session is its connection to the server; without one no packet is
            // sent.
            if (Korrin::KR_Session* const server = KR_NetworkManager::getSingleton()->first()) {
                send_packet(*server, {.id = QD_PACKET_READY});
            }
        } else if (event == Korrin::SME_UPDATE) {
            // The AI layers are updated in this state alone, so computer opponents do not act
            // during the intro or after the result.
            QD_AILayerManager::getSingleton().update();
            if (IsServer()) {
                decide_result();
            }
        }
        break;
    case STATE_DEFEAT:
    case STATE_VICTORY:
        if (event == Korrin::SME_ENTER) {
            // The reference selects the member that keeps the caption, which end_match later
            // nulls.
            Button*& caption = state == STATE_DEFEAT ? mDefeatLabel : mVictoryLabel;
            caption = state == STATE_DEFEAT ? add_caption("Vous avez perdu...", kWhite)
                                            : add_caption("Félicitations, vous avez gagné !", kOrange);
        } else if (event == Korrin::SME_UPDATE) {
            scene.update_camera(*mCamera.get());
        }
        break;
    default:
        KR_THROW("");
    }
    return true;
}

void WindowInGame::drive_match() {
    if (IsServer()) {
        mTickTimer.update();
        if (mTickTimer.reach(kClockPeriod)) {
            QD_MatchDispatch::broadcast_server_tick();
        }
    }
    bool accepted = false;
    Korrin::KR_Session* session = nullptr;
    // Network, packets and messages run in this order so that what arrives in a frame can take
    // effect in the same frame. The two output values are required by the call and not used.
    KR_NetworkManager::getSingleton()->update(accepted, session);
    dispatch_packets();
    KR_MessagePump::getSingleton()->update();
    // A message may have run end_match, after which the scene is unloaded and the steps below must
    // not touch it.
    if (mStopped) {
        return;
    }
    // Each request moves the camera once, because the flag is cleared right after the step.
    if (mCameraStep) {
        QD_SceneManager::getSingleton().move_camera(*mCamera.get());
        mCameraStep = false;
    }
    steer_camera();
    update_listener();
    QD_ProjectileManager::getSingleton().update();
}

// Called after the camera has been moved and steered, so that sounds are heard from this frame's
// position.
void WindowInGame::update_listener() {
    ts::math::Vec3 direction;
    QD_SceneManager::getSingleton().get_camera_direction(*mCamera.get(), direction);
    mCamera->SetDirty();
    mCamera->UpdateMatrices(1.0f);
    Korrin::KR_SoundManager::getSingleton()->update(mCamera->location, direction);
}

void WindowInGame::decide_result() {
    const QD_TeamVictory victory = QD_TeamVictory::of_avatars();
    if (!victory.is_decided()) {
        return;
    }
    const QD_Avatar* const local = QD_AvatarManager::getSingleton().get_local_avatar();
    // This requests the change out of STATE_PLAYING, the one state that calls decide_result, so
    // the results go out once a match. A server without a local avatar shows the defeat.
    show_result(local != nullptr && victory.has_won(*local));
    for (Korrin::KR_Session* const session : KR_NetworkManager::getSingleton()->get_sessions()) {
        const QD_SessionAvatars* const list = QD_SessionAvatars::of(*session);
        if (list != nullptr && !list->get_avatars().empty()) {
            // The first avatar speaks for its whole session: 1 is sent if its team won, otherwise
            // 0. Sessions without avatars are sent nothing.
            const bool won = victory.has_won(*list->get_avatars().front());
            send_packet(*session, {.id = QD_PACKET_MATCH_RESULT, .result = std::uint8_t(won ? 1 : 0)});
        }
    }
}

void WindowInGame::end_match() {
    // Set first, so that a frame still in progress finds the match over as soon as this returns.
    mStopped = true;
    mDispatch.reset();
    QD_ParticleRegistry::getSingleton().clear();
    // The cursor manager and the HUD were both given this window and clear up while its children
    // still exist.
    QD_CursorManager::getInstance().remove_cursors();
    QD_HUDInGameManager::getSingleton().clear();
    deleteAllComponents();
    // The captions were children and are deleted by now; a pointer left over would make the next
    // start_play delete one again.
    mWaitingLabel = nullptr;
    mDefeatLabel = nullptr;
    mVictoryLabel = nullptr;
    // The game manager may have emptied the avatar manager already; it then holds no local avatar.
    QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    if (const QD_Avatar* const local = avatars.get_local_avatar()) {
        avatars.remove_avatar(local->get_net_id());
    }
    QD_AILayerManager::getSingleton().clear();
    // The world lets its scene go; the scene manager holds the other reference.
    if (mWorld.get() != nullptr) {
        mWorld->SetScene(nullptr);
    }
    QD_SceneManager::getSingleton().unload();
    QD_ProjectileManager::getSingleton().clear();
}

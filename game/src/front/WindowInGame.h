#pragma once
// The window that runs a match. The application creates it once and calls start before opening it
// for each match; every frame its state handler drives the match: the clock, the network and the
// match's packets, the messages, the camera and the listener, the projectiles, the computer
// opponents and, on the server, the end of the match. The game manager's change of mode (196)
// ends the match and brings the main menu back. The window, its world and its clock survive from
// match to match.

#include "match/QD_MatchDispatch.h"

#include "KR_Entity.h"
#include "KR_StateMachine.h"
#include "KR_Timer.h"

#include "gui/Window.h"
#include "object/RhRef.h"
#include "utils/Color.h"

#include <cstdint>

class Button;
class MouseEvent;
class RhCamera;
class RhWorld;

namespace ts::ctrl {
struct DevInfo;
} // namespace ts::ctrl

class WindowInGame : public Window, public Korrin::KR_Entity, public Korrin::KR_StateMachine, private QD_MatchHost {
public:
    enum MatchState : std::uint32_t {
        STATE_INTRO = 0,
        STATE_PLAYING = 1,
        STATE_DEFEAT = 2,
        STATE_VICTORY = 3,
    };

    WindowInGame();
    ~WindowInGame() override;

    // Prepares a match; called before the window is opened.
    void start();
    // Tears the match down; the window does nothing more until the next start.
    void end_match();
    void dispatch_packets() { mDispatch.dispatch_packets(); }

    // Nothing once the match has ended. A fault of the layers below is reported and the next
    // frame goes on.
    void update() override;
    // Button 1 leaves the match, a double click of button 0 frees the camera.
    int onMouseEvent(const MouseEvent& iEvent) override;
    bool receiveMessage(Korrin::KR_Message* message) override;

    bool is_started() const { return mStarted; }
    bool is_stopped() const { return mStopped; }
    bool is_free_camera() const { return mFreeCamera; }
    bool is_camera_step() const { return mCameraStep; }
    int get_controller_index() const { return mControllerIndex; }
    RhCamera* get_camera() const { return mCamera.get(); }
    // The caption waiting for the other players; null once play may start.
    const Button* get_waiting_label() const { return mWaitingLabel; }

protected:
    bool StateHandler(Korrin::StateMachineEvent event, std::uint32_t state) override;

private:
    void init_world();
    void build_hud();
    // The first joystick once input has been opened again; -1 without one or when the program
    // is asked to close.
    int wait_for_controller();
    static int find_controller();

    // The steps of each frame, which its update of the state machine runs first.
    void drive_match();
    // The held controller's sticks move and turn the camera.
    void steer_camera();
    void update_listener();
    // On the server, once a team has no avatar alive: the result here and for every client.
    void decide_result();
    // A disabled caption in the middle of the window, under the player cursors.
    Button* add_caption(const char* iText, Color iColor);
    // The index of the lowest player cursor among the children: the pointers stay above everything.
    int cursor_layer() const;

    bool is_play_started() const override { return mStarted; }
    void start_play() override;
    void show_result(bool won) override;

    Button* mWaitingLabel = nullptr;
    Button* mDefeatLabel = nullptr;
    Button* mVictoryLabel = nullptr;
    // No match before the first start.
    bool mStopped = true;
    RhRef<RhWorld> mWorld;
    RhRef<RhCamera> mCamera;
    Korrin::KR_Timer mTickTimer;
    bool mFreeCamera = false;
    bool mCameraStep = false;
    int mControllerIndex = -1;
    // Not owned: the input layer's record of the controller, read again every frame.
    const ts::ctrl::DevInfo* mController = nullptr;
    bool mStarted = false;
    QD_MatchDispatch mDispatch;
};

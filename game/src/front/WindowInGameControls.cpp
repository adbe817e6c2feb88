// The match window's controls: the mouse (the player cursors, the free camera and the way back to
// the menu) and a joystick that moves and turns the camera.

#include "WindowInGame.h"

#include "QD_CursorManager.h"

#include "arena/QD_SceneManager.h"

#include "KR_Log.h"
#include "KR_MessagePump.h"

#include "core/TsCore.h"
#include "core/TsCore_Ctrl.h"
#include "input/MouseEvent.h"

namespace {

constexpr int kFreeCameraButton = 0;
constexpr int kLeaveButton = 1;
// Mouse counts and stick values a radian of turn.
constexpr float kTurnDivisor = 50.0f;
constexpr int kAdvanceInput = 2;
constexpr int kYawInput = 0;
constexpr int kPitchInput = 1;

// The input with the dead zones of the device's kind.
float Analog(const ts::ctrl::DevInfo& iDevice, const int iInput) {
    return iDevice.GetAnalog(iInput, -1.0f, -1.0f);
}

} // namespace

int WindowInGame::wait_for_controller() {
    ts::ctrl::Close();
    ts::ctrl::Open();
    KIT_LOG(LOG_KIND_INFO, "WindowInGame::wait_for_controller", "Waiting for a controller ...");
    if ((ts::core::Update() & (ts::core::QUIT | ts::core::CLOSE)) != 0) {
        KIT_LOG(LOG_KIND_INFO, "WindowInGame::wait_for_controller", "Controller #-1 acquired !");
        return -1;
    }
    const int index = find_controller();
    if (index >= 0) {
        KR_LOG(LOG_KIND_INFO, "WindowInGame::wait_for_controller", "Controller #%d acquired !", index);
    }
    return index;
}

int WindowInGame::find_controller() {
    for (int slot = 0; slot < ts::ctrl::GetMaxDevices(); ++slot) {
        const ts::ctrl::DevInfo* const device = ts::ctrl::GetDevInfo(slot);
        if (device != nullptr && device->kind == ts::ctrl::KIND_JOYSTICK) {
            return slot;
        }
    }
    return -1;
}

void WindowInGame::steer_camera() {
    if (mControllerIndex < 0) {
        return;
    }
    // A controller unplugged or not read this frame moves nothing.
    mController = ts::ctrl::GetDevInfo(mControllerIndex);
    if (mController == nullptr) {
        return;
    }
    QD_SceneManager& scene = QD_SceneManager::getSingleton();
    const float advance = Analog(*mController, kAdvanceInput);
    if (advance != 0.0f) {
        scene.move_camera_by(*mCamera.get(), -advance);
    }
    const float yaw = Analog(*mController, kYawInput);
    const float pitch = Analog(*mController, kPitchInput);
    if (yaw != 0.0f || pitch != 0.0f) {
        scene.rotate_camera(-yaw / kTurnDivisor, -pitch / kTurnDivisor, *mCamera.get());
    }
}

int WindowInGame::onMouseEvent(const MouseEvent& iEvent) {
    // The children once, not through Window::onMouseEvent as well, which would hand them the event a
    // second time.
    const int handled = Container::onMouseEvent(iEvent);
    if (handled != 0) {
        return handled;
    }
    if (iEvent.getType() == MOUSEEVENT_MOVE) {
        const Point2i position = getEventPosition(iEvent);
        QD_CursorManager::getInstance().on_mouse_move(position.x, position.y);
        if (mFreeCamera && mCamera.get() != nullptr) {
            const Point2i& move = iEvent.getMove();
            QD_SceneManager::getSingleton().rotate_camera(-static_cast<float>(move.x) / kTurnDivisor,
                                                          -static_cast<float>(move.y) / kTurnDivisor, *mCamera.get());
        }
    } else if (iEvent.getType() == MOUSEEVENT_BUTTON_PRESSED) {
        const int button = iEvent.getButtonPressed();
        if (button == kFreeCameraButton && iEvent.isDoubleClick()) {
            mFreeCamera = !mFreeCamera;
            mCameraStep = mCameraStep && mFreeCamera;
        }
        if (button == kLeaveButton) {
            if (mFreeCamera) {
                mCameraStep = !mCameraStep;
            } else {
                // The game manager goes back to the menu and announces it (196).
                Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_APPLY_CHANGE_GAME_MODE, 0, 0.0f);
            }
        }
    }
    return contains(getEventPosition(iEvent)) ? 1 : 0;
}

/*
 * Takes over the screen for a video and gives it back at the first update. The constructor hides
 * the other windows and changes the background; update logs, fires the callback and stops. The
 * background returns in stop, but the other windows reappear only when the destructor runs, after
 * the queued close.
 */
#include "WindowPlayVideo.h"

#include "ComponentGSManager.h"
#include "ContainerWindow.h"
#include "InterfaceManager.h"
#include "engine2d/Engine2D.h"
#include "main/ApplicationGeneric.h"
#include "utils/Log.h"

namespace {

constexpr Rect2i kNoMargins{0, 0, 0, 0};

Engine2D* Engine() {
    return getApplicationGeneric()->getEngine2D();
}

// The windows of the interface manager's window container, this one excepted. The container is
// already gone when the manager deletes a window still waiting to be opened.
void ShowOtherWindows(const Window* const iExcept, const bool iShown) {
    const ContainerWindow* const windows = getApplicationGeneric()->getInterfaceManager()->getWindowContainer();
    if (windows == nullptr) {
        return;
    }
    for (Component* const window : windows->getComponents()) {
        if (window != iExcept) {
            // The cast relies on the container holding nothing but windows. Hiding through
            // Window::setVisible also releases a key receiver inside the hidden window.
            static_cast<Window*>(window)->setVisible(iShown);
        }
    }
}

} // namespace

WindowPlayVideo::WindowPlayVideo(const StringBase<char>& iFileName, const ComponentCallbackFunction iEndFunction,
                                 void* const iUserData, bool, const Color iBackgroundColor)
    : Window(Engine()->getScreenRect(), CGS_CONTAINER_INVISIBLE, false, &kNoMargins), mFileName(iFileName) {
    mEndCallback.set(iEndFunction, iUserData);
    ShowOtherWindows(this, false);
    // Must be read before the next line overwrites it.
    mSavedBackground = Engine()->getBackgroundColor();
    Engine()->setBackgroundColor(iBackgroundColor);
}

WindowPlayVideo::~WindowPlayVideo() {
    ShowOtherWindows(this, true);
}

void WindowPlayVideo::update() {
    StringBase<char> text("Lecture vidéo non supportée : ");
    text << mFileName.c_str();
    KIT_LOG(LOG_KIND_ERROR, "WindowPlayVideo::update", text.c_str());
    mEndCallback.fire(this);
    stop();
}

void WindowPlayVideo::stop() {
    // The close is only queued, so the saved colour can still be read afterwards.
    close();
    Engine()->setBackgroundColor(mSavedBackground);
}

/*
 * Puts a container on the interface manager's window stack and can draw it through an opening
 * effect. Opening and closing are handed to the manager, whose window container also answers
 * whether this window is on top. The constructor may pick an effect and start its timer; render
 * then wraps the container's drawing in that effect until the time is up, and draws plainly
 * afterwards.
 */
#include "Window.h"

#include "ContainerWindow.h"
#include "InterfaceManager.h"
#include "engine2d/Engine2D.h"
#include "engine2d/OpeningEffect.h"
#include "main/ApplicationGeneric.h"

#include "core/TsLibC_Random.h"

namespace {

InterfaceManager* Interface() {
    return getApplicationGeneric()->getInterfaceManager();
}

} // namespace

Window::Window(const Rect2i& iRect, const int iStyle, const bool iRandomEffect, const Rect2i* const iMargins)
    : Container(iRect, iStyle, iMargins) {
    if (!iRandomEffect) {
        return;
    }
    Engine2D* const engine = getApplicationGeneric()->getEngine2D();
    const int count = engine->getEffectCount();
    if (count > 0) {
        // The window owns the effect from here on. The count is tested first because 0 would ask
        // for the range 0 to -1.
        mEffect.reset(engine->getEffect(ts::libc::RandRange(0, count - 1)));
        mEffectTimer.restart();
    }
}

// Defined here because deleting the effect needs the full OpeningEffect type, which the header
// only declares.
Window::~Window() = default;

int Window::render() {
    if (mEffect == nullptr) {
        return Container::render();
    }
    const Time elapsed = mEffectTimer.getTime();
    const Time duration = mEffect->getDuration();
    // At exactly the duration the effect still draws, with progress 1; 250 ms of 500 gives 0.5.
    if (elapsed > duration) {
        mEffect.reset();
        return Container::render();
    }
    // A zero duration draws its one frame at the end of the effect.
    const float progress = duration > Time(0) ? elapsed.getSeconds() / duration.getSeconds() : 1.0f;
    mEffect->beginRender(progress, *this);
    // The error is kept rather than returned at once, so that endRender always matches
    // beginRender.
    const int err = Container::render();
    mEffect->endRender();
    return err;
}

void Window::open() {
    if (mIsOpen) {
        return;
    }
    // Nothing clears this flag, so a closed window cannot be opened again.
    mIsOpen = true;
    Interface()->openWindow(this);
}

void Window::setVisible(const bool iVisible) {
    Component::setVisible(iVisible);
    Component* const receiver = Interface()->getKeyReceiver();
    if (!iVisible && receiver != nullptr && receiver->getWindow() == this) {
        Interface()->removeKeyReceiver(receiver);
    }
}

void Window::close() {
    Interface()->closeWindow(this);
}

bool Window::isTopWindow() const {
    const ContainerWindow* const windows = Interface()->getWindowContainer();
    // The count comes first: back() on an empty list is undefined.
    return windows->getComponentCount() > 0 && windows->getComponents().back() == this;
}

int Window::onMouseEvent(const MouseEvent& iEvent) {
    const int result = Container::onMouseEvent(iEvent);
    if (result != 0) {
        return result;
    }
    return contains(getEventPosition(iEvent)) ? 1 : 0;
}

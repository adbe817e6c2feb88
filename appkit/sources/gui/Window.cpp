#include "Window.h"

#include "ContainerWindow.h"
#include "InterfaceManager.h"
#include "main/ApplicationGeneric.h"

namespace {

InterfaceManager* Interface() {
    return getApplicationGeneric()->getInterfaceManager();
}

} // namespace

Window::Window(const Rect2i& iRect, const int iStyle, bool /*iRandomEffect*/, const Rect2i* const iMargins)
    : Container(iRect, iStyle, iMargins) {}

void Window::open() {
    if (mIsOpen) {
        return;
    }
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
    return windows->getComponentCount() > 0 && windows->getComponents().back() == this;
}

int Window::onMouseEvent(const MouseEvent& iEvent) {
    const int result = Container::onMouseEvent(iEvent);
    if (result != 0) {
        return result;
    }
    return contains(getEventPosition(iEvent)) ? 1 : 0;
}

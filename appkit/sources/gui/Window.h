#pragma once
// A top-level container stacked by the interface manager: opened once, active while it is the
// topmost window of its priority, deleted when closed. It swallows every mouse event over it.

#include "Container.h"

#include <cstdint>

class Window : public Container {
public:
    // The 2D engine offers no opening effect, so the flag asking for a random one changes nothing.
    Window(const Rect2i& iRect, int iStyle, bool iRandomEffect, const Rect2i* iMargins = nullptr);

    // Once only: queued, the window joins the stack at the end of the current event.
    virtual void open();
    virtual void activated() {}
    virtual void deactivated() {}
    // Hiding drops the key focus when it lies inside the window.
    virtual void setVisible(bool iVisible);
    // A modal window is hit everywhere.
    virtual bool isModal() const { return false; }

    // Queued: the window is deleted when the action runs.
    void close();
    std::uint8_t getPriority() const { return mPriority; }
    bool isOpen() const { return mIsOpen; }
    // The last window of the window container.
    bool isTopWindow() const;

    // The children first; then 1 over the window.
    int onMouseEvent(const MouseEvent& iEvent) override;

private:
    bool mIsOpen = false;
    std::uint8_t mPriority = 128;
};

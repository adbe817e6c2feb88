#pragma once
// A window with a frame: the rectangle given is its client area and the window grows by its
// style's margins around it. A movable one is dragged by its title bar (the top margin band) with
// the left button; a modal one takes every mouse and key event that reaches it.

#include "Window.h"

#include <memory>

class WindowExt;

// What the window does while the mouse is captured, from the press to the release.
class ActionWindow {
public:
    explicit ActionWindow(WindowExt& iWindow) : mWindow(iWindow) {}
    virtual ~ActionWindow() = default;
    virtual void apply(const Point2i& iCursor) = 0;

protected:
    WindowExt& mWindow;
};

// Keeps the window at the same offset from the cursor as at the press.
class ActionWindowMove : public ActionWindow {
public:
    ActionWindowMove(WindowExt& iWindow, const Point2i& iCursor);
    void apply(const Point2i& iCursor) override;

private:
    Point2i mGrabOffset;
};

class WindowExt : public Window {
public:
    WindowExt(const Rect2i& iClientRect, bool iMovable, int iStyle, bool iModal, bool iRandomEffect);

    // The children first; a left press of cursor 0 in a movable window's title bar starts a drag,
    // which its moves carry and its release ends. 1 when modal or over the window.
    int onMouseEvent(const MouseEvent& iEvent) override;
    // The children first; a modal window consumes every key.
    int onKeyEvent(const KeyEvent& iEvent) override;
    // Ends the drag.
    void mouseReceiverLost() override;
    // A visible modal window is hit everywhere.
    bool isHit(const MouseEvent& iEvent) const override;
    bool isModal() const override { return mModal; }
    // Inside the top margin band, between the left and right margins.
    virtual bool isInTitleBar(const Point2i& iPoint) const;

private:
    bool mMovable;
    bool mModal;
    std::unique_ptr<ActionWindow> mAction;
};

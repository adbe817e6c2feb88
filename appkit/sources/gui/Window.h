#pragma once
// A top-level container stacked by the interface manager: opened once, active while it is the
// topmost window of its priority, deleted when closed. It swallows every mouse event over it.

#include "Container.h"
#include "utils/Time.h"
#include "utils/TimerBase.h"

#include <cstdint>
#include <memory>

class OpeningEffect;

class Window : public Container {
public:
    // With the random-effect flag the window opens with one of the 2D engine's opening effects,
    // picked at random; an engine that offers none opens it plainly.
    Window(const Rect2i& iRect, int iStyle, bool iRandomEffect, const Rect2i* iMargins = nullptr);
    ~Window() override;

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
    // Inside the opening effect until its duration has passed; the effect goes after that.
    int render() override;
    bool hasEffect() const { return mEffect != nullptr; }

private:
    std::unique_ptr<OpeningEffect> mEffect;
    TimerBase<Time> mEffectTimer;
    bool mIsOpen = false;
    std::uint8_t mPriority = 128;
};

#pragma once
// Clicks as a player makes them, through the input layer's hooks: the pointer moves in one frame,
// the button goes down in a later one and up at least one frame after. Two presses at the same
// place come at least 600 ms apart, so that none reads as a double click.

#include "utils/Point2i.h"

#include "win32/Rect.h"

#include <chrono>

class PointerScript {
public:
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;

    // The pointer comes from here from now on, in the main window's coordinates.
    PointerScript();
    // The real pointer again.
    ~PointerScript();
    PointerScript(const PointerScript&) = delete;
    PointerScript& operator=(const PointerScript&) = delete;

    // Starts a click; only while idle.
    void click(const Point2i& iAt, int iButton);
    // The pointer there from the next frame on, without a click; only while idle.
    void moveTo(const Point2i& iAt);
    bool isIdle() const { return mStep == Step::Idle; }
    // Once a frame: the next step of the click under way.
    void step();

private:
    using Clock = std::chrono::steady_clock;
    enum class Step { Idle, Moved, Pressed };

    static constexpr std::chrono::milliseconds kPressSpacing{600};

    static POINT pointer(void* iScript);

    Point2i mOrigin;
    Point2i mAt;
    int mButton = kLeft;
    Step mStep = Step::Idle;
    // Where and when the last press went down; a move in between makes the next press free.
    Point2i mLastPressAt{-1, -1};
    Clock::time_point mLastPress;
};

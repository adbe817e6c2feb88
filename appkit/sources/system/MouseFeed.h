#pragma once
// Which mouse events follow from the pointing device's state of this frame, given what the GUI's
// cursor 0 holds: releases of buttons 0 and 1, then a move, then presses. A reading holds one
// position: a press read with a move belongs to the new position (a quick click is latched until
// the reading after it), a release to the old one, where the button was pressed. Pure decision, so
// the caller records each event in its mouse and hands it to the GUI.

#include "utils/Point2i.h"

#include "core/TsCore_Ctrl.h"

#include <cstdint>

struct MouseFeedEvent {
    enum Kind : int {
        PRESS,
        RELEASE,
        MOVE,
    };
    Kind kind;
    int button;       // presses and releases
    Point2i position; // moves: the new position
    Point2i movement; // moves: new position minus old
};

// What cursor 0 holds before this frame's events.
struct MouseFeedCursor {
    bool pressed[2];
    Point2i position;
};

inline constexpr int kMouseFeedMaxEvents = 3;

// The events in the order they must be sent; their count. A pointer outside the render window
// (iOverWindow false: the device then reports an all-zero state) changes nothing.
int DecideMouseEvents(const MouseFeedCursor& iCursor, const ts::ctrl::MouseState& iDevice, bool iOverWindow,
                      MouseFeedEvent (&oEvents)[kMouseFeedMaxEvents]);

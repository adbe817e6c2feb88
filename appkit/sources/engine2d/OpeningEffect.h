#pragma once
// An effect a 2D engine may draw around a window's rendering while the window opens, told the
// progress of the opening each frame until its duration has passed.

#include "utils/Time.h"

class Window;

class OpeningEffect {
public:
    virtual ~OpeningEffect() = default;
    virtual Time getDuration() const = 0;
    // Before the window renders; the progress runs from 0 to 1.
    virtual void beginRender(float iProgress, Window& iWindow) = 0;
    virtual void endRender() = 0;
};

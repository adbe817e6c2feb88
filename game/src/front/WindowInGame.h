#pragma once
// The window that runs a match.

#include "gui/Window.h"

class WindowInGame : public Window {
public:
    WindowInGame();

    // Prepares a match; called before the window is opened.
    void start();
};

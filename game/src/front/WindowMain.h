#pragma once
// The window of everything before a match: the main menu and its screens.

#include "gui/Window.h"

class WindowMain : public Window {
public:
    WindowMain();
    ~WindowMain() override;

    // Builds the main menu; called before the window is opened.
    void show();
};

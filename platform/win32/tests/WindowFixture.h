#pragma once
// A registered class whose procedure records every message, and windows made with it, over SDL's
// offscreen video driver unless the environment chose another.

#include "win32/Message.h"
#include "win32/Window.h"

#include <gtest/gtest.h>

#include <vector>

struct SeenMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;

    bool operator==(const SeenMessage&) const = default;
};

class WindowFixture : public testing::Test {
protected:
    // Registers the class "TEST", which MakeWindow uses.
    void SetUp() override;
    static void RegisterTestClass();

    // An outer rectangle of (x, y, width, height), hidden unless WS_VISIBLE is given.
    static HWND MakeWindow(int x = 100, int y = 100, int width = 320, int height = 240, DWORD style = 0);
    // Every message waiting now, removed.
    static std::vector<MSG> Drain();
    static std::vector<MSG> DrainAndDispatch();

    // What the procedure has received, and its answer to SC_SCREENSAVE.
    static std::vector<SeenMessage> sSeen;
    static LRESULT sScreenSaveAnswer;

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

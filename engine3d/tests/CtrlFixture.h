#pragma once
// The input devices started over a fresh memory service, for a window of their own at (100, 100)
// with a 320 x 240 client area, over SDL's offscreen video driver. Input is not opened: a test
// plugs in its controllers first.

#include "core/TsCore_Ctrl.h"
#include "dinput8/VirtualPads.h"
#include "enginetesting/CoreModules.h"

#include <gtest/gtest.h>

class CtrlTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A controller with 6 axes, 16 buttons and a hat, all at rest.
    static int Plug(WORD vendor, WORD product);
    // Puts the pointer at a screen position.
    static void PointAt(int x, int y);
    static void Focus(bool gained);

    static HWND sWindow;

private:
    // The input devices start by hand: they need the window parameter, set after the table is reset.
    const tstest::CoreModules mCore{tstest::CORE_MEM};
};

#pragma once
// The kit's GUI over its recording 2D engine with a font, invisible button styles in the player
// cursors' slots, and one full-screen window open in the interface.

#include "GuiFixture.h"
#include "TestFont.h"

#include "gui/ButtonGS.h"

class FrontTest : public GuiTest {
protected:
    static constexpr int kFirstCursorStyle = 57;

    void SetUp() override {
        GuiTest::SetUp();
        InstallTestFont(mApplication);
        mStyles->reserveStyles(kFirstCursorStyle + 4);
        for (int i = 0; i < 4; ++i) {
            mStyles->setComponentGS(kFirstCursorStyle + i, new ButtonGSInvisible(0));
        }
        mWindow = new ProbeWindow("w", Rect2i(0, 0, 640, 480), &mLog);
        Windows()->addComponent(mWindow);
    }

    ProbeWindow* mWindow = nullptr;
};

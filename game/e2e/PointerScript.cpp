/*
 * Feeds the game a scripted pointer position and injected mouse buttons. The constructor registers
 * the object as the cursor source and the destructor clears it. In between, a click only records
 * its place and button, and the frame steps then press and release in separate calls.
 */
#include "PointerScript.h"

#include "core/TsCore_Param.h"
#include "dinput8/TestHooks.h"
#include "win32/Cursor.h"
#include "win32/WindowTestHooks.h"

#include <cstdint>

PointerScript::PointerScript() {
    std::uintptr_t window = 0;
    ts::core::GetPointerParam(ts::core::PR_MAIN_WINDOW, &window);
    POINT origin = {0, 0};
    ScreenToClient(reinterpret_cast<HWND>(window), &origin);
    // The screen's (0, 0) in client coordinates, negated, is the client area's corner on the
    // screen: with that corner at (100, 50), ScreenToClient gives (-100, -50).
    mOrigin = Point2i(-origin.x, -origin.y);
    mAt = Point2i(320, 240);
    win32::SetCursorSource(pointer, this);
}

PointerScript::~PointerScript() {
    win32::SetCursorSource(nullptr, nullptr);
}

POINT PointerScript::pointer(void* const iScript) {
    const PointerScript& script = *static_cast<const PointerScript*>(iScript);
    return {script.mOrigin.x + script.mAt.x, script.mOrigin.y + script.mAt.y};
}

void PointerScript::click(const Point2i& iAt, const int iButton) {
    if (!(iAt == mAt)) {
        mLastPressAt = Point2i(-1, -1);
    }
    mAt = iAt;
    mButton = iButton;
    mStep = Step::Moved;
}

void PointerScript::moveTo(const Point2i& iAt) {
    if (!(iAt == mAt)) {
        mLastPressAt = Point2i(-1, -1);
    }
    mAt = iAt;
}

void PointerScript::step() {
    switch (mStep) {
    case Step::Idle:
        return;
    case Step::Moved:
        if (mAt == mLastPressAt && Clock::now() - mLastPress < kPressSpacing) {
            return;
        }
        dinput8::InjectMouseButton(mButton, true);
        mLastPressAt = mAt;
        mLastPress = Clock::now();
        mStep = Step::Pressed;
        return;
    case Step::Pressed:
        dinput8::InjectMouseButton(mButton, false);
        mStep = Step::Idle;
        return;
    }
}

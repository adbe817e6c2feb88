#pragma once
// The kit's manager of user input: it holds the mouse and the display names of the kit's keys,
// taken from the language texts at init.

#include "KeyCode.h"
#include "Mouse.h"
#include "utils/Manager.h"
#include "utils/StringBase.h"

class InputManager : public Manager {
public:
    ManagerId getId() const override { return MANAGER_INPUT; }
    // After the language table's and the 2D engine's init: makes the cursors' images and takes the
    // key names. 34 the second time, changing nothing.
    int init() override;

    Mouse& getMouse() { return mMouse; }
    const Mouse& getMouse() const { return mMouse; }
    // Once initialised; the key must be a key code.
    const char* getKeyName(int iKey) const;

private:
    Mouse mMouse;
    // The language table's texts, not owned.
    const char* mKeyNames[KEY_COUNT] = {};
};

// The key's name, through the application's input manager.
void getKeyName(int iKey, StringBase<char>& oName);
// The name's only character for a key named by one character (letters and digits), else 0.
char getKeyChar(int iKey);

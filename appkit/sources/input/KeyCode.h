#pragma once
// The kit's key codes. Key k's display name is the language text 66 + k.

enum KeyCode : int {
    KEY_NONE = 0,
    KEY_SPACE = 1,
    KEY_NUMPAD_0 = 2,  // to KEY_NUMPAD_0 + 9
    KEY_NUMBER_0 = 12, // to KEY_NUMBER_0 + 9
    KEY_A = 22,        // to KEY_A + 25 for 'Z'
    KEY_LEFT = 48,
    KEY_RIGHT = 49,
    KEY_UP = 50,
    KEY_DOWN = 51,
    KEY_DELETE = 52,
    KEY_BACKSPACE = 53,
    KEY_NUMPAD_ENTER = 54,
    KEY_HOME = 55,
    KEY_END = 56,
    KEY_TAB = 57,
    KEY_ENTER = 58,
    KEY_PAGEUP = 59,
    KEY_PAGEDOWN = 60,
    KEY_PLUS = 61,
    KEY_MINUS = 62,
    KEY_LCTRL = 63,
    KEY_RCTRL = 64,
    KEY_LALT = 65,
    KEY_RALT = 66,
    KEY_LSHIFT = 67,
    KEY_RSHIFT = 68,
    KEY_ESCAPE = 69,
    KEY_F1 = 70, // to KEY_F1 + 11 for F12
    KEY_SCROLL_LOCK = 82,
    KEY_LWINDOWS = 83,
    KEY_RWINDOWS = 84,
    KEY_PAUSE = 85,
    KEY_PRINTSCREEN = 86,
    KEY_INSERT = 87,
    KEY_NUMLOCK = 88,
    KEY_DIVIDE = 89,
    KEY_MULTIPLY = 90,
    KEY_NUMPAD_DOT = 91,
    KEY_SEPARATOR = 92,
    KEY_CAPSLOCK = 93,
    KEY_COUNT = 94,
};

inline constexpr int kKeyNameLangFirst = 66;

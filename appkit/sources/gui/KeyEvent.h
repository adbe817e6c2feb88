#pragma once
// A key event as the GUI's components receive it: the key code, the characters it typed and its
// kind (0 for a press).

#include "utils/StringBase.h"

class KeyEvent {
public:
    KeyEvent(const int iKey, const StringBase<char>& iChars, const int iKind)
        : mKey(iKey), mChars(iChars), mKind(iKind) {}

    int getKey() const { return mKey; }
    int getKind() const { return mKind; }
    int getCharCount() const { return static_cast<int>(mChars.size()); }
    // From 0 to below the count.
    char getChar(int i) const;

private:
    int mKey;
    StringBase<char> mChars;
    int mKind;
};

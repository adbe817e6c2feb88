/*
 * Gives out a key event's typed characters singly, asserting the index.
 */
#include "KeyEvent.h"

#include "utils/Assert.h"

char KeyEvent::getChar(const int i) const {
    KIT_ASSERT(i >= 0 && i < getCharCount());
    return mChars[static_cast<std::size_t>(i)];
}

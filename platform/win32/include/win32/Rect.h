#pragma once
// Points and rectangles in pixels. A rectangle's right and bottom edges lie just outside it.

#include "Types.h"

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

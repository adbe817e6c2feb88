#pragma once
// An integer rectangle: position (x, y) and size (w, h). The GUI also keeps margins in one, as
// left, top, right and bottom in the same four places.

#include "Point2i.h"

class Rect2i {
public:
    constexpr Rect2i() = default;
    constexpr Rect2i(const int iX, const int iY, const int iWidth, const int iHeight)
        : x(iX), y(iY), w(iWidth), h(iHeight) {}
    constexpr Rect2i(const Point2i& iPosition, const Point2i& iSize)
        : x(iPosition.x), y(iPosition.y), w(iSize.x), h(iSize.y) {}

    constexpr Point2i getPosition() const { return {x, y}; }
    constexpr Point2i getSize() const { return {w, h}; }
    Rect2i& setPosition(const Point2i& iPosition) {
        x = iPosition.x;
        y = iPosition.y;
        return *this;
    }
    Rect2i& setSize(const Point2i& iSize) {
        w = iSize.x;
        h = iSize.y;
        return *this;
    }
    Rect2i& set(const Point2i& iPosition, const Point2i& iSize) { return setPosition(iPosition).setSize(iSize); }

    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

inline constexpr Rect2i gRect2iZero{};

// The part of both; an empty part has a size of 0 where the two do not meet.
constexpr Rect2i Intersection(const Rect2i& iA, const Rect2i& iB) {
    const int left = iA.x > iB.x ? iA.x : iB.x;
    const int top = iA.y > iB.y ? iA.y : iB.y;
    const int right = iA.x + iA.w < iB.x + iB.w ? iA.x + iA.w : iB.x + iB.w;
    const int bottom = iA.y + iA.h < iB.y + iB.h ? iA.y + iA.h : iB.y + iB.h;
    return {left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0};
}

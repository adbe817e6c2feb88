#pragma once
// A hit-test shape made from a texture's alpha: for each row, the lengths of the alternating runs
// of transparent and opaque pixels, the first run transparent (0 long when the row starts
// opaque) and the last one, which reaches the right edge, not stored.

#include "utils/Point2i.h"
#include "utils/Rect2i.h"

#include <cstdint>
#include <vector>

class Texture;

class Region {
public:
    // From the texture's pixels inside the rectangle (its whole used area when null). A rectangle
    // that does not lie inside the used area gives ERROR_INVALID and an empty region; an
    // unsupported pixel size gives ERROR_NOT_YET_IMPLEMENTED and empty rows. The texture's load
    // reference taken for the read is given back on every path.
    int initFromTexture(Texture* iTexture, const Rect2i* iRect);
    // Whether the point, relative to the rectangle's corner, is on an opaque pixel.
    bool contains(const Point2i& iPoint) const;
    // As many empty rows.
    void resize(int iHeight);

    const std::vector<std::vector<std::uint16_t>>& getLines() const { return mLines; }
    Point2i getSize() const { return mSize; }

private:
    int scan(const std::uint8_t* iData, int iPitch, int iFormat, const Rect2i& iRect);

    std::vector<std::vector<std::uint16_t>> mLines;
    Point2i mSize;
};

#pragma once
// What moves a sheet: for each progress it computes the sheet's grid of vertices, row by row, and
// hands the grid to its sheet to draw.

#include "SheetMove.h"
#include "utils/Point2i.h"

class SheetMoveControler {
public:
    // A grid of that many cells, so one vertex more each way.
    SheetMoveControler(SheetMove& iOwner, const Point2i& iGridSize);
    virtual ~SheetMoveControler() = default;
    SheetMoveControler(const SheetMoveControler&) = delete;
    SheetMoveControler& operator=(const SheetMoveControler&) = delete;

    // The owner's drawGrid result.
    virtual int compute(float iProgress) = 0;
    virtual Point2i getGridSize() const { return mGridSize; }
    const std::vector<SheetVertex>& getVertices() const { return mVertices; }

protected:
    SheetMove& mOwner;
    Point2i mGridSize;
    std::vector<SheetVertex> mVertices;
};

// Slides every vertex from the source rectangle to the destination, the corner (0, 0) first and
// the opposite corner last, each with an eased start.
class SheetMoveControlerDefault : public SheetMoveControler {
public:
    SheetMoveControlerDefault(SheetMove& iOwner, const Rect2i& iSource, const Rect2i& iDestination);

    int compute(float iProgress) override;

    // The share of the way a vertex that starts after the delay (0 to 1) has gone at the progress.
    static float getMoved(float iProgress, float iDelay);

    static constexpr int kGridCells = 10;

private:
    Rect2i mSource;
    Rect2i mDestination;
};

/*
 * Computes the vertex grid of a moving sheet. compute interpolates each vertex between the two
 * rectangles by the share getMoved gives it, then passes the whole grid to the owner's drawGrid.
 * The vertices are allocated once and overwritten at each call.
 */
#include "SheetMoveControler.h"

#include "Engine2D.h"
#include "main/ApplicationGeneric.h"

#include <cmath>
#include <numbers>

SheetMoveControler::SheetMoveControler(SheetMove& iOwner, const Point2i& iGridSize)
    : mOwner(iOwner), mGridSize(iGridSize), mVertices(std::size_t(iGridSize.x + 1) * std::size_t(iGridSize.y + 1)) {}

SheetMoveControlerDefault::SheetMoveControlerDefault(SheetMove& iOwner, const Rect2i& iSource,
                                                     const Rect2i& iDestination)
    : SheetMoveControler(iOwner, Point2i(kGridCells, kGridCells)), mSource(iSource), mDestination(iDestination) {}

float SheetMoveControlerDefault::getMoved(const float iProgress, const float iDelay) {
    // Starts spread over the first half of the progress, and each easing lasts the other half, so
    // even delay 1 arrives at progress 1.
    const float start = iDelay / 2;
    float eased = 0.0f;
    if (iProgress >= start + 0.5f) {
        eased = 1.0f;
    } else if (iProgress > start) {
        const float pi = std::numbers::pi_v<float>;
        eased = (std::sin((iProgress - start) / 0.5f * pi - pi / 2) + 1) / 2;
    }
    // Averaging with the plain progress keeps a delayed vertex moving before its start: with delay
    // 0.5, progress 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875.
    return (iProgress + eased) / 2;
}

int SheetMoveControlerDefault::compute(const float iProgress) {
    const float depth = getApplicationGeneric()->getEngine2D()->getDepth2D();
    const int gx = mGridSize.x;
    const int gy = mGridSize.y;
    auto vertex = mVertices.begin();
    for (int i = 0; i <= gy; ++i) {
        for (int j = 0; j <= gx; ++j) {
            const float fx = float(j) / float(gx);
            const float fy = float(i) / float(gy);
            // The delay grows along the diagonal, from 0 at the first vertex to 1 at the last.
            const float moved = getMoved(iProgress, float(i + j) / float(gx + gy));
            const float sx = float(mSource.x) + float(mSource.w) * fx;
            const float sy = float(mSource.y) + float(mSource.h) * fy;
            const float dx = float(mDestination.x) + float(mDestination.w) * fx;
            const float dy = float(mDestination.y) + float(mDestination.h) * fy;
            vertex->x = sx * (1 - moved) + dx * moved;
            vertex->y = sy * (1 - moved) + dy * moved;
            vertex->z = depth;
            vertex->color = gColorWhite;
            ++vertex;
        }
    }
    return mOwner.drawGrid(mVertices);
}

/*
 * Tests whether a point is inside a component, the point being in the same coordinates as the
 * component's rectangle. The rectangle shape compares it as it stands; the region shape makes it
 * relative to the component, rescales it when asked and leaves the answer to the region.
 */
#include "ComponentDelimiter.h"

#include "Component.h"
#include "utils/ErrorCode.h"

bool ComponentDelimiterDefault::contains(const Component& iComponent, const Point2i& iPoint) const {
    const Rect2i& rect = iComponent.getRect();
    return iPoint.x >= rect.x && iPoint.x < rect.x + rect.w && iPoint.y >= rect.y && iPoint.y < rect.y + rect.h;
}

bool ComponentDelimiterRegion::contains(const Component& iComponent, const Point2i& iPoint) const {
    Point2i point = iPoint - iComponent.getPosition();
    const Point2i size = iComponent.getSize();
    if (mScaled) {
        // An empty component has nothing to scale from, so nothing is inside it.
        if (size.x == 0 || size.y == 0) {
            return false;
        }
        // Multiplying before dividing keeps what integer division would drop: with a region 50
        // wide on a component 200 wide, x 120 gives 6000 / 200 = 30, while 120 / 200 first would
        // give 0.
        point = divide(multiply(point, mRegion.getSize()), size);
    }
    return mRegion.contains(point);
}

ComponentDelimiterTexture::ComponentDelimiterTexture(Texture* const iTexture) {
    const int err = getRegion()->initFromTexture(iTexture, nullptr);
    if (err != ERROR_OK) {
        ShowFatalError(err, "Impossible de créer la région", "getRegion()->initFromTexture(iTexture)");
    }
}

bool isInEllipse(const Component& iComponent, const Point2i& iPoint) {
    const Rect2i& rect = iComponent.getRect();
    const Point2i half(rect.w / 2, rect.h / 2);
    const Point2i centre(rect.x + half.x, rect.y + half.y);
    const double d = double(centre.x - iPoint.x) / double(half.x);
    const double e = double(centre.y - iPoint.y) / double(half.y);
    return d * d + e * e <= 1.0;
}

Point2i multiply(const Point2i& iLeft, const Point2i& iRight) {
    return {iLeft.x * iRight.x, iLeft.y * iRight.y};
}

Point2i divide(const Point2i& iLeft, const Point2i& iRight) {
    return {iLeft.x / iRight.x, iLeft.y / iRight.y};
}

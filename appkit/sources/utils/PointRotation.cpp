#include "Point2f.h"
#include "Point2i.h"

#include "core/TsCore_MathFast.h"

Point2i& Point2i::rotate(const Point2i& iCentre, const float iAngle) {
    const float co = ts::math::Cos(iAngle);
    const float si = ts::math::Sin(iAngle);
    const float dx = static_cast<float>(x - iCentre.x);
    const float dy = static_cast<float>(y - iCentre.y);
    x = static_cast<int>(dx * co + dy * si) + iCentre.x;
    y = static_cast<int>(dy * co - dx * si) + iCentre.y;
    return *this;
}

Point2f& Point2f::rotate(const Point2f& iCentre, const float iAngle) {
    const float co = ts::math::Cos(iAngle);
    const float si = ts::math::Sin(iAngle);
    const float dx = x - iCentre.x;
    const float dy = y - iCentre.y;
    x = dx * co + dy * si + iCentre.x;
    y = dy * co - dx * si + iCentre.y;
    return *this;
}

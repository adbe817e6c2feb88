/*
 * Turns a frame's world transform and lens parameters into view and projection matrices.
 * UpdateMatrices refreshes the frame, settles the depth range and rebuilds both; ApplyView only
 * passes on the stored results, so it has to come after.
 */
#include "RhCamera.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_LibC.h"
#include "core/TsCore_Math.h"
#include "managers/TsDpyManager.h"

#include <cmath>

namespace {

constexpr float kDefaultFov = 0.7853982f;
constexpr float kDefaultNear = 1.0f;
constexpr float kDefaultFar = 500.0f;

bool IsValidDepthRange(const float inNear, const float inFar) {
    // A NaN on either side fails the comparisons, and an infinite far plane fails the last test.
    return inNear > 0.0f && inNear < inFar && std::isfinite(inFar);
}

} // namespace

std::uint32_t RhCamera::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhCamera* RhCamera::Create() {
    return Initialised(new RhCamera());
}

bool RhCamera::Init() {
    if (!RhFrame::Init()) {
        return false;
    }
    ResetParams();
    return true;
}

void RhCamera::ResetParams() {
    ts::math::MatrixIdentity(&view);
    fov = kDefaultFov;
    aspect = 1.0f;
    zNear = kDefaultNear;
    zFar = kDefaultFar;
    geometryFlag = true;
    // Seeds the fallback range, so even a bad range at the very first update has a good one to
    // return to.
    goodNear = zNear;
    goodFar = zFar;
    badRangeReported = false;
    BuildProjection();
}

void RhCamera::UpdateMatrices(const float inT) {
    Update(inT);
    KeepValidDepthRange();
    // A scaled parent scales the world axes; the view is the inverse of the rigid part.
    ts::math::Matrix rigid;
    ts::math::MatrixOrthonormalize(&rigid, &worldMatrix);
    // The rigid inverse holds only for rotation plus translation, hence the orthonormalized copy.
    ts::math::MatrixInverseRigid(&view, &rigid);
    BuildProjection();
}

void RhCamera::ApplyView() const {
    const float depthRange[2] = {zNear, zFar};
    DpyManager::SetView(&view, &projection, depthRange, nullptr);
}

void RhCamera::KeepValidDepthRange() {
    if (IsValidDepthRange(zNear, zFar)) {
        goodNear = zNear;
        goodFar = zFar;
        // Rearms the message: a range set badly at every update is logged once, until a good one
        // comes between.
        badRangeReported = false;
        return;
    }
    if (!badRangeReported) {
        ts::libc::Printf("<Tarsel> RhCamera: depth range %g..%g refused, %g..%g kept !\n", double(zNear), double(zFar),
                         double(goodNear), double(goodFar));
        badRangeReported = true;
    }
    zNear = goodNear;
    zFar = goodFar;
}

void RhCamera::BuildProjection() {
    ts::math::MatrixPerspectiveRH(&projection, fov, DpyManager::GetAspectRatio(), zNear, zFar);
}

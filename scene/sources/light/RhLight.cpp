/*
 * Starts a light as white at intensity 1 once its frame is initialised, and passes a time on to
 * the frame only when it is zero or more.
 */
#include "RhLight.h"

#include "core/TsCore_Assert.h"

std::uint32_t RhLight::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhLight* RhLight::Create() {
    return Initialised(new RhLight());
}

bool RhLight::Init() {
    if (!RhFrame::Init()) {
        return false;
    }
    color = ts::math::Vec3(1.0f, 1.0f, 1.0f);
    intensity = 1.0f;
    firstPair = ts::math::Vec2(0.0f, 0.5f);
    secondPair = ts::math::Vec2(8.0f, 10.0f);
    return true;
}

void RhLight::update(const float inT) {
    if (inT >= 0.0f) {
        Update(inT);
    }
}

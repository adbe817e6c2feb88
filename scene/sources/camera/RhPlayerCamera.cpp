#include "camera/RhPlayerCamera.h"

RhPlayerCamera* RhPlayerCamera::Create() {
    return Initialised(new RhPlayerCamera());
}

void RhPlayerCamera::Shut() {
    paramAnims.ReleaseAll();
    RhCamera::Shut();
}

void RhPlayerCamera::UpdateMatrices(const float inT) {
    paramAnims.SampleFloat(kFovAnim, inT, &fov);
    paramAnims.SampleFloat(kNearAnim, inT, &zNear);
    paramAnims.SampleFloat(kFarAnim, inT, &zFar);
    paramAnims.SampleFloat(kAspectAnim, inT, &aspect);
    RhCamera::UpdateMatrices(inT);
}

float RhPlayerCamera::GetAnimStart() const {
    return paramAnims.WidenStart(RhCamera::GetAnimStart());
}

float RhPlayerCamera::GetAnimEnd() const {
    return paramAnims.WidenEnd(RhCamera::GetAnimEnd());
}

void RhPlayerCamera::SetParamAnim(const std::uint32_t inIndex, TsAnim* const inAnim) {
    paramAnims.Set(inIndex, inAnim);
}

TsAnim* RhPlayerCamera::GetParamAnim(const std::uint32_t inIndex) const {
    return paramAnims.Get(inIndex);
}

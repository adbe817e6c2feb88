/*
 * Builds a camera from a scene model and animates its lens parameters. Controllers loaded with the
 * model are held in paramAnims, sampled into the camera's public fields at each update, and
 * released in Shut.
 */
#include "RhPlayerCamera.h"

#include "core/TsCore_Assert.h"
#include "load/RhLoadModel.h"
#include "model/RhCameraMdl.h"
#include "resources/TsAnim.h"

std::uint32_t RhPlayerCamera::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhPlayerCamera* RhPlayerCamera::Create() {
    return Initialised(new RhPlayerCamera());
}

RhPlayerCamera* RhPlayerCamera::CreateFromUID(const RscUID inUID) {
    return CreateFromModelUID<RhPlayerCamera, RhCameraMdl>(inUID, &LoadFromModel);
}

RhPlayerCamera* RhPlayerCamera::LoadFromModel(const RhCameraMdl* const inModel) {
    RhPlayerCamera* const camera = inModel != nullptr ? Create() : nullptr;
    if (camera == nullptr) {
        return nullptr;
    }
    // These replace the defaults set during Create; the projection still reflects the defaults
    // until the first UpdateMatrices.
    camera->fov = inModel->GetFov();
    camera->aspect = inModel->GetAspect();
    camera->zNear = inModel->GetNear();
    camera->zFar = inModel->GetFar();
    for (std::uint32_t k = 0; k < kParamAnimCount; ++k) {
        TsAnim* anim = inModel->GetAnimUID(k) != 0 ? TsAnim::Create(inModel->GetAnimUID(k)) : nullptr;
        camera->SetParamAnim(k, anim);
        // SetParamAnim holds its own reference, so the one obtained from Create is given back
        // here.
        ts::SafeRelease(&anim);
    }
    return camera;
}

void RhPlayerCamera::Shut() {
    paramAnims.ReleaseAll();
    RhCamera::Shut();
}

void RhPlayerCamera::UpdateMatrices(const float inT) {
    // Sampling comes before the base update, which checks near and far and builds the projection
    // from these fields; afterwards, the animation would show one update late.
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

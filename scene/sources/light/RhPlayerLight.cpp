/*
 * Builds a light from a light model's values, then lets its controllers overwrite them at each
 * update. The controllers sit in one array indexed by the four slot constants. That array also
 * widens the animation range and is emptied at shutdown.
 */
#include "RhPlayerLight.h"

#include "core/TsCore_Assert.h"
#include "load/RhLoadModel.h"
#include "model/RhLightMdl.h"

#include "resources/TsAnim.h"

namespace {

// Both values of the pair from the controller's one float.
void SamplePair(const RhParamAnims<RhPlayerLight::kParamAnimCount>& inAnims, const std::uint32_t inIndex,
                const float inT, ts::math::Vec2* const ioPair) {
    // y follows x only when SampleFloat reports a sample. Otherwise y keeps its own value, so a
    // pair such as (8, 10) does not become (8, 8).
    if (inAnims.SampleFloat(inIndex, inT, &ioPair->x)) {
        ioPair->y = ioPair->x;
    }
}

} // namespace

std::uint32_t RhPlayerLight::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhPlayerLight* RhPlayerLight::Create() {
    return Initialised(new RhPlayerLight());
}

RhPlayerLight* RhPlayerLight::CreateFromUID(const RscUID inUID) {
    return CreateFromModelUID<RhPlayerLight, RhLightMdl>(inUID, &LoadFromModel);
}

RhPlayerLight* RhPlayerLight::LoadFromModel(const RhLightMdl* const inModel) {
    // A null model and a failed creation share the one exit below, so the model is not read before
    // it is known to exist.
    RhPlayerLight* const light = inModel != nullptr ? Create() : nullptr;
    if (light == nullptr) {
        return nullptr;
    }
    const float* const color = inModel->GetColor();
    light->color = ts::math::Vec3(color[0], color[1], color[2]);
    light->intensity = inModel->GetIntensity();
    light->firstPair = ts::math::Vec2(inModel->GetFirstPair()[0], inModel->GetFirstPair()[1]);
    light->secondPair = ts::math::Vec2(inModel->GetSecondPair()[0], inModel->GetSecondPair()[1]);
    return light;
}

void RhPlayerLight::Shut() {
    paramAnims.ReleaseAll();
    RhLight::Shut();
}

void RhPlayerLight::update(const float inT) {
    RhLight::update(inT);
    TsAnim* const colorAnim = paramAnims.Get(kColorAnim);
    // A controller in the colour slot that has no RGB channel is passed over, and the colour stays
    // as it was.
    if (colorAnim != nullptr && (colorAnim->GetChannels() & TsAnim::kChannelRGB) != 0) {
        colorAnim->GetRGBValue(inT, &color);
    }
    paramAnims.SampleFloat(kIntensityAnim, inT, &intensity);
    SamplePair(paramAnims, kFirstPairAnim, inT, &firstPair);
    SamplePair(paramAnims, kSecondPairAnim, inT, &secondPair);
}

float RhPlayerLight::GetAnimStart() const {
    return paramAnims.WidenStart(RhLight::GetAnimStart());
}

float RhPlayerLight::GetAnimEnd() const {
    return paramAnims.WidenEnd(RhLight::GetAnimEnd());
}

void RhPlayerLight::SetParamAnim(const std::uint32_t inIndex, TsAnim* const inAnim) {
    paramAnims.Set(inIndex, inAnim);
}

TsAnim* RhPlayerLight::GetParamAnim(const std::uint32_t inIndex) const {
    return paramAnims.Get(inIndex);
}

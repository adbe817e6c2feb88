#pragma once
// A camera model: projection parameters and the animations of the camera's eight controllers
// (layout in RhCameraMdlImage.h).

#include "RhCameraMdlImage.h"
#include "RhResource.h"

class RhCameraMdl final : public RhResource {
public:
    static constexpr RscClassUID kClassUID = rh::mdl::kCameraMdlClassUID;

    static bool CheckImage(const void* inImage, std::uint32_t inBSize, char* outReason, std::uint32_t inReasonBSize);

    RhCameraMdl(RscFactory* inFactory, const void* inData, std::uint32_t inBSize, RscUID inUID)
        : RhResource(inFactory, inData, inBSize, inUID) {}

    RscClassUID GetClassUID() const override { return kClassUID; }

    float GetFov() const { return Record().fov; }
    // The fields at offsets 0, 8 and 24, which the camera does not read.
    float GetValue0() const { return Record().value0; }
    float GetValue8() const { return Record().value8; }
    const float* GetPair24() const { return Record().pair24; }
    float GetAspect() const { return Record().aspect; }
    float GetNear() const { return Record().nearPlane; }
    float GetFar() const { return Record().farPlane; }
    // The animation of controller 0 (fov) to 7; 0 for none or a controller out of range.
    RscUID GetAnimUID(std::uint32_t inController) const;

    // The controllers' animations.
    void PinDependencies();

private:
    const rh::mdl::CameraMdl& Record() const { return *static_cast<const rh::mdl::CameraMdl*>(GetData()); }
};

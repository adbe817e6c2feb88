#pragma once
// A light model: colour, intensity and two parameter pairs (layout in RhLightMdlImage.h).

#include "RhLightMdlImage.h"
#include "RhResource.h"

class RhLightMdl final : public RhResource {
public:
    static constexpr RscClassUID kClassUID = rh::mdl::kLightMdlClassUID;

    static bool CheckImage(const void* inImage, std::uint32_t inBSize, char* outReason, std::uint32_t inReasonBSize);

    RhLightMdl(RscFactory* inFactory, const void* inData, std::uint32_t inBSize, RscUID inUID)
        : RhResource(inFactory, inData, inBSize, inUID) {}

    RscClassUID GetClassUID() const override { return kClassUID; }

    // The word at offset 0, which the light does not read.
    std::uint32_t GetWord0() const { return Record().word0; }
    // r, g, b.
    const float* GetColor() const { return Record().color; }
    float GetIntensity() const { return Record().intensity; }
    const float* GetFirstPair() const { return Record().firstPair; }
    const float* GetSecondPair() const { return Record().secondPair; }

private:
    const rh::mdl::LightMdl& Record() const { return *static_cast<const rh::mdl::LightMdl*>(GetData()); }
};

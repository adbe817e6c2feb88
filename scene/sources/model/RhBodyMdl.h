#pragma once
// A body model: a skeleton, its skeletal animations and the geometries attached to the body or to
// its bones (layout in RhBodyMdlImage.h).

#include "RhBodyMdlImage.h"
#include "RhResource.h"

class RhBodyMdl final : public RhResource {
public:
    static constexpr RscClassUID kClassUID = rh::mdl::kBodyMdlClassUID;

    // 12 + 4A + 120G bytes exactly.
    static bool CheckImage(const void* inImage, std::uint32_t inBSize, char* outReason, std::uint32_t inReasonBSize);

    RhBodyMdl(RscFactory* inFactory, const void* inData, std::uint32_t inBSize, RscUID inUID)
        : RhResource(inFactory, inData, inBSize, inUID) {}

    RscClassUID GetClassUID() const override { return kClassUID; }

    RscUID GetSkeletonUID() const;
    std::uint32_t GetNbAnims() const;
    // 0 when the index is not below the count.
    RscUID GetAnimUID(std::uint32_t inIndex) const;
    std::uint32_t GetNbGeoms() const;
    // Null when the index is not below the count.
    const rh::mdl::BodyMdlGeom* GetGeom(std::uint32_t inIndex) const;

    // The skeleton, the animations, the geometry models and their transform animations.
    void PinDependencies();

private:
    const rh::mdl::BodyMdlHeader& Header() const { return *static_cast<const rh::mdl::BodyMdlHeader*>(GetData()); }
};

#pragma once
// A geometry model: a mesh with its morph targets and morph animations (layout in
// RhGeometryMdlImage.h).

#include "RhGeometryMdlImage.h"
#include "RhResource.h"

class RhGeometryMdl final : public RhResource {
public:
    static constexpr RscClassUID kClassUID = rh::mdl::kGeometryMdlClassUID;

    // 12 + 4T + 4M bytes exactly.
    static bool CheckImage(const void* inImage, std::uint32_t inBSize, char* outReason, std::uint32_t inReasonBSize);

    RhGeometryMdl(RscFactory* inFactory, const void* inData, std::uint32_t inBSize, RscUID inUID)
        : RhResource(inFactory, inData, inBSize, inUID) {}

    RscClassUID GetClassUID() const override { return kClassUID; }

    RscUID GetMeshUID() const;
    std::uint32_t GetNbMorphTargets() const;
    // 0 out of range.
    RscUID GetMorphTargetUID(std::uint32_t inIndex) const;
    std::uint32_t GetNbMorphAnims() const;
    // 0 out of range.
    RscUID GetMorphAnimUID(std::uint32_t inIndex) const;

    // The mesh with its bitmaps, the morph targets and the morph animations.
    void PinDependencies();

private:
    const rh::mdl::GeometryMdlHeader& Header() const {
        return *static_cast<const rh::mdl::GeometryMdlHeader*>(GetData());
    }
};

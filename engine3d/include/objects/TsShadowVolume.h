#pragma once
// The processor side of a stencil shadow volume: which shadow vertices face one light, the partly
// lit faces that correct the stencil count on the caster itself, and the extruded volume of the
// faces turned away from the light (caps and the sides of its silhouette edges).

#include "core/TsCore_MathTypes.h"
#include "resources/TsMeshImage.h"

#include <cstdint>

namespace ts::dpy {

// What a volume is made of (the caster's flags 0x01, 0x02 and 0x04).
enum ShadowVolumeParts : std::uint32_t {
    SVP_SIDES = 0x1,
    SVP_NEAR_CAP = 0x2,
    SVP_FAR_CAP = 0x4,
    SVP_ALL = 0x7,
};

// Worst cases per face: two caps and three side quads, and the three corners of a correction face.
inline constexpr std::uint32_t kShadowVolumeVerticesPerFace = 24;
inline constexpr std::uint32_t kShadowCorrectionVerticesPerFace = 3;

struct ShadowLight {
    bool point;            // else directional
    ts::math::Vec3 vector; // object space: the position of a point light, the direction of a directional one
    float nearOffset;
    float length;
};

struct ShadowCorrectionVertex {
    ts::math::Vec3 position;
    ts::math::Vec3 normal;
};
static_assert(sizeof(ShadowCorrectionVertex) == 24);

struct ShadowVolumeCounts {
    std::uint32_t correctionVertices;
    std::uint32_t volumeVertices;
    // Faces whose vertex indices pass the vertex count: left out, as if lit.
    std::uint32_t badFaces;
};

// The scratch bytes hold vtxCpt and faceCpt entries; the outputs faceCpt times the per-face worst
// case. A neighbour index outside the faces (an open edge) counts as lit, so that the edge is on the
// silhouette and the volume stays closed.
ShadowVolumeCounts BuildShadowVolume(const ts::rsc::MeshShadowVertex* inVertices, std::uint32_t inVtxCpt,
                                     const ts::rsc::MeshShadowFace* inFaces, std::uint32_t inFaceCpt,
                                     const ShadowLight& inLight, std::uint32_t inParts, std::uint8_t* ioVtxLit,
                                     std::uint8_t* ioFaceFlags, ShadowCorrectionVertex* outCorrection,
                                     ts::math::Vec4* outVolume);

} // namespace ts::dpy

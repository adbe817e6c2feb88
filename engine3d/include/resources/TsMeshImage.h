#pragma once
// The image of a mesh (class kMeshFormat), shared by the engine's reader and the packer's
// writer. Little endian; every reference is a u32 byte offset from the image's first byte, 4-byte
// aligned, 0 meaning none. The header comes first; the other records are found through it.

#include "TsRscUID.h"
#include "core/TsCore_MathTypes.h"

#include <cstddef>
#include <cstdint>

namespace ts::rsc {

enum MeshFlags : std::uint32_t {
    MESH_LIT = 0x01,
    MESH_MORPHABLE = 0x02,
    MESH_SKINNABLE = 0x04,
    MESH_NRM_SKINNED = 0x08,
    MESH_SHADOWING = 0x40,
    MESH_CULL_INVERTED = 0x80,
};

// A stream of the image: bytes at an offset, absent when bsize is 0.
struct MeshStream {
    std::uint32_t offset;
    std::uint32_t bsize;
};

// Bytes per hardware vertex of the streams.
inline constexpr std::uint32_t kMeshLocStride = 12;
inline constexpr std::uint32_t kMeshNrmStride = 12;
inline constexpr std::uint32_t kMeshTexStride = 8;
inline constexpr std::uint32_t kMeshColStride = 4;

struct MeshHeader {
    std::uint32_t tag;
    std::uint32_t variant;
    std::uint32_t info; // not interpreted
    // Its upper 3x3 part maps morph-target deltas into the mesh's location space.
    ts::math::Matrix morphTR;
    ts::math::Sphere3 bound;
    std::uint8_t reserved0[24];
    std::uint32_t flags; // MeshFlags
    std::uint32_t subMeshCpt;
    std::uint32_t subMeshA; // subMeshCpt MeshSubMesh
    std::uint32_t auxCount0;
    std::uint32_t auxTable0;
    std::uint32_t auxTable1;
    std::uint32_t auxCount1;
    std::uint32_t stripA;      // MeshStrip records
    std::uint32_t stripGroupA; // subMeshCpt MeshStripGroup, in submesh order
    std::uint32_t auxTable2;
    std::uint32_t locCpt;      // distinct locations
    std::uint32_t nrmCpt;      // distinct normals
    std::uint32_t locProcess;  // MeshDeform over locations, or 0
    std::uint32_t nrmProcess;  // MeshDeform over normals, or 0
    std::uint32_t shdProcess;  // MeshShadow, or 0
    std::uint8_t shortIndices; // non-zero: 16-bit indices, else 32-bit
    std::uint8_t reserved1[3];
    MeshStream loc; // 3 floats per hardware vertex
    MeshStream nrm; // 3 floats per hardware vertex
    MeshStream tex; // 2 floats per hardware vertex
    MeshStream col; // one BGRA colour word per hardware vertex
    MeshStream idx;
    MeshStream locRemap; // u16 per hardware vertex: the location it takes
    MeshStream nrmRemap; // u16 per hardware vertex: the normal it takes
    std::uint32_t reserved2;
};
static_assert(sizeof(MeshHeader) == 240 && offsetof(MeshHeader, morphTR) == 12 && offsetof(MeshHeader, bound) == 76);
static_assert(offsetof(MeshHeader, flags) == 116 && offsetof(MeshHeader, stripA) == 144 &&
              offsetof(MeshHeader, shortIndices) == 176 && offsetof(MeshHeader, loc) == 180 &&
              offsetof(MeshHeader, nrmRemap) == 228);

struct MeshSubMesh {
    std::uint32_t code; // not interpreted
    // Red in bits 0-7, green 8-15, blue 16-23; alpha is taken as 255. Used when the mesh is lit.
    std::uint32_t colors[4];
    std::uint32_t unused0[2];
    std::uint32_t stateFlags; // the display state's enable bits
    std::uint32_t stateMode;  // the display state's mode word
    float blendFactor;
    float alphaRef;
    RscUID bitmapUID; // 0: none
    std::uint32_t unused1[2];
};
static_assert(sizeof(MeshSubMesh) == 56 && offsetof(MeshSubMesh, bitmapUID) == 44);

// One indexed triangle strip of indexCount - 2 triangles.
struct MeshStrip {
    std::uint32_t unused0[3];
    std::uint32_t indexCount;
    std::uint32_t vertexCount; // vertices the strip's indices reach, from baseVertex
    std::uint32_t firstIndex;
    std::uint32_t baseVertex;
    std::uint16_t unused1;
    std::uint16_t next; // the next strip of the same group
};
static_assert(sizeof(MeshStrip) == 32);

// A submesh's strips: first, then each one's next, count in all.
struct MeshStripGroup {
    std::uint16_t count;
    std::uint16_t first;
};
static_assert(sizeof(MeshStripGroup) == 4);

// Skinning of the locations or of the normals. The blend entries follow each other, grouped by
// bone count (0 to 4); the bone map holds one bone RscUID per bone reference, in entry order.
// Mapping to a skeleton writes the bones' indices into the entries' bone fields.
struct MeshDeform {
    std::uint32_t src; // locCpt or nrmCpt Vec3: the undeformed values
    std::uint16_t counts[5];
    std::uint16_t unused;
    std::uint32_t blend;
    std::uint32_t map;
};
static_assert(sizeof(MeshDeform) == 24);

struct MeshBlend0 {
    std::uint16_t vertex;
    std::uint16_t unused;
};
struct MeshBlend1 {
    std::uint16_t vertex;
    std::uint16_t bone;
};
struct MeshBlend2 {
    float weights[2];
    std::uint16_t bones[2];
    std::uint16_t vertex;
    std::uint16_t unused;
};
struct MeshBlend3 {
    float weights[3];
    std::uint16_t bones[3];
    std::uint16_t vertex;
};
struct MeshBlend4 {
    float weights[4];
    std::uint16_t bones[4];
    std::uint16_t vertex;
    std::uint16_t unused;
};
static_assert(sizeof(MeshBlend0) == 4 && sizeof(MeshBlend1) == 4 && sizeof(MeshBlend2) == 16 &&
              sizeof(MeshBlend3) == 20 && sizeof(MeshBlend4) == 28);

// Bytes of each blend group's entries, by bone count.
inline constexpr std::uint32_t kMeshBlendBSize[5] = {4, 4, 16, 20, 28};

struct MeshShadow {
    std::uint16_t vtxCpt;
    std::uint16_t faceCpt;
    std::uint32_t vertices; // vtxCpt MeshShadowVertex
    std::uint32_t faces;    // faceCpt MeshShadowFace
};
static_assert(sizeof(MeshShadow) == 12);

inline constexpr std::uint32_t kMeshNoBone = 0xFFFFFFFF;

struct MeshShadowVertex {
    ts::math::Vec3 position;
    ts::math::Vec3 normal;
    // In the image the bone's RscUID (0: none); in an instance's copy its index in the mapped
    // skeleton, kMeshNoBone for none.
    std::uint32_t bone;
};
static_assert(sizeof(MeshShadowVertex) == 28);

struct MeshShadowFace {
    std::uint16_t vertices[3];
    std::int16_t adjacent[3]; // the face across edge (v[i], v[(i + 1) % 3]); -1 for an open edge
};
static_assert(sizeof(MeshShadowFace) == 12);

// True when every count, index and offset the image declares stays inside it and inside the
// arrays it indexes; the image passed the header check. A refusal logs its reason.
bool CheckMeshImage(const void* inImage, std::uint32_t inBSize);

} // namespace ts::rsc

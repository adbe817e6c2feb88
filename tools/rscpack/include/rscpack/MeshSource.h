#pragma once
// Meshes as the packer builds them: corner vertices and triangles grouped in strips and
// submeshes, laid out as the engine's mesh image (resources/TsMeshImage.h).
//
// The writer welds vertices of equal position (and skin) into the mesh's locations, numbered in
// order of first use; morph targets name locations by that number. Normals are welded likewise.
// Each strip of a submesh becomes one triangle strip with degenerate joins. Shadow data uses the
// locations as shadow vertices and finds each face's neighbour across each edge.

#include "Archive.h"
#include "SourceText.h"
#include "core/TsCore_Math.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rscpack {

struct MeshBoneWeight {
    std::string bone; // the bone's name in its skeleton
    float weight = 0.0f;
};

struct MeshVertex {
    ts::math::Vec3 position{0.0f, 0.0f, 0.0f};
    ts::math::Vec3 normal{0.0f, 0.0f, 0.0f};
    ts::math::Vec2 uv{0.0f, 0.0f};
    std::uint32_t color = 0xFFFFFFFF;  // 0xAARRGGBB
    std::vector<MeshBoneWeight> bones; // at most 4
};

struct MeshSubMeshSource {
    std::uint32_t code = 0;
    // Red in bits 0-7, green 8-15, blue 16-23.
    std::array<std::uint32_t, 4> colors{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    std::uint32_t stateFlags = 0;
    std::uint32_t stateMode = 0;
    float blendFactor = 1.0f;
    float alphaRef = 0.0f;
    std::string bitmap; // archive name; empty: none
    // Triangles as vertex indices, three by three, one list per strip.
    std::vector<std::vector<std::uint32_t>> strips;
};

struct MeshSource {
    static ts::math::Matrix Identity() {
        ts::math::Matrix m;
        return *ts::math::MatrixIdentity(&m);
    }

    std::vector<MeshVertex> vertices;
    std::vector<MeshSubMeshSource> subMeshes;
    // Which streams the vertices fill; locations always.
    bool hasNormals = false;
    bool hasUVs = false;
    bool hasColors = false;
    bool lit = false;
    bool morphable = false;
    bool shadow = false;
    bool cullInverted = false;
    // Skinning: vertices name their bones; normals follow the bones too when set.
    bool skinNormals = true;
    ts::math::Matrix morphTR = Identity();
    std::uint32_t info = 0;
};

// The mesh image; false, with the reason, for an empty mesh, an index out of range, a strip
// that is not whole triangles, more than 4 bones on a vertex, or counts beyond the image's
// 16-bit fields.
bool WriteMeshImage(const MeshSource& source, std::vector<std::uint8_t>* out, std::string* error);

// A mesh source from its text form:
//     lit | morphable | shadow | cull-inverted | rigid-normals     (one flag a line)
//     morphtr M00 M01 ... M33
//     v X Y Z [n X Y Z] [t U V] [c AARRGGBB] [b BONE WEIGHT]...
//     box SX SY SZ          (24 vertices and 12 triangles of a box centred on 0, into the submesh)
//     submesh               (starts a submesh; the lines below until the next one set it)
//     bitmap ARCHIVE-NAME | code N | colors C0 C1 C2 C3 | state FLAGS MODE BLEND ALPHAREF
//     strip                 (starts another strip of the submesh)
//     tri A B C             (vertex indices from 0, in the order the vertices come)
// Colours and flags may be written in hex with 0x.
bool ParseMeshSource(const std::vector<SourceLine>& lines, MeshSource* out, std::string* error);

// The kind "mesh": a mesh from its text source, depending on its submeshes' bitmaps.
bool ReadMesh(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);

} // namespace rscpack

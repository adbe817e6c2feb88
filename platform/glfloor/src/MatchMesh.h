#pragma once
// A mesh source as the match floor draws it: each submesh's material colours baked into its
// vertices (what the ambient light and what the sun light of it), every vertex on one entry of a
// bone palette, and, for a shadow caster, the mesh its shadow volume is drawn from.

#include "FloorMath.h"
#include "FloorMesh.h"

#include "rscpack/MeshSource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MatchVertex {
    float position[3];
    float normal[3];
    std::uint8_t ambient[4]; // RGBA, what the ambient light lights
    std::uint8_t diffuse[4]; // RGBA, what the sun lights
    float bone;              // the palette entry
    float reach;             // volumes: how far from the light the vertex goes when turned from it
};

extern const std::vector<FloorAttribute> kMatchAttributes;

struct MatchMeshData {
    std::vector<MatchVertex> vertices;
    std::vector<std::uint16_t> indices;
};

// The palette entry of a vertex; negative for a bone the palette does not have.
using MatchBoneOf = std::function<int(const rscpack::MeshVertex&)>;

// The vertices moved by place; false, with the reason, for what the floor does not draw as the
// engine does (no normals, a texture, a blended submesh) or too many vertices.
bool BuildDrawMesh(const rscpack::MeshSource& source, const Mat4& place, const MatchBoneOf& boneOf, MatchMeshData* out,
                   std::string* error);

// The volume's mesh: each face with its own three vertices and its face's normal, a quad of two
// triangles along every edge between faces of different normals and along every open edge, so
// that the vertex program stretches the faces turned from the light, and the quads between them,
// away from it.
bool BuildVolumeMesh(const rscpack::MeshSource& source, const Mat4& place, const MatchBoneOf& boneOf,
                     MatchMeshData* out, std::string* error);

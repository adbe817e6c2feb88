/*
 * Turns a mesh source into plain vertex and index lists, one kind for drawing and one for the
 * shadow volume. Both builders refuse unsuitable sources through CheckSource, ask boneOf for each
 * vertex's palette entry and move vertices with Placed. The draw mesh shares vertices within a
 * submesh and bakes colours into them, while the volume mesh splits every face apart and joins the
 * faces again with quads. Both append to out, which can be left part filled when they return
 * false.
 */
#include "MatchMesh.h"

#include "src/GlFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace {

// The engine stretches a caster's volume 50 times its bounding sphere's radius, half the mesh's
// largest extent, and starts it this far from the caster (as the volume program does).
constexpr float kReachPerRadius = 50.0f;
constexpr float kNearOffset = 0.001f;
// Faces whose normals agree this closely are lit or unlit together.
constexpr float kSamePlane = 0.99999f;
// The engine's blend modes 1 and 2 draw opaque.
constexpr std::uint32_t kBlendMask = 0x1E000;
// The lowest bit of the mask, so dividing by it brings the blend mode down to a small number:
// 0x4000 gives 2, which is accepted, and 0x6000 gives 3, which is refused.
constexpr std::uint32_t kBlendStep = 0x2000;

using Vec = std::array<float, 3>;

// The matrix is stored by columns, with the translation in elements 12 to 14. A w of 1 moves a
// point; a w of 0 leaves the translation out, as a direction needs.
Vec Transform(const Mat4& m, const Vec& v, const float w) {
    Vec r;
    for (int i = 0; i < 3; ++i) {
        r[std::size_t(i)] = m.m[i] * v[0] + m.m[4 + i] * v[1] + m.m[8 + i] * v[2] + m.m[12 + i] * w;
    }
    return r;
}

// A vector of zero length comes back unchanged, which avoids a division by zero.
Vec Normalised(const Vec& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return length > 0.0f ? Vec{v[0] / length, v[1] / length, v[2] / length} : v;
}

Vec Of(const ts::math::Vec3& v) {
    return {v.x, v.y, v.z};
}

// Red in bits 0-7 of the material, in bits 16-23 of the vertex colour.
void Bake(std::uint8_t (&out)[4], const std::uint32_t material, const std::uint32_t vertex) {
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t m = (material >> (8 * i)) & 0xFF;
        const std::uint32_t v = (vertex >> (16 - 8 * i)) & 0xFF;
        // Adding 127 rounds to the nearest value: 128 times 128 gives 16511 / 255 = 64. A factor
        // of 255 leaves the other colour unchanged.
        out[i] = std::uint8_t((m * v + 127) / 255);
    }
    // Alpha comes from the vertex alone; the material's top byte is not used.
    out[3] = std::uint8_t(vertex >> 24);
}

// Takes the box around the vertices as they are before place moves them. Sides of 2, 1 and 4 give
// 50 * 0.5 * 4 = 100. The first vertex is read unasked, so CheckSource must have refused an empty
// mesh before.
float Reach(const rscpack::MeshSource& source) {
    Vec low = Of(source.vertices[0].position);
    Vec high = low;
    for (const rscpack::MeshVertex& v : source.vertices) {
        const Vec p = Of(v.position);
        for (std::size_t i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], p[i]);
            high[i] = std::max(high[i], p[i]);
        }
    }
    return kReachPerRadius * 0.5f * std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

// The normal is passed separately because a volume vertex takes its face's normal instead of its
// own. Colours and reach stay zero until the caller sets them.
MatchVertex Placed(const rscpack::MeshVertex& v, const Mat4& place, const int bone, const Vec& normal) {
    MatchVertex out{};
    const Vec p = Transform(place, Of(v.position), 1.0f);
    const Vec n = Normalised(Transform(place, normal, 0.0f));
    std::copy(p.begin(), p.end(), out.position);
    std::copy(n.begin(), n.end(), out.normal);
    out.bone = float(bone);
    return out;
}

bool CheckSource(const rscpack::MeshSource& source, std::string* const error) {
    if (source.vertices.empty()) {
        *error = "an empty mesh";
        return false;
    }
    if (!source.hasNormals) {
        *error = "a mesh without normals, which the floor does not draw";
        return false;
    }
    for (const rscpack::MeshSubMeshSource& subMesh : source.subMeshes) {
        const std::uint32_t blend = (subMesh.stateMode & kBlendMask) / kBlendStep;
        if (!subMesh.bitmap.empty() || blend > 2) {
            *error = "a textured or blended submesh, which the floor does not draw";
            return false;
        }
    }
    return true;
}

} // namespace

// Both the draw and the volume mesh are uploaded with this layout. The offsets follow MatchVertex
// by themselves, but the counts and types must be changed by hand along with its fields.
const std::vector<FloorAttribute> kMatchAttributes = {
    {0, 3, GL_FLOAT, false, offsetof(MatchVertex, position)},
    {1, 3, GL_FLOAT, false, offsetof(MatchVertex, normal)},
    {2, 4, GL_UNSIGNED_BYTE, true, offsetof(MatchVertex, ambient)},
    {3, 4, GL_UNSIGNED_BYTE, true, offsetof(MatchVertex, diffuse)},
    {4, 1, GL_FLOAT, false, offsetof(MatchVertex, bone)},
    {5, 1, GL_FLOAT, false, offsetof(MatchVertex, reach)},
};

bool BuildDrawMesh(const rscpack::MeshSource& source, const Mat4& place, const MatchBoneOf& boneOf,
                   MatchMeshData* const out, std::string* const error) {
    if (!CheckSource(source, error)) {
        return false;
    }
    // A vertex used by two submeshes takes each one's colours.
    for (const rscpack::MeshSubMeshSource& subMesh : source.subMeshes) {
        // An unlit source takes white here, so Bake passes the vertex colour through unchanged.
        const std::uint32_t ambient = source.lit ? subMesh.colors[1] : 0xFFFFFF;
        const std::uint32_t diffuse = source.lit ? subMesh.colors[2] : 0xFFFFFF;
        // Maps a source index to its new vertex, and starts afresh for each submesh because the
        // baked colours differ.
        std::map<std::uint32_t, std::uint16_t> made;
        for (const std::vector<std::uint32_t>& strip : subMesh.strips) {
            for (const std::uint32_t index : strip) {
                const auto found = made.find(index);
                if (found != made.end()) {
                    out->indices.push_back(found->second);
                    continue;
                }
                const rscpack::MeshVertex& v = source.vertices[index];
                const int bone = boneOf(v);
                // At most 65535 vertices are made, so the highest index is 65534 and fits 16 bits.
                if (bone < 0 || out->vertices.size() >= 0xFFFF) {
                    *error = bone < 0 ? "a vertex on a bone the skeleton does not have" : "too many vertices";
                    return false;
                }
                MatchVertex vertex = Placed(v, place, bone, Of(v.normal));
                const std::uint32_t stream = source.hasColors ? v.color : 0xFFFFFFFF;
                Bake(vertex.ambient, ambient, stream);
                Bake(vertex.diffuse, diffuse, stream);
                made.emplace(index, std::uint16_t(out->vertices.size()));
                out->indices.push_back(std::uint16_t(out->vertices.size()));
                out->vertices.push_back(vertex);
            }
        }
    }
    return true;
}

// Expects out to be empty: face n must own vertices 3n to 3n + 2, since the edge pass finds a face
// by dividing a vertex number by three.
bool BuildVolumeMesh(const rscpack::MeshSource& source, const Mat4& place, const MatchBoneOf& boneOf,
                     MatchMeshData* const out, std::string* const error) {
    if (!CheckSource(source, error)) {
        return false;
    }
    const std::vector<std::uint16_t> triangles = TriangleIndices(source);
    const float reach = Reach(source);
    // Corners meet where their positions are equal.
    std::map<std::array<std::uint32_t, 3>, std::uint32_t> locations;
    // Numbers each distinct position in order of first use. The bits are compared, so nearly equal
    // positions stay apart, while vertices that differ only in normal or colour share a number.
    const auto location = [&](const std::uint32_t index) {
        std::array<std::uint32_t, 3> bits{};
        std::memcpy(bits.data(), &source.vertices[index].position, sizeof(bits));
        return locations.emplace(bits, std::uint32_t(locations.size())).first->second;
    };
    struct Face {
        std::array<std::uint32_t, 3> at;
        Vec normal;
    };
    std::vector<Face> faces;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> edges; // (from, to) -> its face's first corner
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const std::uint32_t a = triangles[t];
        const std::uint32_t b = triangles[t + 1];
        const std::uint32_t c = triangles[t + 2];
        const Face face{{location(a), location(b), location(c)}, {}};
        // A face with two corners in one place has no area. It is skipped before anything is
        // stored, so faces and vertices stay in step.
        if (face.at[0] == face.at[1] || face.at[1] == face.at[2] || face.at[2] == face.at[0]) {
            continue;
        }
        // Nine is the face's three corners plus two pinned vertices for each of its three edges,
        // should all be open.
        if (out->vertices.size() + 9 >= 0xFFFF) {
            *error = "too many volume vertices";
            return false;
        }
        const Vec pa = Of(source.vertices[a].position);
        const Vec pb = Of(source.vertices[b].position);
        const Vec pc = Of(source.vertices[c].position);
        const Vec u{pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const Vec v{pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
        Vec normal{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        // The triangle's winding turned to agree with its normals.
        const Vec given = Of(source.vertices[a].normal);
        // The first corner's normal alone decides the sign. The order of the corners stays as it
        // was.
        if (normal[0] * given[0] + normal[1] * given[1] + normal[2] * given[2] < 0.0f) {
            normal = {-normal[0], -normal[1], -normal[2]};
        }
        const std::size_t first = out->vertices.size();
        for (const std::uint32_t corner : {a, b, c}) {
            const int bone = boneOf(source.vertices[corner]);
            if (bone < 0) {
                *error = "a vertex on a bone the skeleton does not have";
                return false;
            }
            MatchVertex vertex = Placed(source.vertices[corner], place, bone, normal);
            vertex.reach = reach;
            out->indices.push_back(std::uint16_t(out->vertices.size()));
            out->vertices.push_back(vertex);
        }
        for (std::size_t i = 0; i < 3; ++i) {
            // If two faces run along an edge in the same direction, the first one keeps the entry.
            edges.emplace(std::make_pair(face.at[i], face.at[(i + 1) % 3]), first + i);
        }
        faces.push_back({face.at, Normalised(normal)});
    }
    // Steps i corners on within the same face, wrapping at its end: from vertex 5, one step gives
    // 3 - the face's first.
    const auto corner = [](const std::size_t firstOfFace, const std::size_t i) {
        return std::uint16_t(firstOfFace - firstOfFace % 3 + (firstOfFace % 3 + i) % 3);
    };
    for (const auto& [edge, from] : edges) {
        const std::uint16_t a1 = std::uint16_t(from);
        const std::uint16_t b1 = corner(from, 1);
        // A neighbour wound the same way runs along the shared edge in the opposite direction.
        const auto twin = edges.find({edge.second, edge.first});
        if (twin != edges.end()) {
            const Face& mine = faces[from / 3];
            const Face& theirs = faces[twin->second / 3];
            const float along = mine.normal[0] * theirs.normal[0] + mine.normal[1] * theirs.normal[1] +
                                mine.normal[2] * theirs.normal[2];
            // Both directions of a shared edge are in the map, so (2, 7) makes the quad and (7, 2)
            // is passed over.
            if (edge.first > edge.second || along > kSamePlane) {
                continue; // once per edge; never a silhouette between faces of one plane
            }
            const std::uint16_t b2 = std::uint16_t(twin->second);
            const std::uint16_t a2 = corner(twin->second, 1);
            // The two sides lie in the same place until the vertex program moves one of them. The
            // quad runs along each edge against that edge's own face, which keeps the winding
            // consistent.
            out->indices.insert(out->indices.end(), {b1, a1, a2, b1, a2, b2});
            continue;
        }
        // An open edge: its far side never moves.
        const std::uint16_t a0 = std::uint16_t(out->vertices.size());
        for (const std::uint16_t kept : {a1, b1}) {
            // Copied by value, as push_back may move the vector's storage. The copy keeps the bone
            // and the normal, so only the reach differs.
            MatchVertex pinned = out->vertices[kept];
            pinned.reach = kNearOffset;
            out->vertices.push_back(pinned);
        }
        const std::uint16_t b0 = std::uint16_t(a0 + 1);
        out->indices.insert(out->indices.end(), {a0, b0, b1, a0, b1, a1});
    }
    // The edge pass adds pinned vertices unchecked, and its 16-bit indices could have wrapped;
    // failing here rejects such a mesh.
    if (out->vertices.size() >= 0xFFFF) {
        *error = "too many volume vertices";
        return false;
    }
    return true;
}

#include "rscpack/MeshSource.h"

#include "ImageBuilder.h"

#include "resources/TsMeshImage.h"
#include "resources/TsRscImage.h"
#include "resources/TsRscUID.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace rscpack {

namespace {

using ts::math::Vec3;
namespace rsc = ts::rsc;

// Records of the image; absent ones have offset 0.
template <typename T> std::uint32_t AppendAll(ImageBuilder& image, const std::vector<T>& values) {
    return values.empty() ? 0 : image.Append(values, 4);
}

template <typename T> rsc::MeshStream Stream(ImageBuilder& image, const std::vector<T>& values) {
    return {AppendAll(image, values), static_cast<std::uint32_t>(values.size() * sizeof(T))};
}

std::string BitsOf(const void* const value, const std::size_t bsize) {
    return std::string(static_cast<const char*>(value), bsize);
}

std::string SkinKey(const MeshVertex& vertex) {
    std::string key;
    for (const MeshBoneWeight& bone : vertex.bones) {
        key += bone.bone + '\0' + BitsOf(&bone.weight, sizeof(bone.weight));
    }
    return key;
}

// Distinct values, numbered in order of first use, with each hardware vertex's number.
struct Welded {
    std::vector<std::uint32_t> firstVertex; // per distinct value: the vertex that gave it
    std::vector<std::uint16_t> remap;       // per vertex
};

template <typename Key> Welded Weld(const std::vector<MeshVertex>& vertices, Key&& key) {
    Welded welded;
    std::map<std::string, std::uint32_t> seen;
    for (std::uint32_t v = 0; v < vertices.size(); ++v) {
        const auto [at, added] = seen.emplace(key(vertices[v]), std::uint32_t(welded.firstVertex.size()));
        if (added) {
            welded.firstVertex.push_back(v);
        }
        welded.remap.push_back(static_cast<std::uint16_t>(at->second));
    }
    return welded;
}

// The deformation record of the welded values: src, blend entries grouped by bone count, the
// bone map.
std::uint32_t WriteDeform(ImageBuilder& image, const std::vector<MeshVertex>& vertices, const Welded& welded,
                          const std::vector<Vec3>& src, const bool skinned) {
    rsc::MeshDeform deform{};
    std::vector<std::uint8_t> blend;
    std::vector<std::uint32_t> map;
    for (std::uint32_t bones = 0; skinned && bones < 5; ++bones) {
        for (std::uint32_t value = 0; value < welded.firstVertex.size(); ++value) {
            const MeshVertex& vertex = vertices[welded.firstVertex[value]];
            if (vertex.bones.size() != bones) {
                continue;
            }
            std::uint8_t entry[28] = {};
            const std::uint16_t index = static_cast<std::uint16_t>(value);
            // The vertex field leads the two short entries and follows the weights and bones otherwise.
            const std::uint32_t vertexAt = bones < 2 ? 0 : bones * 4 + bones * 2;
            std::memcpy(entry + vertexAt, &index, sizeof(index));
            for (std::uint32_t k = 0; k < bones && bones >= 2; ++k) {
                std::memcpy(entry + k * 4, &vertex.bones[k].weight, sizeof(float));
            }
            for (const MeshBoneWeight& bone : vertex.bones) {
                map.push_back(ts::UIDFromName(bone.bone.c_str()));
            }
            deform.counts[bones] += 1;
            blend.insert(blend.end(), entry, entry + rsc::kMeshBlendBSize[bones]);
        }
    }
    deform.src = AppendAll(image, src);
    deform.blend = AppendAll(image, blend);
    deform.map = AppendAll(image, map);
    return image.Append(&deform, 1, 4);
}

// One strip through the triangles, joined by degenerate triangles so that each keeps its
// winding: every triangle starts at an even position.
std::vector<std::uint32_t> StripOf(const std::vector<std::uint32_t>& triangles) {
    std::vector<std::uint32_t> strip;
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        if (!strip.empty()) {
            strip.push_back(strip.back());
            if (strip.size() % 2 == 0) {
                strip.push_back(strip.back());
            }
            strip.push_back(triangles[t]);
        }
        strip.insert(strip.end(), triangles.begin() + t, triangles.begin() + t + 3);
    }
    return strip;
}

// The faces of every submesh. A shadow vertex is one location with one normal, so that a hard edge
// keeps a vertex per face and each face is lit or not as a whole; neighbours across an edge are
// found by location.
bool WriteShadow(ImageBuilder& image, const MeshSource& source, const Welded& locations, std::uint32_t* outOffset,
                 std::string* error) {
    const Welded corners = Weld(source.vertices, [](const MeshVertex& v) {
        return BitsOf(&v.position, sizeof(v.position)) + BitsOf(&v.normal, sizeof(v.normal)) + SkinKey(v);
    });
    std::vector<rsc::MeshShadowFace> faces;
    std::vector<std::array<std::uint16_t, 3>> faceLocations;
    for (const MeshSubMeshSource& subMesh : source.subMeshes) {
        for (const std::vector<std::uint32_t>& strip : subMesh.strips) {
            for (std::size_t t = 0; t < strip.size(); t += 3) {
                rsc::MeshShadowFace face{};
                std::array<std::uint16_t, 3> at{};
                for (std::uint32_t i = 0; i < 3; ++i) {
                    face.vertices[i] = corners.remap[strip[t + i]];
                    face.adjacent[i] = -1;
                    at[i] = locations.remap[strip[t + i]];
                }
                if (at[0] != at[1] && at[1] != at[2] && at[2] != at[0]) {
                    faces.push_back(face);
                    faceLocations.push_back(at);
                }
            }
        }
    }
    if (faces.size() > 0x7FFF || corners.firstVertex.size() > 0xFFFF) {
        *error = "too many shadow faces or vertices";
        return false;
    }
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::int16_t> edges;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            edges.emplace(std::make_pair(faceLocations[f][i], faceLocations[f][(i + 1) % 3]), std::int16_t(f));
        }
    }
    for (std::size_t f = 0; f < faces.size(); ++f) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            const auto twin = edges.find(std::make_pair(faceLocations[f][(i + 1) % 3], faceLocations[f][i]));
            faces[f].adjacent[i] = twin != edges.end() ? twin->second : std::int16_t(-1);
        }
    }
    std::vector<rsc::MeshShadowVertex> vertices;
    for (const std::uint32_t first : corners.firstVertex) {
        const MeshVertex& vertex = source.vertices[first];
        const float length = std::sqrt(vertex.normal.dot(vertex.normal));
        const auto heaviest =
            std::max_element(vertex.bones.begin(), vertex.bones.end(),
                             [](const MeshBoneWeight& a, const MeshBoneWeight& b) { return a.weight < b.weight; });
        vertices.push_back({vertex.position, length > 0.0f ? vertex.normal * (1.0f / length) : vertex.normal,
                            heaviest != vertex.bones.end() ? ts::UIDFromName(heaviest->bone.c_str()) : 0u});
    }
    rsc::MeshShadow shadow{std::uint16_t(vertices.size()), std::uint16_t(faces.size()), AppendAll(image, vertices),
                           AppendAll(image, faces)};
    *outOffset = image.Append(&shadow, 1, 4);
    return true;
}

bool CheckSource(const MeshSource& source, std::string* error) {
    if (source.vertices.empty() || source.vertices.size() > 0xFFFF) {
        *error = "a mesh needs 1 to 65535 vertices";
        return false;
    }
    for (const MeshVertex& vertex : source.vertices) {
        if (vertex.bones.size() > 4) {
            *error = "a vertex with more than 4 bones";
            return false;
        }
    }
    for (const MeshSubMeshSource& subMesh : source.subMeshes) {
        if (subMesh.strips.size() > 0xFFFF) {
            *error = "a submesh with more than 65535 strips";
            return false;
        }
        for (const std::vector<std::uint32_t>& strip : subMesh.strips) {
            if (strip.size() % 3 != 0) {
                *error = "a strip that is not whole triangles";
                return false;
            }
            for (const std::uint32_t index : strip) {
                if (index >= source.vertices.size()) {
                    *error = "a triangle names vertex " + std::to_string(index) + " of " +
                             std::to_string(source.vertices.size());
                    return false;
                }
            }
        }
    }
    return true;
}

ts::math::Sphere3 BoundOf(const std::vector<MeshVertex>& vertices) {
    Vec3 low = vertices[0].position;
    Vec3 high = vertices[0].position;
    for (const MeshVertex& vertex : vertices) {
        low = {std::min(low.x, vertex.position.x), std::min(low.y, vertex.position.y),
               std::min(low.z, vertex.position.z)};
        high = {std::max(high.x, vertex.position.x), std::max(high.y, vertex.position.y),
                std::max(high.z, vertex.position.z)};
    }
    const Vec3 centre = (low + high) * 0.5f;
    float radius = 0.0f;
    for (const MeshVertex& vertex : vertices) {
        const Vec3 d = vertex.position - centre;
        radius = std::max(radius, std::sqrt(d.dot(d)));
    }
    return {centre, radius};
}

} // namespace

bool WriteMeshImage(const MeshSource& source, std::vector<std::uint8_t>* out, std::string* error) {
    if (!CheckSource(source, error)) {
        return false;
    }
    const std::vector<MeshVertex>& vertices = source.vertices;
    const bool skinned =
        std::any_of(vertices.begin(), vertices.end(), [](const MeshVertex& v) { return !v.bones.empty(); });
    const bool skinNormals = skinned && source.skinNormals && source.hasNormals;
    const Welded locations =
        Weld(vertices, [](const MeshVertex& v) { return BitsOf(&v.position, sizeof(v.position)) + SkinKey(v); });
    const Welded normals = Weld(vertices, [skinNormals](const MeshVertex& v) {
        return BitsOf(&v.normal, sizeof(v.normal)) + (skinNormals ? SkinKey(v) : std::string());
    });

    rsc::MeshHeader header{};
    header.tag = rsc::kMeshFormat.tag;
    header.variant = rsc::kMeshFormat.variant;
    header.info = source.info;
    header.morphTR = source.morphTR;
    header.bound = BoundOf(vertices);
    const auto flag = [](const bool set, const std::uint32_t bit) { return set ? bit : 0u; };
    header.flags = flag(source.lit, rsc::MESH_LIT) | flag(source.morphable, rsc::MESH_MORPHABLE) |
                   flag(skinned, rsc::MESH_SKINNABLE) | flag(skinNormals, rsc::MESH_NRM_SKINNED) |
                   flag(source.shadow, rsc::MESH_SHADOWING) | flag(source.cullInverted, rsc::MESH_CULL_INVERTED);
    header.subMeshCpt = static_cast<std::uint32_t>(source.subMeshes.size());
    header.locCpt = static_cast<std::uint32_t>(locations.firstVertex.size());
    header.nrmCpt = source.hasNormals ? static_cast<std::uint32_t>(normals.firstVertex.size()) : 0;
    header.shortIndices = 1;

    ImageBuilder image(sizeof(header));

    std::vector<rsc::MeshSubMesh> subMeshes;
    std::vector<rsc::MeshStripGroup> groups;
    std::vector<rsc::MeshStrip> strips;
    std::vector<std::uint16_t> indices;
    for (const MeshSubMeshSource& from : source.subMeshes) {
        rsc::MeshSubMesh subMesh{};
        subMesh.code = from.code;
        std::copy(from.colors.begin(), from.colors.end(), subMesh.colors);
        subMesh.stateFlags = from.stateFlags;
        subMesh.stateMode = from.stateMode;
        subMesh.blendFactor = from.blendFactor;
        subMesh.alphaRef = from.alphaRef;
        subMesh.bitmapUID = from.bitmap.empty() ? 0 : ts::UIDFromName(from.bitmap.c_str());
        subMeshes.push_back(subMesh);
        rsc::MeshStripGroup group{0, static_cast<std::uint16_t>(strips.size())};
        for (const std::vector<std::uint32_t>& triangles : from.strips) {
            if (triangles.empty()) {
                continue;
            }
            const std::vector<std::uint32_t> sequence = StripOf(triangles);
            const std::uint32_t base = *std::min_element(sequence.begin(), sequence.end());
            rsc::MeshStrip strip{};
            strip.indexCount = static_cast<std::uint32_t>(sequence.size());
            strip.vertexCount = *std::max_element(sequence.begin(), sequence.end()) - base + 1;
            strip.firstIndex = static_cast<std::uint32_t>(indices.size());
            strip.baseVertex = base;
            for (const std::uint32_t index : sequence) {
                indices.push_back(static_cast<std::uint16_t>(index - base));
            }
            if (group.count != 0) {
                strips.back().next = static_cast<std::uint16_t>(strips.size());
            }
            strips.push_back(strip);
            group.count += 1;
        }
        groups.push_back(group);
    }
    if (strips.size() > 0xFFFF) {
        *error = "more than 65535 strips";
        return false;
    }

    std::vector<Vec3> locStream;
    std::vector<Vec3> nrmStream;
    std::vector<ts::math::Vec2> texStream;
    std::vector<std::uint32_t> colStream;
    for (const MeshVertex& vertex : vertices) {
        locStream.push_back(vertex.position);
        nrmStream.push_back(vertex.normal);
        texStream.push_back(vertex.uv);
        colStream.push_back(vertex.color);
    }
    std::vector<Vec3> locSrc;
    for (const std::uint32_t first : locations.firstVertex) {
        locSrc.push_back(vertices[first].position);
    }
    std::vector<Vec3> nrmSrc;
    for (const std::uint32_t first : normals.firstVertex) {
        nrmSrc.push_back(vertices[first].normal);
    }

    header.subMeshA = AppendAll(image, subMeshes);
    header.stripGroupA = AppendAll(image, groups);
    header.stripA = AppendAll(image, strips);
    header.loc = Stream(image, locStream);
    header.nrm = source.hasNormals ? Stream(image, nrmStream) : rsc::MeshStream{};
    header.tex = source.hasUVs ? Stream(image, texStream) : rsc::MeshStream{};
    header.col = source.hasColors ? Stream(image, colStream) : rsc::MeshStream{};
    header.idx = Stream(image, indices);
    const bool locDeformable = skinned || source.morphable;
    if (locDeformable) {
        header.locRemap = Stream(image, locations.remap);
        header.locProcess = WriteDeform(image, vertices, locations, locSrc, skinned);
    }
    if (skinNormals) {
        header.nrmRemap = Stream(image, normals.remap);
        header.nrmProcess = WriteDeform(image, vertices, normals, nrmSrc, true);
    }
    if (source.shadow && !WriteShadow(image, source, locations, &header.shdProcess, error)) {
        return false;
    }
    image.Align(4);
    image.Put(0, header);
    *out = image.Take();
    return true;
}

} // namespace rscpack

// The processor side of the shadow volumes: counts for closed and open meshes, that every volume
// is closed and consistently wound, and the guards against bad face data.

#include "objects/TsShadowVolume.h"

#include "core/TsCore_MathVec.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace {

using ts::dpy::BuildShadowVolume;
using ts::dpy::ShadowLight;
using ts::math::Vec3;
using ts::math::Vec4;
using ts::rsc::MeshShadowFace;
using ts::rsc::MeshShadowVertex;

using Key = std::tuple<float, float, float>;

Key KeyOf(const Vec3& inP) {
    return {inP.x, inP.y, inP.z};
}

struct ShadowMesh {
    std::vector<MeshShadowVertex> vertices;
    std::vector<MeshShadowFace> faces;

    // Neighbours found through shared positions, as the packer writes them; -1 for an open edge.
    void Link() {
        std::map<std::pair<Key, Key>, int> edges;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            for (int i = 0; i < 3; ++i) {
                edges[{KeyOf(vertices[faces[f].vertices[i]].position),
                       KeyOf(vertices[faces[f].vertices[(i + 1) % 3]].position)}] = int(f);
            }
        }
        for (MeshShadowFace& face : faces) {
            for (int i = 0; i < 3; ++i) {
                const auto across = edges.find(
                    {KeyOf(vertices[face.vertices[(i + 1) % 3]].position), KeyOf(vertices[face.vertices[i]].position)});
                face.adjacent[i] = std::int16_t(across != edges.end() ? across->second : -1);
            }
        }
    }

    void AddQuad(const std::array<Vec3, 4>& inCorners, const Vec3& inNormal) {
        const auto base = std::uint16_t(vertices.size());
        for (const Vec3& corner : inCorners) {
            vertices.push_back({corner, inNormal, ts::rsc::kMeshNoBone});
        }
        faces.push_back({{base, std::uint16_t(base + 1), std::uint16_t(base + 2)}, {-1, -1, -1}});
        faces.push_back({{base, std::uint16_t(base + 2), std::uint16_t(base + 3)}, {-1, -1, -1}});
    }
};

// A cube of half size 1 with a normal per side, counter-clockwise seen from outside.
ShadowMesh Cube() {
    ShadowMesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float s : {1.0f, -1.0f}) {
            float n[3] = {0, 0, 0};
            n[axis] = s;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            std::array<Vec3, 4> corners;
            const float us[4] = {-1, 1, 1, -1};
            const float vs[4] = {-1, -1, 1, 1};
            for (int c = 0; c < 4; ++c) {
                float p[3];
                p[axis] = s;
                p[u] = us[c];
                p[v] = vs[c] * s;
                corners[std::size_t(c)] = Vec3(p[0], p[1], p[2]);
            }
            mesh.AddQuad(corners, Vec3(n[0], n[1], n[2]));
        }
    }
    mesh.Link();
    return mesh;
}

// A unit sphere of rings and slices with smooth normals.
ShadowMesh Sphere(const int inRings, const int inSlices) {
    ShadowMesh mesh;
    const float pi = 3.14159265f;
    mesh.vertices.push_back({Vec3(0, 1, 0), Vec3(0, 1, 0), ts::rsc::kMeshNoBone});
    for (int r = 1; r < inRings; ++r) {
        for (int s = 0; s < inSlices; ++s) {
            const float theta = pi * float(r) / float(inRings);
            const float phi = 2.0f * pi * float(s) / float(inSlices);
            const Vec3 p(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            mesh.vertices.push_back({p, p, ts::rsc::kMeshNoBone});
        }
    }
    mesh.vertices.push_back({Vec3(0, -1, 0), Vec3(0, -1, 0), ts::rsc::kMeshNoBone});
    const auto ring = [&](const int r, const int s) { return std::uint16_t(1 + (r - 1) * inSlices + s % inSlices); };
    const auto bottom = std::uint16_t(mesh.vertices.size() - 1);
    for (int s = 0; s < inSlices; ++s) {
        mesh.faces.push_back({{0, ring(1, s + 1), ring(1, s)}, {}});
        for (int r = 1; r + 1 < inRings; ++r) {
            mesh.faces.push_back({{ring(r, s), ring(r, s + 1), ring(r + 1, s + 1)}, {}});
            mesh.faces.push_back({{ring(r, s), ring(r + 1, s + 1), ring(r + 1, s)}, {}});
        }
        mesh.faces.push_back({{ring(inRings - 1, s), ring(inRings - 1, s + 1), bottom}, {}});
    }
    mesh.Link();
    return mesh;
}

struct Built {
    ts::dpy::ShadowVolumeCounts counts;
    std::vector<ts::dpy::ShadowCorrectionVertex> correction;
    std::vector<Vec4> volume;
};

Built Build(const ShadowMesh& inMesh, const ShadowLight& inLight, const std::uint32_t inParts = ts::dpy::SVP_ALL) {
    Built built{};
    const auto faceCpt = std::uint32_t(inMesh.faces.size());
    std::vector<std::uint8_t> vtxLit(inMesh.vertices.size());
    std::vector<std::uint8_t> faceFlags(faceCpt);
    built.correction.resize(faceCpt * ts::dpy::kShadowCorrectionVerticesPerFace);
    built.volume.resize(faceCpt * ts::dpy::kShadowVolumeVerticesPerFace);
    built.counts = BuildShadowVolume(inMesh.vertices.data(), std::uint32_t(inMesh.vertices.size()), inMesh.faces.data(),
                                     faceCpt, inLight, inParts, vtxLit.data(), faceFlags.data(),
                                     built.correction.data(), built.volume.data());
    built.correction.resize(built.counts.correctionVertices);
    built.volume.resize(built.counts.volumeVertices);
    return built;
}

// Each directed edge of the triangle list is met once by its reverse: the volume is closed and its
// faces are wound alike.
void ExpectClosed(const std::vector<Vec4>& inTriangles) {
    ASSERT_EQ(inTriangles.size() % 3, 0u);
    std::map<std::pair<Key, Key>, int> balance;
    for (std::size_t t = 0; t < inTriangles.size(); t += 3) {
        for (int i = 0; i < 3; ++i) {
            const Vec4& a = inTriangles[t + std::size_t(i)];
            const Vec4& b = inTriangles[t + std::size_t((i + 1) % 3)];
            const Key ka{a.x, a.y, a.z};
            const Key kb{b.x, b.y, b.z};
            ++balance[{ka, kb}];
            --balance[{kb, ka}];
        }
    }
    for (const auto& [edge, count] : balance) {
        EXPECT_EQ(count, 0) << "open edge from (" << std::get<0>(edge.first) << ", " << std::get<1>(edge.first) << ", "
                            << std::get<2>(edge.first) << ")";
    }
}

const ShadowLight kPointAbove{true, Vec3(0, 5, 0), 0.001f, 20.0f};

TEST(ShadowVolumeTest, CubeUnderAPointLightGivesCapsAndFourSilhouetteEdges) {
    const Built built = Build(Cube(), kPointAbove);
    EXPECT_EQ(built.counts.correctionVertices, 0u);
    // Ten faces turned away: two caps each; the four side faces meeting the top: one quad each.
    EXPECT_EQ(built.counts.volumeVertices, (10u * 2u + 4u * 2u) * 3u);
    EXPECT_EQ(built.counts.badFaces, 0u);
    ExpectClosed(built.volume);
    for (const Vec4& v : built.volume) {
        EXPECT_EQ(v.w, 1.0f);
        EXPECT_LE(v.y, 1.0f);
    }
}

TEST(ShadowVolumeTest, PartsChooseCapsAndSides) {
    struct Case {
        std::uint32_t parts;
        std::uint32_t triangles;
    };
    for (const Case c : {Case{ts::dpy::SVP_NEAR_CAP, 10}, Case{ts::dpy::SVP_FAR_CAP, 10}, Case{ts::dpy::SVP_SIDES, 8},
                         Case{ts::dpy::SVP_SIDES | ts::dpy::SVP_FAR_CAP, 18}, Case{0, 0}}) {
        EXPECT_EQ(Build(Cube(), kPointAbove, c.parts).counts.volumeVertices, c.triangles * 3) << "parts " << c.parts;
    }
}

TEST(ShadowVolumeTest, DirectionalLightExtrudesAlongItsDirection) {
    const ShadowLight down{false, Vec3(0, -1, 0), 0.0f, 10.0f};
    const Built built = Build(Cube(), down);
    // The sides are edge-on (not lit): five faces lit, the bottom and sides away.
    EXPECT_EQ(built.counts.volumeVertices, (10u * 2u + 4u * 2u) * 3u);
    ExpectClosed(built.volume);
    float lowest = 0.0f;
    for (const Vec4& v : built.volume) {
        lowest = std::min(lowest, v.y);
    }
    EXPECT_FLOAT_EQ(lowest, -11.0f);
}

TEST(ShadowVolumeTest, SmoothSphereCorrectsItsPartlyLitFaces) {
    const ShadowMesh sphere = Sphere(8, 12);
    const Built built = Build(sphere, kPointAbove);
    ASSERT_GT(built.counts.correctionVertices, 0u);
    EXPECT_EQ(built.counts.correctionVertices % 3, 0u);
    for (std::size_t t = 0; t < built.correction.size(); t += 3) {
        int lit = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& v = built.correction[t + k];
            lit += v.normal.dot(kPointAbove.vector - v.position) >= 0.0f ? 1 : 0;
        }
        EXPECT_TRUE(lit == 1 || lit == 2) << "correction face " << t / 3;
    }
    EXPECT_GT(built.counts.volumeVertices, 0u);
    ExpectClosed(built.volume);
}

TEST(ShadowVolumeTest, FacesTowardTheLightGiveNoVolume) {
    ShadowMesh roof;
    roof.AddQuad({Vec3(-1, 0, -1), Vec3(-1, 0, 1), Vec3(1, 0, 1), Vec3(1, 0, -1)}, Vec3(0, 1, 0));
    roof.Link();
    const Built built = Build(roof, kPointAbove);
    EXPECT_EQ(built.counts.volumeVertices, 0u);
    EXPECT_EQ(built.counts.correctionVertices, 0u);
}

TEST(ShadowVolumeTest, OpenAndCorruptNeighboursCloseTheVolume) {
    ShadowMesh floor;
    floor.AddQuad({Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(1, 0, 1), Vec3(-1, 0, 1)}, Vec3(0, -1, 0));
    floor.Link();
    ASSERT_EQ(floor.faces[0].adjacent[0], -1);
    const Built open = Build(floor, kPointAbove);
    // Two caps per face and the four open edges as sides.
    EXPECT_EQ(open.counts.volumeVertices, (2u * 2u + 4u * 2u) * 3u);
    ExpectClosed(open.volume);

    for (MeshShadowFace& face : floor.faces) {
        for (std::int16_t& adjacent : face.adjacent) {
            adjacent = adjacent < 0 ? std::int16_t(999) : adjacent;
        }
    }
    floor.faces[1].adjacent[2] = -7;
    const Built corrupt = Build(floor, kPointAbove);
    EXPECT_EQ(corrupt.counts.volumeVertices, open.counts.volumeVertices);
    ExpectClosed(corrupt.volume);
}

TEST(ShadowVolumeTest, FaceWithAVertexPastTheCountIsLeftOut) {
    ShadowMesh cube = Cube();
    cube.faces[0].vertices[1] = 500;
    const Built built = Build(cube, kPointAbove);
    EXPECT_EQ(built.counts.badFaces, 1u);
    EXPECT_EQ(built.counts.correctionVertices, 0u);
}

TEST(ShadowVolumeTest, PointLightOnAVertexGivesFinitePositions) {
    const ShadowLight onCorner{true, Vec3(1, -1, 1), 0.001f, 20.0f};
    const Built built = Build(Cube(), onCorner);
    ASSERT_GT(built.counts.volumeVertices, 0u);
    for (const Vec4& v : built.volume) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
}

} // namespace

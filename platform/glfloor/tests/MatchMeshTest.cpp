// The match floor's meshes from their sources: the colours baked into the vertices, and the
// volumes' edge quads.

#include "MatchMesh.h"

#include "rscpack/SourceText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

rscpack::MeshSource Parse(const std::string& text) {
    rscpack::MeshSource source;
    std::string error;
    EXPECT_TRUE(rscpack::ParseMeshSource(rscpack::SplitSourceText(text), &source, &error)) << error;
    return source;
}

int OnRoot(const rscpack::MeshVertex&) {
    return 0;
}

const char kBox[] = "lit\nshadow\nsubmesh\ncolors 0x000000 0x204080 0x6080A0 0x000000\nstate 0x07 0 0.5 0\nbox 1 2 3\n";

TEST(MatchMeshTest, BakesTheMaterialColoursIntoTheVertices) {
    MatchMeshData data;
    std::string error;
    ASSERT_TRUE(BuildDrawMesh(Parse(kBox), Mat4(), OnRoot, &data, &error)) << error;
    ASSERT_EQ(data.vertices.size(), 24u);
    EXPECT_EQ(data.indices.size(), 36u);
    // Red in the material's low byte; alpha from the (white) vertex colour.
    const MatchVertex& v = data.vertices[0];
    EXPECT_EQ(std::vector<int>(v.ambient, v.ambient + 4), (std::vector<int>{0x80, 0x40, 0x20, 0xFF}));
    EXPECT_EQ(std::vector<int>(v.diffuse, v.diffuse + 4), (std::vector<int>{0xA0, 0x80, 0x60, 0xFF}));
}

TEST(MatchMeshTest, RefusesWhatItDoesNotDrawAsTheEngine) {
    const char* const sources[] = {
        "submesh\nv 0 0 0 c 0xFFFFFFFF\nv 1 0 0\nv 0 1 0\ntri 0 1 2\n",                            // no normals
        "lit\nsubmesh\nbitmap textures\\crate.png\nbox 1 1 1\n",                                   // textured
        "lit\nsubmesh\nstate 0x07 0x1A000 1 0\nbox 1 1 1\n",                                       // blended
        "lit\nsubmesh\nv 0 0 0 n 0 0 1 b nobody 1\nv 1 0 0 n 0 0 1\nv 0 1 0 n 0 0 1\ntri 0 1 2\n", // unknown bone
    };
    const MatchBoneOf known = [](const rscpack::MeshVertex& v) { return v.bones.empty() ? 0 : -1; };
    for (const char* const source : sources) {
        MatchMeshData data;
        std::string error;
        EXPECT_FALSE(BuildDrawMesh(Parse(source), Mat4(), known, &data, &error)) << source;
        EXPECT_FALSE(error.empty());
    }
}

// A closed box: a quad along each of its 12 edges between faces of different planes, none across
// a face's diagonal, and every vertex stretched as far as the engine's volume.
TEST(MatchMeshTest, ClosesABoxVolumeAlongItsHardEdges) {
    MatchMeshData data;
    std::string error;
    ASSERT_TRUE(BuildVolumeMesh(Parse(kBox), Mat4(), OnRoot, &data, &error)) << error;
    ASSERT_EQ(data.vertices.size(), 36u);
    EXPECT_EQ(data.indices.size(), 36u + 12u * 6u);
    for (const MatchVertex& v : data.vertices) {
        EXPECT_FLOAT_EQ(v.reach, 50.0f * 1.5f);
    }
    // Each quad joins two faces whose normals differ.
    for (std::size_t i = 36; i < data.indices.size(); i += 6) {
        const float* const a = data.vertices[data.indices[i]].normal;
        const float* const b = data.vertices[data.indices[i + 2]].normal;
        EXPECT_LT(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], 0.5f);
    }
}

// An open triangle: each edge's quad reaches a copy of it that never moves.
TEST(MatchMeshTest, PinsTheFarSideOfOpenEdges) {
    MatchMeshData data;
    std::string error;
    ASSERT_TRUE(BuildVolumeMesh(Parse("lit\nshadow\nsubmesh\nv 0 0 0 n 0 0 1\nv 1 0 0 n 0 0 1\nv 0 1 0 n 0 0 1\n"
                                      "tri 0 1 2\n"),
                                Mat4(), OnRoot, &data, &error))
        << error;
    ASSERT_EQ(data.vertices.size(), 3u + 3u * 2u);
    EXPECT_EQ(data.indices.size(), 3u + 3u * 6u);
    for (std::size_t i = 3; i < data.vertices.size(); ++i) {
        EXPECT_FLOAT_EQ(data.vertices[i].reach, 0.001f);
    }
}

} // namespace

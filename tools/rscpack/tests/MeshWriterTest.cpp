// The mesh writer's welding, skin groups, shadow adjacency and source errors; every image it
// makes passes the engine's own image check.

#include "rscpack/Manifest.h"
#include "rscpack/MeshSource.h"

#include "resources/TsMeshImage.h"
#include "resources/TsRscImage.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

using ts::rsc::MeshHeader;

// Copies the bytes out, since an offset into a byte vector need not be aligned for T. Nothing is
// checked here: offset + sizeof(T) must lie within the image.
template <typename T> T At(const std::vector<std::uint8_t>& image, const std::size_t offset) {
    T value;
    std::memcpy(&value, image.data() + offset, sizeof(T));
    return value;
}

// Takes mesh source text through both stages, the parser and then the image writer. The
// expectations record a failure without stopping, so a caller goes on with whatever image was
// left.
std::vector<std::uint8_t> Write(const std::string& source) {
    rscpack::MeshSource mesh;
    std::vector<std::uint8_t> image;
    std::string error;
    EXPECT_TRUE(rscpack::ParseMeshSource(rscpack::SplitSourceText(source), &mesh, &error)) << error;
    EXPECT_TRUE(rscpack::WriteMeshImage(mesh, &image, &error)) << error;
    EXPECT_TRUE(ts::rsc::CheckImageHeader(image.data(), std::uint32_t(image.size()), ts::rsc::kMeshFormat));
    EXPECT_TRUE(ts::rsc::CheckMeshImage(image.data(), std::uint32_t(image.size())));
    return image;
}

// Goes from the header to the shadow record and from there to its face array; shdProcess and faces
// are both byte offsets from the start of the image. Both users of this helper give a shadow line
// in their source.
std::vector<ts::rsc::MeshShadowFace> FacesOf(const std::vector<std::uint8_t>& image) {
    const auto header = At<MeshHeader>(image, 0);
    const auto shadow = At<ts::rsc::MeshShadow>(image, header.shdProcess);
    std::vector<ts::rsc::MeshShadowFace> faces(shadow.faceCpt);
    std::memcpy(faces.data(), image.data() + shadow.faces, faces.size() * sizeof(ts::rsc::MeshShadowFace));
    return faces;
}

// Exact comparison is enough, because corners that meet hold the same coordinates rather than
// separately computed ones.
bool Same(const ts::math::Vec3& a, const ts::math::Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

// A hard edge keeps one shadow vertex per face normal, so that each face of the box is lit or not
// as a whole; the faces still meet across every edge, found by position.
TEST(MeshWriterTest, AClosedBoxKeepsACornerPerFaceAndHasNoOpenEdge) {
    const std::vector<std::uint8_t> image = Write("shadow\nlit\nbox 2 2 2\n");
    const auto header = At<MeshHeader>(image, 0);
    // loc.bsize is in bytes, 12 for the three floats of a position: 6 faces of 4 corners make 24
    // vertices. locCpt counts the 8 positions left after welding, and nrmCpt the one normal of
    // each of the 6 faces.
    EXPECT_EQ(header.loc.bsize / 12, 24u);
    EXPECT_EQ(header.locCpt, 8u);
    EXPECT_EQ(header.nrmCpt, 6u);
    EXPECT_EQ(header.flags, std::uint32_t(ts::rsc::MESH_LIT | ts::rsc::MESH_SHADOWING));
    // A box has no bones, so there is no deform record and its offset stays 0.
    EXPECT_EQ(header.locProcess, 0u);
    const auto shadow = At<ts::rsc::MeshShadow>(image, header.shdProcess);
    ASSERT_EQ(shadow.vtxCpt, 24u);
    std::vector<ts::rsc::MeshShadowVertex> vertices(shadow.vtxCpt);
    std::memcpy(vertices.data(), image.data() + shadow.vertices, vertices.size() * sizeof(vertices[0]));
    const std::vector<ts::rsc::MeshShadowFace> faces = FacesOf(image);
    ASSERT_EQ(faces.size(), 12u);
    // The modulo lets callers ask for the corner after the last one: edge 2 runs from corner 2 to
    // corner 3 % 3 = 0.
    const auto at = [&](const ts::rsc::MeshShadowFace& face, const std::uint32_t i) {
        return vertices[face.vertices[i % 3]].position;
    };
    // Faces run clockwise seen from outside, so the cross product below takes corner 2 before
    // corner 1 to point outward.
    for (std::size_t f = 0; f < faces.size(); ++f) {
        // Every corner of a face carries the face's outward normal.
        const ts::math::Vec3 normal = (at(faces[f], 2) - at(faces[f], 0)).cross(at(faces[f], 1) - at(faces[f], 0));
        for (std::uint32_t i = 0; i < 3; ++i) {
            const ts::math::Vec3& n = vertices[faces[f].vertices[i]].normal;
            // A zero cross product shows only that the two vectors are parallel; the positive dot
            // product after it rules out the opposite direction. Exact zero can be asked for
            // because the box's normals lie along the axes.
            EXPECT_EQ(n.cross(normal).dot(n.cross(normal)), 0.0f) << "face " << f << " corner " << i;
            EXPECT_GT(n.dot(normal), 0.0f) << "face " << f << " corner " << i;
        }
        for (std::uint32_t i = 0; i < 3; ++i) {
            // A negative entry marks an open edge, which a closed box must not have. The assertion
            // also keeps it from being used as an index below.
            const std::int16_t across = faces[f].adjacent[i];
            ASSERT_GE(across, 0) << "face " << f << " edge " << i;
            // The neighbour runs the same edge the other way, and points back.
            const ts::rsc::MeshShadowFace& other = faces[std::size_t(across)];
            bool back = false;
            for (std::uint32_t k = 0; k < 3; ++k) {
                back = back || (Same(at(other, k), at(faces[f], i + 1)) && Same(at(other, k + 1), at(faces[f], i)) &&
                                other.adjacent[k] == std::int16_t(f));
            }
            EXPECT_TRUE(back) << "face " << f << " edge " << i;
        }
    }
}

// Looks at the parsed mesh, before any image is written, so a winding fault here belongs to the
// parser's box and not to the writer.
TEST(MeshWriterTest, ABoxFacesOutwardClockwiseSeenFromOutsideInARightHandedWorld) {
    // The display culls counter-clockwise triangles and the scene's camera is right-handed: a
    // face wound the other way shows the box's inside, turned away from its light.
    rscpack::MeshSource mesh;
    std::string error;
    ASSERT_TRUE(rscpack::ParseMeshSource(rscpack::SplitSourceText("box 2 4 6\n"), &mesh, &error)) << error;
    ASSERT_EQ(mesh.subMeshes.size(), 1u);
    const std::vector<std::uint32_t>& triangles = mesh.subMeshes[0].strips[0];
    // 6 faces of 2 triangles with 3 indices each: strips[0] holds separate triangles here, which
    // is why the loop steps by 3.
    ASSERT_EQ(triangles.size(), 36u);
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        const rscpack::MeshVertex& a = mesh.vertices[triangles[t]];
        const rscpack::MeshVertex& b = mesh.vertices[triangles[t + 1]];
        const rscpack::MeshVertex& c = mesh.vertices[triangles[t + 2]];
        // The box surrounds the origin, so a corner's position has a positive part along its
        // face's normal exactly when that normal points outward.
        EXPECT_GT(a.normal.dot(a.position), 0.0f) << "triangle " << t / 3;
        // Seen from outside, with the normal towards the eye, clockwise turns against it.
        EXPECT_LT((b.position - a.position).cross(c.position - a.position).dot(a.normal), 0.0f) << "triangle " << t / 3;
    }
}

// Edge i runs from corner i to corner i + 1. The outer edges 0-1 and 1-2 of the first face, and
// 2-3 and 3-0 of the second, have no face across and hold -1; the diagonal is the one edge with a
// neighbour.
TEST(MeshWriterTest, AnOpenQuadHasOpenEdgesAndOneSharedEdge) {
    const std::vector<ts::rsc::MeshShadowFace> faces =
        FacesOf(Write("shadow\nv 0 0 0\nv 0 1 0\nv 1 1 0\nv 1 0 0\ntri 0 1 2\ntri 0 2 3\n"));
    ASSERT_EQ(faces.size(), 2u);
    // Edge 2 of the first face (2, 0) is edge 0 of the second (0, 2).
    EXPECT_EQ(faces[0].adjacent[0], -1);
    EXPECT_EQ(faces[0].adjacent[1], -1);
    EXPECT_EQ(faces[0].adjacent[2], 1);
    EXPECT_EQ(faces[1].adjacent[0], 0);
    EXPECT_EQ(faces[1].adjacent[1], -1);
    EXPECT_EQ(faces[1].adjacent[2], -1);
}

TEST(MeshWriterTest, SkinEntriesAreGroupedByBoneCountWithTheirBonesInTheMap) {
    // The vertices carry 2, 0, 1, 3 and 3 bones, deliberately out of order, so the groups checked
    // below can come only from sorting by bone count. The last two lines are identical and weld
    // into one location.
    const std::vector<std::uint8_t> image = Write(R"(
v 0 0 0 n 0 0 1 b a 0.5 b b 0.5
v 1 0 0 n 0 0 1
v 0 1 0 n 0 0 1 b c 1
v 1 1 0 n 0 0 1 b a 0.25 b b 0.25 b c 0.5
v 1 1 0 n 0 0 1 b a 0.25 b b 0.25 b c 0.5
tri 0 1 2
tri 2 1 3
tri 3 1 4
)");
    const auto header = At<MeshHeader>(image, 0);
    EXPECT_EQ(header.flags, std::uint32_t(ts::rsc::MESH_SKINNABLE | ts::rsc::MESH_NRM_SKINNED));
    EXPECT_EQ(header.locCpt, 4u);
    const auto deform = At<ts::rsc::MeshDeform>(image, header.locProcess);
    // counts[n] is the number of locations moved by n bones; welding leaves one for each n from 0
    // to 3.
    EXPECT_EQ(deform.counts[0], 1u);
    EXPECT_EQ(deform.counts[1], 1u);
    EXPECT_EQ(deform.counts[2], 1u);
    EXPECT_EQ(deform.counts[3], 1u);
    EXPECT_EQ(deform.counts[4], 0u);
    // Unskinned location 1, then c on 2, then a b on 0, then a b c on 3.
    EXPECT_EQ(At<ts::rsc::MeshBlend0>(image, deform.blend).vertex, 1u);
    // The groups lie one behind the other, each with an entry size of its own: the unskinned and
    // one-bone entries take 4 bytes each and the two-bone entry 16, which gives the offsets 0, 4,
    // 8 and 24.
    EXPECT_EQ(At<ts::rsc::MeshBlend1>(image, deform.blend + 4).vertex, 2u);
    const auto two = At<ts::rsc::MeshBlend2>(image, deform.blend + 8);
    EXPECT_EQ(two.vertex, 0u);
    EXPECT_EQ(two.weights[1], 0.5f);
    const auto three = At<ts::rsc::MeshBlend3>(image, deform.blend + 24);
    EXPECT_EQ(three.vertex, 3u);
    EXPECT_EQ(three.weights[2], 0.5f);
    // The map lists bones in the order of the blend entries, not once per bone: c for location 2,
    // a b for 0 and a b c for 3. The unskinned entry adds none, so there are 1 + 2 + 3 = 6 UIDs of
    // 4 bytes.
    const char* const bones[] = {"c", "a", "b", "a", "b", "c"};
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(At<std::uint32_t>(image, deform.map + 4 * i), ts::UIDFromName(bones[i])) << i;
    }
    // The remap has one 16-bit location per vertex, so byte 8 belongs to vertex 4 and byte 6 to
    // vertex 3. Both lead to location 3, the welded one.
    const auto locRemap = At<std::uint16_t>(image, header.locRemap.offset + 8);
    EXPECT_EQ(locRemap, 3u);
    EXPECT_EQ(At<std::uint16_t>(image, header.locRemap.offset + 6), 3u);
}

TEST(MeshWriterTest, BadSourcesAreRefusedWithTheirLine) {
    struct Case {
        const char* source;
        const char* reason;
    };
    // Vertices are numbered from 0, so with a single v line the index 1 is already out of range. A
    // lone lit line is well formed; what fails is the vertex count of the whole mesh, so its
    // reason names no line.
    const Case cases[] = {
        {"v 0 0 0\ntri 0 0 1\n", "vertex 1 of 1"},
        {"v 0 0 0 b a 0.2 b b 0.2 b c 0.2 b d 0.2 b e 0.2\ntri 0 0 0\n", "more than 4 bones"},
        {"v 0 0\n", "line 1"},
        {"v 0 0 0 q 1\n", "line 1"},
        {"v 0 0 0\nspin 3\n", "line 2"},
        {"lit\n", "1 to 65535 vertices"},
        {"v 0 0 0\ntri 0 0\n", "line 2"},
        {"v 0 0 0\ncolors 1 2 3\n", "line 2"},
    };
    for (const Case& c : cases) {
        rscpack::MeshSource mesh;
        std::vector<std::uint8_t> image;
        std::string error;
        // The && keeps the writer from seeing a half-read mesh, and error holds the reason of
        // whichever stage refused the source.
        const bool made = rscpack::ParseMeshSource(rscpack::SplitSourceText(c.source), &mesh, &error) &&
                          rscpack::WriteMeshImage(mesh, &image, &error);
        EXPECT_FALSE(made) << c.source;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.source << ": " << error;
    }
}

TEST(MeshWriterTest, TheManifestKindDependsOnTheSubMeshBitmaps) {
    tstest::TempFolder folder;
    // Both submeshes name the same bitmap, yet it is expected once among the dependencies. The
    // second has no geometry and is still accepted.
    std::ofstream(folder.Path("crate.txt"))
        << "submesh\nbitmap tex/wood.png\nbox 1 1 1\nsubmesh\nbitmap tex/wood.png\n";
    std::ofstream(folder.Path("list.manifest")) << "mesh meshes/crate.msh crate.txt\n";
    std::vector<rscpack::Resource> resources;
    std::string error;
    ASSERT_TRUE(rscpack::ReadManifest(folder.Path("list.manifest"), &resources, &error)) << error;
    ASSERT_EQ(resources.size(), 1u);
    // Forward slashes of the manifest's archive name and of the bitmap path both come out as
    // backslashes.
    EXPECT_EQ(resources[0].name, "meshes\\crate.msh");
    EXPECT_EQ(resources[0].classUID, ts::rsc::kMeshFormat.classUID);
    EXPECT_EQ(resources[0].dependencies, std::vector<std::string>{"tex\\wood.png"});
}

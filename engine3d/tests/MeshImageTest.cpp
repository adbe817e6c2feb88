// Mesh images from the packer's writer: the format checks, the records and buffers an instance
// makes of them, and the strips drawn as the triangles they came from.

#include "MeshFixture.h"

#include "resources/TsMeshDraw.h"
#include "resources/TsMeshImage.h"
#include "resources/TsRscFactory.h"
#include "testing/ReportCapture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

using ts::math::Vec3;
using ts::rsc::MeshHeader;
using Triangle = std::array<std::uint32_t, 3>;

using MeshImageTest = MeshFixture;

// Two submeshes: a quad in two strips, and one triangle.
constexpr const char* kTwoSubMeshes = R"(
lit
v 0 0 0 n 0 0 -1 t 0 1
v 0 1 0 n 0 0 -1 t 0 0
v 1 1 0 n 0 0 -1 t 1 0
v 1 0 0 n 0 0 -1 t 1 1
v 2 0 0 n 0 0 -1 t 0 1
v 2 1 0 n 0 0 -1 t 0 0
submesh
code 11
bitmap pictures/stone.png
colors 0x0000FF 0x00FF00 0xFF0000 0x808080
state 0x2000 0x24000 0.5 0.25
tri 0 1 2
strip
tri 0 2 3
submesh
tri 3 2 5
tri 3 5 4
)";

// A skinned, shadowing box over two bones.
constexpr const char* kSkinnedBox = R"(
shadow
v -1 -1 -1 n 0 0 -1 b root 1
v -1 1 -1 n 0 0 -1 b root 0.5 b tip 0.5
v 1 1 -1 n 0 0 -1 b tip 1
v 1 -1 -1 n 0 0 -1
v 0 0 1 n 0 0 1 b tip 0.5 b root 0.25 b end 0.25
tri 0 1 2
tri 0 2 3
tri 0 4 1
tri 1 4 2
tri 2 4 3
tri 3 4 0
)";

// The triangles a group's strips draw, degenerate ones left out, each in its drawing order.
std::vector<Triangle> DrawnTriangles(const TsMeshDraw& draw, const std::vector<std::uint16_t>& indices,
                                     const std::uint32_t group) {
    std::vector<Triangle> triangles;
    const ts::rsc::MeshStripGroup& strips = draw.GetStripGroups()[group];
    std::uint32_t s = strips.first;
    for (std::uint32_t n = 0; n < strips.count; ++n) {
        const ts::rsc::MeshStrip& strip = draw.GetStrips()[s];
        for (std::uint32_t i = 0; i + 2 < strip.indexCount; ++i) {
            Triangle t;
            for (std::uint32_t k = 0; k < 3; ++k) {
                t[k] = indices[strip.firstIndex + i + k] + strip.baseVertex;
                EXPECT_LT(indices[strip.firstIndex + i + k], strip.vertexCount);
            }
            if (i % 2 == 1) {
                std::swap(t[0], t[1]);
            }
            if (t[0] != t[1] && t[1] != t[2] && t[2] != t[0]) {
                triangles.push_back(t);
            }
        }
        s = strip.next;
    }
    return triangles;
}

} // namespace

TEST_F(MeshImageTest, FormatCheckBoundsTheHeader) {
    std::vector<std::uint8_t> header(sizeof(MeshHeader), 0);
    PutAt(header, 0, ts::rsc::kMeshFormat.tag);
    PutAt(header, 4, ts::rsc::kMeshFormat.variant);
    std::vector<std::uint8_t> shortImage(header.begin(), header.end() - 1);
    std::vector<std::uint8_t> otherVariant = header;
    PutAt(otherVariant, 4, ts::rsc::kVariantNeutral);
    std::vector<std::uint8_t> otherTag = header;
    PutAt(otherTag, 0, ts::rsc::kBitmapFormat.tag);
    const RscFactory* const factory = RscManager::FindFactory(TsMesh::kClassUID);
    ASSERT_NE(factory, nullptr);
    EXPECT_FALSE(factory->CheckFormat(shortImage.data(), 239));
    EXPECT_FALSE(factory->CheckFormat(otherVariant.data(), 240));
    EXPECT_FALSE(factory->CheckFormat(otherTag.data(), 240));
    EXPECT_TRUE(factory->CheckFormat(header.data(), 240));
    EXPECT_TRUE(Prefetch(TsMesh::kClassUID, 0x70, header));
}

TEST_F(MeshImageTest, CorruptCountsIndicesAndOffsetsAreRefused) {
    const std::vector<std::uint8_t> good = MeshImage(kSkinnedBox);
    const MeshHeader header = GetAt<MeshHeader>(good, 0);
    const auto locProcess = GetAt<ts::rsc::MeshDeform>(good, header.locProcess);
    const auto shadow = GetAt<ts::rsc::MeshShadow>(good, header.shdProcess);
    const std::uint32_t size = static_cast<std::uint32_t>(good.size());
    const std::size_t strip0 = header.stripA;
    const ImageDamage damages[] = {
        {"submeshes past the end", offsetof(MeshHeader, subMeshCpt), 0x10000, 4},
        {"strips past the end", offsetof(MeshHeader, stripA), size - 16, 4},
        {"a misaligned offset", offsetof(MeshHeader, subMeshA), header.subMeshA + 2, 4},
        {"an offset past the end", offsetof(MeshHeader, auxTable1), size + 4, 4},
        {"a strip past the indices", strip0 + offsetof(ts::rsc::MeshStrip, firstIndex), 1000, 4},
        {"a strip of two indices", strip0 + offsetof(ts::rsc::MeshStrip, indexCount), 2, 4},
        {"a strip past the vertices", strip0 + offsetof(ts::rsc::MeshStrip, baseVertex), 4, 4},
        {"indices beyond a strip's vertices", strip0 + offsetof(ts::rsc::MeshStrip, vertexCount), 2, 4},
        {"a group with more strips than exist", header.stripGroupA, 40, 2},
        {"a location stream past the end", offsetof(MeshHeader, loc) + 4, size, 4},
        {"a normal stream of another vertex count", offsetof(MeshHeader, nrm) + 4, 12, 4},
        {"more remap entries than vertices", offsetof(MeshHeader, locRemap) + 4, 12, 4},
        {"a remap beyond the locations", header.locRemap.offset, 40, 2},
        {"a normal remap beyond the normals", header.nrmRemap.offset + 2, 40, 2},
        {"fewer locations than the blend entries name", offsetof(MeshHeader, locCpt), 2, 4},
        {"blend entries past the end", header.locProcess + offsetof(ts::rsc::MeshDeform, counts) + 8, 0x4000, 2},
        {"a blend vertex beyond the locations", locProcess.blend + 4, 9, 2},
        {"bone references without a map", header.locProcess + offsetof(ts::rsc::MeshDeform, map), 0, 4},
        {"a misaligned deformation record", offsetof(MeshHeader, locProcess), header.locProcess + 2, 4},
        {"a shadow face beyond the vertices", shadow.faces + 2, 5, 2},
        {"a shadow neighbour beyond the faces", shadow.faces + 6, 6, 2},
        {"shadow vertices past the end", header.shdProcess, 0x4000, 2},
    };
    ASSERT_TRUE(Prefetch(TsMesh::kClassUID, 0x80, good));
    ExpectEachDamageRefused(TsMesh::kClassUID, 0x81, good, damages);
    std::vector<std::uint8_t> sourceless = MeshImage(std::string("morphable\n").append(kSkinnedBox));
    PutAt(sourceless, header.locProcess + offsetof(ts::rsc::MeshDeform, src), std::uint32_t(0));
    EXPECT_FALSE(Prefetch(TsMesh::kClassUID, 0x81, sourceless)) << "a morphable mesh without source locations";
    // The refusal says what is wrong.
    std::vector<std::uint8_t> image = good;
    PutAt(image, strip0 + offsetof(ts::rsc::MeshStrip, firstIndex), std::uint32_t(1000));
    tstest::ReportCapture capture;
    EXPECT_FALSE(ts::rsc::CheckMeshImage(image.data(), size));
    EXPECT_NE(capture.Output().find("TsMesh: bad image: a strip outside the indices"), std::string::npos)
        << capture.Output();
}

TEST_F(MeshImageTest, AStaticMeshKeepsItsRecordsAndStreams) {
    TsMesh* const mesh = LoadMesh("meshes/quads.msh", {MeshResource("meshes/quads.msh", kTwoSubMeshes)});
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->IsLit());
    EXPECT_FALSE(mesh->IsSkinnable() || mesh->IsMorphable() || mesh->IsShadowing() || mesh->IsCullInverted());
    ASSERT_EQ(mesh->GetNbSubMeshes(), 2u);
    EXPECT_EQ(mesh->GetSubMeshCode(0), 11u);
    EXPECT_EQ(mesh->GetSubMeshBitmapUID(0), ts::UIDFromName("pictures\\stone.png"));
    EXPECT_EQ(mesh->GetSubMeshBitmapUID(1), 0u);
    EXPECT_EQ(mesh->GetSubMeshBitmapUID(2), 0u);
    ExpectNear(mesh->GetBoundingSphere()->center, Vec3(1.0f, 0.5f, 0.0f));
    EXPECT_NEAR(mesh->GetBoundingSphere()->radius, std::sqrt(1.25f), 1e-5f);

    TsMeshDraw* const draw = mesh->GetDrawInterface();
    EXPECT_EQ(draw->GetMesh(), mesh);
    ts::rsc::MeshSubMesh subMesh{};
    ASSERT_TRUE(draw->GetSubMesh(&subMesh, 0));
    EXPECT_EQ(subMesh.colors[2], 0xFF0000u);
    EXPECT_EQ(subMesh.stateFlags, 0x2000u);
    EXPECT_EQ(subMesh.stateMode, 0x24000u);
    EXPECT_EQ(subMesh.blendFactor, 0.5f);
    EXPECT_EQ(subMesh.alphaRef, 0.25f);
    EXPECT_FALSE(draw->GetSubMesh(&subMesh, 2));

    const TsMeshDraw::HrdwData& hw = *draw->GetHrdwData();
    EXPECT_NE(hw.vbLoc, 0);
    EXPECT_NE(hw.vbNrm, 0);
    EXPECT_NE(hw.vbTex, 0);
    EXPECT_EQ(hw.vbCol, 0);
    EXPECT_EQ(hw.vbLocDB, 0);
    EXPECT_EQ(hw.vbNrmDB, 0);
    const std::vector<Vec3> locations = ReadVec3(hw.vbLoc, 6);
    ExpectNear(locations[2], Vec3(1.0f, 1.0f, 0.0f));
    ExpectNear(locations[5], Vec3(2.0f, 1.0f, 0.0f));

    std::uint32_t indexCount = 0;
    for (std::uint32_t s = 0; s < 3; ++s) {
        indexCount = std::max(indexCount, draw->GetStrips()[s].firstIndex + draw->GetStrips()[s].indexCount);
    }
    const std::vector<std::uint16_t> indices = ReadIndices(hw.ib, indexCount);
    EXPECT_EQ(draw->GetStripGroups()[0].count, 2u);
    EXPECT_EQ(draw->GetStripGroups()[1].count, 1u);
    EXPECT_EQ(DrawnTriangles(*draw, indices, 0), (std::vector<Triangle>{{0, 1, 2}, {0, 2, 3}}));
    EXPECT_EQ(DrawnTriangles(*draw, indices, 1), (std::vector<Triangle>{{3, 2, 5}, {3, 5, 4}}));
    mesh->Release();
}

TEST_F(MeshImageTest, ColouredAndLightmappedSubMeshesKeepTheirColoursAndMode) {
    constexpr const char* kLightmapped = R"(
v 0 0 0 t 0 0 c 0xFF102030
v 0 1 0 t 0 1 c 0x80405060
v 1 0 0 t 1 0 c 0xFFFFFFFF
state 0 0x1A000 1 0
tri 0 1 2
)";
    TsMesh* const mesh = LoadMesh("meshes/baked.msh", {MeshResource("meshes/baked.msh", kLightmapped)});
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->IsLit());
    const TsMeshDraw::HrdwData& hw = *mesh->GetDrawInterface()->GetHrdwData();
    EXPECT_EQ(hw.vbNrm, 0);
    ASSERT_NE(hw.vbCol, 0);
    const auto* const colours = static_cast<const std::uint32_t*>(Hrdw::LockVertexBuffer(hw.vbCol, 0, 0, 0));
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours[0], 0xFF102030u);
    EXPECT_EQ(colours[1], 0x80405060u);
    Hrdw::UnlockVertexBuffer(hw.vbCol);
    ts::rsc::MeshSubMesh subMesh{};
    ASSERT_TRUE(mesh->GetDrawInterface()->GetSubMesh(&subMesh, 0));
    EXPECT_EQ(subMesh.stateMode, 0x1A000u);
    mesh->Release();
}

TEST_F(MeshImageTest, SubMeshBitmapsAreHeldWhileLoaded) {
    TsMesh* const mesh = LoadMesh("meshes/quads.msh", {MeshResource("meshes/quads.msh", kTwoSubMeshes)});
    ASSERT_NE(mesh, nullptr);
    // The bitmap is not in the archive: its entry stays empty and the other has none.
    mesh->LoadSubMeshBitmaps();
    mesh->ReleaseSubMeshBitmaps();
    mesh->Release();

    std::vector<std::uint8_t> header(sizeof(MeshHeader), 0);
    PutAt(header, 0, ts::rsc::kMeshFormat.tag);
    PutAt(header, 4, ts::rsc::kMeshFormat.variant);
    ASSERT_TRUE(Prefetch(TsMesh::kClassUID, 0x90, header));
    TsMesh* const empty = TsMesh::Create(0x90);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetNbSubMeshes(), 0u);
    empty->LoadSubMeshBitmaps();
    EXPECT_EQ(empty->GetDrawInterface()->GetHrdwData()->vbLoc, 0);
    empty->Release();
}

// Skinning of locations, normals and shadow vertices against a skeleton's matrices, checked
// against values worked out by hand, and the double-buffered writes.

#include "MeshFixture.h"

#include "core/TsCore_Math.h"
#include "resources/TsMeshDraw.h"
#include "resources/TsSkeleton.h"
#include "rscpack/SkeletonWriter.h"
#include "src/Resources/Common/TsMesh_Base.h"
#include "testing/ReportCapture.h"

#include <cmath>
#include <cstring>

namespace {

using ts::math::Matrix;
using ts::math::Vec3;

using MeshSkinTest = MeshFixture;

// Vertex 0 follows both bones, 1 the root alone, 2 no bone.
constexpr const char* kTwoBones = R"(
shadow
v 1 0 0 n 1 0 0 b root 0.25 b tip 0.75
v 0 0 0 n 1 0 0 b root 1
v 0 1 0 n 0 0 1
tri 0 1 2
)";

// Vectors are rows multiplied from the left, so the translation sits in the fourth row, not the
// fourth column.
Matrix Translation(const float x, const float y, const float z) {
    Matrix m;
    ts::math::MatrixIdentity(&m);
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// A quarter turn about z (x goes to y), then a move along y.
Matrix QuarterTurnThenUp(const float up) {
    // Row 0 becomes (0, 1, 0) and row 1 becomes (-1, 0, 0), while the translation row stays. With
    // up = 2, the point (1, 0, 0) turns to (0, 1, 0) and ends at (0, 3, 0).
    Matrix m = Translation(0.0f, up, 0.0f);
    m.m[0][0] = 0.0f;
    m.m[0][1] = 1.0f;
    m.m[1][0] = -1.0f;
    m.m[1][1] = 0.0f;
    return m;
}

// The skeleton lists its bones in another order than the mesh names them.
const RscUID kBones[2] = {ts::UIDFromName("tip"), ts::UIDFromName("root")};

// MapSkeleton refuses matrices that are not on a 16-byte boundary, and a plain local array would
// not promise one.
struct alignas(16) BlendMatrices {
    Matrix m[2];
};

// Gives a read-only view of the internal base, for the requested mask and the address of the
// mesh's data.
const TsMeshBase& BaseOf(TsMesh* const mesh) {
    return *static_cast<const TsMeshBase*>(mesh);
}

} // namespace

TEST_F(MeshSkinTest, LocationsNormalsAndShadowVerticesFollowTheirWeightedBones) {
    TsMesh* const mesh = LoadMesh("bar.msh", {MeshResource("bar.msh", kTwoBones)});
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->IsSkinnable());
    ASSERT_TRUE(mesh->IsNrmSkinned());
    // The matrices go by the order of kBones: the first belongs to the tip, the second to the
    // root. Swapping them would go unnoticed by MapSkeleton but would change every weighted result
    // below.
    BlendMatrices blend{{QuarterTurnThenUp(2.0f), Translation(1.0f, 0.0f, 0.0f)}};
    ASSERT_TRUE(mesh->MapSkeleton(2, kBones, blend.m));
    TsMeshDraw* const draw = mesh->GetDrawInterface();
    // Copied by value, because the passes below swap the pointers inside the structure and the
    // checks need the first arrangement.
    const TsMeshDraw::HrdwData before = *draw->GetHrdwData();

    mesh->UpdateProcess();
    draw->UpdateBeforeDraw();
    const TsMeshDraw::HrdwData& after = *draw->GetHrdwData();
    // The deformed locations are written to the back buffer, which then becomes the shown one,
    // while the former front buffer becomes the next to be written.
    EXPECT_EQ(after.vbLoc, before.vbLocDB);
    EXPECT_EQ(after.vbLocDB, before.vbLoc);
    // 0.25 (2, 0, 0) + 0.75 (0, 3, 0); the root alone moves vertex 1 by (1, 0, 0).
    const std::vector<Vec3> locations = ReadVec3(after.vbLoc, 3);
    ExpectNear(locations[0], Vec3(0.5f, 2.25f, 0.0f), "two bones");
    ExpectNear(locations[1], Vec3(1.0f, 0.0f, 0.0f), "one bone");
    ExpectNear(locations[2], Vec3(0.0f, 1.0f, 0.0f), "no bone");
    // Normal skinning waits for the owner to enable it.
    EXPECT_EQ(after.vbNrm, before.vbNrm);
    ExpectNear(ReadVec3(after.vbNrm, 1)[0], Vec3(1.0f, 0.0f, 0.0f), "normal before enabling");

    mesh->EnableProcess(TsMesh::PROCESS_NRM_SKINNING);
    mesh->UpdateProcess();
    draw->UpdateBeforeDraw();
    // The second pass swaps the locations back to their first buffer. Normals were skinned for the
    // first time, so they have swapped once and now show the buffer that began as their back one.
    EXPECT_EQ(draw->GetHrdwData()->vbLoc, before.vbLoc);
    EXPECT_EQ(draw->GetHrdwData()->vbNrm, before.vbNrmDB);
    const std::vector<Vec3> normals = ReadVec3(draw->GetHrdwData()->vbNrm, 3);
    // 0.25 (1, 0, 0) + 0.75 (0, 1, 0). The length is about 0.79, so the blended normal is not
    // brought back to unit length.
    ExpectNear(normals[0], Vec3(0.25f, 0.75f, 0.0f), "weighted normal, no translation");
    ExpectNear(normals[1], Vec3(1.0f, 0.0f, 0.0f), "one-bone normal");
    ExpectNear(normals[2], Vec3(0.0f, 0.0f, 1.0f), "unskinned normal");

    // Shadow vertices follow their heaviest bone.
    std::uint32_t vtxCpt = 0;
    std::uint32_t faceCpt = 0;
    const ts::rsc::MeshShadowVertex* vertices = nullptr;
    const ts::rsc::MeshShadowFace* faces = nullptr;
    ASSERT_TRUE(draw->GetShadowing(&vtxCpt, &faceCpt, &vertices, &faces));
    ASSERT_EQ(vtxCpt, 3u);
    EXPECT_EQ(faceCpt, 1u);
    // The tip weighs 0.75 against the root's 0.25, so its matrix alone applies. The result is (0,
    // 3, 0), not the blended (0.5, 2.25, 0) of the drawn vertex.
    ExpectNear(vertices[0].position, Vec3(0.0f, 3.0f, 0.0f), "shadow vertex on the tip");
    ExpectNear(vertices[1].position, Vec3(1.0f, 0.0f, 0.0f), "shadow vertex on the root");
    ExpectNear(vertices[2].position, Vec3(0.0f, 1.0f, 0.0f), "shadow vertex without a bone");
    EXPECT_EQ(vertices[2].bone, ts::rsc::kMeshNoBone);

    // Without a request, nothing is written and nothing swaps.
    draw->UpdateBeforeDraw();
    // This is still the buffer shown after the second pass. A swap without a write would bring
    // back the older frame.
    EXPECT_EQ(draw->GetHrdwData()->vbLoc, before.vbLoc);
    mesh->Release();
}

TEST_F(MeshSkinTest, AFailedMappingRequestsNothing) {
    TsMesh* const mesh = LoadMesh("bar.msh", {MeshResource("bar.msh", kTwoBones)});
    ASSERT_NE(mesh, nullptr);
    BlendMatrices blend{{QuarterTurnThenUp(2.0f), Translation(1.0f, 0.0f, 0.0f)}};
    const RscUID rootOnly[1] = {ts::UIDFromName("root")};
    // The mesh also names the tip, and a bone list without it cannot be mapped.
    EXPECT_FALSE(mesh->MapSkeleton(1, rootOnly, blend.m));
    EXPECT_FALSE(mesh->MapSkeleton(2, nullptr, blend.m));
    EXPECT_FALSE(mesh->MapSkeleton(0, kBones, blend.m));
    {
        tstest::ReportCapture capture;
        // blend starts on a 16-byte boundary, so 4 bytes further is surely off it.
        const auto* const misaligned =
            reinterpret_cast<const Matrix*>(reinterpret_cast<const std::uint8_t*>(blend.m) + 4);
        EXPECT_FALSE(mesh->MapSkeleton(2, kBones, misaligned));
        ASSERT_EQ(capture.Boxes().size(), 1u);
        EXPECT_EQ(capture.Boxes()[0].text, "TsMesh::MapSkeleton() : inBlend16A must be 16bytes aligned !");
    }
    // None of the four refusals may leave a skinning request behind, or the next pass would work
    // with matrices that were turned down.
    EXPECT_EQ(BaseOf(mesh).requestedMask, 0u);
    const TsMeshDraw::HrdwData before = *mesh->GetDrawInterface()->GetHrdwData();
    mesh->UpdateProcess();
    mesh->GetDrawInterface()->UpdateBeforeDraw();
    EXPECT_EQ(mesh->GetDrawInterface()->GetHrdwData()->vbLoc, before.vbLoc);
    ExpectNear(ReadVec3(before.vbLoc, 1)[0], Vec3(1.0f, 0.0f, 0.0f), "undeformed");

    // A mapping that succeeds after the failed ones, and an unmapping that drops the work.
    ASSERT_TRUE(mesh->MapSkeleton(2, kBones, blend.m));
    mesh->UpdateProcess();
    // Unmapping falls between the two halves of a pass on purpose: the skinning is already
    // requested but not yet written, and the draw update must then neither write nor swap.
    mesh->UnmapSkeleton();
    mesh->GetDrawInterface()->UpdateBeforeDraw();
    EXPECT_EQ(mesh->GetDrawInterface()->GetHrdwData()->vbLoc, before.vbLoc);
    mesh->Release();
}

TEST_F(MeshSkinTest, InstancesOfASkinnedMeshOwnTheirImages) {
    TsMesh* const first = LoadMesh("bar.msh", {MeshResource("bar.msh", kTwoBones)});
    ASSERT_NE(first, nullptr);
    BlendMatrices blend{{QuarterTurnThenUp(2.0f), Translation(1.0f, 0.0f, 0.0f)}};
    ASSERT_TRUE(first->MapSkeleton(2, kBones, blend.m));
    TsMesh* const second = TsMesh::Create(ts::UIDFromName("bar.msh"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Skinning works on per-instance data, so two meshes made from one resource must not share it,
    // and mapping the first must not request work on the second.
    EXPECT_NE(BaseOf(second).data, BaseOf(first).data);
    EXPECT_EQ(BaseOf(second).requestedMask, 0u);
    second->Release();
    first->Release();
}

TEST_F(MeshSkinTest, ABarFollowsTheSkeletonItNames) {
    // The tip's joint stands at (0, 1, 0) above the root, and that is the point its turn goes
    // round. Unlike the tests above, the matrices come from a real skeleton instead of being
    // written by hand.
    std::vector<std::uint8_t> skeletonImage;
    std::string error;
    ASSERT_TRUE(rscpack::MakeSkeletonImageFromSource(
        rscpack::SplitSourceText("bone root - 0 0 0 0 0 0 1\nbone tip root 0 1 0 0 0 0 1\n"), &skeletonImage, &error))
        << error;
    TsMesh* const mesh =
        LoadMesh("bar.msh", {Typed("bar.skl", TsSkeleton::kClassUID, skeletonImage), MeshResource("bar.msh", R"(
v -0.1 0 0 b root 1
v 0.1 0 0 b root 1
v -0.1 1 0 b root 0.5 b tip 0.5
v 0.1 1 0 b root 0.5 b tip 0.5
v 0.1 2 0 b tip 1
tri 0 2 3
tri 0 3 1
tri 2 4 3
)")});
    ASSERT_NE(mesh, nullptr);
    TsSkeleton* const skeleton = TsSkeleton::Create(ts::UIDFromName("bar.skl"));
    ASSERT_NE(skeleton, nullptr);
    ts::sysvector<ts::math::TRS> pose(ts::mem::ALLOC_FLAGS_STL);
    TsSkeleton::Target target;
    // The pose starts at the skeleton's initial state and the target is set up before
    // ComputeTarget fills it, so just the tip's rotation differs from rest.
    skeleton->InitState(&pose);
    skeleton->InitTarget(&target);
    // The tip turns a quarter about z.
    pose[1].rotation = ts::math::Quat(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    ASSERT_TRUE(skeleton->ComputeTarget(&target, &pose));
    ASSERT_TRUE(mesh->MapSkeleton(skeleton->GetNbBones(), skeleton->GetBoneUIDs(), target.skinTR.begin()));
    mesh->UpdateProcess();
    mesh->GetDrawInterface()->UpdateBeforeDraw();
    const std::vector<Vec3> locations = ReadVec3(mesh->GetDrawInterface()->GetHrdwData()->vbLoc, 5);
    ExpectNear(locations[1], Vec3(0.1f, 0.0f, 0.0f), "on the root");
    // The root leaves (0.1, 1, 0) in place. The tip turns its offset (0.1, 0, 0) from the joint to
    // (0, 0.1, 0), giving (0, 1.1, 0). The average is (0.05, 1.05, 0).
    ExpectNear(locations[3], Vec3(0.05f, 1.05f, 0.0f), "half and half");
    // The offset (0.1, 1, 0) from the joint turns to (-1, 0.1, 0), and adding the joint gives (-1,
    // 1.1, 0).
    ExpectNear(locations[4], Vec3(-1.0f, 1.1f, 0.0f), "on the tip");
    mesh->Release();
    skeleton->Release();
    // These containers are freed by hand, after the mesh that was mapped to skinTR has been
    // released.
    pose.free();
    target.boneTR.free();
    target.skinTR.free();
}

// Morph slots and the morph cache: incremental weights, the return to the rest shape, target
// replacement and the idle release.

#include "MeshFixture.h"

#include "resources/TsMeshDraw.h"
#include "resources/TsMorphTarget.h"
#include "rscpack/MorphTargetWriter.h"
#include "src/Resources/Common/TsMesh_Base.h"
#include "testing/ReportCapture.h"

namespace {

using ts::math::Vec3;

// Four corners, four locations; the morph matrix doubles the deltas.
constexpr const char* kQuad = R"(
morphable
morphtr 2 0 0 0  0 2 0 0  0 0 2 0  5 5 5 1
v 0 0 0
v 0 1 0
v 1 1 0
v 1 0 0
tri 0 1 2
tri 0 2 3
)";

// Every test starts from the same quad at rest with two usable targets held by the fixture. The
// fixture's own references matter for the counts checked below: a target in no slot has a count of
// 1, and each slot holding it adds one.
class MeshMorphTest : public MeshFixture {
protected:
    void SetUp() override {
        MeshFixture::SetUp();
        // raise moves corner 2 and push moves corners 1 and 3, so no corner is shared and the
        // effect of each target can be read apart. wild names location 4, one past the quad's last
        // index 3: it loads as a resource and can fail only when a mesh is asked to take it.
        mMesh = LoadMesh("quad.msh",
                         {MeshResource("quad.msh", kQuad), Target("raise.mtg", "id 1\ndelta 2 0 0 0.5\n"),
                          Target("push.mtg", "id 2\ndelta 1 0.25 0 0\ndelta 3 0 0.125 0\n"),
                          Target("wild.mtg", "id 3\ndelta 4 1 1 1\n"), MeshResource("cube.msh", "box 1 1 1\n")});
        ASSERT_NE(mMesh, nullptr);
        mRaise = TsMorphTarget::Create(ts::UIDFromName("raise.mtg"));
        mPush = TsMorphTarget::Create(ts::UIDFromName("push.mtg"));
        ASSERT_NE(mRaise, nullptr);
        ASSERT_NE(mPush, nullptr);
        // Read before any slot exists, so this is the undeformed shape that later tests compare
        // against, in one case byte for byte.
        mRest = ReadVec3(Draw()->GetHrdwData()->vbLoc, 4);
    }
    void TearDown() override {
        // TearDown also runs when an assertion stopped SetUp half way, and then the mesh may still
        // be null.
        if (mMesh != nullptr) {
            mMesh->Release();
        }
        ts::SafeRelease(&mRaise);
        ts::SafeRelease(&mPush);
        MeshFixture::TearDown();
    }

    static rscpack::Resource Target(const std::string& name, const std::string& source) {
        std::vector<std::uint8_t> image;
        std::string error;
        EXPECT_TRUE(rscpack::MakeMorphTargetImageFromSource(rscpack::SplitSourceText(source), &image, &error));
        return Typed(name, TsMorphTarget::kClassUID, image);
    }

    TsMeshDraw* Draw() { return mMesh->GetDrawInterface(); }
    // Reaches the internal base class for state the public interface does not give: the morph
    // cache, its validity flag and the requested mask.
    TsMeshBase& Base() { return *static_cast<TsMeshBase*>(mMesh); }
    // One frame's work. UpdateProcess comes first, then UpdateBeforeDraw brings the result into
    // the buffer to draw.
    void Pass() {
        mMesh->UpdateProcess();
        Draw()->UpdateBeforeDraw();
    }
    // Looks up vbLoc at each call, since a pass can swap the buffers and a pointer kept from
    // before it would show the older shape.
    std::vector<Vec3> Shown() { return ReadVec3(Draw()->GetHrdwData()->vbLoc, 4); }

    TsMesh* mMesh = nullptr;
    TsMorphTarget* mRaise = nullptr;
    TsMorphTarget* mPush = nullptr;
    std::vector<Vec3> mRest;
};

} // namespace

TEST_F(MeshMorphTest, WeightsMoveTheShapeByTheirChangesAndZeroRestoresItExactly) {
    mMesh->SetNbMorphSlots(2);
    mMesh->SetMorphTarget(0, mRaise);
    mMesh->SetMorphTarget(1, mPush);
    EXPECT_EQ(mMesh->GetMorphTarget(1), mPush);
    // Corner 2 rests at (1, 1, 0). The delta 0.5 in z, doubled by the matrix and halved by the
    // weight, gives 2 * 0.5 * 0.5 = 0.5.
    mMesh->SetMorphWeight(0, 0.5f);
    Pass();
    // The upper 3x3 of the morph matrix doubles each delta; its translation is not used.
    ExpectNear(Shown()[2], Vec3(1.0f, 1.0f, 0.5f), "half raised");
    ExpectNear(Shown()[1], mRest[1], "untouched");
    // A copy, not a reference: the next pass changes the structure, and the old vbLoc is needed
    // for the comparison.
    const TsMeshDraw::HrdwData drawn = *Draw()->GetHrdwData();

    // The same weight again costs no delta: the cache keeps its value.
    Pass();
    ExpectNear(Base().morphCacheA[2], Vec3(1.0f, 1.0f, 0.5f), "applied once");
    // The pass still writes and swaps although no weight changed, so the shape now shown lies in
    // the other buffer.
    EXPECT_NE(Draw()->GetHrdwData()->vbLoc, drawn.vbLoc);

    mMesh->SetMorphWeight(1, 1.0f);
    Pass();
    // Corner 1 goes from x 0 to 2 * 0.25 = 0.5, and corner 3 from y 0 to 2 * 0.125 = 0.25.
    ExpectNear(Shown()[1], Vec3(0.5f, 1.0f, 0.0f), "pushed");
    ExpectNear(Shown()[3], Vec3(1.0f, 0.25f, 0.0f), "pushed");

    mMesh->SetMorphWeight(0, 0.0f);
    mMesh->SetMorphWeight(1, 0.0f);
    Pass();
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Bytes are compared because adding a delta and later taking it away can leave a rounding
        // residue that a tolerance would hide.
        EXPECT_EQ(std::memcmp(&Base().morphCacheA[i], &mRest[i], sizeof(Vec3)), 0) << "cache " << i;
        EXPECT_EQ(std::memcmp(&Shown()[i], &mRest[i], sizeof(Vec3)), 0) << "buffer " << i;
    }
}

TEST_F(MeshMorphTest, ReplacingAnAppliedTargetRebuildsTheCache) {
    mMesh->SetNbMorphSlots(1);
    mMesh->SetMorphTarget(0, mRaise);
    mMesh->SetMorphWeight(0, 1.0f);
    Pass();
    ExpectNear(Shown()[2], Vec3(1.0f, 1.0f, 1.0f), "raised");
    mMesh->SetMorphTarget(0, mPush);
    // The cache still contains raise at full weight, so replacing the target has to mark it
    // invalid at once, before the next pass.
    EXPECT_FALSE(Base().morphCacheValidity);
    mMesh->SetMorphWeight(0, 1.0f);
    Pass();
    // push does not touch corner 2, so anything left of raise would show here as a z above 0.
    ExpectNear(Shown()[2], mRest[2], "the old target is gone");
    ExpectNear(Shown()[1], Vec3(0.5f, 1.0f, 0.0f), "the new one is in");
}

TEST_F(MeshMorphTest, ATargetMovingALocationTheMeshLacksIsRefused) {
    TsMorphTarget* const wild = TsMorphTarget::Create(ts::UIDFromName("wild.mtg"));
    ASSERT_NE(wild, nullptr);
    mMesh->SetNbMorphSlots(1);
    {
        // The capture is kept to this block so that it takes in just the report of the refused
        // call.
        tstest::ReportCapture capture;
        mMesh->SetMorphTarget(0, wild);
        EXPECT_NE(capture.Output().find("moves location 4"), std::string::npos) << capture.Output();
    }
    EXPECT_EQ(mMesh->GetMorphTarget(0), nullptr);
    // The count is back to the test's own reference: a refused target must not stay held by the
    // mesh.
    EXPECT_EQ(wild->GetRefCount(), 1u);
    wild->Release();
}

TEST_F(MeshMorphTest, ShrinkingTheSlotsReleasesTheirTargetsButKeepsTheCount) {
    mMesh->SetNbMorphSlots(3);
    mMesh->SetMorphTarget(0, mRaise);
    mMesh->SetMorphTarget(1, mPush);
    // The same target in two slots is counted twice, which makes 3 with the fixture's reference.
    mMesh->SetMorphTarget(2, mRaise);
    EXPECT_EQ(mRaise->GetRefCount(), 3u);
    mMesh->SetNbMorphSlots(1);
    // Shrinking empties slots 1 and 2 but leaves the count at 3, so slot 1 can still be asked for
    // and answers null.
    EXPECT_EQ(mMesh->GetNbMorphSlots(), 3u);
    EXPECT_EQ(mMesh->GetMorphTarget(0), mRaise);
    EXPECT_EQ(mMesh->GetMorphTarget(1), nullptr);
    // Slot 2 gave its reference back: the fixture and slot 0 remain.
    EXPECT_EQ(mRaise->GetRefCount(), 2u);
    EXPECT_EQ(mPush->GetRefCount(), 1u);
    mMesh->SetNbMorphSlots(0);
    EXPECT_EQ(mRaise->GetRefCount(), 1u);
    // With all slots emptied there is nothing left to morph, so the request bit has to go too.
    EXPECT_EQ(Base().requestedMask & TsMesh::PROCESS_MORPHING, 0u);
}

TEST_F(MeshMorphTest, AnIdleCacheGoesAndTheRestShapeComesBack) {
    mMesh->SetNbMorphSlots(1);
    mMesh->SetMorphTarget(0, mRaise);
    mMesh->SetMorphWeight(0, 1.0f);
    Pass();
    ExpectNear(Shown()[2], Vec3(1.0f, 1.0f, 1.0f), "raised");
    // Draws without a morph request: the count passes the limit on the 122nd.
    for (std::uint32_t i = 0; i <= TsMeshBase::kMorphIdleLimit; ++i) {
        Draw()->UpdateBeforeDraw();
    }
    EXPECT_TRUE(Base().morphCacheValidity);
    // One draw more passes the limit. That same draw has to release the cache, drop the request
    // and put the rest shape back in the shown buffer.
    Draw()->UpdateBeforeDraw();
    EXPECT_FALSE(Base().morphCacheValidity);
    EXPECT_EQ(Base().morphCacheA.size(), 0u);
    EXPECT_EQ(Base().requestedMask & TsMesh::PROCESS_MORPHING, 0u);
    ExpectNear(Shown()[2], mRest[2], "rest shape");

    // Setting a target again asks for morphing anew.
    mMesh->SetMorphTarget(0, mPush);
    EXPECT_NE(Base().requestedMask & TsMesh::PROCESS_MORPHING, 0u);
}

// The cube's source has no morphable line. Asking for slots leaves the count at 0, and setting a
// target in a slot that does not exist leaves it null.
TEST_F(MeshMorphTest, AStaticMeshHasNoMorphSlots) {
    TsMesh* const cube = TsMesh::Create(ts::UIDFromName("cube.msh"));
    ASSERT_NE(cube, nullptr);
    cube->SetNbMorphSlots(2);
    EXPECT_EQ(cube->GetNbMorphSlots(), 0u);
    cube->SetMorphTarget(0, mRaise);
    EXPECT_EQ(cube->GetMorphTarget(0), nullptr);
    cube->Release();
}

/*
 * Checks skeletons from source text to skin matrices. Most tests have the writer build one
 * three-bone chain, in some cases change its bytes, and load it as a resource. InitState then
 * copies the rest pose into the caller's states and InitTarget sizes the matrix arrays; both come
 * before ComputeTarget, which fills in world and skin matrices. The fixture owns the skeleton
 * reference, the states and the target, and gives them back before the base teardown.
 */
#include "ImageRscTest.h"
#include "MathExpect.h"

#include "core/TsCore_Math.h"
#include "resources/TsSkeleton.h"
#include "resources/TsSkeletonImage.h"
#include "rscpack/SkeletonWriter.h"

#include <cstddef>

namespace {

using namespace mathtest;
using ts::math::TRS;
using ts::rsc::SkeletonHeader;

// A chain root -> spine -> head, turned and scaled so that the world matrices are not trivial.
constexpr const char* kChain = "# three bones\n"
                               "bone root - 1 0 0  0 0 0 1\n"
                               "bone spine root 0 2 0  0 0 0.70710678 0.70710678  2 2 2\r\n"
                               "bone head spine 0 1 0  0.70710678 0 0 0.70710678\n";

std::vector<std::uint8_t> ChainImage() {
    std::vector<std::uint8_t> image;
    std::string error;
    // A bone line holds a name, a parent or - for none, a translation, a quaternion in x, y, z, w
    // order and an optional scale. The text also has a # line and one CRLF ending, which the
    // reader must accept.
    EXPECT_TRUE(rscpack::MakeSkeletonImageFromSource(rscpack::SplitSourceText(kChain), &image, &error)) << error;
    return image;
}

class SkeletonTest : public ImageRscTest {
protected:
    // Returns void because gtest allows ASSERT only in such functions. A failed one leaves just
    // this helper, and the calling test goes on.
    void LoadChain(std::vector<std::uint8_t> image = ChainImage()) {
        OpenAndLoad({Typed("bodies/chain.skl", TsSkeleton::kClassUID, std::move(image))});
        mSkeleton = TsSkeleton::Create(ts::UIDFromName("bodies/chain.skl"));
        ASSERT_NE(mSkeleton, nullptr);
    }
    void TearDown() override {
        ts::SafeRelease(&mSkeleton);
        mStates.free();
        mTarget.boneTR.free();
        mTarget.skinTR.free();
        ImageRscTest::TearDown();
    }

    TsSkeleton* mSkeleton = nullptr;
    ts::sysvector<TRS> mStates{ts::mem::ALLOC_FLAGS_STL};
    TsSkeleton::Target mTarget;
};

} // namespace

TEST_F(SkeletonTest, AToolBuiltSkeletonNamesItsBonesInOrder) {
    LoadChain();
    ASSERT_EQ(mSkeleton->GetNbBones(), 3u);
    EXPECT_EQ(mSkeleton->GetBoneUIDs()[1], ts::UIDFromName("spine"));
    EXPECT_EQ(mSkeleton->GetBoneUID(2), ts::UIDFromName("head"));
    EXPECT_EQ(mSkeleton->GetBoneUID(3), 0u);
    EXPECT_EQ(mSkeleton->FindBone(ts::UIDFromName("head")), 2);
    EXPECT_EQ(mSkeleton->FindBone(ts::UIDFromName("tail")), -1);
    EXPECT_EQ(TsSkeleton::Create(ts::UIDFromName("bodies/chain.skl")), mSkeleton) << "one shared instance";
    EXPECT_EQ(mSkeleton->GetRefCount(), 2u);
    // Gives back the reference taken by the second Create; TearDown releases only the one in
    // mSkeleton.
    mSkeleton->Release();
}

TEST_F(SkeletonTest, InitStateCopiesTheRestPoseIntoTheFirstStates) {
    LoadChain();
    mSkeleton->InitState(&mStates);
    ASSERT_EQ(mStates.size(), 3u);
    EXPECT_TRUE(Near(mStates[1].translation, Vec3(0, 2, 0)));
    EXPECT_TRUE(Near(mStates[1].scale, Vec3(2, 2, 2)));
    EXPECT_EQ(mStates[1].parent, 0);
    EXPECT_EQ(mStates[2].parent, 1);

    TRS marker = {};
    marker.translation = {7, 7, 7};
    // Five states for three bones: InitState must not shrink the array or write past index 2, but
    // must replace the 9s put into state 0.
    mStates.resize(5, marker);
    mStates[0].translation = {9, 9, 9};
    mSkeleton->InitState(&mStates);
    ASSERT_EQ(mStates.size(), 5u);
    EXPECT_TRUE(Near(mStates[0].translation, Vec3(1, 0, 0)));
    EXPECT_TRUE(Near(mStates[4].translation, Vec3(7, 7, 7))) << "states past the bones are left";
    mSkeleton->InitState(nullptr);
}

TEST_F(SkeletonTest, TheRestPoseGivesIdentitySkinMatricesAndChainedWorldMatrices) {
    LoadChain();
    mSkeleton->InitState(&mStates);
    mSkeleton->InitTarget(&mTarget);
    ASSERT_EQ(mTarget.boneTR.size(), 3u);
    // Skin matrices combine the inverse bind matrix with the current world matrix, so they cancel
    // in the rest pose. For the head, local (0, 1, 0) is doubled to (0, 2, 0), turned to (-2, 0,
    // 0) and added to the spine's (1, 2, 0), giving (-1, 2, 0).
    ASSERT_TRUE(mSkeleton->ComputeTarget(&mTarget, &mStates));
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Near(mTarget.skinTR[i], Identity(), 1e-5f)) << "bone " << i;
    }
    // The head sits one unit up the spine's turned (90 degrees about z) and doubled frame.
    EXPECT_TRUE(Near(mTarget.boneTR[2].translation(), Vec3(1 - 2, 2, 0), 1e-5f));

    // The root is neither turned nor scaled, so the spine's world origin goes from (1, 2, 0) to
    // (1, 3, 0). The skin matrix must carry the old origin to the new one.
    mStates[1].translation = {0, 3, 0};
    ASSERT_TRUE(mSkeleton->ComputeTarget(&mTarget, &mStates));
    EXPECT_TRUE(Near(mTarget.skinTR[0], Identity(), 1e-5f));
    EXPECT_TRUE(Near(Transformed(Vec3(1, 2, 0), mTarget.skinTR[1]), Vec3(1, 3, 0), 1e-5f))
        << "the spine moved up by one";
}

TEST_F(SkeletonTest, ComputeTargetNeedsFullArrays) {
    LoadChain();
    mSkeleton->InitState(&mStates);
    mSkeleton->InitTarget(&mTarget);
    ts::sysvector<TRS> shortStates(ts::mem::ALLOC_FLAGS_STL);
    shortStates.assign(mStates.begin(), mStates.begin() + 2);
    // A marker: ComputeTarget sets the first bone's parent to -1 when it runs, so a 4 afterwards
    // shows that the sizes are checked before anything is written.
    shortStates[0].parent = 4;
    EXPECT_FALSE(mSkeleton->ComputeTarget(&mTarget, &shortStates));
    EXPECT_EQ(shortStates[0].parent, 4) << "nothing changed";
    shortStates.free();
    EXPECT_FALSE(mSkeleton->ComputeTarget(nullptr, &mStates));
    EXPECT_FALSE(mSkeleton->ComputeTarget(&mTarget, nullptr));
    // Never given to InitTarget, so its arrays are not sized for the three bones.
    TsSkeleton::Target shortTarget;
    EXPECT_FALSE(mSkeleton->ComputeTarget(&shortTarget, &mStates));
}

TEST_F(SkeletonTest, AFirstBoneWithAParentIsARoot) {
    std::vector<std::uint8_t> image = ChainImage();
    const auto restPose = GetAt<std::uint32_t>(image, offsetof(SkeletonHeader, restPoseOffset));
    // Bone 0 is exempt from the rule that a parent comes before its child. The image loads,
    // InitState copies the 2, and ComputeTarget treats the bone as a root and writes -1 into the
    // caller's states.
    PutAt<std::int32_t>(image, restPose + offsetof(TRS, parent), 2);
    LoadChain(image);
    mSkeleton->InitState(&mStates);
    mSkeleton->InitTarget(&mTarget);
    EXPECT_EQ(mStates[0].parent, 2);
    ASSERT_TRUE(mSkeleton->ComputeTarget(&mTarget, &mStates));
    EXPECT_EQ(mStates[0].parent, -1);
    EXPECT_TRUE(Near(mTarget.skinTR[2], Identity(), 1e-5f));
}

TEST_F(SkeletonTest, CorruptImagesAreRefused) {
    const std::vector<std::uint8_t> good = ChainImage();
    const auto restPose = GetAt<std::uint32_t>(good, offsetof(SkeletonHeader, restPoseOffset));
    const auto size = static_cast<std::uint32_t>(good.size());
    // Three bones need 12 bytes of UIDs, three matrices and 12 bytes of per-bone offsets, so
    // starting 8, 64 or 4 bytes before the end runs over. An offset equal to the size is already
    // outside. After bone 0, a parent must be -1 or a lower index than its child: parent 2 is
    // wrong for both bone 2 and bone 1, and 0xFFFFFFFE reads as -2.
    const ImageDamage damages[] = {
        {"no bones", offsetof(SkeletonHeader, boneCount), 0},
        {"more bones than the image holds", offsetof(SkeletonHeader, boneCount), 0x10000000},
        {"bone UIDs past the end", offsetof(SkeletonHeader, boneUIDsOffset), size - 8},
        {"rest pose off its 16-byte boundary", offsetof(SkeletonHeader, restPoseOffset), restPose + 4},
        {"inverse bind matrices past the end", offsetof(SkeletonHeader, invBindOffset), size - 64},
        {"unread table outside the image", offsetof(SkeletonHeader, tableOffsets[1]), size},
        {"per-bone table past the end", offsetof(SkeletonHeader, boneTableOffset), size - 4},
        {"a bone that is its own parent", restPose + 2 * sizeof(TRS) + offsetof(TRS, parent), 2},
        {"a parent after its child", restPose + sizeof(TRS) + offsetof(TRS, parent), 2},
        {"a parent index below -1", restPose + sizeof(TRS) + offsetof(TRS, parent), 0xFFFFFFFE},
        {"another tag", 0, 0x534B3035},
    };
    ExpectEachDamageRefused(TsSkeleton::kClassUID, 0x51, good, damages);
    std::vector<std::uint8_t> table = good;
    // The table itself now lies inside the image, so only a check of its separate entries can
    // refuse it.
    PutAt(table, offsetof(SkeletonHeader, boneTableOffset),
          GetAt<std::uint32_t>(good, offsetof(SkeletonHeader, boneUIDsOffset)));
    EXPECT_FALSE(Prefetch(TsSkeleton::kClassUID, 0x52, table)) << "per-bone entries read as UIDs, far outside";
    EXPECT_FALSE(Prefetch(TsSkeleton::kClassUID, 0x53, {good.begin(), good.begin() + 79})) << "too short";
    EXPECT_TRUE(Prefetch(TsSkeleton::kClassUID, 0x54, good));
}

TEST(SkeletonWriterTest, RefusesBadSources) {
    // In order: no bones, an unknown parent, a name used twice, a zero quaternion, a zero scale, a
    // word in place of a number, a rotation one number short, and an unknown keyword.
    const char* const sources[] = {
        "",
        "bone a b 0 0 0 0 0 0 1\n",
        "bone a - 0 0 0 0 0 0 1\nbone a - 0 0 0 0 0 0 1\n",
        "bone a - 0 0 0 0 0 0 0\n",
        "bone a - 0 0 0 0 0 0 1 0 0 0\n",
        "bone a - 0 0 x 0 0 0 1\n",
        "bone a - 0 0 0 0 0 0\n",
        "joint a - 0 0 0 0 0 0 1\n",
    };
    for (const char* const source : sources) {
        // Fresh for each source, so that a message left by an earlier failure cannot pass for this
        // one's.
        std::vector<std::uint8_t> image;
        std::string error;
        EXPECT_FALSE(rscpack::MakeSkeletonImageFromSource(rscpack::SplitSourceText(source), &image, &error)) << source;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(SkeletonTest, TheTablesTheEngineDoesNotReadAreHandedOut) {
    std::vector<std::uint8_t> image = ChainImage();
    const std::vector<std::uint8_t> marks =
        MarkBytes(image, offsetof(SkeletonHeader, unused), sizeof(SkeletonHeader::unused));
    // Adds only at the end, so offsets already stored in the image stay valid.
    const auto append = [&image](const std::string& text) {
        image.resize((image.size() + 3) / 4 * 4);
        const auto at = static_cast<std::uint32_t>(image.size());
        image.insert(image.end(), text.begin(), text.end() + 1);
        return at;
    };
    // Braced values are evaluated left to right, so the first string is stored before the last.
    // The 0 means that bone 1 has no data.
    const std::uint32_t perBone[3] = {append("first bone"), 0, append("last bone")};
    // Makes aligned room for the three offsets: 11 spaces and the terminator are 12 bytes, which
    // the copy below overwrites.
    const std::uint32_t perBoneTable = append(std::string(sizeof(perBone) - 1, ' '));
    std::memcpy(image.data() + perBoneTable, perBone, sizeof(perBone));
    PutAt(image, offsetof(SkeletonHeader, boneTableOffset), perBoneTable);
    PutAt(image, offsetof(SkeletonHeader, tableOffsets[0]), append("table 0"));
    PutAt(image, offsetof(SkeletonHeader, tableOffsets[2]), append("table 2"));
    LoadChain(image);

    EXPECT_EQ(std::vector<std::uint8_t>(mSkeleton->GetReservedBytes(), mSkeleton->GetReservedBytes() + marks.size()),
              marks);
    // Turns null into a word, so that an absent entry can be compared without reading through the
    // pointer.
    const auto text = [](const void* const data) {
        return data != nullptr ? std::string(static_cast<const char*>(data)) : std::string("none");
    };
    EXPECT_EQ(text(mSkeleton->GetBoneData(0)), "first bone");
    EXPECT_EQ(text(mSkeleton->GetBoneData(1)), "none");
    EXPECT_EQ(text(mSkeleton->GetBoneData(2)), "last bone");
    // An index just past the last bone gives null, the same as an entry whose offset is 0;
    // GetTable does likewise for kTableCount.
    EXPECT_EQ(text(mSkeleton->GetBoneData(3)), "none");
    EXPECT_EQ(text(mSkeleton->GetTable(0)), "table 0");
    EXPECT_EQ(text(mSkeleton->GetTable(1)), "none");
    EXPECT_EQ(text(mSkeleton->GetTable(2)), "table 2");
    EXPECT_EQ(text(mSkeleton->GetTable(TsSkeleton::kTableCount)), "none");
}

/*
 * Checks that a morph target survives the way from source text or a source structure, through a
 * packed image, to a loaded resource with its id and deltas. The same good image is then damaged
 * one field at a time, and each damaged copy must be refused before the untouched one is accepted.
 * The writer is also tested alone on malformed text.
 */
#include "ImageRscTest.h"

#include "resources/TsMorphTarget.h"
#include "rscpack/MorphTargetWriter.h"

#include <cstddef>

namespace {

using ts::rsc::MorphTargetHeader;

// The indices are out of order on purpose, 12 before 3, to show whether the order of the source is
// kept.
std::vector<std::uint8_t> SmileImage() {
    std::vector<std::uint8_t> image;
    std::string error;
    EXPECT_TRUE(rscpack::MakeMorphTargetImageFromSource(
        rscpack::SplitSourceText("id 7\ndelta 12 0.5 0 -1\ndelta 3 0 0.25 0\n"), &image, &error))
        << error;
    return image;
}

using MorphTargetTest = ImageRscTest;

} // namespace

TEST_F(MorphTargetTest, AToolBuiltTargetGivesItsIdAndDeltas) {
    // Built from the structure directly, which gives a target with an id and no deltas.
    rscpack::MorphTargetSource empty;
    empty.targetId = 9;
    OpenAndLoad({Typed("faces/smile.mtg", TsMorphTarget::kClassUID, SmileImage()),
                 Typed("faces/none.mtg", TsMorphTarget::kClassUID, rscpack::MakeMorphTargetImage(empty))});
    TsMorphTarget* const smile = TsMorphTarget::Create(ts::UIDFromName("faces/smile.mtg"));
    ASSERT_NE(smile, nullptr);
    EXPECT_EQ(smile->GetTargetId(), 7u);
    ASSERT_EQ(smile->GetNbDeltas(), 2u);
    const ts::rsc::MorphDelta* const deltas = smile->GetDeltas();
    EXPECT_EQ(deltas[0].index, 12u);
    EXPECT_EQ(deltas[0].delta.z, -1.0f);
    EXPECT_EQ(deltas[1].index, 3u);
    EXPECT_EQ(deltas[1].delta.y, 0.25f);
    smile->Release();

    TsMorphTarget* const none = TsMorphTarget::Create(ts::UIDFromName("faces/none.mtg"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetTargetId(), 9u);
    EXPECT_EQ(none->GetNbDeltas(), 0u);
    // Without deltas there is no array to point to, so callers have to go by the count before
    // reading.
    EXPECT_EQ(none->GetDeltas(), nullptr);
    none->Release();
}

TEST_F(MorphTargetTest, CorruptImagesAreRefused) {
    const std::vector<std::uint8_t> good = SmileImage();
    const auto size = static_cast<std::uint32_t>(good.size());
    // The image holds two deltas of 16 bytes, an index and three floats. A count of 0x10000001
    // times 16 wraps to 16 in 32 bits and would look small enough. An offset of size - 16 leaves
    // room for one delta, and 34 is no multiple of 4.
    const ImageDamage damages[] = {
        {"more deltas than the image holds", offsetof(MorphTargetHeader, deltaCount), 3},
        {"a count that overflows", offsetof(MorphTargetHeader, deltaCount), 0x10000001},
        {"deltas without an offset", offsetof(MorphTargetHeader, deltasOffset), 0},
        {"deltas past the end", offsetof(MorphTargetHeader, deltasOffset), size - 16},
        {"deltas off their boundary", offsetof(MorphTargetHeader, deltasOffset), 34},
        {"another variant", offsetof(MorphTargetHeader, variant), 0x5F5F5043},
    };
    ExpectEachDamageRefused(TsMorphTarget::kClassUID, 0x61, good, damages);
    EXPECT_TRUE(Prefetch(TsMorphTarget::kClassUID, 0x62, good));
}

// In order: a delta without an id, an id that is no number, a negative index, a delta with a
// component missing, and an unknown keyword.
TEST(MorphTargetWriterTest, RefusesBadSources) {
    for (const char* const source :
         {"delta 1 0 0 0\n", "id x\n", "id 1\ndelta -1 0 0 0\n", "id 1\ndelta 1 0 0\n", "id 1\nmove 1 0 0 0\n"}) {
        std::vector<std::uint8_t> image;
        std::string error;
        EXPECT_FALSE(rscpack::MakeMorphTargetImageFromSource(rscpack::SplitSourceText(source), &image, &error))
            << source;
    }
}

/*
 * Exercises delta-compressed skeletal animation from image bytes to bone states. Some tests build
 * images by hand, so that codes and offsets are known; others use the writer, from arrays or text.
 * After loading, an instance is created, MapTracks ties tracks to bones by UID, and ComputeState
 * writes the pose for a time into the caller's states. It fails until a track is mapped. An
 * instance keeps the pose it last decoded and moves on from there, so the order of sampled times
 * within a test matters.
 */
#include "ImageRscTest.h"
#include "MathExpect.h"

#include "resources/TsSkelAnim.h"
#include "resources/TsSkelAnimImage.h"
#include "rscpack/SkelAnimWriter.h"
#include "testing/ReportCapture.h"

#include <cmath>
#include <cstddef>

namespace {

using namespace mathtest;
using ts::math::TRS;
using ts::rsc::DeltaBlockHeader;
using ts::rsc::SkelAnimHeader;

std::string BoneName(const std::size_t i) {
    return "bone" + std::to_string(i);
}

// A translation block: header and the (float, code) pairs it changes, in increasing float order.
struct HandBlock {
    DeltaBlockHeader header;
    // The index runs through all tracks as 3 * track + axis, so y of track 1 is float 4. Codes are
    // stored without it and only the mask tells which floats they change, so their order must
    // follow the mask's bits.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> changes;
};

// Translation tracks "bone0", "bone1"... at base x = baseX, one block a key, no rotation deltas;
// written here to give exact codes.
std::vector<std::uint8_t> HandImage(const std::uint32_t tracks, const std::vector<HandBlock>& blocks,
                                    const float baseX = 0.0f, const float start = 0.0f, const float rate = 1.0f) {
    // Zeroed room for the header, which is copied in last because its offsets are known only once
    // the tables are appended. The rotation delta offset is never set and stays 0, meaning no such
    // table.
    std::vector<std::uint8_t> image(sizeof(SkelAnimHeader));
    // Pads the image to a multiple of 4 first: after the 5 flag bytes of 5 tracks, the next table
    // starts 3 zero bytes later. The offset is taken after padding, or it would point into the
    // gap.
    const auto append = [&image](const void* const bytes, const std::size_t bsize) {
        image.resize((image.size() + 3) / 4 * 4);
        const auto offset = static_cast<std::uint32_t>(image.size());
        image.insert(image.end(), static_cast<const std::uint8_t*>(bytes),
                     static_cast<const std::uint8_t*>(bytes) + bsize);
        return offset;
    };
    SkelAnimHeader header = {};
    header.tag = ts::rsc::kSkelAnimFormat.tag;
    header.variant = ts::rsc::kSkelAnimFormat.variant;
    header.trackCount = tracks;
    header.keyCount = static_cast<std::uint32_t>(blocks.size());
    header.startTime = start;
    // Six blocks at rate 4 from 2.0 end at 3.5, although the last key sits at 3.25.
    header.endTime = start + static_cast<float>(blocks.size()) / rate;
    header.keyRate = rate;
    std::vector<RscUID> uids;
    std::vector<float> translations(3 * tracks, 0.0f);
    std::vector<float> rotations(4 * tracks, 0.0f);
    for (std::uint32_t i = 0; i < tracks; ++i) {
        uids.push_back(ts::UIDFromName(BoneName(i).c_str()));
        translations[3 * i] = baseX;
        rotations[4 * i + 3] = 1.0f;
    }
    const std::vector<std::uint8_t> flags(tracks, ts::rsc::TRACK_TRANSLATION);
    header.trackUIDsOffset = append(uids.data(), 4 * tracks);
    header.trackFlagsOffset = append(flags.data(), tracks);
    header.baseTranslationsOffset = append(translations.data(), 12 * tracks);
    header.baseRotationsOffset = append(rotations.data(), 16 * tracks);
    std::vector<std::uint32_t> table(blocks.size());
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        std::vector<std::uint32_t> mask(ts::rsc::MaskWords(3 * tracks), 0);
        std::vector<std::uint8_t> codes;
        for (const auto& [index, code] : blocks[k].changes) {
            mask[index / 32] |= 1u << (index % 32);
            codes.push_back(code);
        }
        table[k] = append(&blocks[k].header, sizeof(DeltaBlockHeader));
        append(mask.data(), 4 * mask.size());
        image.insert(image.end(), codes.begin(), codes.end());
    }
    // Appended after the blocks because it holds their offsets. Entry k leads from key k to key k
    // + 1.
    header.translationDeltasOffset = append(table.data(), 4 * table.size());
    image.resize((image.size() + 3) / 4 * 4);
    std::memcpy(image.data(), &header, sizeof(header));
    return image;
}

// Block k moves float 0 by code 2 + k % 3 (alternately up, down, up) under the scale and offset.
std::vector<HandBlock> Steps(const std::size_t keys, const float scale, const float offset) {
    std::vector<HandBlock> blocks;
    for (std::size_t k = 0; k < keys; ++k) {
        // With scale 1 and offset 0, codes 2, 3 and 4 give +2.015625, -2.0234375 and +2.03125. All
        // are multiples of 1/128, so short sums of them are exact in a float.
        blocks.push_back({{scale, offset, 0}, {{0, static_cast<std::uint8_t>(2 + k % 3)}}});
    }
    return blocks;
}

class SkelAnimTest : public ImageRscTest {
protected:
    TsSkelAnim* Load(std::vector<std::uint8_t> image) {
        OpenAndLoad({Typed("anims/walk.ska", TsSkelAnim::kClassUID, std::move(image))});
        return Instance();
    }
    // Each call makes a separate instance with its own mapping and pose, and mAnims keeps the
    // reference for TearDown. A failed Create is recorded but does not stop the test.
    TsSkelAnim* Instance() {
        TsSkelAnim* const anim = TsSkelAnim::Create(ts::UIDFromName("anims/walk.ska"));
        EXPECT_NE(anim, nullptr);
        mAnims.push_back(anim);
        return anim;
    }
    void TearDown() override {
        // SafeRelease gets the address of the loop's copy, so the pointers in mAnims stay as they
        // were and must not be used after this.
        for (TsSkelAnim* anim : mAnims) {
            ts::SafeRelease(&anim);
        }
        ImageRscTest::TearDown();
    }
    static std::vector<RscUID> Bones(const std::vector<std::string>& names) {
        std::vector<RscUID> uids;
        for (const std::string& name : names) {
            uids.push_back(ts::UIDFromName(name.c_str()));
        }
        return uids;
    }
    // Bone states on their 16-byte boundary, every field set to a marker.
    static std::vector<TRS> Marked(const std::size_t count) {
        // With zeros or an identity here, a field that ComputeState wrongly overwrote with
        // defaults could pass as untouched.
        TRS marker = {};
        marker.translation = {-5, -5, -5};
        marker.scale = {3, 3, 3};
        marker.parent = 7;
        marker.rotation = {0, 1, 0, 0};
        return std::vector<TRS>(count, marker);
    }
    // Reads bone 0 only, so the track under test must be mapped to the first bone. If ComputeState
    // fails, the result is what an earlier call left in mStates, or the marker -5.
    float X(TsSkelAnim* const anim, const float t) {
        EXPECT_TRUE(anim->ComputeState(t, mStates.data()));
        return mStates[0].translation.x;
    }

    std::vector<TsSkelAnim*> mAnims;
    std::vector<TRS> mStates = Marked(4);
};

} // namespace

TEST(SkelAnimDeltaTest, ACodeByteFillsTheTopMantissaBitsOfTwo) {
    const DeltaBlockHeader unit = {1.0f, 0.0f, 0};
    // The magnitude is 2 + code / 128 and the code's lowest bit also sets the sign: code 2 gives 2
    // + 2/128 = 2.015625, code 3 gives -(2 + 3/128) = -2.0234375. The scale is applied next, the
    // offset last.
    EXPECT_EQ(ts::rsc::DeltaOf(unit, 0x02), 2.015625f);
    EXPECT_EQ(ts::rsc::DeltaOf(unit, 0x03), -2.0234375f);
    EXPECT_EQ(ts::rsc::DeltaOf(unit, 0x00), 2.0f);
    EXPECT_EQ(ts::rsc::DeltaOf({0.5f, 1.0f, 0}, 0xFE), 0.5f * (2.0f + 254.0f / 128.0f) + 1.0f);
    EXPECT_EQ(ts::rsc::DeltaOf({1.0f, 0.0f, 1}, 0x01), -2.015625f) << "shift 1 moves the code up one bit";
    // Here the code's lowest bit leaves the mantissa and raises the exponent, so 2.0 becomes 4.0.
    // The sign still comes from the unshifted code, hence -4.
    EXPECT_EQ(ts::rsc::DeltaOf({1.0f, 0.0f, 8}, 0x01), -4.0f) << "shift 8 reaches the exponent";
    EXPECT_EQ(ts::rsc::DeltaOf({1.0f, 0.0f, -32}, 0x02), 2.015625f) << "the shift is taken modulo 32";
}

TEST_F(SkelAnimTest, PlaysBlocksForwardAndBackwardAndResetsWhenCheaper) {
    // Small steps, then four large ones: undoing the large ones by subtraction loses the small
    // steps' low bits, which a replay from the base keeps.
    const float base = 0.001f;
    std::vector<HandBlock> blocks;
    for (int k = 0; k < 12; ++k) {
        const float magnitude = k >= 6 && k < 10 ? 1000.0f : 0.0013f;
        // A scale of 0 leaves just the offset, so each block adds exactly its magnitude.
        blocks.push_back({{0.0f, magnitude, 0}, {{0, 0x00}}});
    }
    TsSkelAnim* const anim = Load(HandImage(1, blocks, base));
    ASSERT_EQ(anim->MapTracks(Bones({"bone0"}).data(), 1), 1u);
    // forward[n] is x at key n, after blocks 0 to n - 1. It is summed in single precision in
    // playing order, so that the results can be compared exactly.
    std::vector<float> forward = {base};
    for (const HandBlock& block : blocks) {
        forward.push_back(forward.back() + ts::rsc::DeltaOf(block.header, block.changes[0].second));
    }
    // Near 4000 neighbouring floats are about 0.00024 apart, so the small sum of about 0.0088 is
    // rounded coarsely, and taking 4 * 1000 away again does not restore it.
    float undone = forward[10];
    for (int k = 9; k >= 6; --k) {
        undone += -ts::rsc::DeltaOf(blocks[k].header, blocks[k].changes[0].second);
    }
    ASSERT_NE(undone, forward[6]) << "the steps must tell subtraction from a replay";

    EXPECT_EQ(X(anim, 10.5f), forward[10]);
    // From key 10, key 6 is 4 blocks back but 6 from the base, so it subtracts. Key 4 is 6 back
    // and 4 from the base, so it replays. Times halfway between keys give the earlier key, with no
    // blending.
    EXPECT_EQ(X(anim, 6.5f), undone) << "10 -> 6 subtracts blocks 9 to 6";
    X(anim, 10.5f);
    EXPECT_EQ(X(anim, 4.5f), forward[4]) << "10 -> 4 starts again from the base";
    EXPECT_EQ(X(anim, 0.0f), base);
    EXPECT_EQ(X(anim, 3.5f), forward[3]);
    EXPECT_EQ(X(anim, 1.5f), forward[1]) << "3 -> 1 is as far from 0: a reset";

    TsSkelAnim* const other = Instance();
    ASSERT_EQ(other->MapTracks(Bones({"bone0"}).data(), 1), 1u);
    EXPECT_EQ(X(other, 4.5f), forward[4]) << "each instance decodes its own pose";
}

TEST_F(SkelAnimTest, ExactStepsComeBackToTheSameState) {
    TsSkelAnim* const anim = Load(HandImage(1, Steps(8, 1.0f, 0.0f)));
    ASSERT_EQ(anim->MapTracks(Bones({"bone0"}).data(), 1), 1u);
    const float first = X(anim, 5.0f);
    EXPECT_EQ(first, 2.015625f - 2.0234375f + 2.03125f + 2.015625f - 2.0234375f);
    // Going from key 5 to 3 undoes two blocks rather than replaying three. These steps are exact
    // in a float, so undoing and redoing them must give back the identical value.
    X(anim, 3.0f);
    EXPECT_EQ(X(anim, 5.0f), first);
}

TEST_F(SkelAnimTest, TimesBeforeTheStartGiveTheBaseAndPastTheEndTheLastKey) {
    // Base x is 1 and key 0 is at 2.0, with four keys a second. Time 3.26 therefore falls on key 5
    // and 3.01 on key 4, while 1000 would be key 3992 and is held at 5.
    TsSkelAnim* const anim = Load(HandImage(1, Steps(6, 1.0f, 0.0f), 1.0f, 2.0f, 4.0f));
    ASSERT_EQ(anim->MapTracks(Bones({"bone0"}).data(), 1), 1u);
    EXPECT_EQ(anim->GetStartTime(), 2.0f);
    EXPECT_EQ(anim->GetNbKeys(), 6u);
    const float last = X(anim, 1000.0f);
    EXPECT_EQ(X(anim, 2.0f + 5.0f / 4.0f + 0.01f), last) << "key 5 is the last";
    EXPECT_NE(X(anim, 2.0f + 4.0f / 4.0f + 0.01f), last);
    EXPECT_EQ(X(anim, 1.0f), 1.0f);
    // Such a time has to be bounded before it becomes a key number, since no integer can hold
    // -4e30. NaN fails every ordered comparison, yet must also end up at the base.
    EXPECT_EQ(X(anim, -1.0e30f), 1.0f);
    EXPECT_EQ(X(anim, std::nanf("")), 1.0f);
}

TEST_F(SkelAnimTest, TracksMapOntoBonesInRuns) {
    TsSkelAnim* const anim = Load(HandImage(5, Steps(2, 1.0f, 0.0f)));
    EXPECT_EQ(anim->GetNbTracks(), 5u);
    EXPECT_EQ(anim->GetTrackUID(4), ts::UIDFromName("bone4"));
    EXPECT_EQ(anim->GetTrackUID(5), 0u);
    EXPECT_EQ(anim->GetTrackFlags(0), ts::rsc::TRACK_TRANSLATION);
    EXPECT_EQ(anim->GetTrackFlags(5), 0u);
    EXPECT_EQ(anim->FindTrack(ts::UIDFromName("bone3")), 3);
    EXPECT_EQ(anim->FindTrack(ts::UIDFromName("hand")), -1);

    // Tracks 0 and 1 drive bones 3 and 4, tracks 2 and 3 bones 1 and 2; track 4 has no bone.
    const std::vector<RscUID> bones = Bones({"hand", "bone2", "bone3", "bone0", "bone1", "bone0"});
    // bone0 is listed twice and track 0 takes the first, index 3, so index 5 stays undriven. A run
    // lasts while track and bone both go up by one: track 1 is on bone 4 and track 2 on bone 1, so
    // a new run starts there.
    ASSERT_EQ(anim->MapTracks(bones.data(), static_cast<std::uint32_t>(bones.size())), 4u);
    ASSERT_EQ(anim->GetNbMappings(), 2u);
    const TsSkelAnimBase::CtrlMapping* const runs = anim->GetMappings();
    EXPECT_EQ(runs[0].firstTrack, 0);
    EXPECT_EQ(runs[0].firstBone, 3);
    EXPECT_EQ(runs[0].count, 2);
    EXPECT_EQ(runs[1].firstTrack, 2);
    EXPECT_EQ(runs[1].firstBone, 1);
    EXPECT_EQ(runs[1].count, 2);
    EXPECT_EQ(anim->GetBoneOfTrack(1), 4);
    EXPECT_EQ(anim->GetBoneOfTrack(3), 2);
    EXPECT_EQ(anim->GetBoneOfTrack(4), -1);

    std::vector<TRS> states = Marked(6);
    // Time 1.5 is key 1, so only block 0 has been applied; it moves x of track 0, which drives
    // bone 3.
    ASSERT_TRUE(anim->ComputeState(1.5f, states.data()));
    EXPECT_TRUE(Near(states[3].translation, Vec3(2.015625f, 0, 0)));
    EXPECT_TRUE(Near(states[3].rotation, Quat(0, 1, 0, 0))) << "translation tracks leave rotations";
    EXPECT_TRUE(Near(states[3].scale, Vec3(3, 3, 3)));
    EXPECT_EQ(states[3].parent, 7);
    for (const std::size_t untouched : {0u, 5u}) {
        EXPECT_TRUE(Near(states[untouched].translation, Vec3(-5, -5, -5))) << "bone " << untouched;
    }

    // A null list also drops the mapping made above, which is why ComputeState then fails.
    EXPECT_EQ(anim->MapTracks(nullptr, 3), 0u);
    EXPECT_EQ(anim->GetNbMappings(), 0u);
    EXPECT_FALSE(anim->ComputeState(1.5f, states.data())) << "nothing mapped";
    EXPECT_EQ(anim->MapSkeleton(nullptr), 0u);
}

TEST_F(SkelAnimTest, ComputeStateRefusesNullAndMisalignedOutputs) {
    TsSkelAnim* const anim = Load(HandImage(1, Steps(2, 1.0f, 0.0f)));
    ASSERT_EQ(anim->MapTracks(Bones({"bone0"}).data(), 1), 1u);
    EXPECT_FALSE(anim->ComputeState(0.0f, nullptr));
    // Twice the size of a state, so that one still fits from byte 4 on. The array starts on a
    // 16-byte boundary, so that address cannot be on one.
    alignas(16) std::uint8_t buffer[sizeof(TRS) * 2];
    // Started after the null call, so the message can come only from the misaligned one.
    tstest::ReportCapture capture;
    EXPECT_FALSE(anim->ComputeState(0.0f, reinterpret_cast<TRS*>(buffer + 4)));
    EXPECT_NE(capture.Output().find("outTRS16A must be 16bytes aligned"), std::string::npos);
}

TEST_F(SkelAnimTest, AToolBuiltAnimationStaysWithinOneStepOfEveryKey) {
    rscpack::SkelAnimSource source;
    source.rate = 30.0f;
    source.tracks = {{"root", ts::rsc::TRACK_TRANSLATION | ts::rsc::TRACK_ROTATION, {}, {}},
                     {"arm", ts::rsc::TRACK_ROTATION, {}, {}},
                     {"still", ts::rsc::TRACK_TRANSLATION, {}, {}}};
    constexpr int kKeys = 120;
    float largestStep = 0.0f;
    for (int k = 0; k < kKeys; ++k) {
        const float t = static_cast<float>(k) / source.rate;
        source.tracks[0].translations.push_back({std::sin(t) * 3.0f, 0.5f * t, std::cos(2.0f * t)});
        source.tracks[0].rotations.push_back(Quat(t, Vec3(0, 1, 0)));
        source.tracks[1].rotations.push_back(Quat(std::sin(3.0f * t), Vec3(1, 0.5f, 0)));
        source.tracks[2].translations.push_back({1, 2, 3});
        // x = 3 sin t changes by at most 3 a second, more than y (0.5) or z (2), so a key moves an
        // axis by at most 0.1; the factor widens this to 0.11.
        largestStep = std::max(largestStep, 3.0f / source.rate * 1.1f);
    }
    source.notes = {{0.0f, "walk.debut"}, {3.0f, "walk.fin"}};
    std::vector<std::uint8_t> image;
    std::string error;
    ASSERT_TRUE(rscpack::MakeSkelAnimImage(source, &image, &error)) << error;
    TsSkelAnim* const anim = Load(image);
    EXPECT_EQ(anim->GetNbKeys(), static_cast<std::uint32_t>(kKeys));
    EXPECT_FLOAT_EQ(anim->GetEndTime(), (kKeys - 1) / 30.0f);
    ASSERT_EQ(anim->GetNbNotes(), 2u);
    EXPECT_STREQ(anim->GetNoteName(1), "walk.fin");
    const std::vector<RscUID> bones = Bones({"root", "arm", "still"});
    ASSERT_EQ(anim->MapTracks(bones.data(), 3), 3u);

    // One code step of a block is at most a 254th of its largest change.
    const float tolerance = largestStep / 254.0f * 2.0f;
    // The tolerance is about 0.00087 and does not grow with the number of keys, so rounding errors
    // that added up from block to block would exceed it.
    float worst = 0.0f;
    std::vector<TRS> states = Marked(3);
    for (int k = 0; k < kKeys; ++k) {
        ASSERT_TRUE(anim->ComputeState((static_cast<float>(k) + 0.5f) / source.rate, states.data()));
        const Vec3& expected = source.tracks[0].translations[k];
        worst = std::max({worst, std::fabs(states[0].translation.x - expected.x),
                          std::fabs(states[0].translation.y - expected.y),
                          std::fabs(states[0].translation.z - expected.z)});
        EXPECT_TRUE(SameRotation(states[0].rotation, source.tracks[0].rotations[k], 0.02f)) << "key " << k;
        EXPECT_TRUE(SameRotation(states[1].rotation, source.tracks[1].rotations[k], 0.02f)) << "key " << k;
        EXPECT_TRUE(Near(states[2].translation, Vec3(1, 2, 3), 0.0f)) << "a still track never changes";
    }
    EXPECT_LE(worst, tolerance) << "the error does not build up over " << kKeys << " keys";
    EXPECT_TRUE(Near(states[1].translation, Vec3(-5, -5, -5))) << "rotation tracks leave translations";

    const auto& header = GetAt<SkelAnimHeader>(image, 0);
    // The table has one entry a key, so entry 119 is the block after the last key. Three tracks
    // need 9 mask bits, all in the first word behind the block header, so a zero there means no
    // change.
    const auto lastBlock = GetAt<std::uint32_t>(image, header.translationDeltasOffset + 4 * (kKeys - 1));
    EXPECT_EQ(GetAt<std::uint32_t>(image, lastBlock + sizeof(DeltaBlockHeader)), 0u) << "the last block is empty";
}

TEST_F(SkelAnimTest, CorruptImagesAreRefused) {
    const std::vector<std::uint8_t> good = HandImage(2, Steps(3, 1.0f, 0.0f));
    const auto header = GetAt<SkelAnimHeader>(good, 0);
    const auto block = GetAt<std::uint32_t>(good, header.translationDeltasOffset);
    const auto size = static_cast<std::uint32_t>(good.size());
    // Each row puts one value at one offset of a good image. Two tracks need 32 bytes of base
    // rotations and three keys 12 bytes of table, so starting 16 or 4 bytes before the end runs
    // over. Six floats use mask bits 0 to 5, so 0x40 sets the first bit beyond them. A block
    // offset of 0 is refused, although a rotation table offset of 0 is accepted.
    const ImageDamage damages[] = {
        {"more tracks than the image holds", offsetof(SkelAnimHeader, trackCount), 0x08000000},
        {"track UIDs outside", offsetof(SkelAnimHeader, trackUIDsOffset), size},
        {"base rotations past the end", offsetof(SkelAnimHeader, baseRotationsOffset), size - 16},
        {"more keys than the table holds", offsetof(SkelAnimHeader, keyCount), 0x10000000},
        {"a delta table past the end", offsetof(SkelAnimHeader, translationDeltasOffset), size - 4},
        {"a rotation table outside", offsetof(SkelAnimHeader, rotationDeltasOffset), size + 4},
        {"a block offset of 0", header.translationDeltasOffset + 4, 0},
        {"a block off its boundary", header.translationDeltasOffset, block + 1},
        {"a mask bit past the state", block + sizeof(DeltaBlockHeader), 0x40},
        {"more codes than the image holds", header.translationDeltasOffset + 8, size - 16},
        {"notes outside", offsetof(SkelAnimHeader, noteCount), 1},
    };
    ExpectEachDamageRefused(TsSkelAnim::kClassUID, 0x91, good, damages);
    // Shows that the refusals come from the damage and not from the image itself.
    EXPECT_TRUE(Prefetch(TsSkelAnim::kClassUID, 0x92, good));
}

TEST(SkelAnimWriterTest, ReadsTextAndRefusesBadSources) {
    std::vector<std::uint8_t> image;
    std::string error;
    // A key line holds what its track's letters ask for: three translation and four rotation
    // numbers for tr, four for r. The second hip key negates the quaternion, which is the same
    // rotation. Two keys at 10 a second end at 0.1.
    ASSERT_TRUE(rscpack::MakeSkelAnimImageFromSource(rscpack::SplitSourceText("rate 10\n"
                                                                              "track hip tr\n"
                                                                              "key 0 0 0  0 0 0 1\n"
                                                                              "key 0 1 0  0 0 0 -1\n"
                                                                              "track knee r\n"
                                                                              "key 0 0 0 1\n"
                                                                              "key 0 0 0 1\n"
                                                                              "note 0.1 step\n"),
                                                     &image, &error))
        << error;
    const auto header = GetAt<SkelAnimHeader>(image, 0);
    EXPECT_EQ(header.trackCount, 2u);
    EXPECT_EQ(header.keyCount, 2u);
    EXPECT_FLOAT_EQ(header.endTime, 0.1f);
    EXPECT_EQ(header.noteCount, 1u);

    // In order: no rate, a zero rate, a track without keys, a key one number short, an unknown
    // track letter, a key before any track, tracks with unequal key counts, and a zero quaternion.
    for (const char* const source :
         {"track hip t\nkey 0 0 0\n", "rate 0\ntrack hip t\nkey 0 0 0\n", "rate 10\ntrack hip t\n",
          "rate 10\ntrack hip t\nkey 0 0\n", "rate 10\ntrack hip x\n", "rate 10\nkey 0 0 0\n",
          "rate 10\ntrack a t\nkey 0 0 0\ntrack b t\nkey 0 0 0\nkey 1 1 1\n", "rate 10\ntrack a r\nkey 0 0 0 0\n"}) {
        EXPECT_FALSE(rscpack::MakeSkelAnimImageFromSource(rscpack::SplitSourceText(source), &image, &error)) << source;
    }
}

TEST_F(SkelAnimTest, TheReservedBytesAreHandedOutAsTheImageHoldsThem) {
    std::vector<std::uint8_t> image = HandImage(1, Steps(2, 1.0f, 0.0f));
    // The marks are kept in their own vector because the image is moved into Load.
    const std::vector<std::uint8_t> marks =
        MarkBytes(image, offsetof(SkelAnimHeader, unused), sizeof(SkelAnimHeader::unused));
    const TsSkelAnim* const anim = Load(std::move(image));
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(anim->GetReservedBytes(), anim->GetReservedBytes() + marks.size()), marks);
}

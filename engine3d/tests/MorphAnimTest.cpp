/*
 * Compiles a small morph animation from source text, loads it as a resource and samples the
 * weights of its targets at chosen times. The fixture opens two instances of the one resource, so
 * that tests can also check that sampling one does not disturb the other. Further tests damage
 * single fields of a good image and expect the loader to refuse each, or give the writer malformed
 * text and expect no image.
 */
#include "ImageRscTest.h"

#include "resources/TsAnimCtrl.h"
#include "resources/TsMorphAnim.h"
#include "resources/TsMorphAnimImage.h"
#include "rscpack/MorphAnimWriter.h"

#include <cstddef>

namespace {

using ts::rsc::MorphAnimHeader;
using ts::rsc::MorphAnimTarget;

// Target 5 ramps from 0 to 1.2 over [0, 1.2]; target 8, clamped to [0, 1], dips to -0.1 and
// rises to 1.2; target 9 is a cubic ease.
constexpr const char* kFace = "start 0\n"
                              "end 2\n"
                              "target 5 linear\n"
                              "key 0 0\n"
                              "key 1.2 1.2\n"
                              "target 8 linear clamp range 0 1\n"
                              "key 0 -0.1\n"
                              "key 1 0.5\n"
                              "key 2 1.2\n"
                              "target 9 cubic loop\n"
                              "key 0 0 0 0\n"
                              "key 2 1 0 0\n";

// Compiles kFace anew at each call. A source that fails to compile is recorded as a failure here
// with the writer's message, and the image is returned all the same.
std::vector<std::uint8_t> FaceImage() {
    std::vector<std::uint8_t> image;
    std::string error;
    EXPECT_TRUE(rscpack::MakeMorphAnimImageFromSource(rscpack::SplitSourceText(kFace), &image, &error)) << error;
    return image;
}

class MorphAnimTest : public ImageRscTest {
protected:
    void SetUp() override {
        ImageRscTest::SetUp();
        // The resource has to be loaded before Create can find it by the UID of its name.
        OpenAndLoad({Typed("faces/face.mor", TsMorphAnim::kClassUID, FaceImage())});
        mFirst = TsMorphAnim::Create(ts::UIDFromName("faces/face.mor"));
        mSecond = TsMorphAnim::Create(ts::UIDFromName("faces/face.mor"));
        ASSERT_NE(mFirst, nullptr);
        ASSERT_NE(mSecond, nullptr);
    }
    void TearDown() override {
        ts::SafeRelease(&mFirst);
        ts::SafeRelease(&mSecond);
        ImageRscTest::TearDown();
    }

    TsMorphAnim* mFirst = nullptr;
    TsMorphAnim* mSecond = nullptr;
};

} // namespace

TEST_F(MorphAnimTest, AToolBuiltAnimationNamesItsTargets) {
    EXPECT_EQ(mFirst->GetStartTime(), 0.0f);
    EXPECT_EQ(mFirst->GetEndTime(), 2.0f);
    EXPECT_EQ(mFirst->GetDuration(), 2.0f);
    ASSERT_EQ(mFirst->GetNbTargets(), 3u);
    EXPECT_EQ(mFirst->GetTargetId(0), 5u);
    EXPECT_EQ(mFirst->GetTargetId(2), 9u);
    // Targets keep the order of the source. Index 3 is one past the last, and answers 0 instead of
    // reading beyond the table.
    EXPECT_EQ(mFirst->GetTargetId(3), 0u);
    EXPECT_NE(mFirst, mSecond) << "one instance per user";
}

TEST_F(MorphAnimTest, WeightsFillTheAskedRangeAndKeepToTheirClamp) {
    // No curve reaches -7, so an entry that still holds it was not written.
    float weights[4] = {-7, -7, -7, -7};
    // The last index is inclusive and is cut down to the last target, so asking for 0 to 999
    // writes three weights.
    ASSERT_TRUE(mFirst->GetTargetWeight(0.0f, weights, 0, 999));
    EXPECT_EQ(weights[0], 0.0f);
    EXPECT_EQ(weights[1], 0.0f) << "-0.1 raised to the minimum";
    EXPECT_EQ(weights[2], 0.0f);
    EXPECT_EQ(weights[3], -7.0f) << "nothing past the targets";

    ASSERT_TRUE(mFirst->GetTargetWeight(2.0f, weights, 0, 2));
    // Time 2 lies past this target's last key at 1.2, so the curve holds its last value, and
    // without a clamp it may exceed 1.
    EXPECT_FLOAT_EQ(weights[0], 1.2f) << "unclamped";
    EXPECT_EQ(weights[1], 1.0f) << "1.2 lowered to the maximum";

    float one = -7;
    // Output starts at the first element whatever the first target asked for: target 2 lands in a
    // single float, not at index 2.
    ASSERT_TRUE(mFirst->GetTargetWeight(1.0f, &one, 2, 2));
    // With flat tangents the curve is 3u^2 - 2u^3. Time 1 of 2 gives u = 0.5, and 0.75 - 0.25 =
    // 0.5.
    EXPECT_FLOAT_EQ(one, 0.5f) << "the cubic's midpoint";
    ASSERT_TRUE(mFirst->GetTargetWeight(1.0f, &one, 1, 1));
    EXPECT_FLOAT_EQ(one, 0.5f);

    EXPECT_FALSE(mFirst->GetTargetWeight(1.0f, nullptr, 0, 2));
    // A range that starts past the last target is refused, unlike one that merely ends past it. A
    // first index above the last is refused too.
    EXPECT_FALSE(mFirst->GetTargetWeight(1.0f, weights, 3, 5));
    EXPECT_FALSE(mFirst->GetTargetWeight(1.0f, weights, 2, 1));
}

TEST_F(MorphAnimTest, InstancesSampledAtDifferentTimesStayIndependent) {
    for (int step = 0; step <= 12; ++step) {
        const float forward = 0.1f * static_cast<float>(step);
        // The two instances run through the same curve in opposite directions and cross at 0.6.
        // Any sampling position shared between them would be wrong for one of the two.
        const float backward = 1.2f - forward;
        float a = 0.0f;
        float b = 0.0f;
        ASSERT_TRUE(mFirst->GetTargetWeight(forward, &a, 0, 0));
        ASSERT_TRUE(mSecond->GetTargetWeight(backward, &b, 0, 0));
        // Target 5's weight equals the time over this span, so the time itself is the expected
        // value.
        EXPECT_NEAR(a, forward, 1e-6f);
        EXPECT_NEAR(b, backward, 1e-6f);
    }
}

TEST_F(MorphAnimTest, CorruptImagesAreRefused) {
    const std::vector<std::uint8_t> good = FaceImage();
    // The offsets are read from the good image, so the damage hits the right fields even if the
    // writer lays the image out differently.
    const auto table = GetAt<std::uint32_t>(good, offsetof(MorphAnimHeader, targetsOffset));
    const auto ctrl = GetAt<std::uint32_t>(good, table + offsetof(MorphAnimTarget, ctrlOffset));
    const ImageDamage damages[] = {
        {"more targets than the image holds", offsetof(MorphAnimHeader, targetCount), 0x10000000},
        {"a table without an offset", offsetof(MorphAnimHeader, targetsOffset), 0},
        {"a target without its controller", table + sizeof(MorphAnimTarget) + offsetof(MorphAnimTarget, ctrlOffset), 0},
        {"a controller off its boundary", table + offsetof(MorphAnimTarget, ctrlOffset), ctrl + 1},
        {"a controller of one key", ctrl + offsetof(TsAnimCtrl, keyCpt), 1},
    };
    ExpectEachDamageRefused(TsMorphAnim::kClassUID, 0x81, good, damages);
    // The undamaged image passes the same check, which shows that the refusals above come from the
    // damage.
    EXPECT_TRUE(Prefetch(TsMorphAnim::kClassUID, 0x82, good));
}

// In order: a key before any target, an id that is no number, a range with one bound, a curve of
// one key, an unknown interpolation, a surplus word, and linear keys with a value too many.
TEST(MorphAnimWriterTest, RefusesBadSources) {
    for (const char* const source :
         {"key 0 0\n", "target x linear\n", "target 1 linear range 0\n", "target 1 linear\nkey 0 0\n",
          "target 1 slerp\n", "target 1 linear loop extra\n", "target 1 linear\nkey 0 0 0\nkey 1 1 1\n"}) {
        std::vector<std::uint8_t> image;
        std::string error;
        EXPECT_FALSE(rscpack::MakeMorphAnimImageFromSource(rscpack::SplitSourceText(source), &image, &error)) << source;
    }
}

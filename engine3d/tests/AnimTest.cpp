#include "ImageRscTest.h"
#include "MathExpect.h"

#include "resources/TsAnim.h"
#include "resources/TsAnimImage.h"
#include "rscpack/AnimWriter.h"
#include "testing/ReportCapture.h"

#include <cmath>
#include <cstddef>

namespace {

using namespace mathtest;
using ts::rsc::AnimHeader;

constexpr const char* kWalk = "# every channel\n"
                              "loc linear\n"
                              "key 0  0 0 0\n"
                              "key 1  2 4 6\n"
                              "key 3  2 4 10\n"
                              "rot slerp\n"
                              "key 0  0 0 0 1\n"
                              "key 2  0 0 0.70710678 0.70710678\n"
                              "scl cubic\n"
                              "key 0  1 1 1  0 0 0  0 0 0\n"
                              "key 2  3 5 7  0 0 0  0 0 0\n"
                              "float cubic\n"
                              "key 0  0  0 1\n"
                              "key 1  1  -1 0\n"
                              "rgb linear\n"
                              "key 0.5  1 0 0\n"
                              "key 1.5  0 1 0\n"
                              "note 0 walk.debut\n"
                              "note 3 walk.fin\n";

std::vector<std::uint8_t> AnimImage(const std::string& source) {
    std::vector<std::uint8_t> image;
    std::string error;
    EXPECT_TRUE(rscpack::MakeAnimImageFromSource(rscpack::SplitSourceText(source), &image, &error)) << error;
    return image;
}

class AnimTest : public ImageRscTest {
protected:
    TsAnim* Load(const std::string& source) {
        OpenAndLoad({Typed("anims/a.anm", TsAnim::kClassUID, AnimImage(source))});
        return Instance();
    }
    TsAnim* Instance() {
        TsAnim* const anim = TsAnim::Create(ts::UIDFromName("anims/a.anm"));
        EXPECT_NE(anim, nullptr);
        mAnims.push_back(anim);
        return anim;
    }
    void TearDown() override {
        for (TsAnim* anim : mAnims) {
            ts::SafeRelease(&anim);
        }
        ImageRscTest::TearDown();
    }

    static float Float(TsAnim* const anim, const float t) {
        float value = -99.0f;
        EXPECT_TRUE(anim->GetFloatValue(t, &value));
        return value;
    }

    std::vector<TsAnim*> mAnims;
};

} // namespace

TEST_F(AnimTest, AToolBuiltAnimationGivesItsKeysAndInterpolatesBetween) {
    TsAnim* const anim = Load(kWalk);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetChannels(), 0x1Fu);
    EXPECT_EQ(anim->GetStartTime(), 0.0f);
    EXPECT_EQ(anim->GetEndTime(), 3.0f);

    Vec3 loc;
    ASSERT_TRUE(anim->GetLocValue(1.0f, &loc));
    EXPECT_EQ(loc.x, 2.0f);
    EXPECT_EQ(loc.z, 6.0f);
    ASSERT_TRUE(anim->GetLocValue(2.0f, &loc));
    EXPECT_TRUE(Near(loc, Vec3(2, 4, 8)));
    ASSERT_TRUE(anim->GetLocValue(0.5f, &loc)) << "backwards: the cache gives way to a search";
    EXPECT_TRUE(Near(loc, Vec3(1, 2, 3)));
    ASSERT_TRUE(anim->GetLocValue(3.0f, &loc));
    EXPECT_TRUE(Near(loc, Vec3(2, 4, 10)));

    Quat rot;
    ASSERT_TRUE(anim->GetRotValue(1.0f, &rot));
    EXPECT_TRUE(SameRotation(rot, Quat(std::acos(-1.0f) / 4, Vec3(0, 0, 1))));

    Vec3 scl;
    ASSERT_TRUE(anim->GetSclValue(0.0f, &scl));
    EXPECT_TRUE(Near(scl, Vec3(1, 1, 1)));
    ASSERT_TRUE(anim->GetSclValue(1.0f, &scl)) << "zero tangents: the midpoint at u = 0.5";
    EXPECT_TRUE(Near(scl, Vec3(2, 3, 4)));
    ASSERT_TRUE(anim->GetSclValue(2.0f, &scl));
    EXPECT_TRUE(Near(scl, Vec3(3, 5, 7)));

    // Slope 1 at both ends of a unit step (the in tangent points back): the curve is the line.
    EXPECT_NEAR(Float(anim, 0.25f), 0.25f, 1e-6f);
    EXPECT_NEAR(Float(anim, 0.75f), 0.75f, 1e-6f);

    Vec3 rgb;
    ASSERT_TRUE(anim->GetRGBValue(1.0f, &rgb));
    EXPECT_TRUE(Near(rgb, Vec3(0.5f, 0.5f, 0)));

    ASSERT_EQ(anim->GetNbNotes(), 2u);
    EXPECT_EQ(anim->GetNotes()[1].time, 3.0f);
    EXPECT_STREQ(anim->GetNoteName(0), "walk.debut");
    EXPECT_STREQ(anim->GetNoteName(1), "walk.fin");
    EXPECT_EQ(anim->GetNoteName(2), nullptr);
}

TEST_F(AnimTest, OutOfRangeTimesFollowTheMode) {
    struct Case {
        const char* mode;
        float t;
        float expected;
    };
    // Keys give value = time over [0, 2] (d = 2).
    const Case cases[] = {
        {"clamp", -1.0f, 0.0f},    {"clamp", 2.0f, 2.0f},     {"clamp", 7.0f, 2.0f},    {"loop", 2.0f, 0.0f},
        {"loop", -0.5f, 1.5f},     {"loop", 5.25f, 1.25f},    {"pingpong", 2.5f, 1.5f}, {"pingpong", 4.5f, 0.5f},
        {"pingpong", -0.5f, 0.5f}, {"pingpong", -2.0f, 2.0f}, {"pingpong", 6.0f, 2.0f}, {"pingpong", 4.0f, 0.0f},
    };
    std::vector<rscpack::Resource> resources;
    for (const char* const mode : {"clamp", "loop", "pingpong"}) {
        resources.push_back(Typed(std::string("anims/") + mode + ".anm", TsAnim::kClassUID,
                                  AnimImage(std::string("float linear ") + mode + "\nkey 0 0\nkey 1 1\nkey 2 2\n")));
    }
    OpenAndLoad(std::move(resources));
    for (const Case& c : cases) {
        TsAnim* const anim = TsAnim::Create(ts::UIDFromName((std::string("anims/") + c.mode + ".anm").c_str()));
        ASSERT_NE(anim, nullptr);
        mAnims.push_back(anim);
        EXPECT_NEAR(Float(anim, c.t), c.expected, 1e-6f) << c.mode << " at " << c.t;
    }
}

TEST_F(AnimTest, LoopingAtLargeAbsoluteTimesEndsAndMatchesFmod) {
    OpenAndLoad({Typed("anims/loop.anm", TsAnim::kClassUID, AnimImage("float linear loop\nkey 0 0\nkey 0.5 0.5\n")),
                 Typed("anims/pp.anm", TsAnim::kClassUID, AnimImage("float linear pingpong\nkey 0 0\nkey 0.5 0.5\n"))});
    TsAnim* const loop = TsAnim::Create(ts::UIDFromName("anims/loop.anm"));
    TsAnim* const pingPong = TsAnim::Create(ts::UIDFromName("anims/pp.anm"));
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(pingPong, nullptr);
    mAnims = {loop, pingPong};
    for (const float t : {1.0e5f, 100000.3f, 2.5e7f, 1.0e30f}) {
        EXPECT_EQ(Float(loop, t), static_cast<float>(std::fmod(static_cast<double>(t), 0.5))) << t;
    }
    EXPECT_EQ(Float(pingPong, 100000.75f), 0.25f);
}

TEST_F(AnimTest, AxisAngleStepsTurnFromTheKeyBefore) {
    TsAnim* const anim = Load("rot axis\nkey 0  0 0 1 0\nkey 1  0 0 1 1.5707963\nkey 2  1 0 0 1.5707963\n");
    const Quat quarterZ(std::acos(-1.0f) / 2, Vec3(0, 0, 1));
    const Quat quarterX(std::acos(-1.0f) / 2, Vec3(1, 0, 0));
    Quat rot;
    ASSERT_TRUE(anim->GetRotValue(1.0f, &rot));
    EXPECT_TRUE(SameRotation(rot, quarterZ));
    ASSERT_TRUE(anim->GetRotValue(0.5f, &rot));
    EXPECT_TRUE(SameRotation(rot, Quat(std::acos(-1.0f) / 4, Vec3(0, 0, 1))));
    ASSERT_TRUE(anim->GetRotValue(2.0f, &rot));
    EXPECT_TRUE(SameRotation(rot, quarterX * quarterZ));
    ASSERT_TRUE(anim->GetRotValue(1.5f, &rot));
    EXPECT_TRUE(SameRotation(rot, Quat(std::acos(-1.0f) / 4, Vec3(1, 0, 0)) * quarterZ));
}

TEST_F(AnimTest, MissingChannelsLeaveOutputsAndComeFromTheCaller) {
    TsAnim* const anim = Load("loc linear\nkey 0  0 0 0\nkey 1  4 0 0\n");
    EXPECT_EQ(anim->GetChannels(), 0x01u);
    Vec3 rgb(7, 7, 7);
    EXPECT_FALSE(anim->GetRGBValue(0.5f, &rgb));
    EXPECT_TRUE(Near(rgb, Vec3(7, 7, 7)));
    float value = 3.0f;
    EXPECT_FALSE(anim->GetFloatValue(0.5f, &value));
    EXPECT_EQ(value, 3.0f);
    EXPECT_FALSE(anim->GetLocValue(0.5f, nullptr));

    const Quat turn(1.0f, Vec3(0, 1, 0));
    const Vec3 twice(2, 2, 2);
    Matrix matrix;
    anim->GetMatrix(0.5f, &matrix, nullptr, &turn, &twice);
    Matrix expected;
    const Vec3 loc(2, 0, 0);
    ts::math::MatrixSetTRS(&expected, &loc, &turn, &twice);
    EXPECT_TRUE(Near(matrix, expected));

    Matrix reference;
    ts::math::MatrixSetTRS(&reference, &twice, &turn, &twice);
    anim->UpdateMatrix(0.5f, &matrix, &reference);
    EXPECT_TRUE(Near(matrix, expected)) << "rotation and scale from the reference";
}

TEST_F(AnimTest, EachInstanceKeepsItsOwnKeyCaches) {
    TsAnim* const first = Load("float linear\nkey 0 0\nkey 1 10\nkey 2 0\nkey 3 10\n");
    TsAnim* const second = Instance();
    EXPECT_NE(first, second);
    for (int step = 0; step < 6; ++step) {
        const float forward = 0.5f * static_cast<float>(step);
        const float backward = 3.0f - forward;
        const auto triangle = [](const float t) {
            return std::fmod(t, 2.0f) <= 1.0f ? 10.0f * std::fmod(t, 2.0f) : 10.0f * (2.0f - std::fmod(t, 2.0f));
        };
        EXPECT_NEAR(Float(first, forward), triangle(forward), 1e-5f);
        EXPECT_NEAR(Float(second, backward), triangle(backward), 1e-5f);
    }
}

TEST_F(AnimTest, CorruptImagesAreRefused) {
    const std::vector<std::uint8_t> good = AnimImage(kWalk);
    const std::vector<std::uint8_t> axis = AnimImage("rot axis\nkey 0  0 0 1 0\nkey 1  0 0 1 1\n");
    const auto loc = GetAt<std::uint32_t>(good, offsetof(AnimHeader, ctrlOffsets[0]));
    const auto notes = GetAt<std::uint32_t>(good, offsetof(AnimHeader, notesOffset));
    const ImageDamage damages[] = {
        {"controller off its boundary", offsetof(AnimHeader, ctrlOffsets[0]), loc + 2, 4},
        {"controller outside the image", offsetof(AnimHeader, ctrlOffsets[2]), 0x7FFFFFF0, 4},
        {"one key", loc + offsetof(TsAnimCtrl, keyCpt), 1, 4},
        {"negative key count", loc + offsetof(TsAnimCtrl, keyCpt), 0xFFFFFFFF, 4},
        {"more keys than the image holds", loc + offsetof(TsAnimCtrl, keyCpt), 0x01000000, 4},
        {"a stride below the key size", loc + offsetof(TsAnimCtrl, stride), 3, 1},
        {"a stride that reads past the end", loc + offsetof(TsAnimCtrl, stride), 255, 1},
        {"bT before the first key", loc + offsetof(TsAnimCtrl, bT), 0xBF800000, 4},
        {"eT after the last key", loc + offsetof(TsAnimCtrl, eT), 0x40800000, 4},
        {"times that go back", loc + sizeof(TsAnimCtrl) + 16, 0x40800000, 4},
        {"a NaN key time", loc + sizeof(TsAnimCtrl) + 16, 0x7FC00000, 4},
        {"notes outside the image", offsetof(AnimHeader, notesOffset), 0x7FFFFFF0, 4},
        {"more notes than the image holds", offsetof(AnimHeader, noteCount), 0x20000000, 4},
        {"a note name outside the image", notes + offsetof(TsAnimNote, nameOffset), 0x7FFFFFF0, 4},
    };
    ExpectEachDamageRefused(TsAnim::kClassUID, 0x71, good, damages);
    std::vector<std::uint8_t> unterminated = good;
    unterminated.resize(unterminated.size() - 4);
    EXPECT_FALSE(Prefetch(TsAnim::kClassUID, 0x72, unterminated)) << "the last name runs off the end";
    EXPECT_FALSE(Prefetch(TsAnim::kClassUID, 0x73, {axis.begin(), axis.end() - 16}))
        << "the axis-angle rotations run off the end";
    EXPECT_TRUE(Prefetch(TsAnim::kClassUID, 0x74, axis));
    EXPECT_TRUE(Prefetch(TsAnim::kClassUID, 0x75, good));
}

TEST(AnimWriterTest, RefusesBadSources) {
    const char* const sources[] = {
        "key 0 0 0 0\n",
        "loc linear\nkey 0 0 0 0\n",
        "loc linear\nkey 1 0 0 0\nkey 1 1 1 1\n",
        "loc linear\nkey 0 0 0 0\nkey 1 1 1\n",
        "loc spline\n",
        "loc linear bounce\n",
        "rot slerp\nkey 0 0 0 0 0\nkey 1 0 0 0 1\n",
        "rot axis\nkey 0 0 0 0 1\nkey 1 0 0 1 1\n",
        "float linear\nkey 0 0\nkey 1 1\nfloat linear\nkey 0 0\nkey 1 1\n",
        "start x\n",
        "note 0\n",
        "wobble linear\n",
    };
    for (const char* const source : sources) {
        std::vector<std::uint8_t> image;
        std::string error;
        EXPECT_FALSE(rscpack::MakeAnimImageFromSource(rscpack::SplitSourceText(source), &image, &error)) << source;
        EXPECT_FALSE(error.empty()) << source;
    }
}

TEST_F(AnimTest, TheReservedBytesAreHandedOutAsTheImageHoldsThem) {
    std::vector<std::uint8_t> image = AnimImage(kWalk);
    const std::vector<std::uint8_t> marks = MarkBytes(image, offsetof(AnimHeader, unused), sizeof(AnimHeader::unused));
    OpenAndLoad({Typed("anims/a.anm", TsAnim::kClassUID, std::move(image))});
    const TsAnim* const anim = Instance();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(anim->GetReservedBytes(), anim->GetReservedBytes() + marks.size()), marks);
}

TEST(AnimCtrlTest, PrintCtrlKeysOnlyChecksTheController) {
    alignas(4) std::uint8_t bytes[sizeof(TsAnimCtrl) + 4] = {};
    struct Case {
        const char* what;
        const TsAnimCtrl* ctrl;
        bool reported;
    };
    const Case cases[] = {
        {"aligned", reinterpret_cast<const TsAnimCtrl*>(bytes), false},
        {"misaligned", reinterpret_cast<const TsAnimCtrl*>(bytes + 2), true},
        {"null", nullptr, true},
    };
    for (const Case& c : cases) {
        tstest::ReportCapture capture;
        ts::anim::PrintCtrlKeys(c.ctrl);
        EXPECT_EQ(capture.Output().find("Data must be aligned on a 4 bytes boundary and not NULL !") !=
                      std::string::npos,
                  c.reported)
            << c.what;
        EXPECT_EQ(capture.Boxes().size(), c.reported ? 1u : 0u) << c.what;
    }
}

// Bone groups: the track wrap, the cut and cross-fade state machine with its limit, the fade's
// progress, and the merge of the groups' poses.

#include "body/RhBonesGroup.h"

#include "core/TsCore_Math.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Animation 0 lasts 2 s, 1 lasts 1 s, 2 lasts 0 s; others do not exist.
class Durations final : public RhAnimDurations {
public:
    float GetAnimDuration(const int inAnim) const override {
        switch (inAnim) {
        case 0:
            return 2.0f;
        case 1:
            return 1.0f;
        default:
            return 0.0f;
        }
    }
};

const Durations kDurations;

TEST(BonesGroupTest, TrackTimesWrapWhenLoopingAndAreCappedOtherwise) {
    struct Case {
        int anim;
        bool loop;
        float time;
        float expected;
    };
    const Case cases[] = {
        {0, true, 0.5f, 0.5f},    {0, true, 2.5f, 0.5f},  {0, true, 2.0f, 2.0f},    {0, true, 4.0f, 2.0f},
        {0, true, -0.5f, 1.5f},   {0, true, 1e9f, 2.0f},  {2, true, 7.5f, 7.5f},    {2, true, -3.0f, -3.0f},
        {0, false, 2.5f, 2.0f},   {0, false, 1.5f, 1.5f}, {0, false, -0.5f, -0.5f}, {2, false, 0.5f, 0.0f},
        {2, false, -1.0f, -1.0f},
    };
    for (const Case& test : cases) {
        RhBonesGroup group;
        group.tracks[0].anim = std::int16_t(test.anim);
        group.tracks[0].loop = test.loop;
        group.SetTrackTime(kDurations, 0, test.time);
        EXPECT_FLOAT_EQ(group.tracks[0].time, test.expected) << test.anim << " " << test.loop << " " << test.time;
    }
}

TEST(BonesGroupTest, ACrossFadeLastsNoLongerThanTheOutgoingClipHasLeft) {
    struct Case {
        bool loop;
        float speed;
        float fade;
        float rate;
    };
    // Animation 0 playing at 1.6 s of its 2 s.
    const Case cases[] = {
        {false, 1.0f, 1.0f, 2.5f},  // 0.4 s left
        {false, 2.0f, 1.0f, 5.0f},  // 0.2 s left at double speed
        {false, 1.0f, 0.25f, 4.0f}, // enough left
        {true, 1.0f, 1.0f, 1.0f},   // a loop never ends
        {false, 0.0f, 1.0f, 1.0f},  // a still clip never ends
    };
    for (const Case& test : cases) {
        RhBonesGroup group;
        group.Play(kDurations, 0, test.loop, test.speed, 0.0f);
        group.tracks[0].time = 1.6f;
        group.Play(kDurations, 1, true, 1.0f, test.fade);
        EXPECT_NEAR(group.blendRate, test.rate, 1e-4f) << test.loop << " " << test.speed << " " << test.fade;
        EXPECT_EQ(group.blendWeight, 0.0f);
    }
}

TEST(BonesGroupTest, ACrossFadeGoesOnWithTheOutgoingClipAndEndsAtFullWeight) {
    RhBonesGroup group;
    group.Play(kDurations, 0, true, 1.0f, 0.5f);
    EXPECT_FALSE(group.IsFading()) << "nothing to fade from";
    EXPECT_EQ(group.tracks[0].anim, 0);
    group.Advance(kDurations, 0.75f);

    group.Play(kDurations, 1, true, 2.0f, 0.5f);
    ASSERT_TRUE(group.IsFading());
    EXPECT_EQ(group.tracks[1].anim, 0);
    EXPECT_FLOAT_EQ(group.tracks[1].time, 0.75f) << "the outgoing clip does not restart";
    EXPECT_EQ(group.tracks[0].anim, 1);
    EXPECT_EQ(group.tracks[0].time, 0.0f);

    group.Advance(kDurations, 0.125f);
    EXPECT_FLOAT_EQ(group.blendWeight, 0.25f);
    EXPECT_FLOAT_EQ(group.tracks[0].time, 0.25f);
    EXPECT_FLOAT_EQ(group.tracks[1].time, 0.875f);
    group.Advance(kDurations, 0.25f);
    EXPECT_FLOAT_EQ(group.blendWeight, 0.75f);
    EXPECT_TRUE(group.IsFading());
    group.Advance(kDurations, 0.125f);
    EXPECT_EQ(group.blendWeight, 1.0f);
    EXPECT_EQ(group.blendRate, 0.0f);
    EXPECT_FALSE(group.tracks[1].IsActive());
    EXPECT_EQ(group.tracks[1].time, 0.0f);

    group.Advance(kDurations, 0.0f);
    EXPECT_FLOAT_EQ(group.tracks[0].time, 1.0f) << "no time, no change";
}

TEST(BonesGroupTest, ACutKeepsTheSameClipAndRestartsAnother) {
    RhBonesGroup group;
    group.Play(kDurations, 0, true, 1.0f, 0.0f);
    group.Advance(kDurations, 0.5f);
    group.Play(kDurations, 1, true, 1.0f, 0.5f);
    group.Advance(kDurations, 0.25f);
    ASSERT_TRUE(group.IsFading());

    // The same clip: its time and the running fade go on; speed and loop change.
    group.Play(kDurations, 1, false, 3.0f, 0.0f);
    EXPECT_FLOAT_EQ(group.tracks[0].time, 0.25f);
    EXPECT_TRUE(group.IsFading());
    EXPECT_EQ(group.tracks[0].speed, 3.0f);
    EXPECT_FALSE(group.tracks[0].loop);

    // Another clip: from 0, the fade stopped.
    group.Play(kDurations, 0, true, 1.0f, 0.0f);
    EXPECT_EQ(group.tracks[0].anim, 0);
    EXPECT_EQ(group.tracks[0].time, 0.0f);
    EXPECT_FALSE(group.IsFading());
    EXPECT_FALSE(group.tracks[1].IsActive());
    EXPECT_EQ(group.blendWeight, 1.0f);

    group.Play(kDurations, -1, true, 1.0f, 0.5f);
    EXPECT_FALSE(group.tracks[0].IsActive());
    EXPECT_FALSE(group.tracks[1].IsActive());
}

ts::math::TRS State(const float x, const float angle) {
    ts::math::TRS state{};
    state.translation = ts::math::Vec3(x, 0.0f, 0.0f);
    state.scale = ts::math::Vec3(1.0f + x, 1.0f, 1.0f);
    const ts::math::Vec3 axis(0.0f, 0.0f, 1.0f);
    ts::math::QuatRotationAxis(&state.rotation, &axis, angle);
    return state;
}

// A group whose tracks hold the pose x (and the angle x) for track 0, 0 for track 1, over 3 bones.
RhBonesGroup Holding(const float inX, const bool inFading, const float inWeight) {
    RhBonesGroup group;
    for (RhBonesTrack& track : group.tracks) {
        track.pose.assign(3, State(0.0f, 0.0f));
    }
    group.tracks[0].anim = 0;
    group.tracks[0].pose.assign(3, State(inX, inX));
    if (inFading) {
        group.tracks[1].anim = 1;
        group.blendRate = 1.0f;
    }
    group.blendWeight = inWeight;
    return group;
}

TEST(BonesGroupTest, TheMergeBlendsFadingTracksBySlerpAndTellsConflictsAndGaps) {
    ts::math::TRS pose[3] = {};
    bool conflict = true;
    std::vector<RhBonesGroup> groups{Holding(1.0f, true, 0.25f)};
    EXPECT_EQ(MergeBonesGroups(groups, 3, pose, &conflict), 3u);
    EXPECT_FALSE(conflict);
    const ts::math::TRS expected = State(0.25f, 0.25f);
    for (const ts::math::TRS& state : pose) {
        EXPECT_NEAR(state.translation.x, 0.25f, 1e-5f);
        EXPECT_NEAR(state.scale.x, 1.25f, 1e-5f);
        EXPECT_NEAR(state.rotation.z, expected.rotation.z, 1e-5f);
        EXPECT_NEAR(state.rotation.w, expected.rotation.w, 1e-5f);
    }

    // An upper group over bone 2 on top of the all-bones group: bone 2 written twice, the later wins.
    groups = {Holding(1.0f, false, 1.0f), Holding(2.0f, false, 1.0f)};
    groups[1].mAllBones = false;
    groups[1].bones.set(2);
    EXPECT_EQ(MergeBonesGroups(groups, 3, pose, &conflict), 3u);
    EXPECT_TRUE(conflict);
    EXPECT_EQ(pose[1].translation.x, 1.0f);
    EXPECT_EQ(pose[2].translation.x, 2.0f);

    // The upper group alone covers one bone of three.
    groups[0].tracks[0].Reset();
    EXPECT_EQ(MergeBonesGroups(groups, 3, pose, &conflict), 1u);
    EXPECT_FALSE(conflict);
}

} // namespace

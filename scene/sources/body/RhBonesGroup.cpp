/*
 * Runs the playback clocks and cross-fade of a bone group and merges the groups' track poses into
 * one skeleton pose. Play chooses the clips and the blend rate, Advance moves the weight and both
 * clocks, and MergeBonesGroups reads the weight and the track poses. Nothing here fills a track's
 * pose, so the caller samples the tracks after Advance and before the merge.
 */
#include "RhBonesGroup.h"

#include "anim/LoopTime.h"
#include "core/TsCore_Math.h"

void RhBonesGroup::SetTrackTime(const RhAnimDurations& inDurations, const std::uint32_t inTrack, const float inTime) {
    RhBonesTrack& track = tracks[inTrack];
    const float duration = inDurations.GetAnimDuration(track.anim);
    if (track.loop) {
        // A looping clip of zero duration has no range to wrap into, so its time is stored as
        // given.
        track.time = duration > 0.0f ? WrapLoopTime(inTime, duration) : inTime;
    } else {
        track.time = inTime > duration ? duration : inTime;
    }
}

void RhBonesGroup::Play(const RhAnimDurations& inDurations, const int inAnim, const bool inLoop, const float inSpeed,
                        float inFade) {
    RhBonesTrack& current = tracks[0];
    if (inAnim == -1) {
        tracks[0].Reset();
        tracks[1].Reset();
        return;
    }
    if (inFade > 0.0f) {
        if (!current.IsActive()) {
            inFade = 0.0f;
        } else if (!current.loop && current.speed > 0.0f) {
            // A clip of 2 s at time 1.5 and speed 2 has 0.25 s left, so a 1 s fade shrinks to
            // 0.25. A finished clip leaves 0, which turns the fade into a cut below.
            const float remaining = (inDurations.GetAnimDuration(current.anim) - current.time) / current.speed;
            if (remaining < inFade) {
                inFade = remaining;
            }
        }
    }
    if (inFade > 0.0f) {
        tracks[1].anim = current.anim;
        tracks[1].speed = current.speed;
        tracks[1].loop = current.loop;
        // The outgoing clip keeps its own time: from 0, the pose would jump back to the clip's
        // start at the first frame of the fade.
        tracks[1].time = current.time;
        // A fade of 0.5 s gives rate 2, so the weight climbs from 0, all outgoing clip, to 1 in
        // half a second.
        blendRate = 1.0f / inFade;
        blendWeight = 0.0f;
        current.anim = std::int16_t(inAnim);
        current.speed = inSpeed;
        current.loop = inLoop;
        SetTrackTime(inDurations, 0, 0.0f);
        return;
    }
    current.speed = inSpeed;
    current.loop = inLoop;
    // Cutting to the clip already playing changes only speed and loop; its time and a running fade
    // go on undisturbed.
    if (inAnim == current.anim) {
        return;
    }
    current.anim = std::int16_t(inAnim);
    blendWeight = 1.0f;
    blendRate = 0.0f;
    SetTrackTime(inDurations, 0, 0.0f);
    tracks[1].Reset();
}

void RhBonesGroup::Advance(const RhAnimDurations& inDurations, const float inDt) {
    if (!tracks[0].IsActive()) {
        return;
    }
    if (IsFading()) {
        blendWeight += blendRate * inDt;
        if (blendWeight >= 1.0f) {
            blendWeight = 1.0f;
            blendRate = 0.0f;
            tracks[1].Reset();
        }
    }
    SetTrackTime(inDurations, 0, tracks[0].time + inDt * tracks[0].speed);
    if (tracks[1].IsActive()) {
        SetTrackTime(inDurations, 1, tracks[1].time + inDt * tracks[1].speed);
    }
}

namespace {

ts::math::TRS Blend(const ts::math::TRS& inFrom, const ts::math::TRS& inTo, const float inWeight) {
    ts::math::TRS state = inTo;
    ts::math::Vec3Lerp(&state.translation, &inFrom.translation, &inTo.translation, inWeight);
    ts::math::Vec3Lerp(&state.scale, &inFrom.scale, &inTo.scale, inWeight);
    ts::math::QuatSlerp(&state.rotation, &inFrom.rotation, &inTo.rotation, inWeight);
    return state;
}

} // namespace

// Groups are applied in vector order, so on a shared bone the last one wins and the conflict is
// flagged. Bones no group writes keep what outPose held. The bone count must not pass 256, the
// size of the bitset.
std::uint32_t MergeBonesGroups(const std::vector<RhBonesGroup>& inGroups, const std::uint32_t inBoneCount,
                               ts::math::TRS* const outPose, bool* const outConflict) {
    RhBonesBitset written;
    *outConflict = false;
    for (const RhBonesGroup& group : inGroups) {
        const bool first = group.tracks[0].WritesPose();
        const bool second = group.tracks[1].WritesPose();
        if (!first && !second) {
            continue;
        }
        const bool both = first && second;
        // One active track is the group's pose, whichever it is.
        const RhBonesTrack& single = first ? group.tracks[0] : group.tracks[1];
        for (std::uint32_t bone = 0; bone < inBoneCount; ++bone) {
            if (!group.mAllBones && !group.bones.test(bone)) {
                continue;
            }
            // The weight is track 0's share: 0.25 mixes a quarter of the incoming pose with three
            // quarters of the outgoing one.
            outPose[bone] = both ? Blend(group.tracks[1].pose[bone], group.tracks[0].pose[bone], group.blendWeight)
                                 : single.pose[bone];
            *outConflict = *outConflict || written.test(bone);
            written.set(bone);
        }
    }
    return std::uint32_t(written.count());
}

#pragma once
// A bone group of a body: the bones it drives and two tracks of skeletal animation, track 0 the
// current clip, track 1 the outgoing one while a cross-fade runs. Idle: both tracks reset;
// playing: track 0 only; cross-fading: both, until the blend weight reaches 1.

#include "core/TsCore_MathTypes.h"

#include <bitset>
#include <cstdint>
#include <vector>

using RhBonesBitset = std::bitset<256>;

struct RhBonesTrack {
    float time = 0.0f;
    float speed = 1.0f;
    std::int16_t anim = -1; // -1: none
    bool loop = false;
    bool missing = false; // the body has no such clip: the track writes no pose
    std::vector<ts::math::TRS> pose;

    bool IsActive() const { return anim != -1; }
    bool WritesPose() const { return IsActive() && !missing; }
    void Reset() {
        anim = -1;
        time = 0.0f;
        missing = false;
    }
};

// The duration of an animation index of the body; 0 for an index it does not have.
class RhAnimDurations {
public:
    virtual float GetAnimDuration(int inAnim) const = 0;

protected:
    ~RhAnimDurations() = default;
};

struct RhBonesGroup {
    RhBonesBitset bones;
    bool mAllBones = true;
    RhBonesTrack tracks[2];
    float blendWeight = 0.0f; // share of track 0
    float blendRate = 0.0f;   // per second; 0 without a cross-fade

    // Stores the track's time wrapped into its animation's duration (loop) or capped at it.
    void SetTrackTime(const RhAnimDurations& inDurations, std::uint32_t inTrack, float inTime);
    // Cuts (inFade <= 0) or cross-fades to the animation; -1 stops both tracks. A cross-fade lasts
    // no longer than what remains of a non-looping outgoing clip, and the outgoing clip goes on from
    // where it was.
    void Play(const RhAnimDurations& inDurations, int inAnim, bool inLoop, float inSpeed, float inFade);
    // Moves the cross-fade and the tracks on by dt seconds.
    void Advance(const RhAnimDurations& inDurations, float inDt);
    bool IsFading() const { return tracks[1].IsActive() && blendRate != 0.0f; }
};

// Writes the bones of every group with an active track (one whose clip exists) into the pose, from their sampled track
// poses (blended by slerp while a cross-fade runs). Says whether a bone was written by two groups;
// returns how many bones were written.
std::uint32_t MergeBonesGroups(const std::vector<RhBonesGroup>& inGroups, std::uint32_t inBoneCount,
                               ts::math::TRS* outPose, bool* outConflict);

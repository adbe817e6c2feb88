#pragma once
// One projectile kind's look: a geometry model and an animation capsule with its named clips. The
// projectile manager keeps one per kind; projectiles load their meshes from it.

#include "object/RhRef.h"

#include "resources/TsRscUID.h"

#include <cstdint>
#include <memory>

class AnimCap;
class RhFrame;
class RhGeometryMdl;

class QD_AnimModel {
public:
    explicit QD_AnimModel(RscUID modelUID);
    ~QD_AnimModel();
    QD_AnimModel(const QD_AnimModel&) = delete;
    QD_AnimModel& operator=(const QD_AnimModel&) = delete;

    // Takes the loaded model once; a model that is not loaded is reported and stays absent, so
    // projectiles of this kind show no mesh.
    void load_model();
    // A new capsule replaces the old one; an empty name leaves it without animation.
    void set_animation(const char* animationName);
    // An empty name, or a name before any capsule, adds nothing.
    void add_anim_name(const char* name);
    // Drives the frame with the capsule and plays clip `clip` looped. A model given no animation
    // leaves the frame alone without a word; one whose animation or clip cannot be had is reported
    // once and leaves it alone too.
    void play(RhFrame& frame, std::uint32_t clip);

    RscUID get_uid() const { return mUID; }
    RhGeometryMdl* get_model() const { return mModel.get(); }
    AnimCap* get_anim_cap() const { return mAnimCap.get(); }
    int get_anim_count() const { return mAnimCount; }

private:
    const RscUID mUID;
    RhRef<RhGeometryMdl> mModel;
    std::unique_ptr<AnimCap> mAnimCap;
    int mAnimCount = 0;
    bool mAnimationNamed = false;
    bool mMissingClipReported = false;
};

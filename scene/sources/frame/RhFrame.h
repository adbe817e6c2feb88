#pragma once
// The scene node: a local transform (location, rotation, scale and the matrix built from them), a
// world matrix composed with an optional parent, and an optional animation that drives the local
// transform over absolute time. Callers write location, rotation and scale and call SetDirty; the
// matrices follow at the next Update.

#include "core/TsCore_MathTypes.h"
#include "object/RhObject.h"

#include <cstdint>

class AnimCap;
class RhScene;
class TsAnim;

class RhFrame : public RhObject {
public:
    static RhFrame* Create();
    std::uint32_t Release() override;

    // Refuses (reported, false) a parent that is this frame or one of its descendants.
    virtual bool SetParent(RhFrame* inParent);
    virtual RhFrame* GetParent() const { return parent; }
    // With the entry playing already, the position is kept (wrapped again under the new loop
    // setting); another entry starts at 0.
    virtual void PlayAnim(std::uint32_t inEntry, bool inLoop, float inSpeed);
    virtual TsAnim* GetTsAnim() const { return anim; }
    // -1 without an animation.
    virtual float GetAnimTime() const;
    // 0 without an animation.
    virtual float GetAnimStart() const;
    virtual float GetAnimEnd() const;
    float GetAnimLength() const { return GetAnimEnd() - GetAnimStart(); }
    // Evaluates the frame at absolute time t, its parent first. A clean frame at the time of its
    // last update does nothing; the first update of a frame does not advance its animation.
    virtual void Update(float inT);
    virtual void SetDirty() { dirty = true; }
    // The scene at the root of the parent chain; null when there is none.
    virtual RhScene* GetScene() const;

    // The same animation changes nothing; another one starts at time 0. Not allowed while a
    // capsule drives the frame.
    void setTsAnim(TsAnim* inAnim);
    // The capsule's animation (loaded and its clips resolved now) drives the frame; the entries
    // played are then the capsule's clips. Not owned: the capsule outlives the frame.
    void setAnimCap(AnimCap* inAnimCap);
    AnimCap* getAnimCap() const { return mAnimCap; }

    // Kept until the next update rebuilds it from location, rotation and scale.
    void SetLocalMatrix(const ts::math::Matrix& inLocal) { localMatrix = inLocal; }
    const ts::math::Matrix& GetLocalMatrix() const { return localMatrix; }
    const ts::math::Matrix& GetWorldMatrix() const { return worldMatrix; }

    std::uint32_t nodeId = 0; // the scene-model entry the frame was built from; 0 otherwise
    ts::math::Vec3 location;
    ts::math::Quat rotation;
    ts::math::Vec3 scale;

protected:
    RhFrame() = default;
    ~RhFrame() override = default;
    bool Init() override;
    void Shut() override;

    // The length the animation time wraps in: the selected clip's with a capsule, else the
    // animation's end time; 0 without an animation.
    float GetEntryLength() const;
    // Where the animation is read at the animation time: the selected clip's start with a capsule.
    float GetSampleOffset() const;
    // The time v wrapped (loop) or clamped into the entry length; 0 for a length of 0.
    void SetAnimTime(float inTime);
    void RebuildLocalMatrix();
    // Lets go of the parent, and of each ancestor whose last reference that was, without recursion.
    void ReleaseParentChain();

    bool dirty = false;
    ts::math::Matrix localMatrix;
    ts::math::Matrix worldMatrix;
    float animTime = 0.0f;
    float animSpeed = 1.0f;
    bool loop = true;
    bool updatedOnce = false;
    float lastUpdateTime = 0.0f;
    TsAnim* anim = nullptr;
    AnimCap* mAnimCap = nullptr;
    RhFrame* parent = nullptr;
    int animEntry = -1;
};

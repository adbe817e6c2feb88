/*
 * Turns a frame's location, rotation and scale into a local matrix and composes it with the
 * parent's world matrix. Update advances the animation time by the elapsed time, samples the
 * animation into the transform, brings the parent up to date and then multiplies. The animation
 * comes either directly from setTsAnim or from a capsule, whose clips are windows into one shared
 * timeline; the animation time is relative to the window. A child holds a counted reference to its
 * parent, so an ancestor lives at least as long as its descendants.
 */
#include "RhFrame.h"

#include "anim/AnimCap.h"
#include "anim/LoopTime.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Math.h"
#include "resources/TsAnim.h"

namespace {

// Whether frame is inFrom or one of its ancestors.
bool InParentChain(const RhFrame* const inFrom, const RhFrame* const inFrame) {
    // The walk begins at inFrom itself, so a frame offered as its own parent is found too; a null
    // start gives false, which lets SetParent detach.
    for (const RhFrame* frame = inFrom; frame != nullptr; frame = frame->GetParent()) {
        if (frame == inFrame) {
            return true;
        }
    }
    return false;
}

// The capsule's clip a frame plays; null without a capsule, an animation or an entry inside it.
const AnimCap::AnimDesc* SelectedClip(const AnimCap* const inCap, const TsAnim* const inAnim, const int inEntry) {
    // The negative test must come before the cast: the initial entry -1 would otherwise become a
    // huge index.
    if (inCap == nullptr || inAnim == nullptr || inEntry < 0 || std::uint32_t(inEntry) >= inCap->getAnimCount()) {
        return nullptr;
    }
    return &inCap->getAnimDesc(std::uint32_t(inEntry));
}

} // namespace

std::uint32_t RhFrame::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhFrame* RhFrame::Create() {
    return Initialised(new RhFrame());
}

bool RhFrame::Init() {
    if (!RhObject::Init()) {
        return false;
    }
    // Without this a first Update at time 0 would match lastUpdateTime and return before doing
    // anything.
    dirty = true;
    location = ts::math::Vec3(0.0f, 0.0f, 0.0f);
    ts::math::QuatIdentity(&rotation);
    scale = ts::math::Vec3(1.0f, 1.0f, 1.0f);
    RebuildLocalMatrix();
    worldMatrix = localMatrix;
    animTime = 0.0f;
    animSpeed = 1.0f;
    loop = true;
    updatedOnce = false;
    lastUpdateTime = 0.0f;
    return true;
}

void RhFrame::Shut() {
    ts::SafeRelease(&anim);
    ReleaseParentChain();
    RhObject::Shut();
}

// A parent about to go is relieved of its own parent first, which this loop releases next: a long
// chain goes frame by frame instead of one nested release per frame.
void RhFrame::ReleaseParentChain() {
    RhFrame* frame = parent;
    parent = nullptr;
    while (frame != nullptr) {
        RhFrame* next = nullptr;
        // A count of 1 means the reference being dropped is the last one. With a higher count
        // someone else keeps the frame, so its own parent link must stay and the walk ends.
        if (frame->GetRefCount() == 1) {
            next = frame->parent;
            frame->parent = nullptr;
        }
        frame->Release();
        frame = next;
    }
}

bool RhFrame::SetParent(RhFrame* const inParent) {
    const bool closesCycle = InParentChain(inParent, this);
    TS_ASSERT(!closesCycle);
    if (closesCycle) {
        return false;
    }
    if (inParent != parent) {
        // The new parent first: the old one may hold the new one's last reference.
        if (inParent != nullptr) {
            inParent->AddRef();
        }
        RhFrame* const old = parent;
        parent = inParent;
        if (old != nullptr) {
            old->Release();
        }
    }
    if (parent != nullptr) {
        // Uses the parent's matrix as it stands now, so the result is provisional until the next
        // Update evaluates both frames.
        ts::math::MatrixMultiply(&worldMatrix, &localMatrix, &parent->worldMatrix);
    } else {
        worldMatrix = localMatrix;
    }
    SetDirty();
    return true;
}

void RhFrame::PlayAnim(const std::uint32_t inEntry, const bool inLoop, const float inSpeed) {
    animSpeed = inSpeed;
    loop = inLoop;
    // Compared in 64 bits so that entry 0xFFFFFFFF does not equal the initial -1.
    if (std::int64_t(inEntry) == animEntry) {
        SetAnimTime(animTime);
    } else {
        animEntry = int(inEntry);
        SetAnimTime(0.0f);
    }
}

float RhFrame::GetAnimTime() const {
    return anim != nullptr ? animTime : -1.0f;
}

float RhFrame::GetAnimStart() const {
    return anim != nullptr ? anim->GetStartTime() : 0.0f;
}

float RhFrame::GetAnimEnd() const {
    return anim != nullptr ? anim->GetEndTime() : 0.0f;
}

void RhFrame::Update(const float inT) {
    if (!dirty && inT == lastUpdateTime) {
        return;
    }
    if (anim != nullptr) {
        // With the last update at 2.0, a call at 2.5 and speed 2 add 1.0 to the animation time.
        if (updatedOnce && inT != lastUpdateTime) {
            SetAnimTime((inT - lastUpdateTime) * animSpeed + animTime);
        }
        // Channels the animation lacks keep the caller's values.
        const float sampleTime = GetSampleOffset() + animTime;
        anim->GetLocValue(sampleTime, &location);
        anim->GetRotValue(sampleTime, &rotation);
        anim->GetSclValue(sampleTime, &scale);
    }
    RebuildLocalMatrix();
    if (parent != nullptr) {
        // The parent must be current before the multiplication. Siblings updated at the same time
        // share its work, as it returns early from the second call on.
        parent->Update(inT);
        ts::math::MatrixMultiply(&worldMatrix, &localMatrix, &parent->worldMatrix);
    } else {
        worldMatrix = localMatrix;
    }
    dirty = false;
    updatedOnce = true;
    lastUpdateTime = inT;
}

RhScene* RhFrame::GetScene() const {
    return parent != nullptr ? parent->GetScene() : nullptr;
}

void RhFrame::setTsAnim(TsAnim* const inAnim) {
    if (!TS_CHECK(!mAnimCap) || inAnim == anim) {
        return;
    }
    if (inAnim != nullptr) {
        inAnim->AddRef();
    }
    ts::SafeRelease(&anim);
    anim = inAnim;
    animTime = 0.0f;
}

void RhFrame::setAnimCap(AnimCap* const inAnimCap) {
    mAnimCap = inAnimCap;
    TsAnim* const capAnim = inAnimCap != nullptr ? inAnimCap->getTsAnim() : nullptr;
    // The capsule is already stored here, so even with an unchanged animation the entries now
    // select its clips, and the position is kept. A null capsule releases the animation and lets
    // setTsAnim work again.
    if (capAnim == anim) {
        return;
    }
    if (capAnim != nullptr) {
        capAnim->AddRef();
    }
    ts::SafeRelease(&anim);
    anim = capAnim;
    animTime = 0.0f;
}

float RhFrame::GetEntryLength() const {
    if (mAnimCap != nullptr) {
        // A capsule with no valid entry selected gives 0, not the length of the whole animation. A
        // clip from 2.0 to 3.5 has length 1.5, and animation time 0.5 is sampled at 2.5.
        const AnimCap::AnimDesc* const clip = SelectedClip(mAnimCap, anim, animEntry);
        return clip != nullptr ? clip->end - clip->start : 0.0f;
    }
    return anim != nullptr ? anim->GetEndTime() : 0.0f;
}

float RhFrame::GetSampleOffset() const {
    const AnimCap::AnimDesc* const clip = SelectedClip(mAnimCap, anim, animEntry);
    return clip != nullptr ? clip->start : 0.0f;
}

void RhFrame::SetAnimTime(const float inTime) {
    const float length = GetEntryLength();
    // There is no range to wrap into, so the time rests at 0.
    if (length == 0.0f) {
        animTime = 0.0f;
        return;
    }
    if (!loop) {
        // Both ends are held, so a negative speed stops at 0 and a positive one at the length.
        animTime = inTime > length ? length : (inTime < 0.0f ? 0.0f : inTime);
        return;
    }
    animTime = WrapLoopTime(inTime, length);
}

void RhFrame::RebuildLocalMatrix() {
    ts::math::MatrixSetTRS(&localMatrix, &location, &rotation, &scale);
}

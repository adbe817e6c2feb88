/*
 * Resolves named clips to time ranges inside one animation. The setters only store names and raise
 * mDirty; getTsAnim loads the animation on first use and then has refreshAnimData search its notes
 * for the clips that still have a start of -1. Read bounds after getTsAnim, since getAnimDesc
 * returns whatever is stored.
 */
#include "AnimCap.h"

#include "ClipNotes.h"

#include "core/RhReport.h"

#include "core/TsCore_Assert.h"
#include "resources/TsAnim.h"

AnimCap::~AnimCap() {
    ts::SafeRelease(&mAnim);
}

void AnimCap::setTsAnim(const char* const iName) {
    ts::SafeRelease(&mAnim);
    mResource.setName(iName, "AnimCap::setTsAnim");
    // Bounds found in the old animation mean nothing in the new one.
    for (AnimDesc& desc : mAnims) {
        desc.start = desc.end = -1.0f;
    }
    mDirty = true;
}

// Clips that survive the resize keep their bounds; added ones start at -1 and are searched at the
// next refresh, so name them before it.
void AnimCap::setAnimCount(const std::uint32_t iCount) {
    mDirty = true;
    mAnims.resize(iCount);
}

void AnimCap::setAnim(const std::uint32_t iIndex, const char* const iStr) {
    mDirty = true;
    if (!TS_CHECK(iStr) || !TS_CHECK(iStr[0] != 0) || !TS_CHECK(iIndex < mAnims.size())) {
        return;
    }
    mAnims[iIndex] = AnimDesc{iStr, -1.0f, -1.0f};
}

TsAnim* AnimCap::getTsAnim() {
    if (mAnim == nullptr) {
        if (!mResource.load("tsAnim")) {
            return nullptr;
        }
        mAnim = TsAnim::Create(mResource.getUID());
    }
    // Refreshed even when the animation was already loaded, so that clips named since the last
    // call get their bounds.
    if (mAnim != nullptr) {
        refreshAnimData();
    }
    return mAnim;
}

bool AnimCap::findAnimBounds(const char* const iName, float& oStart, float& oEnd) const {
    oStart = oEnd = -1.0f;
    if (mAnim == nullptr) {
        return false;
    }
    const ClipNotes result = FindClipNotes(*mAnim, iName, &oStart, &oEnd);
    if (const char* const error = ClipNotesError(result)) {
        rh::report::DataFault("AnimCap::findAnimBounds", error);
    }
    return result == ClipNotes::kFound;
}

void AnimCap::refreshAnimData() {
    if (!mDirty) {
        return;
    }
    for (AnimDesc& desc : mAnims) {
        if (desc.start != -1.0f) {
            continue;
        }
        if (!findAnimBounds(desc.name.c_str(), desc.start, desc.end)) {
            rh::report::DataFault("AnimCap::refreshAnimData", ("Impossible de trouver l'animation " + desc.name).c_str());
            // Zero instead of -1 keeps a failed clip from being searched and logged again until it
            // is renamed or the animation changes.
            desc.start = desc.end = 0.0f;
        }
    }
    mDirty = false;
}

const AnimCap::AnimDesc& AnimCap::getAnimDesc(const std::uint32_t iIndex) const {
    static const AnimDesc kNoClip;
    if (!TS_CHECK(iIndex < mAnims.size())) {
        return kNoClip;
    }
    return mAnims[iIndex];
}

#include "AnimCap.h"

#include "ClipNotes.h"

#include "system/SystemTarsel.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include "core/TsLibC_Printf.h"
#include "resources/TsAnim.h"

AnimCap::~AnimCap() {
    ts::SafeRelease(&mAnim);
}

void AnimCap::setTsAnim(const char* const iName) {
    ts::SafeRelease(&mAnim);
    mUID = SystemTarsel::resolveUID(iName, true);
    if (mUID == 0) {
        StringBase<char> text("Erreur lors du chargement de ");
        text << (iName != nullptr ? iName : "");
        KIT_LOG(LOG_KIND_ERROR, "AnimCap::setTsAnim", text.c_str());
    }
    // Bounds found in the old animation mean nothing in the new one.
    for (AnimDesc& desc : mAnims) {
        desc.start = desc.end = -1.0f;
    }
    mDirty = true;
}

void AnimCap::setAnimCount(const std::uint32_t iCount) {
    mDirty = true;
    mAnims.resize(iCount);
}

void AnimCap::setAnim(const std::uint32_t iIndex, const char* const iStr) {
    mDirty = true;
    KIT_ASSERT(iStr);
    KIT_ASSERT(iStr[0] != 0);
    KIT_ASSERT(iIndex < mAnims.size());
    mAnims[iIndex] = AnimDesc{iStr, -1.0f, -1.0f};
}

TsAnim* AnimCap::getTsAnim() {
    if (mUID == 0) {
        ts::libc::Printf("Attention, le nom du tsAnim n'a pas \xE9t\xE9 sp\xE9"
                         "cifi\xE9\n");
        return nullptr;
    }
    if (mAnim == nullptr) {
        ts::vector<unsigned int> uids;
        uids.push_back(mUID);
        SystemTarsel::loadUIDs(uids);
        mAnim = TsAnim::Create(mUID);
    }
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
        KIT_LOG(LOG_KIND_ERROR, "AnimCap::findAnimBounds", error);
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
            StringBase<char> text("Impossible de trouver l'animation ");
            text << desc.name.c_str();
            KIT_LOG(LOG_KIND_ERROR, "AnimCap::refreshAnimData", text.c_str());
            desc.start = desc.end = 0.0f;
        }
    }
    mDirty = false;
}

const AnimCap::AnimDesc& AnimCap::getAnimDesc(const std::uint32_t iIndex) const {
    KIT_ASSERT(iIndex < mAnims.size());
    return mAnims[iIndex];
}

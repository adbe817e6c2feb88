#include "BodyCap.h"

#include "anim/ClipNotes.h"
#include "RhBody.h"
#include "model/RhBodyMdl.h"
#include "model/RhFactory.h"
#include "system/SystemTarsel.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include "core/TsLibC_Printf.h"
#include "resources/TsSkelAnim.h"

BodyCap::~BodyCap() {
    ts::SafeRelease(&mBodyMdl);
}

void BodyCap::setBodyMdl(const char* const iName) {
    ts::SafeRelease(&mBodyMdl);
    mUID = SystemTarsel::resolveUID(iName, true);
    if (mUID == 0) {
        StringBase<char> text("Erreur lors du chargement de ");
        text << (iName != nullptr ? iName : "");
        KIT_LOG(LOG_KIND_ERROR, "BodyCap::setBodyMdl", text.c_str());
    }
    // Bounds found in the old model's animations mean nothing in the new one's.
    for (AnimDesc& desc : mAnims) {
        desc.start = desc.end = -1.0f;
    }
    mDirty = true;
}

void BodyCap::setAnimCount(const std::uint32_t iCount) {
    mDirty = true;
    mAnims.resize(iCount);
}

void BodyCap::setAnim(const std::uint32_t iIndex, const char* const iStr) {
    mDirty = true;
    KIT_ASSERT(iStr);
    KIT_ASSERT(iStr[0] != 0);
    KIT_ASSERT(iIndex < mAnims.size());
    mAnims[iIndex] = AnimDesc{iStr, 0, -1.0f, -1.0f};
}

RhBody* BodyCap::createBody() {
    if (mUID == 0) {
        ts::libc::Printf("Attention, le nom du body n'a pas \xE9t\xE9 sp\xE9"
                         "cifi\xE9\n");
        return nullptr;
    }
    if (mBodyMdl == nullptr) {
        ts::vector<unsigned int> uids;
        uids.push_back(mUID);
        SystemTarsel::loadUIDs(uids);
        // Held by the capsule, the model keeps its skeleton and animations loaded for every body
        // built later.
        mBodyMdl = RhFactory<RhBodyMdl>::getInstance(mUID);
    }
    RhBody* const body = RhBody::LoadFromModel(mBodyMdl);
    if (body == nullptr) {
        return nullptr;
    }
    refreshAnimData(body);
    body->setBodyCap(this);
    return body;
}

bool BodyCap::findAnimBounds(const char* const iName, const RhBody* const iBody, int& oSlot, float& oStart,
                             float& oEnd) const {
    for (std::uint32_t slot = 0; slot < iBody->getNbAnims(); ++slot) {
        const TsSkelAnim* const anim = iBody->getAnim(slot);
        if (anim == nullptr) {
            continue;
        }
        const ClipNotes result = FindClipNotes(*anim, iName, &oStart, &oEnd);
        if (const char* const error = ClipNotesError(result)) {
            KIT_LOG(LOG_KIND_ERROR, "BodyCap::findAnimBounds", error);
        }
        if (result == ClipNotes::kInverted) {
            return false;
        }
        if (result == ClipNotes::kFound) {
            oSlot = int(slot);
            return true;
        }
    }
    return false;
}

void BodyCap::refreshAnimData(const RhBody* const iBody) {
    if (!mDirty) {
        return;
    }
    refreshBonesGroups(iBody);
    for (AnimDesc& desc : mAnims) {
        if (desc.start != -1.0f) {
            continue;
        }
        if (!findAnimBounds(desc.name.c_str(), iBody, desc.slot, desc.start, desc.end)) {
            StringBase<char> text("Impossible de trouver l'animation ");
            text << desc.name.c_str();
            KIT_LOG(LOG_KIND_ERROR, "BodyCap::refreshAnimData", text.c_str());
            desc.slot = 0;
            desc.start = desc.end = 0.0f;
        }
    }
    mDirty = false;
}

void BodyCap::refreshBonesGroups(const RhBody* const iBody) {
    const TsSkeleton* const skel = iBody->getSkeleton();
    for (BonesGroupDesc& desc : mBonesNames) {
        if (!desc.names.empty() && skel != nullptr) {
            RhBody::fillBonesBitsetFromNames(skel, desc.names, desc.bones);
        }
    }
}

const BodyCap::AnimDesc& BodyCap::getAnimDesc(const std::uint32_t iIndex) const {
    KIT_ASSERT(iIndex < mAnims.size());
    return mAnims[iIndex];
}

const BodyCap::BonesGroupDesc& BodyCap::getBonesGroupDesc(const std::uint32_t iGroupIndex) const {
    KIT_ASSERT(iGroupIndex < mBonesNames.size());
    return mBonesNames[iGroupIndex];
}

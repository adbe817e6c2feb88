/*
 * Resolves clip and bone names against a body model and hands out bodies set up with the result.
 * The setters store names and raise mDirty; createBody loads the model once, builds a body, and
 * uses that body's animations and skeleton to fill the clip bounds and bone sets. Those results
 * are shared by later bodies and are worked out again only after a setter has raised mDirty.
 */
#include "BodyCap.h"

#include "anim/ClipNotes.h"
#include "RhBody.h"
#include "model/RhBodyMdl.h"
#include "model/RhFactory.h"
#include "core/RhReport.h"

#include "core/TsCore_Assert.h"
#include "resources/TsSkelAnim.h"

BodyCap::~BodyCap() {
    ts::SafeRelease(&mBodyMdl);
}

void BodyCap::setBodyMdl(const char* const iName) {
    ts::SafeRelease(&mBodyMdl);
    mResource.setName(iName, "BodyCap::setBodyMdl");
    // Bounds found in the old model's animations mean nothing in the new one's.
    for (AnimDesc& desc : mAnims) {
        desc.start = desc.end = -1.0f;
    }
    mDirty = true;
}

// Raises mDirty as setAnim does, so the next createBody also resolves the bone groups again.
void BodyCap::setAnimCount(const std::uint32_t iCount) {
    mDirty = true;
    mAnims.resize(iCount);
}

void BodyCap::setAnim(const std::uint32_t iIndex, const char* const iStr) {
    mDirty = true;
    if (!TS_CHECK(iStr) || !TS_CHECK(iStr[0] != 0) || !TS_CHECK(iIndex < mAnims.size())) {
        return;
    }
    mAnims[iIndex] = AnimDesc{iStr, 0, -1.0f, -1.0f};
}

RhBody* BodyCap::createBody() {
    if (mBodyMdl == nullptr) {
        if (!mResource.load("body")) {
            return nullptr;
        }
        // Held by the capsule, the model keeps its skeleton and animations loaded for every body
        // built later.
        mBodyMdl = RhFactory<RhBodyMdl>::getInstance(mResource.getUID());
    }
    // A null model is accepted and gives a null body, so a failed getInstance ends here and the
    // next call tries the load again.
    RhBody* const body = RhBody::LoadFromModel(mBodyMdl);
    if (body == nullptr) {
        return nullptr;
    }
    // Must come before setBodyCap, which copies the bone sets that this call fills.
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
        // Both bounds are reset for each slot, so a start note in one animation is never paired
        // with an end note in another. Incomplete notes are logged and the search goes on.
        const ClipNotes result = FindClipNotes(*anim, iName, &oStart, &oEnd);
        if (const char* const error = ClipNotesError(result)) {
            rh::report::DataFault("BodyCap::findAnimBounds", error);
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
            rh::report::DataFault("BodyCap::refreshAnimData", ("Impossible de trouver l'animation " + desc.name).c_str());
            // A clip that was not found becomes an empty range in slot 0. As its start is no
            // longer -1, later refreshes skip it until it is renamed or the model changes.
            desc.slot = 0;
            desc.start = desc.end = 0.0f;
        }
    }
    mDirty = false;
}

void BodyCap::refreshBonesGroups(const RhBody* const iBody) {
    const TsSkeleton* const skel = iBody->getSkeleton();
    for (BonesGroupDesc& desc : mBonesNames) {
        // Without a skeleton there are no bone indices to look up, so the sets stay as they were.
        if (!desc.names.empty() && skel != nullptr) {
            RhBody::fillBonesBitsetFromNames(skel, desc.names, desc.bones);
        }
    }
}

const BodyCap::AnimDesc& BodyCap::getAnimDesc(const std::uint32_t iIndex) const {
    static const AnimDesc kNoClip;
    if (!TS_CHECK(iIndex < mAnims.size())) {
        return kNoClip;
    }
    return mAnims[iIndex];
}

const BodyCap::BonesGroupDesc& BodyCap::getBonesGroupDesc(const std::uint32_t iGroupIndex) const {
    static const BonesGroupDesc kNoGroup;
    if (!TS_CHECK(iGroupIndex < mBonesNames.size())) {
        return kNoGroup;
    }
    return mBonesNames[iGroupIndex];
}

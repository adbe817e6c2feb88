/*
 * Builds, animates and draws a body made of a skeleton, skeletal animations and geometries.
 * LoadFromModel sets the skeleton first, because animations, skins and bone groups depend on its
 * bone order. Draw advances the tracks of the groups, samples each active one into its own pose,
 * merges these into the body's pose, computes the bone matrices and draws the geometries on frames
 * placed from them. The body holds a reference on each part until releaseGeometries; the capsule
 * is a plain pointer that turns clip indices into an animation slot and a time range.
 */
#include "RhBody.h"

#include "BodyCap.h"
#include "geometry/RhGeometry.h"
#include "load/RhLoadModel.h"
#include "model/RhBodyMdl.h"
#include "core/RhReport.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_LibC.h"
#include "core/TsCore_Math.h"
#include "resources/TsAnim.h"
#include "resources/TsMesh.h"
#include "resources/TsSkelAnim.h"

#include <algorithm>

namespace {

void SetTRS(RhFrame* const ioFrame, const ts::math::Matrix& inMatrix) {
    ts::math::MatrixGetTRS(&ioFrame->location, &ioFrame->rotation, &ioFrame->scale, &inMatrix);
    ioFrame->SetDirty();
}

} // namespace

std::uint32_t RhBody::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhBody* RhBody::Create() {
    return Initialised(new RhBody());
}

RhBody* RhBody::CreateFromUID(const RscUID inUID) {
    return CreateFromModelUID<RhBody, RhBodyMdl>(inUID, &LoadFromModel);
}

// A part that cannot be loaded is left out instead of failing the body. Without a skeleton the
// animations are skipped and the geometries hang from the body's own frame. The result is null
// only for a null model or when Create fails.
RhBody* RhBody::LoadFromModel(const RhBodyMdl* const inModel) {
    if (inModel == nullptr) {
        return nullptr;
    }
    RhBody* const body = Create();
    if (body == nullptr) {
        return nullptr;
    }
    TsSkeleton* skel = TsSkeleton::Create(inModel->GetSkeletonUID());
    body->setSkeleton(skel);
    // setSkeleton takes its own reference when it accepts the skeleton, so only the one from
    // Create is dropped here; after a refusal the body keeps nothing of it.
    ts::SafeRelease(&skel);
    if (body->skeleton != nullptr) {
        for (std::uint32_t i = 0; i < inModel->GetNbAnims(); ++i) {
            TsSkelAnim* anim = TsSkelAnim::Create(inModel->GetAnimUID(i));
            body->addAnim(anim);
            ts::SafeRelease(&anim);
        }
    }
    for (std::uint32_t i = 0; i < inModel->GetNbGeoms(); ++i) {
        const rh::mdl::BodyMdlGeom* const bodyGeomMdl = inModel->GetGeom(i);
        TS_ASSERT(bodyGeomMdl);
        if (bodyGeomMdl == nullptr) {
            continue;
        }
        RhGeometry* geometry = RhGeometry::CreateFromUID(bodyGeomMdl->geomMdlUID);
        if (geometry != nullptr && geometry->GetMesh() != nullptr) {
            // -1 means no bone: there is no skeleton, the geometry names no bone, or the skeleton
            // lacks that name. addGeometry then attaches the geometry to dummyFrame.
            const int bone = body->skeleton != nullptr && bodyGeomMdl->boneNameUID != 0
                                 ? body->skeleton->FindBone(bodyGeomMdl->boneNameUID)
                                 : -1;
            if (body->addGeometry(geometry, bone)) {
                const float* const at = bodyGeomMdl->location;
                const float* const rot = bodyGeomMdl->rotation;
                const float* const scl = bodyGeomMdl->scale;
                // This placement is relative to the parent that addGeometry has just chosen, the
                // bone's frame or the body's.
                geometry->location = ts::math::Vec3(at[0], at[1], at[2]);
                geometry->rotation = ts::math::Quat(rot[0], rot[1], rot[2], rot[3]);
                geometry->scale = ts::math::Vec3(scl[0], scl[1], scl[2]);
                geometry->SetDirty();
                if (bodyGeomMdl->animUID != 0) {
                    TsAnim* anim = TsAnim::Create(bodyGeomMdl->animUID);
                    geometry->setTsAnim(anim);
                    ts::SafeRelease(&anim);
                }
            }
        }
        // Reached on success and on refusal alike: an added geometry lives on through the body's
        // reference, and for the others this gives back the reference from creation.
        ts::SafeRelease(&geometry);
    }
    return body;
}

// One group exists from the start, so group index 0 is valid before any capsule is set. Its tracks
// receive their rest pose later, when setSkeleton resets the groups.
bool RhBody::Init() {
    if (!RhDrawable::Init()) {
        return false;
    }
    dummyFrame = RhFrame::Create();
    if (dummyFrame == nullptr) {
        return false;
    }
    lastDrawTime = 0.0f;
    drawnOnce = false;
    mBodyCap = nullptr;
    mBonesGroups.assign(1, RhBonesGroup());
    TS_ASSERT(mBonesGroups[0].mAllBones == true);
    return true;
}

// The geometries and bone frames are children of dummyFrame, so they are let go before it, and the
// base class is shut last.
void RhBody::Shut() {
    releaseGeometries();
    ts::SafeRelease(&dummyFrame);
    RhDrawable::Shut();
}

// Drops the animations and the skeleton along with the geometries. The skeleton goes last, once
// the meshes have been unmapped from it.
void RhBody::releaseGeometries() {
    for (Geom& geom : geoms) {
        // The geometry may live on elsewhere: its mesh must not keep reading this body's matrices.
        if (TsMesh* const mesh = geom.geometry->GetMesh(); mesh != nullptr && mesh->IsSkinnable()) {
            mesh->UnmapSkeleton();
        }
        ts::SafeRelease(&geom.geometry);
        ts::SafeRelease(&geom.parentBoneFrame);
    }
    geoms.free();
    for (TsSkelAnim*& anim : anims) {
        ts::SafeRelease(&anim);
    }
    anims.free();
    ts::SafeRelease(&skeleton);
}

// The old skeleton is kept until the geometries have been moved, because MoveToBone reads bone
// UIDs from it. The groups end up reset to all bones, so set up groups after this call, as
// createBody does by calling setBodyCap last.
void RhBody::setSkeleton(TsSkeleton* const inSkeleton) {
    // Setting the same skeleton again must not reach the reset below, which would disturb the
    // tracks that are playing.
    if (inSkeleton == skeleton) {
        return;
    }
    // A refused skeleton leaves the present one in place. A count equal to kMaxBones is still
    // accepted.
    if (inSkeleton != nullptr && inSkeleton->GetNbBones() > kMaxBones) {
        char text[96];
        ts::libc::Sprintf(text, sizeof(text), "Squelette de %u bones refusé : %u au plus", inSkeleton->GetNbBones(),
                          kMaxBones);
        rh::report::DataFault("RhBody::setSkeleton", text);
        return;
    }
    TsSkeleton* old = skeleton;
    skeleton = inSkeleton;
    if (skeleton != nullptr) {
        skeleton->AddRef();
        pose.clear();
        skeleton->InitState(&pose);
        skeleton->InitTarget(&target);
        // Computed at once so that the matrices match the initial pose before the first
        // refreshSkel; MapSkin passes them to the meshes just below.
        skeleton->ComputeTarget(&target, &pose);
    }
    // Animations, bones and skins indexed the old skeleton's bones, and the target may have moved.
    for (TsSkelAnim* const anim : anims) {
        anim->MapSkeleton(skeleton);
    }
    for (Geom& geom : geoms) {
        MoveToBone(geom, old);
        MapSkin(*geom.geometry);
    }
    ts::SafeRelease(&old);
    for (RhBonesGroup& group : mBonesGroups) {
        ResetGroup(group);
    }
}

// An index is valid for one skeleton only, while the UID names the same bone in both: bone 5 of
// the old skeleton may be bone 12 of the new one. A geometry whose bone no longer exists falls
// back to the body's frame. The geometry's own bone frame is kept when the bone is found.
void RhBody::MoveToBone(Geom& ioGeom, const TsSkeleton* const inOld) {
    if (ioGeom.boneIndex < 0 || inOld == nullptr) {
        return;
    }
    const RscUID bone = inOld->GetBoneUIDs()[std::uint32_t(ioGeom.boneIndex)];
    ioGeom.boneIndex = skeleton != nullptr ? skeleton->FindBone(bone) : -1;
    if (ioGeom.boneIndex < 0) {
        ioGeom.boneIndex = -1;
        // The geometry gets its new parent before the bone frame is released, so it never hangs
        // from a frame the body has given up.
        ioGeom.geometry->SetParent(dummyFrame);
        ts::SafeRelease(&ioGeom.parentBoneFrame);
    }
}

// The mesh keeps reading target.skinTR instead of a copy, so this has to run again whenever the
// target is set up anew. Without a skeleton the mesh is unmapped, and meshes that cannot be
// skinned are left alone.
void RhBody::MapSkin(RhGeometry& ioGeometry) const {
    TsMesh* const mesh = ioGeometry.GetMesh();
    if (mesh == nullptr || !mesh->IsSkinnable()) {
        return;
    }
    if (skeleton == nullptr) {
        mesh->UnmapSkeleton();
        return;
    }
    mesh->MapSkeleton(skeleton->GetNbBones(), skeleton->GetBoneUIDs(), target.skinTR.begin());
    mesh->EnableProcess(TsMesh::PROCESS_NRM_SKINNING);
}

// Gives each track a rest pose with one entry per bone; SampleTrack relies on that size when it
// passes the bare pointer to ComputeState. Code that adds groups or changes the skeleton must
// therefore come through here.
void RhBody::ResetGroup(BonesGroup& ioGroup) const {
    ioGroup.mAllBones = true;
    ioGroup.bones.reset();
    ioGroup.blendRate = 0.0f;
    for (RhBonesTrack& track : ioGroup.tracks) {
        track.Reset();
        if (skeleton != nullptr) {
            track.pose.assign(skeleton->GetRestPose(), skeleton->GetRestPose() + skeleton->GetNbBones());
        }
    }
}

// Needs the skeleton first, since the animation is mapped to it. The position in the list, in
// order of adding, is the slot that the capsule's clips refer to.
bool RhBody::addAnim(TsSkelAnim* const inAnim) {
    if (skeleton == nullptr || inAnim == nullptr) {
        return false;
    }
    inAnim->AddRef();
    inAnim->MapSkeleton(skeleton);
    anims.push_back(inAnim);
    return true;
}

// A geometry on a bone gets a frame of its own below dummyFrame, which Draw places from the bone's
// matrix; a negative index hangs it straight from dummyFrame. The checks that can fail come before
// the geometry is touched, so a false return leaves both it and the list unchanged.
bool RhBody::addGeometry(RhGeometry* const inGeometry, const int inBoneIndex) {
    if (inGeometry == nullptr) {
        return false;
    }
    RhFrame* boneFrame = nullptr;
    if (inBoneIndex < 0) {
        inGeometry->SetParent(dummyFrame);
    } else {
        // With 20 bones, indices 0 to 19 pass.
        if (skeleton == nullptr || std::uint32_t(inBoneIndex) >= skeleton->GetNbBones()) {
            return false;
        }
        boneFrame = RhFrame::Create();
        if (boneFrame == nullptr) {
            return false;
        }
        boneFrame->SetParent(dummyFrame);
        inGeometry->SetParent(boneFrame);
    }
    inGeometry->AddRef();
    if (skeleton != nullptr) {
        MapSkin(*inGeometry);
    }
    geoms.push_back({inBoneIndex < 0 ? -1 : inBoneIndex, boneFrame, inGeometry});
    return true;
}

// The animation index counts the capsule's clips when a capsule is set, and the body's own
// animations otherwise.
void RhBody::playBonesGroupAnim(const int iAnim, const bool iLoop, const float iSpeed, const float iFade,
                                const std::uint32_t iIndexBonesGroup) {
    TS_ASSERT(iSpeed >= 0.0f);
    if (!TS_CHECK(iIndexBonesGroup < mBonesGroups.size())) {
        return;
    }
    mBonesGroups[iIndexBonesGroup].Play(*this, iAnim, iLoop, iSpeed, iFade);
}

// With a capsule, the time counts from the start of the clip, because SampleTrack adds the clip's
// start to it. A group has two tracks, 0 and 1.
void RhBody::setTrackParam(const float iTime, const std::uint32_t iGroup, const std::uint32_t iTrack) {
    if (!TS_CHECK(iGroup < getBonesGroupCount() && iTrack < 2)) {
        return;
    }
    mBonesGroups[iGroup].SetTrackTime(*this, iTrack, iTime);
}

// Groups that stay keep their tracks and bones; only the added ones are reset, as their tracks
// still need poses sized to the skeleton.
void RhBody::setBonesGroupCount(const std::uint32_t iCount) {
    const std::uint32_t old = getBonesGroupCount();
    mBonesGroups.resize(iCount);
    for (std::uint32_t i = old; i < iCount; ++i) {
        ResetGroup(mBonesGroups[i]);
    }
}

void RhBody::setBonesOfBonesGroup(const std::uint32_t iIndexGroup, const std::vector<std::string>& iBonesNames) {
    const TsSkeleton* const skel = skeleton;
    if (!TS_CHECK(iIndexGroup < getBonesGroupCount()) || !TS_CHECK(skel)) {
        return;
    }
    RhBonesGroup& group = mBonesGroups[iIndexGroup];
    if (iBonesNames.empty()) {
        rh::report::Warning("RhBody::setBonesOfBonesGroup",
                "Liste de bones fournie vide, concernera alors TOUT les bones. "
                "Utiliser de préférence setAllBonesOfBonesGroup().");
        group.mAllBones = true;
        return;
    }
    // Cleared even if none of the names is found; the group then has an empty bone set instead of
    // covering all bones.
    group.mAllBones = false;
    fillBonesBitsetFromNames(skel, iBonesNames, group.bones);
}

// The bits are bone indices, so they must have been resolved against a skeleton with the same bone
// order as this body's.
void RhBody::setBonesOfBonesGroup(const std::uint32_t iIndexGroup, const RhBonesBitset& iBones) {
    if (!TS_CHECK(iIndexGroup < getBonesGroupCount())) {
        return;
    }
    mBonesGroups[iIndexGroup].bones = iBones;
    mBonesGroups[iIndexGroup].mAllBones = false;
}

void RhBody::setAllBonesOfBonesGroup(const std::uint32_t iIndexGroup) {
    if (!TS_CHECK(iIndexGroup < getBonesGroupCount())) {
        return;
    }
    mBonesGroups[iIndexGroup].mAllBones = true;
}

// Needs a skeleton. The set is emptied first, so no earlier bones survive, and an unknown name is
// logged and skipped: names found at 3, -1 and 7 set bits 3 and 7.
void RhBody::fillBonesBitsetFromNames(const TsSkeleton* const skel, const std::vector<std::string>& iBonesNames,
                                      RhBonesBitset& oBones) {
    oBones.reset();
    const int bonesCount = int(skel->GetNbBones());
    for (const std::string& name : iBonesNames) {
        const int boneIdx = skel->FindBone(ts::UIDFromName(name.c_str()));
        TS_ASSERT(boneIdx >= -1 && boneIdx < bonesCount);
        if (boneIdx < 0 || boneIdx >= bonesCount) {
            rh::report::DataFault("RhBody::fillBonesBitsetFromNames", ("Nom de bones introuvable " + name).c_str());
            continue;
        }
        oBones.set(std::size_t(boneIdx));
    }
}

// Keeps a bare pointer and copies the capsule's bone sets into the body's groups. A capsule
// without groups gives one group over all bones, while a null capsule leaves the groups as they
// are and makes animation indices mean the body's own slots again.
void RhBody::setBodyCap(BodyCap* const iBodyCap) {
    mBodyCap = iBodyCap;
    if (iBodyCap == nullptr) {
        return;
    }
    const std::uint32_t descCpt = iBodyCap->getBonesGroupCount();
    if (descCpt == 0) {
        setBonesGroupCount(1);
        setAllBonesOfBonesGroup(0);
        return;
    }
    setBonesGroupCount(descCpt);
    for (std::uint32_t i = 0; i < descCpt; ++i) {
        const BodyCap::BonesGroupDesc& desc = iBodyCap->getBonesGroupDesc(i);
        // Tests the names and not the bits, because names that matched no bone also give an empty
        // set, which must not turn into all bones.
        if (desc.names.empty()) {
            setAllBonesOfBonesGroup(i);
        } else {
            setBonesOfBonesGroup(i, desc.bones);
        }
    }
}

// With a capsule this is the length of the clip, not of the animation that holds it: a clip from
// 2.0 to 3.5 gives 1.5. A clip that was not found has equal bounds and gives 0, as do an index out
// of range and a body without a skeleton.
float RhBody::getAnimDuration(const int iIndex) const {
    if (skeleton == nullptr || iIndex < 0) {
        return 0.0f;
    }
    const std::uint32_t index = std::uint32_t(iIndex);
    if (mBodyCap != nullptr) {
        if (index >= mBodyCap->getAnimCount()) {
            return 0.0f;
        }
        const BodyCap::AnimDesc& desc = mBodyCap->getAnimDesc(index);
        return getAnim(std::uint32_t(desc.slot)) != nullptr ? desc.end - desc.start : 0.0f;
    }
    const TsSkelAnim* const anim = getAnim(index);
    return anim != nullptr ? anim->GetEndTime() : 0.0f;
}

// Like the other group getters, this reports track 0; track 1 can be queried through
// isTrackActive.
float RhBody::getBonesGroupAnimDuration(const std::uint32_t iGroupIndex) const {
    if (!TS_CHECK(iGroupIndex < mBonesGroups.size())) {
        return 0.0f;
    }
    return getAnimDuration(mBonesGroups[iGroupIndex].tracks[0].anim);
}

std::int16_t RhBody::getBonesGroupAnim(const std::uint32_t iGroup) const {
    if (!TS_CHECK(iGroup < getBonesGroupCount())) {
        return -1;
    }
    return mBonesGroups[iGroup].tracks[0].anim;
}

float RhBody::getBonesGroupAnimTime(const std::uint32_t iGroup) const {
    if (!TS_CHECK(iGroup < getBonesGroupCount())) {
        return 0.0f;
    }
    return mBonesGroups[iGroup].tracks[0].time;
}

bool RhBody::isBonesGroupAnimLooping(const std::uint32_t iGroup) const {
    if (!TS_CHECK(iGroup < getBonesGroupCount())) {
        return false;
    }
    return mBonesGroups[iGroup].tracks[0].loop;
}

bool RhBody::isTrackActive(const std::uint32_t iGroup, const std::uint32_t iTrack) const {
    if (!TS_CHECK(iGroup < getBonesGroupCount() && iTrack < 2)) {
        return false;
    }
    return mBonesGroups[iGroup].tracks[iTrack].IsActive();
}

// Keeps a track that stays broken from logging at each frame. Only the name is compared, so two
// different messages about the same name count as one.
void RhBody::WarnOnce(const char* const inFunction, const char* const inText, const std::string& inName) {
    if (std::find(warnedNames.begin(), warnedNames.end(), inName) != warnedNames.end()) {
        return;
    }
    warnedNames.push_back(inName);
    rh::report::Warning(inFunction, (inText + inName).c_str());
}

// Fills the track's pose at its current time. Track time is relative to the clip, so a clip
// starting at 2.0 with a track time of 0.5 is sampled at 2.5; without a capsule the track time is
// used directly. On false the pose is not written.
bool RhBody::SampleTrack(RhBonesTrack& ioTrack) {
    const std::uint32_t index = std::uint32_t(ioTrack.anim);
    TsSkelAnim* anim = nullptr;
    float at = ioTrack.time;
    if (mBodyCap != nullptr) {
        if (ioTrack.anim >= 0 && index < mBodyCap->getAnimCount()) {
            const BodyCap::AnimDesc& desc = mBodyCap->getAnimDesc(index);
            anim = getAnim(std::uint32_t(desc.slot));
            at += desc.start;
            if (anim == nullptr) {
                WarnOnce("RhBody::refreshSkel", "Animation introuvable dans le corps : ", desc.name);
                return false;
            }
        }
    } else if (ioTrack.anim >= 0) {
        anim = getAnim(index);
    }
    // Reached for a negative index, one beyond the capsule's clips, or an empty slot when there is
    // no capsule.
    if (anim == nullptr) {
        WarnOnce("RhBody::refreshSkel", "Animation introuvable, index ", std::to_string(ioTrack.anim));
        return false;
    }
    anim->ComputeState(at, ioTrack.pose.data());
    return true;
}

// Samples first and merges afterwards, because MergeBonesGroups works on the poses of all groups
// together. The matrices computed at the end are those Draw and the skinned meshes use.
void RhBody::refreshSkel() {
    if (skeleton == nullptr) {
        return;
    }
    for (RhBonesGroup& group : mBonesGroups) {
        for (RhBonesTrack& track : group.tracks) {
            if (track.IsActive()) {
                // Set again at each refresh, so a track counts as present once its animation can
                // be sampled.
                track.missing = !SampleTrack(track);
            }
        }
    }
    bool conflict = false;
    const std::uint32_t written = MergeBonesGroups(mBonesGroups, skeleton->GetNbBones(), pose.begin(), &conflict);
    // Both last as long as the groups play: logged when they start, not at every frame.
    if (conflict && !lastConflict) {
        rh::report::Warning("RhBody::refreshSkel",
                "Certains bones ont été settés deux fois ! Conflit entre les groupes actifs !");
    }
    // The merge returns how many bones it wrote: 38 written out of 40 means that the active groups
    // leave 2 bones without a pose.
    const bool uncovered = written < skeleton->GetNbBones();
    if (uncovered && !lastUncovered) {
        rh::report::Warning(
            "RhBody::refreshSkel",
            "Certains bones n'ont pas été settés ! Les groupes actifs ne couvrent pas tout le squelette !");
    }
    lastConflict = conflict;
    lastUncovered = uncovered;
    skeleton->ComputeTarget(&target, &pose);
}

// The order matters: tracks advance, the skeleton is refreshed, the body's frame and then the bone
// frames are placed, and only then does each geometry draw from its parent frame.
bool RhBody::Draw(RhCamera* const inCamera, const float inT) {
    // The first draw advances nothing; otherwise a body first drawn at time 10 would jump 10
    // seconds into its clip. A second draw at the same time gives 0 too, so drawing twice in a
    // frame does not speed up the animation.
    float dt = drawnOnce ? inT - lastDrawTime : 0.0f;
    TS_ASSERT(dt >= 0.0f);
    if (dt < 0.0f) {
        // Time does not run backwards for the tracks: nothing advances.
        dt = 0.0f;
    }
    // Stored even after a step back, so playing resumes from the new time: draws at 5.0, 2.0 and
    // 2.1 advance by 0 and then 0.1.
    lastDrawTime = inT;
    drawnOnce = true;
    for (RhBonesGroup& group : mBonesGroups) {
        group.Advance(*this, dt);
    }
    refreshSkel();
    TS_ASSERT(dummyFrame);
    if (dummyFrame == nullptr) {
        return true;
    }
    Update(inT);
    // dummyFrame carries the body's world matrix, so the bone frames below it can take matrices
    // relative to the body.
    SetTRS(dummyFrame, GetWorldMatrix());
    const bool hasBones = target.boneTR.size() != 0;
    for (const Geom& geom : geoms) {
        if (geom.geometry == nullptr) {
            continue;
        }
        if (geom.boneIndex >= 0 && hasBones) {
            TS_ASSERT(geom.parentBoneFrame);
            if (geom.parentBoneFrame != nullptr) {
                SetTRS(geom.parentBoneFrame, target.boneTR[std::uint32_t(geom.boneIndex)]);
            }
        }
        geom.geometry->Draw(inCamera, inT);
    }
    return true;
}

// The range covers the drawable and its geometries, not the skeletal clips: ranges of 0 to 2 and 1
// to 5 give a start of 0 and, in GetAnimEnd, an end of 5.
float RhBody::GetAnimStart() const {
    float start = RhDrawable::GetAnimStart();
    for (const Geom& geom : geoms) {
        if (geom.geometry != nullptr) {
            start = std::min(start, geom.geometry->GetAnimStart());
        }
    }
    return start;
}

float RhBody::GetAnimEnd() const {
    float end = RhDrawable::GetAnimEnd();
    for (const Geom& geom : geoms) {
        if (geom.geometry != nullptr) {
            end = std::max(end, geom.geometry->GetAnimEnd());
        }
    }
    return end;
}

// One casting geometry is enough for the body to count as a caster; DrawShadow then picks out the
// casting ones again.
bool RhBody::CastsShadow() const {
    return std::any_of(geoms.begin(), geoms.end(),
                       [](const Geom& geom) { return geom.geometry != nullptr && geom.geometry->CastsShadow(); });
}

// Does not advance or refresh the skeleton, so the shadows use the bone frames as the last Draw
// left them. The same first and last pointers go to each casting geometry in turn.
void RhBody::DrawShadow(RhCamera* const inCamera, RhLight* const inLight, const std::uint8_t inSession,
                        RhDrawable** const ioFirst, RhDrawable** const ioLast) {
    for (const Geom& geom : geoms) {
        if (geom.geometry != nullptr && geom.geometry->CastsShadow()) {
            geom.geometry->DrawShadow(inCamera, inLight, inSession, ioFirst, ioLast);
        }
    }
}

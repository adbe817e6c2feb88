#pragma once
// An animated, skinned body: a skeleton, its skeletal animations and geometries attached to the
// body or to one of its bones. The skeleton is split into bone groups, each playing its own
// animation on two tracks (body/RhBonesGroup.h); the groups' poses are merged into one skeleton
// pose every time the body is drawn. With a body capsule the animation indices played are the
// capsule's clips.

#include "RhBonesGroup.h"
#include "core/TsCore_STL_I.h"
#include "frame/RhDrawable.h"
#include "resources/TsRscUID.h"
#include "resources/TsSkeleton.h"

#include <cstdint>
#include <string>
#include <vector>

class BodyCap;
class RhBodyMdl;
class RhGeometry;
class TsSkelAnim;

class RhBody : public RhDrawable, private RhAnimDurations {
public:
    using BonesGroup = RhBonesGroup;

    struct Geom {
        int boneIndex;            // -1: attached to the body itself
        RhFrame* parentBoneFrame; // one reference; null for the body itself
        RhGeometry* geometry;     // one reference
    };

    // A skeleton has at most as many bones as a bone set holds.
    static constexpr std::uint32_t kMaxBones = 256;

    static RhBody* Create();
    std::uint32_t Release() override;
    // Null for 0; a model not loaded yet is loaded synchronously.
    static RhBody* CreateFromUID(RscUID inUID);
    // The model's skeleton, animations and geometries, which must be loaded already. Geometry that
    // cannot be built or has no mesh is skipped; an unknown bone attaches it to the body.
    static RhBody* LoadFromModel(const RhBodyMdl* inModel);

    float GetAnimStart() const override;
    float GetAnimEnd() const override;
    // Advances the tracks by the time since the last draw (nothing at the first draw), merges the
    // pose and draws the geometry on the body and its bones.
    bool Draw(RhCamera* inCamera, float inT) override;
    bool CastsShadow() const override;
    void DrawShadow(RhCamera* inCamera, RhLight* inLight, std::uint8_t inSession, RhDrawable** ioFirst,
                    RhDrawable** ioLast) override;

    // Releases the geometries, their meshes no longer skinned by the body, the animations and the
    // skeleton.
    virtual void releaseGeometries();
    // Resets the pose and every bone group to the new skeleton's rest pose, and maps the animations
    // and skinned meshes to it; a geometry on a bone goes to the new skeleton's bone of that name,
    // or onto the body when it has none. A skeleton of more bones than kMaxBones is refused
    // (logged) and changes nothing.
    virtual void setSkeleton(TsSkeleton* inSkeleton);
    virtual TsSkeleton* getSkeleton() const { return skeleton; }
    // False without a skeleton or for null; otherwise holds the animation, mapped to the skeleton.
    virtual bool addAnim(TsSkelAnim* inAnim);
    // Cuts (fade 0 or less) or cross-fades the group to the animation; -1 stops the group.
    virtual void playBonesGroupAnim(int iAnim, bool iLoop, float iSpeed, float iFade, std::uint32_t iIndexBonesGroup);
    // The track's time, wrapped into its animation's duration (loop) or capped at it.
    virtual void setTrackParam(float iTime, std::uint32_t iGroup, std::uint32_t iTrack);
    // Attached to the body for a negative bone index, else to that bone; false (nothing attached)
    // for a bone index without a skeleton or past its bones. A skinnable mesh is skinned by the
    // skeleton.
    virtual bool addGeometry(RhGeometry* inGeometry, int inBoneIndex);

    std::uint32_t getBonesGroupCount() const { return std::uint32_t(mBonesGroups.size()); }
    // New groups cover all bones, idle.
    void setBonesGroupCount(std::uint32_t iCount);
    // An empty list makes the group cover all bones (logged).
    void setBonesOfBonesGroup(std::uint32_t iIndexGroup, const std::vector<std::string>& iBonesNames);
    void setBonesOfBonesGroup(std::uint32_t iIndexGroup, const RhBonesBitset& iBones);
    void setAllBonesOfBonesGroup(std::uint32_t iIndexGroup);
    // The set of the named bones of the skeleton; unknown names are logged and skipped.
    static void fillBonesBitsetFromNames(const TsSkeleton* skel, const std::vector<std::string>& iBonesNames,
                                         RhBonesBitset& oBones);

    // Not owned: the capsule outlives the body. Its bone-group descriptions, if any, become the
    // body's groups.
    void setBodyCap(BodyCap* iBodyCap);
    BodyCap* getBodyCap() const { return mBodyCap; }
    // Samples the tracks and merges the groups' poses into the skeleton pose and its target.
    void refreshSkel();

    // The length of a capsule clip (with a capsule) or of an animation of the body; 0 for an
    // index that has none.
    float getAnimDuration(int iIndex) const;
    float getBonesGroupAnimDuration(std::uint32_t iGroupIndex) const;
    std::int16_t getBonesGroupAnim(std::uint32_t iGroup) const;
    float getBonesGroupAnimTime(std::uint32_t iGroup) const;
    bool isBonesGroupAnimLooping(std::uint32_t iGroup) const;
    bool isTrackActive(std::uint32_t iGroup, std::uint32_t iTrack) const;

    std::uint32_t getNbAnims() const { return anims.size(); }
    // Null past the count.
    TsSkelAnim* getAnim(std::uint32_t inIndex) const { return inIndex < anims.size() ? anims[inIndex] : nullptr; }
    std::uint32_t getNbGeoms() const { return geoms.size(); }
    const Geom& getGeom(std::uint32_t inIndex) const { return geoms[inIndex]; }
    // The merged pose, one state per bone.
    const ts::sysvector<ts::math::TRS>& getPose() const { return pose; }
    // Each bone's world and skinning matrices of that pose (the rest pose until the first draw).
    const TsSkeleton::Target& getTarget() const { return target; }

protected:
    RhBody() : pose(ts::mem::ALLOC_FLAGS_VECTOR) {}
    ~RhBody() override = default;
    bool Init() override;
    void Shut() override;

private:
    float GetAnimDuration(int inAnim) const override { return getAnimDuration(inAnim); }
    // Samples the track's clip into its pose; false when the body has no such clip.
    bool SampleTrack(RhBonesTrack& ioTrack);
    // A geometry on a bone of the old skeleton onto the current skeleton's bone of that name, else
    // onto the body.
    void MoveToBone(Geom& ioGeom, const TsSkeleton* inOld);
    // A skinnable mesh skinned by the skeleton's matrices in the target; unmapped without a skeleton.
    void MapSkin(RhGeometry& ioGeometry) const;
    // The group's tracks idle and their poses at rest.
    void ResetGroup(BonesGroup& ioGroup) const;
    // Logs the warning the first time the body meets the name.
    void WarnOnce(const char* inFunction, const char* inText, const std::string& inName);

    ts::sysvector<ts::math::TRS> pose;
    TsSkeleton::Target target;
    TsSkeleton* skeleton = nullptr;
    ts::vector<TsSkelAnim*> anims;
    RhFrame* dummyFrame = nullptr;
    ts::vector<Geom> geoms;
    float lastDrawTime = 0.0f;
    bool drawnOnce = false;
    BodyCap* mBodyCap = nullptr;
    std::vector<BonesGroup> mBonesGroups;
    // What the last merge logged, so a lasting conflict or gap is logged once, when it starts.
    bool lastConflict = false;
    bool lastUncovered = false;
    std::vector<std::string> warnedNames;
};

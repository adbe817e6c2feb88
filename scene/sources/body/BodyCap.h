#pragma once
// Named clips across the skeletal animations of a body model, and the bone groups its bodies get:
// the owner names the model and the clips, then builds bodies, which play clips by their index in
// the capsule. The model loads synchronously at the first createBody and stays loaded, with what
// it refers to, while the capsule holds it. A plain class; its owner deletes it after the bodies
// it built.

#include "RhBonesGroup.h"
#include "load/RhNamedResource.h"

#include <cstdint>
#include <string>
#include <vector>

class RhBody;
class RhBodyMdl;

class BodyCap {
public:
    struct AnimDesc {
        std::string name;
        int slot = 0;        // the body animation that holds the clip
        float start = -1.0f; // -1 until found
        float end = -1.0f;
    };
    struct BonesGroupDesc {
        RhBonesBitset bones;            // filled from the names
        std::vector<std::string> names; // empty: all bones
    };

    BodyCap() = default;
    ~BodyCap();
    BodyCap(const BodyCap&) = delete;
    BodyCap& operator=(const BodyCap&) = delete;

    // Every clip is searched again in the new model's animations.
    void setBodyMdl(const char* iName);
    void setAnimCount(std::uint32_t iCount);
    void setAnim(std::uint32_t iIndex, const char* iStr);
    // A new body (one reference for the caller) with this capsule; null while no model is named
    // or when it cannot be built.
    RhBody* createBody();
    // The first of the body's animations whose notes delimit the clip; false (logged) when none
    // does or when the first complete pair is inverted.
    bool findAnimBounds(const char* iName, const RhBody* iBody, int& oSlot, float& oStart, float& oEnd) const;
    void refreshAnimData(const RhBody* iBody);
    void refreshBonesGroups(const RhBody* iBody);
    const AnimDesc& getAnimDesc(std::uint32_t iIndex) const;
    const BonesGroupDesc& getBonesGroupDesc(std::uint32_t iGroupIndex) const;
    std::uint32_t getAnimCount() const { return std::uint32_t(mAnims.size()); }
    std::uint32_t getBonesGroupCount() const { return std::uint32_t(mBonesNames.size()); }

    // The bone groups of the bodies built; the owner fills it before building them.
    std::vector<BonesGroupDesc> mBonesNames;

private:
    RhNamedResource mResource;
    RhBodyMdl* mBodyMdl = nullptr;
    std::vector<AnimDesc> mAnims;
    bool mDirty = true;
};

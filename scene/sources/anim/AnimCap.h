#pragma once
// Named clips of one transform animation: the owner names the animation resource and its clips,
// and plays clips by their index. The animation loads synchronously at the first getTsAnim; the
// clip bounds are found then from the animation's notes. A plain class; its owner deletes it.

#include "load/RhNamedResource.h"

#include <cstdint>
#include <string>
#include <vector>

class TsAnim;

class AnimCap {
public:
    struct AnimDesc {
        std::string name;
        float start = -1.0f; // -1 until found
        float end = -1.0f;
    };

    AnimCap() = default;
    ~AnimCap();
    AnimCap(const AnimCap&) = delete;
    AnimCap& operator=(const AnimCap&) = delete;

    // Every clip is searched again in the new animation.
    void setTsAnim(const char* iName);
    void setAnimCount(std::uint32_t iCount);
    void setAnim(std::uint32_t iIndex, const char* iStr);
    // Null while no animation is named or when it cannot be loaded.
    TsAnim* getTsAnim();
    // False (logged) for incomplete or inverted notes; then start or end may be -1.
    bool findAnimBounds(const char* iName, float& oStart, float& oEnd) const;
    void refreshAnimData();
    const AnimDesc& getAnimDesc(std::uint32_t iIndex) const;
    std::uint32_t getAnimCount() const { return std::uint32_t(mAnims.size()); }

private:
    RhNamedResource mResource;
    TsAnim* mAnim = nullptr;
    std::vector<AnimDesc> mAnims;
    bool mDirty = true;
};

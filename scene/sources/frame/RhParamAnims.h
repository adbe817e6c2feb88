#pragma once
// A fixed set of counted animation controllers that drive a frame's parameters (the player
// cameras' and lights'), and what those frames do with them alike.

#include "core/TsCore_Assert.h"
#include "resources/TsAnim.h"

#include <cstdint>

template <std::uint32_t Count> class RhParamAnims {
public:
    RhParamAnims() = default;
    RhParamAnims(const RhParamAnims&) = delete;
    RhParamAnims& operator=(const RhParamAnims&) = delete;

    // The same controller changes nothing; otherwise the old one is released and the new one,
    // when not null, held with its own reference. An index past the set is refused.
    void Set(const std::uint32_t inIndex, TsAnim* const inAnim) {
        TS_ASSERT(inIndex < Count);
        if (inIndex >= Count || anims[inIndex] == inAnim) {
            return;
        }
        if (inAnim != nullptr) {
            inAnim->AddRef();
        }
        ts::SafeRelease(&anims[inIndex]);
        anims[inIndex] = inAnim;
    }
    TsAnim* Get(const std::uint32_t inIndex) const {
        TS_ASSERT(inIndex < Count);
        return inIndex < Count ? anims[inIndex] : nullptr;
    }
    void ReleaseAll() {
        for (TsAnim*& anim : anims) {
            ts::SafeRelease(&anim);
        }
    }

    // The earliest start and the latest end of the frame's own value and every controller set.
    float WidenStart(float ioStart) const {
        for (const TsAnim* const anim : anims) {
            if (anim != nullptr && anim->GetStartTime() < ioStart) {
                ioStart = anim->GetStartTime();
            }
        }
        return ioStart;
    }
    float WidenEnd(float ioEnd) const {
        for (const TsAnim* const anim : anims) {
            if (anim != nullptr && anim->GetEndTime() > ioEnd) {
                ioEnd = anim->GetEndTime();
            }
        }
        return ioEnd;
    }

    // The controller's float channel at t into the value; false, the value untouched, without one.
    bool SampleFloat(const std::uint32_t inIndex, const float inT, float* const ioValue) const {
        TsAnim* const anim = Get(inIndex);
        return anim != nullptr && (anim->GetChannels() & TsAnim::kChannelFloat) != 0 &&
               anim->GetFloatValue(inT, ioValue);
    }

private:
    TsAnim* anims[Count] = {};
};

#pragma once
// The post-process of the finished frame (session 13, after the 2D layer). Of the effect bits
// only the outline draws: edges of the depth values in the in-frame raster's second target,
// found into a temporary raster of the frame's size, then copied as black over the frame.

#include "TsDpyObject.h"
#include "kernel/TsHrdwRaster.h"

#include <cstdint>

class TsFrameFx : public TsDpyObject {
public:
    enum Effect : std::uint32_t {
        EFFECT_DFOG = 0x01,
        EFFECT_DOF = 0x02,
        EFFECT_BLOOM = 0x04,
        EFFECT_BLUR = 0x08,
        EFFECT_OUTLINE = 0x10,
    };

    // A mask with BLOOM is refused in running modes 1 and below: false, the mask unchanged.
    virtual bool SetEffects(std::uint32_t inMask) = 0;
    // Kept squared for the scene layer; the edge program uses its own fixed threshold.
    virtual void SetThreshold(float inThreshold) = 0;

protected:
    ~TsFrameFx() = default;
};

class TsFrameFxBase final : public TsDpyObjectOf<TsFrameFx> {
public:
    // Null when there is no memory.
    static TsFrameFx* Create();

    bool SetEffects(std::uint32_t inMask) override;
    void SetThreshold(const float inThreshold) override { threshold = inThreshold * inThreshold; }
    bool Draw() override;
    // The outline's edges are found in them.
    bool ReadsDepthValues() const override { return (mask & EFFECT_OUTLINE) != 0; }

    std::uint32_t GetEffects() const { return mask; }
    float GetThreshold() const { return threshold; }
    Hrdw::RasterId GetTmpRaster() const { return tmpRaster; }

    TsFrameFxBase();
    ~TsFrameFxBase() override;

private:
    // Recreates the temporary raster when the frame's size changed; false without one.
    bool FollowFrameSize(int inWidth, int inHeight);

    std::uint32_t mask = 0;
    float offsetTexCoord[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // half a texel of the frame
    Hrdw::RasterId tmpRaster = -1;
    std::int16_t tmpSize[2] = {-1, -1};
    float threshold = 0.04f * 0.04f;
};

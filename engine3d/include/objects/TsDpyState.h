#pragma once
// The render-state block a shader keeps per surface or sub-mesh: a mode word (texture combine,
// filtering, addressing, culling, blending), state flags under a change mask, a texture (a source
// or a display raster), alpha reference, blend factor and colour-write mask. Activate turns it
// into device states, all of them on every call.

#include <cstdint>

class TsBitmap;
class TsTextureSrc;

// Fields of the mode word.
enum DpyStateMode : std::uint32_t {
    DSM_COMBINE_MASK = 0x7,         // 1 texture, 2 texture x colour, 3 and 4 three-stage combines
    DSM_MAG_MASK = 0x18,            // 0x8 point, otherwise linear
    DSM_MIN_MASK = 0xE0,            // point/none, linear/none, point/point, point/linear, linear/point, linear/linear
    DSM_ADDRESS_MASK = 0x700,       // wrap/wrap, wrap/clamp, clamp/wrap, clamp/clamp
    DSM_CULL_MASK = 0x1800,         // 0x800 counter-clockwise, 0x1000 clockwise, otherwise none
    DSM_BLEND_MASK = 0x1E000,       // blend modes 1..13 in steps of 0x2000
    DSM_BLEND_ALPHA_MASK = 0x60000, // 0x20000 source alpha, 0x40000 destination alpha, else the blend factor
    DSM_DEFAULT = 0x229B2,
};

// State flags.
enum DpyStateFlags : std::uint8_t {
    DSF_COLOR_WRITE = 0x1,
    DSF_DEPTH_WRITE = 0x2,
    DSF_DEPTH_TEST = 0x4,
    DSF_TEXTURING = 0x10,
    DSF_ALL = 0x1F,
};

// What the owner's vertices carry.
enum DpyVertexFlags : std::uint8_t {
    DVF_COLOR = 0x2,
    DVF_NORMAL = 0x4,
    DVF_TEXCOORD = 0x8,
};

class DpyState_PC {
public:
    DpyState_PC();
    ~DpyState_PC();
    DpyState_PC(const DpyState_PC&) = delete;
    DpyState_PC& operator=(const DpyState_PC&) = delete;

    // These three return the previous effective flags.
    std::uint8_t EnableFlags(std::uint8_t inBits);
    std::uint8_t DisableFlags(std::uint8_t inBits);
    std::uint8_t SetFlags(std::uint8_t inBits);
    std::uint8_t GetFlags() const { return flags; }
    // Each non-zero field of the word replaces the stored one; the resulting word.
    std::uint32_t SetMode(std::uint32_t inMode);
    std::uint32_t GetMode() const { return mode; }
    // A display raster id 1..7 used when there is no source, 0 for none; the source's texture
    // interface is held.
    bool SetTexture(int inRaster, TsBitmap* inSource);
    int GetTexture(TsBitmap** outSource) const;
    // Kept for the owner; not used by Activate.
    void SetPair(float inFirst, float inSecond);
    void GetPair(float* outFirst, float* outSecond) const;
    // Clamped to 0..1.
    void SetAlphaRef(float inRef);
    float GetAlphaRef() const { return alphaRef; }
    void SetBlendFactor(float inFactor);
    float GetBlendFactor() const { return blendFactor; }
    // Bytes R, G, B, A from the top byte down; a zero byte masks that channel.
    void SetColorMask(std::uint32_t inMask) { colorMask = inMask; }
    std::uint32_t GetColorMask() const { return colorMask; }

    void SetChangeMask(std::uint8_t inMask) { changeMask = inMask & DSF_ALL; }
    std::uint8_t GetChangeMask() const { return changeMask; }
    std::uint8_t GetEffectiveFlags() const { return flags & changeMask; }
    void SetVertexFlags(std::uint8_t inFlags) { vertexFlags = inFlags; }
    std::uint8_t GetVertexFlags() const { return vertexFlags; }
    // The first texture stage used.
    void SetStage(std::uint8_t inStage) { stage = inStage; }
    bool HasTexture() const;
    bool IsTextured() const;
    void ReleaseTexture();

    void Activate() const;

private:
    // Texture, stage operations and sampler of a textured draw.
    void ActivateTexture() const;
    // The blend states; true for the mode-1 case of a texture with alpha.
    bool ActivateBlending(bool inTextured) const;

    std::uint32_t mode = DSM_DEFAULT;
    int raster = 0;
    TsBitmap* source = nullptr;
    float pair[2] = {0.0f, 0.0f};
    TsTextureSrc* texSrc = nullptr;
    float alphaRef = 0.02f;
    float blendFactor = 0.5f;
    std::uint32_t colorMask = 0xFFFFFFFF;
    std::uint8_t vertexFlags = 0;
    std::uint8_t flags = 0xF7 & DSF_ALL;
    std::uint8_t changeMask = DSF_ALL;
    std::uint8_t stage = 0;
};

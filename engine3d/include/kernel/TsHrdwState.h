#pragma once
// Render, texture-stage and sampler states in the engine's numbering: each id is the position of
// the device's state in its declaration order, and values are translated at every call (most
// enumerations start at 0 here where the device starts at 1). No state is cached: every call
// reaches the device.

#include <cstdint>

namespace Hrdw {

enum RenderStateId : std::uint32_t {
    RS_ZENABLE = 0,
    RS_FILLMODE = 1,
    RS_SHADEMODE = 2,
    RS_ZWRITEENABLE = 3,
    RS_ALPHATESTENABLE = 4,
    RS_SRCBLEND = 6,
    RS_DESTBLEND = 7,
    RS_CULLMODE = 8,
    RS_ZFUNC = 9,
    RS_ALPHAREF = 10,
    RS_ALPHAFUNC = 11,
    RS_ALPHABLENDENABLE = 13,
    RS_FOGENABLE = 14,
    RS_SPECULARENABLE = 15,
    RS_STENCILENABLE = 22,
    RS_STENCILFAIL = 23,
    RS_STENCILZFAIL = 24,
    RS_STENCILPASS = 25,
    RS_STENCILFUNC = 26,
    RS_STENCILREF = 27,
    RS_STENCILMASK = 28,
    RS_STENCILWRITEMASK = 29,
    RS_TEXTUREFACTOR = 30,
    RS_CLIPPING = 39,
    RS_LIGHTING = 40,
    RS_AMBIENT = 41,
    RS_COLORVERTEX = 43,
    RS_LOCALVIEWER = 44,
    RS_DIFFUSEMATERIALSOURCE = 46,
    RS_COLORWRITEENABLE = 65,
    RS_BLENDOP = 67,
    RS_TWOSIDEDSTENCILMODE = 80,
    RS_CCW_STENCILFAIL = 81,
    RS_CCW_STENCILZFAIL = 82,
    RS_CCW_STENCILPASS = 83,
    RS_CCW_STENCILFUNC = 84,
    RS_BLENDFACTOR = 88,
    RS_SEPARATEALPHABLENDENABLE = 99,
    RS_SRCBLENDALPHA = 100,
    RS_DESTBLENDALPHA = 101,
    RS_BLENDOPALPHA = 102,
    RS_COUNT = 103,
};

enum TextureStageStateId : std::uint32_t {
    TSS_COLOROP = 0,
    TSS_COLORARG1 = 1,
    TSS_COLORARG2 = 2,
    TSS_ALPHAOP = 3,
    TSS_ALPHAARG1 = 4,
    TSS_ALPHAARG2 = 5,
    TSS_TEXCOORDINDEX = 10,
    TSS_TEXTURETRANSFORMFLAGS = 13,
    TSS_COLORARG0 = 14,
    TSS_ALPHAARG0 = 15,
    TSS_RESULTARG = 16,
    TSS_CONSTANT = 17,
    TSS_COUNT = 18,
};

enum SamplerStateId : std::uint32_t {
    SAMP_ADDRESSU = 0,
    SAMP_ADDRESSV = 1,
    SAMP_ADDRESSW = 2,
    SAMP_BORDERCOLOR = 3,
    SAMP_MAGFILTER = 4,
    SAMP_MINFILTER = 5,
    SAMP_MIPFILTER = 6,
    SAMP_COUNT = 13,
};

// Texture-argument bits of the COLORARG, ALPHAARG and RESULTARG values, OR-ed together.
enum TextureArgBits : std::uint32_t {
    TA_CONSTANT = 0x001,
    TA_CURRENT = 0x002,
    TA_DIFFUSE = 0x004,
    TA_SELECTMASK = 0x008,
    TA_SPECULAR = 0x010,
    TA_TEMP = 0x020,
    TA_TEXTURE = 0x040,
    TA_TFACTOR = 0x080,
    TA_ALPHAREPLICATE = 0x100,
    TA_COMPLEMENT = 0x200,
};

// Colour-write bits of RS_COLORWRITEENABLE.
enum ColorWriteBits : std::uint32_t {
    CW_ALPHA = 0x1,
    CW_BLUE = 0x2,
    CW_GREEN = 0x4,
    CW_RED = 0x8,
};

// An id beyond its table, or a value beyond its state's range, is reported and not set.
void SetRenderState(std::uint32_t id, std::uint32_t value);
void SetTextureStageState(std::uint32_t stage, std::uint32_t id, std::uint32_t value);
void SetSamplerState(std::uint32_t sampler, std::uint32_t id, std::uint32_t value);

} // namespace Hrdw

/*
 * Keeps the drawing settings of one object as plain values and turns them into device states on
 * demand. The setters store flags, a packed mode word, a texture (a resource or a display raster),
 * an alpha reference and a blend factor, without touching the device. Activate then reads them and
 * writes the texture stage, sampler, culling, blending, alpha test, write mask and depth states.
 * It also consults vertexFlags, so the same settings draw untextured when the vertices carry no
 * texture coordinates. The state holds a reference on its texture source and gives it back on
 * replacement and on destruction.
 */
#include "objects/TsDpyState.h"

#include "kernel/TsDpyRaster.h"
#include "kernel/TsHrdwRaster.h"
#include "kernel/TsHrdwState.h"
#include "kernel/TsHrdwTexture.h"
#include "managers/TsDpyManager.h"
#include "resources/TsBitmap.h"
#include "resources/TsBitmapImage.h"
#include "src/Kernel/Common/TsDpy_Fail.h"

namespace {

// Engine values of the device's enumerations (the device's value less one where it starts at 1).
enum : std::uint32_t {
    SHADE_GOURAUD = 1,
    CULL_NONE = 0,
    CULL_CW = 1,
    CULL_CCW = 2,
    CMP_LESSEQUAL = 3,
    CMP_GREATEREQUAL = 6,
    BLEND_ZERO = 0,
    BLEND_ONE = 1,
    BLEND_SRCALPHA = 4,
    BLEND_INVSRCALPHA = 5,
    BLEND_DESTALPHA = 6,
    BLEND_INVDESTALPHA = 7,
    BLEND_DESTCOLOR = 8,
    BLEND_BLENDFACTOR = 13,
    BLEND_INVBLENDFACTOR = 14,
    BLENDOP_ADD = 0,
    BLENDOP_REVSUBTRACT = 2,
    TOP_DISABLE = 0,
    TOP_SELECTARG2 = 2,
    TOP_MODULATE = 3,
    TOP_ADD = 6,
    TOP_SUBTRACT = 9,
    TOP_MODULATEINVCOLOR_ADDALPHA = 20,
    TEXF_NONE = 0,
    TEXF_POINT = 1,
    TEXF_LINEAR = 2,
    TADDRESS_WRAP = 0,
    TADDRESS_CLAMP = 2,
};

struct Filters {
    std::uint32_t min;
    std::uint32_t mip;
};

struct Blend {
    std::uint32_t op;
    std::uint32_t src;
    std::uint32_t dst;
};

// The blend field counts in steps of this size, so dividing the masked field by it gives the mode
// number: 0x1A000 / 0x2000 = 13.
constexpr std::uint32_t kBlendStep = 0x2000;

// A display raster that exists; binding a missing one would name no hardware raster.
bool IsRasterTexture(const int inRaster) {
    // The range tests come first because they guard the index into hwraster.
    return inRaster >= DPYR_IN_FRAME && inRaster <= DPYR_OFF_FRAME_C32Z32 && DpyManager::hwraster[inRaster] >= 0;
}

// A disabled color operation also ends the device's stage cascade, so the stages after this one
// need no reset of their own.
void DisableStage(const std::uint32_t inStage) {
    Hrdw::SetTexture(0, inStage);
    Hrdw::SetTextureStageState(inStage, Hrdw::TSS_COLOROP, TOP_DISABLE);
    Hrdw::SetTextureStageState(inStage, Hrdw::TSS_ALPHAOP, TOP_DISABLE);
}

void SetStageOps(const std::uint32_t inStage, const std::uint32_t inColorOp, const std::uint32_t inAlphaOp) {
    Hrdw::SetTextureStageState(inStage, Hrdw::TSS_COLOROP, inColorOp);
    Hrdw::SetTextureStageState(inStage, Hrdw::TSS_ALPHAOP, inAlphaOp);
}

// Argument 2 is the one TOP_SELECTARG2 passes through, which is why ActivateTexture puts the
// texture there.
void SetStageArgs(const std::uint32_t inStage, const std::uint32_t inColor1, const std::uint32_t inColor2,
                  const std::uint32_t inAlpha1, const std::uint32_t inAlpha2) {
    Hrdw::SetTextureStageState(inStage, Hrdw::TSS_COLORARG1, inColor1);
    Hrdw::SetTextureStageState(inStage, Hrdw::TSS_COLORARG2, inColor2);
    Hrdw::SetTextureStageState(inStage, Hrdw::TSS_ALPHAARG1, inAlpha1);
    Hrdw::SetTextureStageState(inStage, Hrdw::TSS_ALPHAARG2, inAlpha2);
}

// The three-stage combines of modes 3 and 4; the first stage left unused.
std::uint32_t SetThreeStageCombine(const std::uint32_t s, const std::uint32_t inCombine) {
    Hrdw::SetTexture(0, s + 1);
    Hrdw::SetTexture(0, s + 2);
    SetStageOps(s, TOP_MODULATE, TOP_SELECTARG2);
    // The temporary register now receives diffuse times texture as color and the texture's alpha
    // as alpha; both later stages read it.
    Hrdw::SetTextureStageState(s, Hrdw::TSS_RESULTARG, Hrdw::TA_TEMP);
    SetStageArgs(s + 1, Hrdw::TA_TEMP, Hrdw::TA_TEMP, Hrdw::TA_TEMP, Hrdw::TA_TEMP);
    // Subtracting the temporary register from itself leaves zero in the current register, color
    // and alpha alike, which gives the last stage a known first argument.
    SetStageOps(s + 1, TOP_SUBTRACT, TOP_SUBTRACT);
    Hrdw::SetTextureStageState(s + 1, Hrdw::TSS_RESULTARG, Hrdw::TA_CURRENT);
    SetStageArgs(s + 2, Hrdw::TA_CURRENT, Hrdw::TA_TEMP, Hrdw::TA_DIFFUSE, Hrdw::TA_TEMP);
    // With a zero first argument the color operation gives (1 - 0) * temp + 0, so diffuse times
    // texture comes through. Only alpha differs: combine 3 adds the diffuse alpha to the
    // texture's, combine 4 keeps the texture's.
    SetStageOps(s + 2, TOP_MODULATEINVCOLOR_ADDALPHA, inCombine == 3 ? TOP_ADD : TOP_SELECTARG2);
    return s + 3;
}

// Modes 0 and 0xE0 leave the sampler as it is.
bool MinificationFilters(const std::uint32_t inField, Filters* const out) {
    switch (inField) {
    case 0x20:
        *out = {TEXF_POINT, TEXF_NONE};
        return true;
    case 0x40:
        *out = {TEXF_LINEAR, TEXF_NONE};
        return true;
    case 0x60:
        *out = {TEXF_POINT, TEXF_POINT};
        return true;
    case 0x80:
        *out = {TEXF_POINT, TEXF_LINEAR};
        return true;
    case 0xA0:
        *out = {TEXF_LINEAR, TEXF_POINT};
        return true;
    case 0xC0:
        *out = {TEXF_LINEAR, TEXF_LINEAR};
        return true;
    default:
        return false;
    }
}

void SetSampler(const std::uint32_t s, const std::uint32_t inMode, const std::uint32_t inMipLevels) {
    Hrdw::SetSamplerState(s, Hrdw::SAMP_MAGFILTER, (inMode & DSM_MAG_MASK) == 0x8 ? TEXF_POINT : TEXF_LINEAR);
    Filters filters = {};
    if (MinificationFilters(inMode & DSM_MIN_MASK, &filters)) {
        Hrdw::SetSamplerState(s, Hrdw::SAMP_MINFILTER, filters.min);
        // A texture with a single level gets no mip filter, whatever the mode asks for.
        Hrdw::SetSamplerState(s, Hrdw::SAMP_MIPFILTER, inMipLevels > 1 ? filters.mip : TEXF_NONE);
    }
    const std::uint32_t address = inMode & DSM_ADDRESS_MASK;
    // The four values are the wrap and clamp pairs: U clamps from 0x300 up, V clamps at 0x200 and
    // 0x400, so 0x300 clamps U and wraps V. Other values leave the addressing as it is.
    if (address >= 0x100 && address <= 0x400) {
        Hrdw::SetSamplerState(s, Hrdw::SAMP_ADDRESSU, address >= 0x300 ? TADDRESS_CLAMP : TADDRESS_WRAP);
        Hrdw::SetSamplerState(s, Hrdw::SAMP_ADDRESSV,
                              address == 0x200 || address == 0x400 ? TADDRESS_CLAMP : TADDRESS_WRAP);
    }
}

// Blend modes 1..13 with the alpha factor A and its inverse; mode 1 and 2 do not blend.
Blend BlendOfMode(const std::uint32_t inMode, const std::uint32_t a, const std::uint32_t inv) {
    switch (inMode) {
    case 4:
        return {BLENDOP_ADD, a, BLEND_ONE};
    case 5:
        // Reverse subtraction takes the source away from the frame: frame - source * A. Mode 9
        // scales the frame instead: frame * A - source.
        return {BLENDOP_REVSUBTRACT, a, BLEND_ONE};
    case 6:
        return {BLENDOP_ADD, a, BLEND_ZERO};
    case 7:
        return {BLENDOP_ADD, inv, a};
    case 8:
        return {BLENDOP_ADD, BLEND_ONE, a};
    case 9:
        return {BLENDOP_REVSUBTRACT, BLEND_ONE, a};
    case 10:
        return {BLENDOP_ADD, BLEND_ZERO, a};
    case 11:
        return {BLENDOP_ADD, BLEND_ZERO, BLEND_ONE};
    case 12:
        return {BLENDOP_ADD, BLEND_ZERO, BLEND_ZERO};
    case 13:
        return {BLENDOP_ADD, BLEND_DESTCOLOR, BLEND_ZERO};
    default:
        // Mode 3 ends here as the usual mix, source * A + frame * (1 - A).
        return {BLENDOP_ADD, a, inv};
    }
}

float Clamp01(const float inValue) {
    return inValue < 0.0f ? 0.0f : (inValue > 1.0f ? 1.0f : inValue);
}

// Truncates rather than rounds: 0.5 gives 127, and it takes a full 1.0 to reach 255.
std::uint32_t ToByte(const float inValue) {
    return std::uint32_t(inValue * 255.0f);
}

} // namespace

DpyState_PC::DpyState_PC() = default;

DpyState_PC::~DpyState_PC() {
    ReleaseTexture();
}

std::uint8_t DpyState_PC::EnableFlags(const std::uint8_t inBits) {
    return SetFlags(flags | inBits);
}

std::uint8_t DpyState_PC::DisableFlags(const std::uint8_t inBits) {
    return SetFlags(flags & std::uint8_t(~inBits));
}

// The result comes from GetEffectiveFlags, not from the raw member, and is read before the write,
// so the caller learns what was in force until now. Bits outside DSF_ALL are dropped.
std::uint8_t DpyState_PC::SetFlags(const std::uint8_t inBits) {
    const std::uint8_t previous = GetEffectiveFlags();
    flags = inBits & DSF_ALL;
    return previous;
}

// Merges field by field: a field that is zero in inMode keeps its stored value, so a caller can
// change one setting without knowing the others. For example, 0x3A000 replaces the blend mode and
// its alpha source but not the culling. It follows that a field cannot be put back to zero through
// this method.
std::uint32_t DpyState_PC::SetMode(const std::uint32_t inMode) {
    constexpr std::uint32_t kFields[] = {DSM_COMBINE_MASK, DSM_MAG_MASK,   DSM_MIN_MASK,        DSM_ADDRESS_MASK,
                                         DSM_CULL_MASK,    DSM_BLEND_MASK, DSM_BLEND_ALPHA_MASK};
    for (const std::uint32_t field : kFields) {
        if ((inMode & field) != 0) {
            mode = (mode & ~field) | (inMode & field);
        }
    }
    return mode;
}

bool DpyState_PC::SetTexture(const int inRaster, TsBitmap* const inSource) {
    if (inRaster == raster && inSource == source) {
        return true;
    }
    raster = inRaster;
    source = inSource;
    TsTextureSrc* const itf = TsTextureSrc::FromResource(inSource);
    if (itf != texSrc) {
        if (itf != nullptr) {
            // The new source gains its reference before the old one loses its own, so nothing the
            // two share can vanish in between. The pointer is stored last because ReleaseTexture
            // clears texSrc.
            itf->AddRef();
        }
        ReleaseTexture();
        texSrc = itf;
    }
    return true;
}

// Returns what SetTexture last stored; outSource may be null when just the raster is wanted, and
// no reference is added for the caller.
int DpyState_PC::GetTexture(TsBitmap** const outSource) const {
    if (outSource != nullptr) {
        *outSource = source;
    }
    return raster;
}

void DpyState_PC::SetPair(const float inFirst, const float inSecond) {
    pair[0] = inFirst;
    pair[1] = inSecond;
}

void DpyState_PC::GetPair(float* const outFirst, float* const outSecond) const {
    if (outFirst != nullptr) {
        *outFirst = pair[0];
    }
    if (outSecond != nullptr) {
        *outSecond = pair[1];
    }
}

void DpyState_PC::SetAlphaRef(const float inRef) {
    // Clamping keeps the later conversion to a byte within 0 to 255: 1.7 is stored as 1.0.
    alphaRef = Clamp01(inRef);
}

void DpyState_PC::SetBlendFactor(const float inFactor) {
    blendFactor = Clamp01(inFactor);
}

bool DpyState_PC::HasTexture() const {
    return texSrc != nullptr || raster != 0;
}

// LightmapShaderMesh turns this answer into the flag that makes its shaders sample the texture or
// ignore it.
bool DpyState_PC::IsTextured() const {
    return HasTexture() && (vertexFlags & DVF_TEXCOORD) != 0 && (GetEffectiveFlags() & DSF_TEXTURING) != 0;
}

// Clearing the pointer makes a repeated call do nothing, so the destructor and SetTexture can both
// use it without giving a reference back twice.
void DpyState_PC::ReleaseTexture() {
    if (texSrc != nullptr) {
        texSrc->Release();
        texSrc = nullptr;
    }
}

// The texture source wins over the raster when both are set. Without a source, the raster indexes
// hwraster directly, so the caller must have checked it, as Activate does.
void DpyState_PC::ActivateTexture() const {
    const std::uint32_t s = stage;
    Hrdw::TextureId texture = 0;
    if (texSrc != nullptr) {
        texture = texSrc->GetHrdwTexture();
        texSrc->Update();
        Hrdw::SetTexture(texture, s);
        // A negative palette leaves the device's current palette in place.
        if (texSrc->GetPalette() >= 0) {
            Hrdw::SetCurrentPalette(std::uint32_t(texSrc->GetPalette()));
        }
    } else {
        Hrdw::SetSource(DpyManager::hwraster[raster], int(s), false);
    }
    SetStageArgs(s, Hrdw::TA_DIFFUSE, Hrdw::TA_TEXTURE, Hrdw::TA_DIFFUSE, Hrdw::TA_TEXTURE);
    const std::uint32_t combine = mode & DSM_COMBINE_MASK;
    std::uint32_t unused = s + 1;
    // Vertices with neither color nor normal offer nothing to modulate with, so the texture is
    // taken alone, as for combine 1.
    if (combine == 1 || (vertexFlags & (DVF_COLOR | DVF_NORMAL)) == 0) {
        SetStageOps(s, TOP_SELECTARG2, TOP_SELECTARG2);
    } else if (combine == 2) {
        SetStageOps(s, TOP_MODULATE, TOP_MODULATE);
    } else if (combine == 3 || combine == 4) {
        unused = SetThreeStageCombine(s, combine);
    }
    // Ends the cascade just past the last stage in use: s + 1 normally, s + 3 after a three-stage
    // combine.
    DisableStage(unused);
    SetSampler(s, mode, Hrdw::GetMipmapLevel(texture));
}

// Returns true in one case: mode 1 with an alpha-class texture, which is blended as mode 3 instead
// of being drawn opaque. Activate needs that answer for its alpha reference and depth writes, so
// it has to call this first.
bool DpyState_PC::ActivateBlending(const bool inTextured) const {
    const std::uint32_t alphaSource = mode & DSM_BLEND_ALPHA_MASK;
    // The factor A is the source alpha, the frame's alpha or, for other values of the field, the
    // constant blendFactor. The inverse below must follow the same choice.
    const std::uint32_t a = alphaSource == 0x20000   ? BLEND_SRCALPHA
                            : alphaSource == 0x40000 ? BLEND_DESTALPHA
                                                     : BLEND_BLENDFACTOR;
    const std::uint32_t inv = alphaSource == 0x20000   ? BLEND_INVSRCALPHA
                              : alphaSource == 0x40000 ? BLEND_INVDESTALPHA
                                                       : BLEND_INVBLENDFACTOR;
    const std::uint32_t blendField = mode & DSM_BLEND_MASK;
    std::uint32_t blendMode = blendField / kBlendStep;
    if (blendMode < 1 || blendMode > 13) {
        // The static flag limits the report to one per run, since a bad mode would otherwise be
        // reported at each activation. Drawing goes on with mode 3.
        static bool reported = false;
        if (!reported) {
            reported = true;
            TS_DPY_FAIL("Invalid blend mode");
        }
        blendMode = 3;
    }
    const bool alphaTexture =
        blendMode == 1 && inTextured && texSrc != nullptr && texSrc->GetFormat() == ts::rsc::kBitmapClassAlpha;
    if ((blendMode == 1 && !alphaTexture) || blendMode == 2) {
        Hrdw::SetRenderState(Hrdw::RS_ALPHABLENDENABLE, 0);
        return false;
    }
    const Blend blend = BlendOfMode(alphaTexture ? 3 : blendMode, a, inv);
    Hrdw::SetRenderState(Hrdw::RS_ALPHABLENDENABLE, 1);
    Hrdw::SetRenderState(Hrdw::RS_BLENDOP, blend.op);
    Hrdw::SetRenderState(Hrdw::RS_SRCBLEND, blend.src);
    Hrdw::SetRenderState(Hrdw::RS_DESTBLEND, blend.dst);
    // Copies the byte into all four channels: 0.5 becomes 127, or 0x7F, hence 0x7F7F7F7F.
    Hrdw::SetRenderState(Hrdw::RS_BLENDFACTOR, (ToByte(blendFactor) & 0xFF) * 0x01010101u);
    return alphaTexture;
}

void DpyState_PC::Activate() const {
    const std::uint8_t f = GetEffectiveFlags();
    Hrdw::SetRenderState(Hrdw::RS_SHADEMODE, SHADE_GOURAUD);
    Hrdw::SetRenderState(Hrdw::RS_ZENABLE, 1);

    // Besides the conditions of IsTextured, the raster must exist in hardware, since
    // ActivateTexture looks it up without a check.
    const bool textured =
        (f & DSF_TEXTURING) != 0 && (vertexFlags & DVF_TEXCOORD) != 0 && (texSrc != nullptr || IsRasterTexture(raster));
    if (textured) {
        ActivateTexture();
    } else {
        DisableStage(stage);
    }

    const std::uint32_t cull = mode & DSM_CULL_MASK;
    // Values other than 0x800 and 0x1000 draw both sides.
    Hrdw::SetRenderState(Hrdw::RS_CULLMODE, cull == 0x800 ? CULL_CCW : (cull == 0x1000 ? CULL_CW : CULL_NONE));

    const bool alphaTexture = ActivateBlending(textured);

    Hrdw::SetRenderState(Hrdw::RS_ALPHATESTENABLE, 1);
    Hrdw::SetRenderState(Hrdw::RS_ALPHAFUNC, CMP_GREATEREQUAL);
    // Pixels pass when their alpha is at least the reference, so 0 lets even the faintest texels
    // of an alpha texture reach the blending.
    Hrdw::SetRenderState(Hrdw::RS_ALPHAREF, alphaTexture ? 0 : ToByte(alphaRef));

    std::uint32_t writes = 0;
    if ((f & DSF_COLOR_WRITE) != 0) {
        // The mask is laid out as RGBA with red in the top byte. One set bit enables its whole
        // channel: 0xFF000001 writes red and alpha.
        writes |= (colorMask & 0xFF000000u) != 0 ? std::uint32_t(Hrdw::CW_RED) : 0;
        writes |= (colorMask & 0x00FF0000u) != 0 ? std::uint32_t(Hrdw::CW_GREEN) : 0;
        writes |= (colorMask & 0x0000FF00u) != 0 ? std::uint32_t(Hrdw::CW_BLUE) : 0;
        writes |= (colorMask & 0x000000FFu) != 0 ? std::uint32_t(Hrdw::CW_ALPHA) : 0;
    }
    Hrdw::SetRenderState(Hrdw::RS_COLORWRITEENABLE, writes);
    // Pixels of an alpha texture may be see-through, so they must not hide what is drawn behind
    // them later.
    Hrdw::SetRenderState(Hrdw::RS_ZWRITEENABLE, (f & DSF_DEPTH_WRITE) != 0 && !alphaTexture ? 1 : 0);
    if ((f & DSF_DEPTH_TEST) != 0) {
        Hrdw::SetRenderState(Hrdw::RS_ZENABLE, 1);
        Hrdw::SetRenderState(Hrdw::RS_ZFUNC, CMP_LESSEQUAL);
    } else {
        // With RS_ZENABLE off the device writes no depth either, whatever RS_ZWRITEENABLE holds.
        Hrdw::SetRenderState(Hrdw::RS_ZENABLE, 0);
    }
}

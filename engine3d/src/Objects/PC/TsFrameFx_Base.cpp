#include "objects/TsFrameFx.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Param.h"
#include "kernel/TsDpyRaster.h"
#include "kernel/TsHrdwShader.h"
#include "kernel/TsHrdwState.h"
#include "kernel/TsHrdwTexture.h"
#include "kernel/TsHrdwTools.h"
#include "managers/TsDpyManager.h"

namespace {

// Engine values of the device's enumerations (the device's value less one where it starts at 1).
enum : std::uint32_t {
    FILL_SOLID = 2,
    SHADE_FLAT = 0,
    CULL_NONE = 0,
    CMP_GREATER = 4,
    CMP_ALWAYS = 7,
    BLEND_SRCALPHA = 4,
    BLEND_INVSRCALPHA = 5,
    TEXF_POINT = 1,
    TEXF_LINEAR = 2,
    TADDRESS_CLAMP = 2,
    // The composite keeps the edge pixels of the temporary raster, whose alpha is 1 there.
    kEdgeAlphaRef = 136,
};

// Sobel on the first channel of the depth values, one texel apart.
const char kPsSobel[] = R"(float2 pOffsetTexCoord : register(c0);
sampler smpl : register(s0);
float Depth(float2 texCoord, float2 step, float dx, float dy) {
    return tex2D(smpl, texCoord + step * float2(dx, dy)).r;
}
float4 main(float2 texCoord : TEXCOORD0) : COLOR {
    float2 centre = texCoord + pOffsetTexCoord;
    float2 step = 2.0 * pOffsetTexCoord;
    float tl = Depth(centre, step, -1.0, -1.0);
    float t = Depth(centre, step, 0.0, -1.0);
    float tr = Depth(centre, step, 1.0, -1.0);
    float l = Depth(centre, step, -1.0, 0.0);
    float r = Depth(centre, step, 1.0, 0.0);
    float bl = Depth(centre, step, -1.0, 1.0);
    float b = Depth(centre, step, 0.0, 1.0);
    float br = Depth(centre, step, 1.0, 1.0);
    float sobelX = tl + 2.0 * l + bl - tr - 2.0 * r - br;
    float sobelY = tl + 2.0 * t + tr - bl - 2.0 * b - br;
    return sobelX * sobelX + sobelY * sobelY > 0.065 * 0.065 ? float4(0.0, 0.0, 0.0, 1.0) : float4(0.0, 0.0, 0.0, 0.0);
}
)";

// Pixel register 0 of the edge program.
struct PsSobelMapping {
    float offsetTexCoord[2];
    float unused[2];
};

// Made with the first effect object and released with the last, so that a new device never
// sees an id of the old one.
Hrdw::ShaderId gPsSobel = 0;
std::uint32_t gInstances = 0;

void SetUpShaders() {
    if (gInstances++ > 0) {
        return;
    }
    gPsSobel = Hrdw::CreateShaderProgram(Hrdw::TS_PIXELSHADER | Hrdw::TS_HLSL, kPsSobel, sizeof(kPsSobel) - 1,
                                         Hrdw::PROFILE_PS_2_0, "main", nullptr);
    const Hrdw::ShaderId psSobel = gPsSobel;
    // The report quotes the expression as it stands.
    // clang-format off
    TS_ASSERT(Hrdw_CheckMappingByName(psSobel,PsSobelMapping,offsetTexCoord,"pOffsetTexCoord"));
    // clang-format on
}

void SetSampler(const std::uint32_t inFilter) {
    Hrdw::SetSamplerState(0, Hrdw::SAMP_MAGFILTER, inFilter);
    Hrdw::SetSamplerState(0, Hrdw::SAMP_MINFILTER, inFilter);
    Hrdw::SetSamplerState(0, Hrdw::SAMP_ADDRESSU, TADDRESS_CLAMP);
    Hrdw::SetSamplerState(0, Hrdw::SAMP_ADDRESSV, TADDRESS_CLAMP);
}

} // namespace

TsFrameFx* TsFrameFxBase::Create() {
    return ts::NewDpyObject<TsFrameFxBase>();
}

TsFrameFxBase::TsFrameFxBase() {
    SetUpShaders();
}

TsFrameFxBase::~TsFrameFxBase() {
    if (--gInstances == 0) {
        Hrdw::ReleaseShaderProgram(gPsSobel);
        gPsSobel = 0;
    }
    if (tmpRaster >= 0) {
        Hrdw::ReleaseRaster(tmpRaster);
    }
}

bool TsFrameFxBase::SetEffects(const std::uint32_t inMask) {
    std::uint32_t mode = 0;
    ts::core::GetUInt32Param(ts::core::PR_RUNNING_MODE, &mode);
    if ((inMask & EFFECT_BLOOM) != 0 && std::int32_t(mode) <= 1) {
        return false;
    }
    mask = inMask;
    return true;
}

bool TsFrameFxBase::FollowFrameSize(const int inWidth, const int inHeight) {
    if (inWidth == tmpSize[0] && inHeight == tmpSize[1]) {
        return tmpRaster >= 0;
    }
    if (tmpRaster >= 0) {
        Hrdw::ReleaseRaster(tmpRaster);
    }
    tmpRaster = Hrdw::CreateRaster(inWidth, inHeight, 32, 0, false);
    tmpSize[0] = std::int16_t(inWidth);
    tmpSize[1] = std::int16_t(inHeight);
    offsetTexCoord[0] = inWidth > 0 ? 0.5f / float(inWidth) : 0.0f;
    offsetTexCoord[1] = inHeight > 0 ? 0.5f / float(inHeight) : 0.0f;
    TS_ASSERT(tmpRaster >= 0);
    return tmpRaster >= 0;
}

bool TsFrameFxBase::Draw() {
    if (!ReadsDepthValues()) {
        return true;
    }
    Hrdw::SetRenderState(Hrdw::RS_SRCBLEND, BLEND_SRCALPHA);
    Hrdw::SetRenderState(Hrdw::RS_DESTBLEND, BLEND_INVSRCALPHA);
    Hrdw::SetRenderState(Hrdw::RS_ALPHABLENDENABLE, 0);
    Hrdw::SetRenderState(Hrdw::RS_ALPHATESTENABLE, 0);
    Hrdw::SetRenderState(Hrdw::RS_ZFUNC, CMP_ALWAYS);
    Hrdw::SetRenderState(Hrdw::RS_ZWRITEENABLE, 0);
    Hrdw::SetRenderState(Hrdw::RS_ZENABLE, 0);
    Hrdw::SetRenderState(Hrdw::RS_LIGHTING, 0);
    Hrdw::SetRenderState(Hrdw::RS_SPECULARENABLE, 0);
    Hrdw::SetRenderState(Hrdw::RS_FILLMODE, FILL_SOLID);
    Hrdw::SetRenderState(Hrdw::RS_CULLMODE, CULL_NONE);
    Hrdw::SetRenderState(Hrdw::RS_SHADEMODE, SHADE_FLAT);
    Hrdw::SetRenderState(Hrdw::RS_LOCALVIEWER, 1);
    Hrdw::SetRenderState(Hrdw::RS_DIFFUSEMATERIALSOURCE, 1);
    Hrdw::tools::SetCopyStream(true);

    const Hrdw::RasterId frame = DpyManager::hwraster[DPYR_IN_FRAME];
    if (!FollowFrameSize(int(DpyManager::GetRasterWidth(DPYR_IN_FRAME)),
                         int(DpyManager::GetRasterHeight(DPYR_IN_FRAME)))) {
        return false;
    }

    // The edge program reads its own offset register too: without it, it would step by whatever
    // an earlier draw left in pixel register 0.
    Hrdw::tools::SetCopyShaders(true, true, false);
    Hrdw::SetShaderProgram(gPsSobel);
    Hrdw::tools::UpdateCopyMapping(offsetTexCoord);
    Hrdw::SetPixelShaderConstantF(0, offsetTexCoord, 1);
    SetSampler(TEXF_POINT);
    Hrdw::SetTexture(0, 1);
    Hrdw::SetSource(frame, 0, true);
    Hrdw::SetRaster(tmpRaster, false, false);
    Hrdw::ClearRaster(Hrdw::CLEAR_COLOR, 0, 1.0f);
    Hrdw::tools::DrawCopyQuad();

    Hrdw::SetRenderState(Hrdw::RS_ALPHATESTENABLE, 1);
    Hrdw::SetRenderState(Hrdw::RS_ALPHAFUNC, CMP_GREATER);
    Hrdw::SetRenderState(Hrdw::RS_ALPHAREF, kEdgeAlphaRef);
    Hrdw::tools::SetCopyShaders(true, false, true);
    SetSampler(TEXF_LINEAR);
    // The target first: a texture bound while it is still the render target would be dropped.
    Hrdw::SetRaster(frame, false, false);
    Hrdw::SetSource(tmpRaster, 0, false);
    Hrdw::tools::DrawCopyQuad();
    return true;
}

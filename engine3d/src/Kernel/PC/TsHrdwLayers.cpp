#include "TsHrdw_Layers.h"
#include "TsHrdw_Shader.h"
#include "TsHrdw_Texture.h"

#include "kernel/TsHrdwState.h"
#include "kernel/TsHrdwTexture.h"
#include "kernel/TsHrdwTools.h"

namespace {

void BindNullPrograms() {
    Hrdw::SetShaderProgram(Hrdw::SHADER_NULL_VERTEX);
    Hrdw::SetShaderProgram(Hrdw::SHADER_NULL_PIXEL);
}

void SetCopyStates() {
    using namespace Hrdw;
    SetRenderState(RS_ALPHABLENDENABLE, 0);
    SetRenderState(RS_ALPHATESTENABLE, 0);
    SetRenderState(RS_COLORWRITEENABLE, 0xFFFFFFFF);
    SetRenderState(RS_STENCILENABLE, 0);
    SetRenderState(RS_ZWRITEENABLE, 0);
    SetRenderState(RS_ZENABLE, 0);
    SetRenderState(RS_CLIPPING, 1);
    SetRenderState(RS_FILLMODE, 2);
    SetRenderState(RS_CULLMODE, 0);
    SetTexture(0, 1);
    SetSamplerState(0, SAMP_MAGFILTER, 1);
    SetSamplerState(0, SAMP_MINFILTER, 1);
    SetSamplerState(0, SAMP_MIPFILTER, 0);
    SetSamplerState(0, SAMP_ADDRESSU, 2);
    SetSamplerState(0, SAMP_ADDRESSV, 2);
}

void DrawCopyQuad(const float offset[2]) {
    // The upload takes a whole register: four floats.
    const float reg[4] = {offset[0], offset[1], 0.0f, 0.0f};
    Hrdw::tools::UpdateCopyMapping(reg);
    Hrdw::tools::SetCopyStream(true);
    Hrdw::tools::SetCopyShaders(true, true, true);
    Hrdw::tools::DrawCopyQuad();
}

} // namespace

const HrdwLayers kHrdwLayers = {
    Hrdw_InitShader,
    Hrdw_ShutShader,
    Hrdw_InitTexture,
    Hrdw_ShutTexture,
    ReleaseTexturesForReset,
    RestoreTexturesAfterReset,
    Hrdw::tools::Release,
    BindNullPrograms,
    Hrdw::GetFrameRaster,
    SetCopyStates,
    DrawCopyQuad,
};

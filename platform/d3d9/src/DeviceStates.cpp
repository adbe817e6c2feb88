/*
 * Keeps Direct3D's render, stage and sampler states as the application set them, and turns them
 * into GL state when a draw needs it. The setters only store values in mPipeline, after sending a
 * held pass that the change would affect; the getters read the same store. The Apply methods and
 * UseProgram translate the stored values through mGl, the samplers and the program cache. Samplers
 * alone carry dirty bits, while the other states are translated anew at each call. States with no
 * GL counterpart here are stored and reported, and the call still succeeds.
 */
#include "Device.h"
#include "Faults.h"
#include "Surface.h"
#include "Texture.h"
#include "Unapplied.h"

#include <cstring>

namespace d3d9 {

namespace {

// The table follows the order of D3DCMP values, which start at 1: D3DCMP_LESSEQUAL is 4, so index
// 3 gives GL_LEQUAL. Values outside the range let everything pass.
GLenum CompareFunc(const DWORD func) {
    constexpr GLenum kFuncs[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return func >= D3DCMP_NEVER && func <= D3DCMP_ALWAYS ? kFuncs[func - D3DCMP_NEVER] : GL_ALWAYS;
}

// The names cross over between the two APIs: D3DSTENCILOP_INCRSAT becomes GL_INCR, which
// saturates, and D3DSTENCILOP_INCR becomes GL_INCR_WRAP. Unknown values keep the stencil.
GLenum StencilOp(const DWORD op) {
    constexpr GLenum kOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op >= D3DSTENCILOP_KEEP && op <= D3DSTENCILOP_DECR ? kOps[op - D3DSTENCILOP_KEEP] : GL_KEEP;
}

GLenum BlendFactor(const DWORD blend) {
    constexpr GLenum kFactors[] = {GL_ZERO,
                                   GL_ONE,
                                   GL_SRC_COLOR,
                                   GL_ONE_MINUS_SRC_COLOR,
                                   GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA,
                                   GL_ONE_MINUS_DST_ALPHA,
                                   GL_DST_COLOR,
                                   GL_ONE_MINUS_DST_COLOR,
                                   GL_SRC_ALPHA_SATURATE};
    // The two constant factors lie beyond the table's consecutive range, so they are matched by
    // name first.
    if (blend == D3DBLEND_BLENDFACTOR) {
        return GL_CONSTANT_COLOR;
    }
    if (blend == D3DBLEND_INVBLENDFACTOR) {
        return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    // D3DBLEND_SRCALPHA is 5, so index 4 gives GL_SRC_ALPHA. A value outside the table counts as
    // one.
    return blend >= D3DBLEND_ZERO && blend <= D3DBLEND_SRCALPHASAT ? kFactors[blend - D3DBLEND_ZERO] : GL_ONE;
}

GLenum BlendEquation(const DWORD op) {
    constexpr GLenum kEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    // D3DBLENDOP_MAX is 5 and takes the last entry, index 4. An unknown operation adds.
    return op >= D3DBLENDOP_ADD && op <= D3DBLENDOP_MAX ? kEquations[op - D3DBLENDOP_ADD] : GL_FUNC_ADD;
}

// GL_MIRROR_CLAMP_TO_EDGE of GL 4.4, the same value in its extensions.
constexpr GLint kMirrorClampToEdge = 0x8743;

// Without support for mirroring once, the edge texel is repeated instead, which looks the same
// only inside the 0 to 1 range. Wrap and unknown modes both repeat.
GLint AddressMode(const DWORD address, const bool mirrorOnce) {
    switch (address) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_MIRRORONCE:
        return mirrorOnce ? kMirrorClampToEdge : GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

GLint MinFilter(const DWORD minFilter, const DWORD mipFilter) {
    // Anisotropic has a higher value than linear, so it counts as linear here.
    const bool linear = minFilter >= D3DTEXF_LINEAR;
    // GL holds both filters in one value: linear minification with point mipmaps becomes
    // GL_LINEAR_MIPMAP_NEAREST. With no mip filter the mipmap levels are not used.
    if (mipFilter == D3DTEXF_NONE) {
        return linear ? GL_LINEAR : GL_NEAREST;
    }
    if (mipFilter == D3DTEXF_POINT) {
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    }
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// The highest number accepted, so 65535 passes and 65536 is refused.
constexpr UINT kMaxPaletteNumber = 0xFFFF;

// Takes eight bits at the shift and scales them to 0 to 1: from 0x80FF0000, shift 16 gives 1.0 and
// shift 24 gives 128 / 255, about 0.5.
float Channel(const DWORD colour, const int shift) {
    return static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
}

// Depth bias states hold floats.
float FloatState(const DWORD value) {
    float f = 0.0f;
    // The bits are copied, not converted: 0x3F800000 becomes 1.0, where a cast would give
    // 1065353216.
    std::memcpy(&f, &value, sizeof(f));
    return f;
}

// Direct3D's bias is in depth units, GL's in steps of the depth buffer's resolution.
float DepthSteps(const Surface* const depth) {
    // A 16-bit buffer has 65535 steps; the rest, and a missing depth surface, count as 24-bit with
    // 16777215.
    return depth != nullptr && depth->Format().internalFormat == GL_DEPTH_COMPONENT16 ? 65535.0f : 16777215.0f;
}

} // namespace

HRESULT Device::SetRenderState(const D3DRENDERSTATETYPE state, const DWORD value) {
    if (state >= D3DRS_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    // Setting a value again changes nothing, so the held pass can stay. Facing states, the ones
    // StencilPassMerge can join across passes, leave it held even when they change. The comparison
    // needs the old value, so it comes before the store.
    if (mPipeline.renderStates[state] != value && !StencilPassMerge::IsFacingState(state)) {
        SendHeldPass();
    }
    mPipeline.renderStates[state] = value;
    // The value is stored even if it has no effect, so GetRenderState returns what was set.
    if (!IsRenderStateApplied(state, value)) {
        ReportUnappliedRenderState(state, value);
    }
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(const DWORD stage, const D3DTEXTURESTAGESTATETYPE state, const DWORD value) {
    if (stage >= kStages || state >= D3DTSS_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    // Unlike render and sampler states, stage states send the held pass even when the value stays
    // the same.
    SendHeldPass();
    mPipeline.stageStates[stage][state] = value;
    return D3D_OK;
}

HRESULT Device::SetSamplerState(const DWORD sampler, const D3DSAMPLERSTATETYPE state, const DWORD value) {
    if (sampler >= kStages || state >= D3DSAMP_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    // Comes before the comparison, so a value is passed to the report even when it was already
    // set.
    if (!IsSamplerStateApplied(state, value, mMirrorOnce)) {
        ReportUnappliedSamplerState(state, value);
    }
    // Only a real change marks the sampler, with one bit for each: sampler 3 sets 8. ApplySamplers
    // clears the bit again.
    if (mPipeline.samplerStates[sampler][state] != value) {
        SendHeldPass();
        mPipeline.samplerStates[sampler][state] = value;
        mSamplersDirty |= 1u << sampler;
    }
    return D3D_OK;
}

HRESULT Device::SetTexture(const DWORD stage, IDirect3DBaseTexture9* const texture) {
    if (stage >= kStages) {
        return D3DERR_INVALIDCALL;
    }
    SendHeldPass();
    // A plain pointer with no reference taken here. Null empties the stage, and ApplyRenderStates
    // then binds texture 0 to it.
    mPipeline.textures[stage] = static_cast<Texture*>(texture);
    return D3D_OK;
}

// Answers from the stored states, so neither GL nor the held pass is touched.
HRESULT Device::GetRenderState(const D3DRENDERSTATETYPE state, DWORD* const value) {
    if (state >= D3DRS_COUNT || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = mPipeline.renderStates[state];
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(const DWORD stage, const D3DTEXTURESTAGESTATETYPE state, DWORD* const value) {
    if (stage >= kStages || state >= D3DTSS_COUNT || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = mPipeline.stageStates[stage][state];
    return D3D_OK;
}

HRESULT Device::GetSamplerState(const DWORD sampler, const D3DSAMPLERSTATETYPE state, DWORD* const value) {
    if (sampler >= kStages || state >= D3DSAMP_COUNT || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = mPipeline.samplerStates[sampler][state];
    return D3D_OK;
}

// The entries are checked and reported but not kept.
HRESULT Device::SetPaletteEntries(const UINT paletteNumber, const PALETTEENTRY* const entries) {
    if (entries == nullptr || paletteNumber > kMaxPaletteNumber) {
        return D3DERR_INVALIDCALL;
    }
    ReportUnappliedPalette();
    return D3D_OK;
}

HRESULT Device::SetCurrentTexturePalette(const UINT paletteNumber) {
    if (paletteNumber > kMaxPaletteNumber) {
        return D3DERR_INVALIDCALL;
    }
    ReportUnappliedPalette();
    return D3D_OK;
}

// Translates everything that does not depend on the primitive type, the culled face or the
// program. ApplyFacing, ApplyDepthBias, ApplySamplers and UseProgram add the rest.
void Device::ApplyRenderStates() {
    const DWORD* const rs = mPipeline.renderStates;
    const D3DVIEWPORT9& viewport = mPipeline.viewport;
    const RECT& scissor = mPipeline.scissorRect;
    const bool scissorTest = rs[D3DRS_SCISSORTESTENABLE] != FALSE;
    mGl.Enable(GL_SCISSOR_TEST, scissorTest);
    if (scissorTest) {
        // Direct3D gives edges, GL a corner and a size: left 10 and right 110 become x 10 and
        // width 100. The top needs no flip, since targets keep their top row first. With the test
        // off the old rectangle is left in place.
        mGl.SetScissor({static_cast<GLint>(scissor.left), static_cast<GLint>(scissor.top),
                        static_cast<GLsizei>(scissor.right - scissor.left),
                        static_cast<GLsizei>(scissor.bottom - scissor.top)});
    }
    mGl.SetViewport({static_cast<GLint>(viewport.X), static_cast<GLint>(viewport.Y),
                     static_cast<GLsizei>(viewport.Width), static_cast<GLsizei>(viewport.Height)});
    mGl.SetDepthRange(viewport.MinZ, viewport.MaxZ);

    // Compared with D3DZB_FALSE, so a W buffer request also turns the depth test on.
    mGl.Enable(GL_DEPTH_TEST, rs[D3DRS_ZENABLE] != D3DZB_FALSE);
    mGl.SetDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
    mGl.SetDepthMask(rs[D3DRS_ZWRITEENABLE] != FALSE);

    mGl.Enable(GL_STENCIL_TEST, rs[D3DRS_STENCILENABLE] != FALSE);
    // Only the test and its masks are set here; the operations for each face come from
    // ApplyFacing.
    mGl.SetStencil({CompareFunc(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK],
                    rs[D3DRS_STENCILWRITEMASK]});

    const DWORD factor = rs[D3DRS_BLENDFACTOR];
    mGl.Enable(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != FALSE);
    // Without separate alpha blending the alpha channel follows the colour factors and equation.
    // GL always takes both sets, so they are filled in either way.
    const bool separateAlpha = rs[D3DRS_SEPARATEALPHABLENDENABLE] != FALSE;
    const GLenum source = BlendFactor(rs[D3DRS_SRCBLEND]);
    const GLenum dest = BlendFactor(rs[D3DRS_DESTBLEND]);
    const GLenum equation = BlendEquation(rs[D3DRS_BLENDOP]);
    mGl.SetBlend({source,
                  dest,
                  equation,
                  separateAlpha ? BlendFactor(rs[D3DRS_SRCBLENDALPHA]) : source,
                  separateAlpha ? BlendFactor(rs[D3DRS_DESTBLENDALPHA]) : dest,
                  separateAlpha ? BlendEquation(rs[D3DRS_BLENDOPALPHA]) : equation,
                  {Channel(factor, 16), Channel(factor, 8), Channel(factor, 0), Channel(factor, 24)}});

    // Each channel has its own bit: a value of 7 writes red, green and blue and leaves alpha
    // alone.
    const DWORD writes = rs[D3DRS_COLORWRITEENABLE];
    mGl.SetColorMask((writes & D3DCOLORWRITEENABLE_RED) != 0, (writes & D3DCOLORWRITEENABLE_GREEN) != 0,
                     (writes & D3DCOLORWRITEENABLE_BLUE) != 0, (writes & D3DCOLORWRITEENABLE_ALPHA) != 0);

    // Anything other than points or wireframe is filled.
    const DWORD fill = rs[D3DRS_FILLMODE];
    mGl.SetPolygonMode(fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);

    // Empty stages are bound to 0, so that no texture of an earlier draw stays behind on them.
    for (int stage = 0; stage < kStages; ++stage) {
        const Texture* const texture = mPipeline.textures[stage];
        mGl.BindTexture(stage, texture != nullptr ? texture->Name() : 0);
    }
}

// Takes the cull mode and stencil operations as an argument instead of reading the render states,
// so that the caller can pass facing that differs from the states now set.
void Device::ApplyFacing(const StencilPassMerge::Facing& facing) {
    // Targets keep their top row first, which turns Direct3D's clockwise front faces into GL's
    // counter-clockwise ones. Without culling the culled face is left as it is.
    const bool culls = facing.cull == D3DCULL_CW || facing.cull == D3DCULL_CCW;
    mGl.Enable(GL_CULL_FACE, culls);
    if (culls) {
        mGl.SetCullFace(facing.cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    // Both faces are set in one call, each with its own operations for stencil failure, depth
    // failure and pass.
    const auto ops = [](const StencilPassMerge::StencilOps& o) {
        return GlStateCache::StencilOps{StencilOp(o.fail), StencilOp(o.depthFail), StencilOp(o.pass)};
    };
    mGl.SetStencilOps(ops(facing.front), ops(facing.back));
}

void Device::ApplyDepthBias(const D3DPRIMITIVETYPE type) {
    const DWORD* const rs = mPipeline.renderStates;
    const float bias = FloatState(rs[D3DRS_DEPTHBIAS]);
    const float slopeScale = FloatState(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    // Negative zero compares equal to zero, so it too counts as no bias.
    const bool offset = bias != 0.0f || slopeScale != 0.0f;
    // GL's polygon offset acts on polygons only, so a bias on points and lines has no effect and
    // is reported.
    if (offset && (type == D3DPT_POINTLIST || type == D3DPT_LINELIST || type == D3DPT_LINESTRIP)) {
        ReportUnappliedLineBias();
    }
    // Each polygon mode has its own switch. All three are set, so that the bias holds for filled,
    // wireframe and point triangles alike.
    mGl.Enable(GL_POLYGON_OFFSET_FILL, offset);
    mGl.Enable(GL_POLYGON_OFFSET_LINE, offset);
    mGl.Enable(GL_POLYGON_OFFSET_POINT, offset);
    if (offset) {
        // The slope scale means the same in both APIs, but the bias is rescaled: 0.0001 with a
        // 16-bit buffer becomes about 6.55 steps.
        mGl.SetPolygonOffset(slopeScale, bias * DepthSteps(mPipeline.depthStencil));
    }
}

void Device::ApplySamplers() {
    // Stops as soon as no bit is left: a mask of 5 handles stages 0 and 2 and skips the rest, and
    // a mask of 0 costs nothing.
    for (int stage = 0; stage < kStages && mSamplersDirty != 0; ++stage) {
        if ((mSamplersDirty & (1u << stage)) == 0) {
            continue;
        }
        const DWORD* const samp = mPipeline.samplerStates[stage];
        const SamplerCache::Parameters parameters = {
            AddressMode(samp[D3DSAMP_ADDRESSU], mMirrorOnce),
            AddressMode(samp[D3DSAMP_ADDRESSV], mMirrorOnce),
            samp[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST,
            MinFilter(samp[D3DSAMP_MINFILTER], samp[D3DSAMP_MIPFILTER]),
        };
        mGl.BindSampler(stage, mSamplers.Find(parameters));
        mSamplersDirty &= ~(1u << stage);
    }
}

// Picks the program for the bound shaders and brings its registers up to date. Returns false if
// the program cannot be used, and then neither register file is uploaded.
bool Device::UseProgram() {
    const DWORD* const rs = mPipeline.renderStates;
    const D3DVIEWPORT9& viewport = mPipeline.viewport;
    const bool alphaTest = rs[D3DRS_ALPHATESTENABLE] != FALSE;
    // The first pair is the size of a pixel in clip space, which spans 2: a viewport 800 wide
    // gives 0.0025. SetViewport refuses a zero size, which would divide by zero here. A disabled
    // alpha test becomes one that always passes, and the reference stays in 0 to 255.
    const ProgramCache::Settings settings = {
        {2.0f / static_cast<float>(viewport.Width), 2.0f / static_cast<float>(viewport.Height)},
        alphaTest ? static_cast<int>(rs[D3DRS_ALPHAFUNC]) : static_cast<int>(D3DCMP_ALWAYS),
        static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF),
        mPipeline.textures[0] != nullptr && mPipeline.stageStates[0][D3DTSS_COLOROP] != D3DTOP_DISABLE,
    };
    const ShaderStage* const vertex = mPipeline.vertexShader != nullptr ? &mPipeline.vertexShader->Stage() : nullptr;
    const ShaderStage* const pixel = mPipeline.pixelShader != nullptr ? &mPipeline.pixelShader->Stage() : nullptr;
    // Stage combines matter only without a pixel shader, and only when stage 0 is textured.
    if (pixel == nullptr && settings.textured) {
        ReportUnappliedStageCombines(mPipeline.stageStates);
    }
    // Use also fills mRegistersRead, which the uploads below rely on, so it has to come first.
    if (!mPrograms.Use(mGl, mFixedFunction, vertex, pixel, settings, &mRegistersRead)) {
        return false;
    }
    // The binding point holds the ring's window or the register file's own buffer.
    const bool slotted = mRegisterRing.On() && DrawShortcutsOn();
    // The buffer is bound again only when the choice changes, which mRingBound remembers between
    // draws.
    if (slotted != mRingBound) {
        slotted ? mRegisterRing.Bind() : mVertexRegisters.Bind();
        mRingBound = slotted;
    }
    if (slotted) {
        // In the ring the draw's registers get a slot of their own, whose number is kept in
        // mRegisterSlot; the register file's own buffer has just slot 0.
        mRegisterSlot = mVertexRegisters.Snapshot(mRegisterRing, mRegistersRead.vertex, VertexRegisterSlots());
    } else {
        mVertexRegisters.Upload(mRegistersRead.vertex);
        mRegisterSlot = 0;
    }
    // Pixel registers do not use the ring, so they go to their own buffer in both cases.
    mPixelRegisters.Upload(mRegistersRead.pixel);
    return true;
}

} // namespace d3d9

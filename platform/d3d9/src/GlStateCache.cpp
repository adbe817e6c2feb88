#include "GlStateCache.h"

namespace d3d9 {

namespace {

constexpr GLenum kCapabilities[] = {
    GL_BLEND,        GL_DEPTH_TEST,          GL_STENCIL_TEST,        GL_CULL_FACE,
    GL_SCISSOR_TEST, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT};

unsigned CapabilityBit(const GLenum capability) {
    for (unsigned i = 0; i < sizeof(kCapabilities) / sizeof(kCapabilities[0]); ++i) {
        if (kCapabilities[i] == capability) {
            return 1u << i;
        }
    }
    return 0;
}

GLboolean Bit(const unsigned mask, const int bit) {
    return (mask >> bit & 1u) != 0 ? GL_TRUE : GL_FALSE;
}

} // namespace

void GlStateCache::Enable(const GLenum capability, const bool enabled) {
    const unsigned bit = CapabilityBit(capability);
    if (((mEnabled & bit) != 0) == enabled) {
        return;
    }
    mEnabled ^= bit;
    if (enabled) {
        gl.Enable(capability);
    } else {
        gl.Disable(capability);
    }
    CountGlStateChange();
}

void GlStateCache::SetViewport(const Rect& viewport) {
    if (mViewport == viewport) {
        return;
    }
    mViewport = viewport;
    gl.Viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    CountGlStateChange();
}

void GlStateCache::SetScissor(const Rect& scissor) {
    if (mScissor == scissor) {
        return;
    }
    mScissor = scissor;
    gl.Scissor(scissor.x, scissor.y, scissor.width, scissor.height);
    CountGlStateChange();
}

void GlStateCache::SetDepthRange(const float nearZ, const float farZ) {
    if (mDepthRange[0] == nearZ && mDepthRange[1] == farZ) {
        return;
    }
    mDepthRange[0] = nearZ;
    mDepthRange[1] = farZ;
    gl.DepthRange(nearZ, farZ);
    CountGlStateChange();
}

void GlStateCache::SetColorMask(const bool red, const bool green, const bool blue, const bool alpha) {
    mColorMask = (red ? 1u : 0u) | (green ? 2u : 0u) | (blue ? 4u : 0u) | (alpha ? 8u : 0u);
    ApplyColorMasks();
}

void GlStateCache::MaskSecondDrawBuffer(const bool masked) {
    mSecondMasked = masked;
    ApplyColorMasks();
}

void GlStateCache::ApplyColorMasks() {
    const unsigned wanted[2] = {mColorMask, mSecondMasked ? 0u : mColorMask};
    const bool same = wanted[0] == mAppliedColorMasks[0] && wanted[1] == mAppliedColorMasks[1];
    if (!same && wanted[0] == wanted[1]) {
        gl.ColorMask(Bit(wanted[0], 0), Bit(wanted[0], 1), Bit(wanted[0], 2), Bit(wanted[0], 3));
        CountGlStateChange();
    } else if (!same) {
        for (GLuint buffer = 0; buffer < 2; ++buffer) {
            const unsigned mask = wanted[buffer];
            if (mask != mAppliedColorMasks[buffer]) {
                gl.ColorMaski(buffer, Bit(mask, 0), Bit(mask, 1), Bit(mask, 2), Bit(mask, 3));
                CountGlStateChange();
            }
        }
    }
    mAppliedColorMasks[0] = wanted[0];
    mAppliedColorMasks[1] = wanted[1];
}

void GlStateCache::SetDepthMask(const bool write) {
    if (mDepthMask == write) {
        return;
    }
    mDepthMask = write;
    gl.DepthMask(write);
    CountGlStateChange();
}

void GlStateCache::SetDepthFunc(const GLenum func) {
    if (mDepthFunc == func) {
        return;
    }
    mDepthFunc = func;
    gl.DepthFunc(func);
    CountGlStateChange();
}

void GlStateCache::SetStencil(const StencilTest& stencil) {
    if (mStencil.func != stencil.func || mStencil.ref != stencil.ref || mStencil.mask != stencil.mask) {
        gl.StencilFunc(stencil.func, stencil.ref, stencil.mask);
        CountGlStateChange();
    }
    if (mStencil.writeMask != stencil.writeMask) {
        gl.StencilMask(stencil.writeMask);
        CountGlStateChange();
    }
    mStencil = stencil;
}

void GlStateCache::SetStencilWriteMask(const GLuint writeMask) {
    StencilTest stencil = mStencil;
    stencil.writeMask = writeMask;
    SetStencil(stencil);
}

void GlStateCache::SetStencilOps(const StencilOps& front, const StencilOps& back) {
    if (front == back && !(front == mFrontOps && back == mBackOps)) {
        gl.StencilOp(front.fail, front.depthFail, front.pass);
        CountGlStateChange();
    } else if (front != back) {
        if (front != mFrontOps) {
            gl.StencilOpSeparate(GL_FRONT, front.fail, front.depthFail, front.pass);
            CountGlStateChange();
        }
        if (back != mBackOps) {
            gl.StencilOpSeparate(GL_BACK, back.fail, back.depthFail, back.pass);
            CountGlStateChange();
        }
    }
    mFrontOps = front;
    mBackOps = back;
}

void GlStateCache::SetBlend(const Blend& blend) {
    if (mBlend.source != blend.source || mBlend.dest != blend.dest || mBlend.alphaSource != blend.alphaSource ||
        mBlend.alphaDest != blend.alphaDest) {
        gl.BlendFuncSeparate(blend.source, blend.dest, blend.alphaSource, blend.alphaDest);
        CountGlStateChange();
    }
    if (mBlend.equation != blend.equation || mBlend.alphaEquation != blend.alphaEquation) {
        gl.BlendEquationSeparate(blend.equation, blend.alphaEquation);
        CountGlStateChange();
    }
    const float* const c = blend.color;
    if (c[0] != mBlend.color[0] || c[1] != mBlend.color[1] || c[2] != mBlend.color[2] || c[3] != mBlend.color[3]) {
        gl.BlendColor(c[0], c[1], c[2], c[3]);
        CountGlStateChange();
    }
    mBlend = blend;
}

void GlStateCache::SetPolygonOffset(const float factor, const float units) {
    if (mPolygonOffset[0] == factor && mPolygonOffset[1] == units) {
        return;
    }
    mPolygonOffset[0] = factor;
    mPolygonOffset[1] = units;
    gl.PolygonOffset(factor, units);
    CountGlStateChange();
}

void GlStateCache::SetCullFace(const GLenum face) {
    if (mCullFace == face) {
        return;
    }
    mCullFace = face;
    gl.CullFace(face);
    CountGlStateChange();
}

void GlStateCache::SetPolygonMode(const GLenum mode) {
    if (mPolygonMode == mode) {
        return;
    }
    mPolygonMode = mode;
    gl.PolygonMode(GL_FRONT_AND_BACK, mode);
    CountGlStateChange();
}

void GlStateCache::BindDrawFramebuffer(const GLuint framebuffer) {
    if (mDrawFramebuffer == framebuffer) {
        return;
    }
    mDrawFramebuffer = framebuffer;
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    CountGlStateChange();
}

void GlStateCache::BindReadFramebuffer(const GLuint framebuffer) {
    if (mReadFramebuffer == framebuffer) {
        return;
    }
    mReadFramebuffer = framebuffer;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    CountGlStateChange();
}

void GlStateCache::DeleteFramebuffer(const GLuint framebuffer) {
    if (mDrawFramebuffer == framebuffer) {
        BindDrawFramebuffer(0);
    }
    if (mReadFramebuffer == framebuffer) {
        BindReadFramebuffer(0);
    }
    gl.DeleteFramebuffers(1, &framebuffer);
}

void GlStateCache::UseProgram(const GLuint program) {
    if (mProgram == program) {
        return;
    }
    mProgram = program;
    gl.UseProgram(program);
    CountGlStateChange();
}

void GlStateCache::BindVertexArray(const GLuint vertexArray) {
    if (mVertexArray == vertexArray) {
        return;
    }
    mVertexArray = vertexArray;
    gl.BindVertexArray(vertexArray);
    CountGlStateChange();
}

void GlStateCache::DeleteVertexArray(const GLuint vertexArray) {
    if (mVertexArray == vertexArray) {
        BindVertexArray(0);
    }
    gl.DeleteVertexArrays(1, &vertexArray);
}

void GlStateCache::BindUploadBuffer(const GLuint buffer) {
    if (mUploadBuffer == buffer) {
        return;
    }
    mUploadBuffer = buffer;
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, buffer);
}

void GlStateCache::DeleteBuffer(const GLuint buffer) {
    if (mUploadBuffer == buffer) {
        mUploadBuffer = 0;
    }
    gl.DeleteBuffers(1, &buffer);
}

void GlStateCache::SelectUnit(const int unit) {
    if (mActiveUnit == unit) {
        return;
    }
    mActiveUnit = unit;
    gl.ActiveTexture(GL_TEXTURE0 + unit);
    CountGlStateChange();
}

void GlStateCache::BindTexture(const int unit, const GLuint texture) {
    if (mTextures[unit] == texture) {
        return;
    }
    SelectUnit(unit);
    mTextures[unit] = texture;
    gl.BindTexture(GL_TEXTURE_2D, texture);
    CountGlStateChange();
}

void GlStateCache::BindSampler(const int unit, const GLuint sampler) {
    if (mSamplers[unit] == sampler) {
        return;
    }
    mSamplers[unit] = sampler;
    gl.BindSampler(unit, sampler);
    CountGlStateChange();
}

void GlStateCache::UnbindTexture(const GLuint texture) {
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        if (mTextures[unit] == texture) {
            BindTexture(unit, 0);
        }
    }
}

} // namespace d3d9

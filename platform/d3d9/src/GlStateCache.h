#pragma once
// The OpenGL state of the device's context as last set, so that a setter called with the value
// already in place makes no GL call. Everything the device changes goes through here; the
// initial values are those of a new context.

#include "GlFunctions.h"

namespace d3d9 {

constexpr int kTextureUnits = 8;

class GlStateCache {
public:
    struct Rect {
        GLint x, y;
        GLsizei width, height;
        bool operator==(const Rect&) const = default;
    };
    struct StencilTest {
        GLenum func;
        GLint ref;
        GLuint mask;
        GLuint writeMask;
        bool operator==(const StencilTest&) const = default;
    };
    struct StencilOps {
        GLenum fail, depthFail, pass;
        bool operator==(const StencilOps&) const = default;
    };
    // Colour and alpha factors and equations, apart.
    struct Blend {
        GLenum source, dest, equation;
        GLenum alphaSource, alphaDest, alphaEquation;
        float color[4];
        bool operator==(const Blend&) const = default;
    };

    void Enable(GLenum capability, bool enabled);
    void SetViewport(const Rect& viewport);
    void SetScissor(const Rect& scissor);
    void SetDepthRange(float nearZ, float farZ);
    // The writes of every draw buffer; the second one's may be masked apart.
    void SetColorMask(bool red, bool green, bool blue, bool alpha);
    void MaskSecondDrawBuffer(bool masked);
    void SetDepthMask(bool write);
    void SetDepthFunc(GLenum func);
    void SetStencil(const StencilTest& stencil);
    void SetStencilWriteMask(GLuint writeMask);
    // Of the faces GL sees as front and back; one call sets both when they are the same.
    void SetStencilOps(const StencilOps& front, const StencilOps& back);
    void SetBlend(const Blend& blend);
    // Depth offset of polygons, in GL's factor and units.
    void SetPolygonOffset(float factor, float units);
    void SetCullFace(GLenum face);
    void SetPolygonMode(GLenum mode);
    void BindDrawFramebuffer(GLuint framebuffer);
    GLuint DrawFramebuffer() const { return mDrawFramebuffer; }
    void BindReadFramebuffer(GLuint framebuffer);
    // Unbound first, so that a new framebuffer given the same name is bound.
    void DeleteFramebuffer(GLuint framebuffer);
    void UseProgram(GLuint program);
    void BindVertexArray(GLuint vertexArray);
    // Unbound first, so that a new array given the same name is bound.
    void DeleteVertexArray(GLuint vertexArray);
    // The binding that buffer uploads go through: GL_COPY_WRITE_BUFFER, which no draw reads.
    void BindUploadBuffer(GLuint buffer);
    // Unbound first, so that a new buffer given the same name is bound.
    void DeleteBuffer(GLuint buffer);
    void BindTexture(int unit, GLuint texture);
    void BindSampler(int unit, GLuint sampler);
    // Before a texture is deleted: GL would keep it bound on the units that are not active.
    void UnbindTexture(GLuint texture);

private:
    // Bits by capability, in the order of kCapabilities.
    unsigned mEnabled = 0;
    Rect mViewport{-1, -1, -1, -1};
    Rect mScissor{-1, -1, -1, -1};
    float mDepthRange[2] = {0.0f, 1.0f};
    unsigned mColorMask = 0xF;
    bool mSecondMasked = false;
    // As GL has them, by draw buffer.
    unsigned mAppliedColorMasks[2] = {0xF, 0xF};
    bool mDepthMask = true;
    GLenum mDepthFunc = GL_LESS;
    StencilTest mStencil{GL_ALWAYS, 0, ~0u, ~0u};
    StencilOps mFrontOps{GL_KEEP, GL_KEEP, GL_KEEP};
    StencilOps mBackOps{GL_KEEP, GL_KEEP, GL_KEEP};
    Blend mBlend{GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_ONE, GL_ZERO, GL_FUNC_ADD, {0.0f, 0.0f, 0.0f, 0.0f}};
    float mPolygonOffset[2] = {0.0f, 0.0f};
    GLenum mCullFace = GL_BACK;
    GLenum mPolygonMode = GL_FILL;
    GLuint mDrawFramebuffer = 0;
    GLuint mReadFramebuffer = 0;
    GLuint mProgram = 0;
    GLuint mVertexArray = 0;
    GLuint mUploadBuffer = 0;
    int mActiveUnit = 0;
    GLuint mTextures[kTextureUnits] = {};
    GLuint mSamplers[kTextureUnits] = {};

    void SelectUnit(int unit);
    void ApplyColorMasks();
};

// Counts one GL call that changed state.
void CountGlStateChange();

} // namespace d3d9

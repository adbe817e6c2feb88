#include "TextureStorage.h"

namespace d3d9 {

GLuint AllocateGlTexture(GlStateCache& state, const FormatInfo& format, const UINT width, const UINT height,
                         const UINT levels, const bool sampled) {
    ClearGlErrors();
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    state.BindTexture(0, texture);
    for (UINT level = 0; level < levels; ++level) {
        const GLsizei levelWidth = static_cast<GLsizei>(width >> level > 0 ? width >> level : 1);
        const GLsizei levelHeight = static_cast<GLsizei>(height >> level > 0 ? height >> level : 1);
        gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(format.internalFormat), levelWidth,
                      levelHeight, 0, format.pixelFormat, format.pixelType, nullptr);
    }
    // A texture is complete with exactly its levels, whatever the sampler's filters.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels) - 1);
    if (sampled && format.opaque) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    if (HadGlError()) {
        DeleteGlTexture(state, texture);
        return 0;
    }
    return texture;
}

void DeleteGlTexture(GlStateCache& state, const GLuint texture) {
    state.UnbindTexture(texture);
    gl.DeleteTextures(1, &texture);
}

UINT FullChainLevels(UINT width, UINT height) {
    UINT levels = 1;
    while (width > 1 || height > 1) {
        width /= 2;
        height /= 2;
        ++levels;
    }
    return levels;
}

} // namespace d3d9

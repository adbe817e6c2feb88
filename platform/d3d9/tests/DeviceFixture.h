#pragma once
// A windowed device over SDL's offscreen driver, drawing into a render-target texture, with the
// helpers the pixel tests share. Pixels read back as 0xAARRGGBB words, top row first.

#include "d3d9/Direct3D9.h"
#include "d3d9/TestHooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct ColourVertex {
    float x, y, z;
    D3DCOLOR colour;
};

// Clip coordinates and the texture coordinates of stage 0.
struct TexturedVertex {
    float x, y, z, u, v;
};

// Shader code as the compiler writes it, from GLSL text: a vertex stage reads one input, the position.
std::vector<DWORD> ShaderStageCode(bool vertex, const std::string& text);

// A windowed 16 by 16 back buffer, the fixture's device's own.
D3DPRESENT_PARAMETERS Windowed16();

// The declarations of ColourVertex and TexturedVertex, on stream 0.
void CreateDeclarations(IDirect3DDevice9* device, IDirect3DVertexDeclaration9** coloured,
                        IDirect3DVertexDeclaration9** textured);
// The pixels of a colour surface's top left width x height, top row first.
std::vector<std::uint32_t> ReadSurface(IDirect3DSurface9* surface, UINT width, UINT height);

class DeviceFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A render-target texture of the size, bound as render target 0; with depth, a D24S8
    // surface bound with it.
    void MakeTarget(UINT width, UINT height, D3DFORMAT format = D3DFMT_A8R8G8B8, bool depth = false);
    std::vector<std::uint32_t> ReadTarget();
    // A vertex buffer holding the vertices, bound on stream 0 with the position + colour layout.
    void BindVertices(const std::vector<ColourVertex>& vertices);
    // Draws the vertices as a triangle list inside a scene.
    void DrawTriangles(const std::vector<ColourVertex>& vertices);
    // The same with the position + texture coordinate layout; the texture is the test's.
    void DrawTexturedTriangles(const std::vector<TexturedVertex>& vertices);
    // Unbinds both shader stages, then releases the shaders among these that were made.
    void ReleaseShaders(const std::vector<IUnknown*>& shaders);
    // Two triangles over the rectangle, in target pixels (Direct3D screen coordinates), drawn
    // clockwise as seen on the target.
    std::vector<ColourVertex> Quad(float left, float top, float right, float bottom, float z, D3DCOLOR colour) const;
    // Two triangles over the whole target moved left and up by `shift` in clip units, with the
    // texture's corners at the target's.
    static std::vector<TexturedVertex> TexturedTargetQuad(float shift);

    IDirect3D9* mD3d = nullptr;
    IDirect3DDevice9* mDevice = nullptr;
    IDirect3DTexture9* mTexture = nullptr;
    IDirect3DSurface9* mTarget = nullptr;
    IDirect3DSurface9* mDepth = nullptr;
    IDirect3DVertexBuffer9* mVertices = nullptr;
    IDirect3DVertexDeclaration9* mDeclaration = nullptr;
    IDirect3DVertexDeclaration9* mTexturedDeclaration = nullptr;
    UINT mWidth = 0;
    UINT mHeight = 0;

private:
    void BindBuffer(const void* vertices, UINT bytes, UINT stride, IDirect3DVertexDeclaration9* declaration);
    void DrawScene(UINT triangles);
};

// The pixels of a width x height image that are `inside` where the rectangle [x0, x1) x [y0, y1)
// lies and `outside` elsewhere.
std::vector<std::uint32_t> RectImage(UINT width, UINT height, int x0, int y0, int x1, int y1, std::uint32_t inside,
                                     std::uint32_t outside);

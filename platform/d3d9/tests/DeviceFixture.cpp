/*
 * Brings up a device for the pixel tests and takes it down again, with helpers for vertices,
 * shader code and images. A test calls MakeTarget first, since it stores the size that Quad and
 * ReadTarget use, then draws through BindBuffer and DrawScene, and compares what ReadTarget
 * returns with a RectImage. The objects sit in raw pointers that TearDown releases unless they are
 * null, so a test that releases one itself must also null it.
 */
#include "DeviceFixture.h"

#include "d3d9/ShaderCode.h"

#include <cstdlib>
#include <cstring>

std::vector<DWORD> ShaderStageCode(const bool vertex, const std::string& text) {
    const ShaderInput position = {D3DDECLUSAGE_POSITION, 0};
    const ShaderCodeHeader header = {kShaderCodeMagic, vertex ? D3DVS_VERSION(3, 0) : D3DPS_VERSION(3, 0),
                                     vertex ? 1u : 0u, DWORD(text.size() + 1)};
    // The + 3 rounds up to whole DWORDs. Room for the input is counted for both stages, so the
    // code of a pixel stage ends in zeros.
    std::vector<DWORD> code((sizeof(header) + sizeof(position) + text.size() + 1 + 3) / 4, 0);
    auto* const bytes = reinterpret_cast<char*>(code.data());
    std::memcpy(bytes, &header, sizeof(header));
    // A pixel stage copies no input, and its text follows the header directly.
    const std::size_t inputBytes = vertex ? sizeof(position) : 0;
    std::memcpy(bytes + sizeof(header), &position, inputBytes);
    std::memcpy(bytes + sizeof(header) + inputBytes, text.c_str(), text.size() + 1);
    return code;
}

D3DPRESENT_PARAMETERS Windowed16() {
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = 16;
    parameters.BackBufferHeight = 16;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    return parameters;
}

void DeviceFixture::SetUp() {
    // The last argument 0 keeps a driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    mD3d = Direct3DCreate9(D3D_SDK_VERSION);
    // After a failed assertion here TearDown still runs, which is why it checks the pointers for
    // null.
    ASSERT_NE(mD3d, nullptr);
    D3DPRESENT_PARAMETERS parameters = Windowed16();
    ASSERT_EQ(
        mD3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &mDevice),
        D3D_OK);
    CreateDeclarations(mDevice, &mDeclaration, &mTexturedDeclaration);
}

// The offsets follow the vertex structs: three floats end at byte 12, where the colour or the
// texture coordinates start.
void CreateDeclarations(IDirect3DDevice9* const device, IDirect3DVertexDeclaration9** const coloured,
                        IDirect3DVertexDeclaration9** const textured) {
    const D3DVERTEXELEMENT9 colourElements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    EXPECT_EQ(device->CreateVertexDeclaration(colourElements, coloured), D3D_OK);
    const D3DVERTEXELEMENT9 textureElements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    EXPECT_EQ(device->CreateVertexDeclaration(textureElements, textured), D3D_OK);
}

std::vector<std::uint32_t> ReadSurface(IDirect3DSurface9* const surface, const UINT width, const UINT height) {
    std::vector<std::uint32_t> pixels(std::size_t{width} * height);
    D3DLOCKED_RECT locked = {};
    const RECT area = {0, 0, LONG(width), LONG(height)};
    EXPECT_EQ(surface->LockRect(&locked, &area, D3DLOCK_READONLY), D3D_OK);
    // Copied row by row, since the pitch may be more than the width * 4 bytes of a row. This takes
    // a format of four bytes per pixel.
    for (UINT row = 0; row < height; ++row) {
        std::memcpy(&pixels[std::size_t{row} * width],
                    static_cast<const std::uint8_t*>(locked.pBits) + row * locked.Pitch, width * 4);
    }
    EXPECT_EQ(surface->UnlockRect(), D3D_OK);
    return pixels;
}

void DeviceFixture::ReleaseShaders(const std::vector<IUnknown*>& shaders) {
    // The stages are unbound first, so that no shader is still bound when the test's reference to
    // it goes.
    if (mDevice != nullptr) {
        EXPECT_EQ(mDevice->SetVertexShader(nullptr), D3D_OK);
        EXPECT_EQ(mDevice->SetPixelShader(nullptr), D3D_OK);
    }
    for (IUnknown* const shader : shaders) {
        if (shader != nullptr) {
            shader->Release();
        }
    }
}

void DeviceFixture::TearDown() {
    for (IUnknown* const object :
         std::initializer_list<IUnknown*>{mVertices, mDeclaration, mTexturedDeclaration, mDepth, mTarget, mTexture}) {
        if (object != nullptr) {
            object->Release();
        }
    }
    // The device goes after the objects made from it, and the interface that created it last. A
    // count other than 0 means that something still holds a reference, and fails the test.
    if (mDevice != nullptr) {
        EXPECT_EQ(mDevice->Release(), 0u);
    }
    if (mD3d != nullptr) {
        EXPECT_EQ(mD3d->Release(), 0u);
    }
    d3d9::ResetTestHooks();
}

// Overwrites mTexture and mTarget, so a test that calls this again must first release and null
// them.
void DeviceFixture::MakeTarget(const UINT width, const UINT height, const D3DFORMAT format, const bool depth) {
    mWidth = width;
    mHeight = height;
    ASSERT_EQ(
        mDevice->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &mTexture, nullptr),
        D3D_OK);
    ASSERT_EQ(mTexture->GetSurfaceLevel(0, &mTarget), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderTarget(0, mTarget), D3D_OK);
    if (depth) {
        ASSERT_EQ(mDevice->CreateDepthStencilSurface(width, height, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &mDepth,
                                                     nullptr),
                  D3D_OK);
        ASSERT_EQ(mDevice->SetDepthStencilSurface(mDepth), D3D_OK);
    }
}

std::vector<std::uint32_t> DeviceFixture::ReadTarget() {
    return ReadSurface(mTarget, mWidth, mHeight);
}

void DeviceFixture::BindBuffer(const void* const vertices, const UINT bytes, const UINT stride,
                               IDirect3DVertexDeclaration9* const declaration) {
    // Each call makes a new buffer, so the fixture's reference to the last one is given up here.
    if (mVertices != nullptr) {
        mVertices->Release();
    }
    ASSERT_EQ(mDevice->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &mVertices, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(mVertices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices, bytes);
    ASSERT_EQ(mVertices->Unlock(), D3D_OK);
    ASSERT_EQ(mDevice->SetVertexDeclaration(declaration), D3D_OK);
    ASSERT_EQ(mDevice->SetStreamSource(0, mVertices, 0, stride), D3D_OK);
}

void DeviceFixture::BindVertices(const std::vector<ColourVertex>& vertices) {
    BindBuffer(vertices.data(), static_cast<UINT>(vertices.size() * sizeof(ColourVertex)), sizeof(ColourVertex),
               mDeclaration);
}

void DeviceFixture::DrawScene(const UINT triangles) {
    ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
    // A failed draw is only noted, so that the scene is still ended.
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles), D3D_OK);
    ASSERT_EQ(mDevice->EndScene(), D3D_OK);
}

void DeviceFixture::DrawTriangles(const std::vector<ColourVertex>& vertices) {
    BindVertices(vertices);
    // Left-over vertices are not drawn: 7 vertices make 2 triangles.
    DrawScene(static_cast<UINT>(vertices.size() / 3));
}

void DeviceFixture::DrawTexturedTriangles(const std::vector<TexturedVertex>& vertices) {
    BindBuffer(vertices.data(), static_cast<UINT>(vertices.size() * sizeof(TexturedVertex)), sizeof(TexturedVertex),
               mTexturedDeclaration);
    DrawScene(static_cast<UINT>(vertices.size() / 3));
}

std::vector<ColourVertex> DeviceFixture::Quad(const float left, const float top, const float right, const float bottom,
                                              const float z, const D3DCOLOR colour) const {
    // Target pixels to clip space, with y turned over: on a target 4 wide and high, x = 2 gives 0,
    // y = 0 gives 1 and y = 4 gives -1. Direct3D 9 has pixel centres at whole coordinates and
    // leaves out right and bottom edges, so a quad from 0 to 2 fills pixels 0 and 1. The size must
    // not be 0, so MakeTarget comes first.
    const float x0 = left / static_cast<float>(mWidth) * 2.0f - 1.0f;
    const float x1 = right / static_cast<float>(mWidth) * 2.0f - 1.0f;
    const float y0 = 1.0f - top / static_cast<float>(mHeight) * 2.0f;
    const float y1 = 1.0f - bottom / static_cast<float>(mHeight) * 2.0f;
    return {{x0, y0, z, colour}, {x1, y0, z, colour}, {x0, y1, z, colour},
            {x1, y0, z, colour}, {x1, y1, z, colour}, {x0, y1, z, colour}};
}

std::vector<TexturedVertex> DeviceFixture::TexturedTargetQuad(const float shift) {
    // Clip space is 2 units wide, so half a pixel is 1 / width: 0.25 on a target of 4 pixels.
    const float e = shift;
    return {{-1 - e, 1 + e, 0.5f, 0, 0}, {1 - e, 1 + e, 0.5f, 1, 0},  {-1 - e, -1 + e, 0.5f, 0, 1},
            {1 - e, 1 + e, 0.5f, 1, 0},  {1 - e, -1 + e, 0.5f, 1, 1}, {-1 - e, -1 + e, 0.5f, 0, 1}};
}

std::vector<std::uint32_t> RectImage(const UINT width, const UINT height, const int x0, const int y0, const int x1,
                                     const int y1, const std::uint32_t inside, const std::uint32_t outside) {
    std::vector<std::uint32_t> image(std::size_t{width} * height, outside);
    // The rectangle is not clipped and must lie within the image. An empty one leaves the image
    // all `outside`.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            image[std::size_t(y) * width + std::size_t(x)] = inside;
        }
    }
    return image;
}

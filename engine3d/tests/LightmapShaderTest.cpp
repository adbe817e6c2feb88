// The lightmap shader: which resources get one, the multiply switch on a sub-mesh's mode word,
// and its pixels: the vertex colours alone or with a texture, then modulating the frame.

#include "DpyMeshFixture.h"
#include "GeomShaderFixture.h"

#include "managers/TsDpyManager.h"
#include "managers/TsRscManager.h"
#include "objects/TsDpyState.h"
#include "objects/TsFrameClear.h"
#include "objects/TsGeomShader.h"
#include "objects/TsLightmapShader.h"
#include "resources/TsMesh.h"
#include "resources/TsSurface.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A floor quad y = 0 in both windings (one of each pair survives the culling), coloured per vertex.
constexpr const char* kBaked = R"(
v -10 0 -10 c 0xFF804020
v -10 0 10 c 0xFF804020
v 10 0 10 c 0xFF804020
v 10 0 -10 c 0xFF804020
state 7 0x229B2 1 0
tri 0 1 2
tri 0 2 3
tri 0 2 1
tri 0 3 2
)";

class LightmapShaderTest : public DpyMeshFixture {
protected:
    std::vector<std::uint32_t> DrawOver(const std::uint32_t inClearRGBA, TsShader* const inShader) {
        TsFrameClear* const clear = TsFrameClearBase::Create();
        clear->SetColor(inClearRGBA);
        BeginTopView(8.0f);
        EXPECT_TRUE(DpyManager::SetSession(0));
        EXPECT_TRUE(DpyManager::Draw(clear));
        EXPECT_TRUE(DpyManager::SetSession(2));
        EXPECT_TRUE(DpyManager::Draw(inShader));
        const std::vector<std::uint32_t> frame = EndAndRead();
        clear->Release();
        return frame;
    }
};

TEST_F(LightmapShaderTest, MultiplySwitchesTheBlendFieldOnly) {
    TsMesh* const mesh = LoadMesh("meshes/baked.msh", {MeshResource("meshes/baked.msh", kBaked)});
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(TsLightmapShader_Mesh::Create(nullptr), nullptr);
    TsShader* const shader = TsLightmapShader_Mesh::Create(mesh);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetResource(), mesh);
    ASSERT_EQ(shader->GetDpyState(0)->GetMode(), 0x229B2u);
    EXPECT_TRUE(TsLightmapShader_Mesh::SetMultiply(shader, 0, true));
    EXPECT_EQ(shader->GetDpyState(0)->GetMode(), 0x3A9B2u);
    EXPECT_TRUE(TsLightmapShader_Mesh::SetMultiply(shader, 0, false));
    EXPECT_EQ(shader->GetDpyState(0)->GetMode(), 0x249B2u);
    EXPECT_FALSE(TsLightmapShader_Mesh::SetMultiply(shader, 1, true));
    EXPECT_FALSE(TsLightmapShader_Mesh::SetMultiply(nullptr, 0, true));
    shader->Release();
    mesh->Release();
}

// The baked mesh has colours but neither normals nor texture coordinates: both shaders declare
// its two streams alike, so the second finds the first's declaration made.
TEST_F(LightmapShaderTest, TheMeshShadersShareTheDeclarationOfTheMeshsBuffers) {
    TsMesh* const mesh = LoadMesh("meshes/baked.msh", {MeshResource("meshes/baked.msh", kBaked)});
    ASSERT_NE(mesh, nullptr);
    TsShader* const geometry = TsGeomShader_Mesh::Create(mesh);
    ASSERT_NE(geometry, nullptr);
    mCalls.clear();
    TsShader* const lightmap = TsLightmapShader_Mesh::Create(mesh);
    ASSERT_NE(lightmap, nullptr);
    EXPECT_EQ(std::count(mCalls.begin(), mCalls.end(), "CreateVertexDeclaration"), 0);
    lightmap->Release();
    geometry->Release();
    mesh->Release();
}

TEST_F(LightmapShaderTest, SurfacesHaveNoLightmapShader) {
    TsSurface* const surface = TsSurface::Create(4, SURF_POSITION);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(TsLightmapShader_Mesh::Create(surface), nullptr);
    surface->Release();
}

TEST_F(LightmapShaderTest, VertexColoursAloneThenModulatingTheFrame) {
    TsMesh* const mesh = LoadMesh("meshes/baked.msh", {MeshResource("meshes/baked.msh", kBaked)});
    ASSERT_NE(mesh, nullptr);
    TsShader* const shader = TsLightmapShader_Mesh::Create(mesh);
    ASSERT_NE(shader, nullptr);

    const std::vector<std::uint32_t> opaque = DrawOver(0xFFFFFFFF, shader);
    EXPECT_EQ(Pixel(opaque, mWidth / 2, mHeight / 2) & 0xFFFFFF, 0x804020u)
        << std::hex << Pixel(opaque, mWidth / 2, mHeight / 2);

    ASSERT_TRUE(TsLightmapShader_Mesh::SetMultiply(shader, 0, true));
    // 0x80 x 0x80, 0x40 x 0x80 and 0x20 x 0x80, over 255.
    const std::vector<std::uint32_t> multiplied = DrawOver(0x808080FF, shader);
    const std::uint32_t p = Pixel(multiplied, mWidth / 2, mHeight / 2);
    EXPECT_NEAR(int(p >> 16 & 0xFF), 0x40, 1) << std::hex << p;
    EXPECT_NEAR(int(p >> 8 & 0xFF), 0x20, 1) << std::hex << p;
    EXPECT_NEAR(int(p & 0xFF), 0x10, 1) << std::hex << p;
    shader->Release();
    mesh->Release();
}

// The programs of the shaders belong to one run of the display manager: a second run makes its
// own, whatever order the shaders come in.
TEST_F(LightmapShaderTest, EachDisplayManagerRunDrawsWithItsOwnPrograms) {
    OpenAndLoad({MeshResource("meshes/baked.msh", kBaked)});
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        if (run > 0) {
            ASSERT_TRUE(DpyManager::Shut());
            ASSERT_TRUE(DpyManager::Init(0));
            ASSERT_TRUE(RscManager::AtomPrefetch(nullptr, &mRequest));
        }
        TsMesh* const mesh = TsMesh::Create(ts::UIDFromName("meshes/baked.msh"));
        ASSERT_NE(mesh, nullptr);
        TsShader* const geometry = run == 0 ? TsGeomShader::Create(mesh) : nullptr;
        TsShader* const lightmap = TsLightmapShader_Mesh::Create(mesh);
        TsShader* const laterGeometry = run == 0 ? geometry : TsGeomShader::Create(mesh);
        ASSERT_NE(lightmap, nullptr);
        ASSERT_NE(laterGeometry, nullptr);
        for (TsShader* const shader : {lightmap, laterGeometry}) {
            const std::vector<std::uint32_t> frame = DrawOver(0xFFFFFFFF, shader);
            EXPECT_EQ(Pixel(frame, mWidth / 2, mHeight / 2) & 0xFFFFFF, 0x804020u)
                << std::hex << Pixel(frame, mWidth / 2, mHeight / 2);
        }
        lightmap->Release();
        laterGeometry->Release();
        DpyManager::FlushGarbager();
        mesh->Release();
    }
}

using LightmapTextureTest = GeomShaderFixture;

// A quad facing the viewer over the middle of the raster, grey vertex colours, mapped with a
// texture of one colour.
constexpr const char* kTexturedPanel = R"(
submesh
bitmap pics/light.png
state 0x17 0 0.5 0
v -0.5 0.5 0 c 0xFF808080 t 0 0
v 0.5 0.5 0 c 0xFF808080 t 1 0
v -0.5 -0.5 0 c 0xFF808080 t 0 1
v 0.5 -0.5 0 c 0xFF808080 t 1 1
tri 0 1 2
tri 2 1 3
)";

TEST_F(LightmapTextureTest, TextureModulatesTheVertexColoursThenTheFrame) {
    OpenAndLoad({BitmapResource("pics/light.png", 0xFFFFC080), MeshResource("meshes/panel.msh", kTexturedPanel)});
    TsMesh* const mesh = TsMesh::Create(ts::UIDFromName("meshes/panel.msh"));
    ASSERT_NE(mesh, nullptr);
    mesh->LoadSubMeshBitmaps();
    TsShader* const shader = TsLightmapShader_Mesh::Create(mesh);
    ASSERT_NE(shader, nullptr);

    struct Case {
        bool multiply;
        // Vertex colour 0x80 times the texel, over 255; with multiply, times the clear colour too.
        std::uint32_t expected;
    };
    const std::uint32_t lit = 0xFF806040;
    const auto times = [](const std::uint32_t a, const std::uint32_t b) {
        std::uint32_t out = 0xFF000000;
        for (int shift = 0; shift < 24; shift += 8) {
            out |= ((a >> shift & 0xFF) * (b >> shift & 0xFF) + 127) / 255 << shift;
        }
        return out;
    };
    const Case cases[] = {{false, lit}, {true, times(lit, kClear)}, {false, lit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiply ? "multiply" : "opaque");
        ASSERT_TRUE(TsLightmapShader_Mesh::SetMultiply(shader, 0, c.multiply));
        Frame([&] { DpyManager::Draw(shader); });
        EXPECT_TRUE(ColorNear(Pixel(kSize / 2, kSize / 2), c.expected, 1));
        EXPECT_EQ(Pixel(1, 1), kClear) << "outside the quad";
    }
    Release(shader);
    mesh->ReleaseSubMeshBitmaps();
    mesh->Release();
}

} // namespace

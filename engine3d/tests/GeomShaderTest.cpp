// The surface and mesh geometry shaders drawn into the in-frame raster: colours, textures,
// lighting, blending and the depth value of the second target, and the constants they compute.

#include "GeomShaderFixture.h"

#include "core/TsCore_Math.h"
#include "core/TsCore_Param.h"
#include "d3d9/TestHooks.h"
#include "enginetesting/CoreModules.h"
#include "kernel/TsDpyContext.h"
#include "kernel/TsHrdwStream.h"
#include "managers/TsDpyManager.h"
#include "objects/TsDpyState.h"
#include "objects/TsFrameClear.h"
#include "objects/TsGeomShader.h"
#include "resources/TsBitmap.h"
#include "resources/TsMesh.h"
#include "src/Kernel/PC/TsHrdw_Raster.h"
#include "src/Objects/PC/GeomShader/TsGeomShader_Program.h"

#include <cmath>
#include <cstring>

namespace {

using ts::math::Matrix;
using ts::math::Vec3;
using ts::math::Vec4;

using GeomShaderTest = GeomShaderFixture;

// Queued in a frame, makes the frame keep the depth values, as the outline effect does.
class DepthValuesReader final : public TsDpyObjectOf<TsDpyObject> {
public:
    bool Draw() override { return true; }
    bool ReadsDepthValues() const override { return true; }
};

// The surface's first four vertices drawn in raster pixels.
TsShader* PixelExactStrip(TsSurface* const surface) {
    // Create gives null for a null surface; that null is handed on for the caller's ASSERT_NE to
    // report.
    TsShader* const shader = TsGeomShader_Surf::Create(surface);
    if (shader != nullptr) {
        shader->EnableFlags(SHF_PIXEL_ORTHO);
        shader->SetFirstKick(0);
        // Four kicks from kick 0 are the whole strip that the fixture's Quad fills.
        shader->SetKickCount(4);
    }
    return shader;
}

// A quad facing the viewer at z = 0 over the middle of the raster under identity view and
// projection, with the header's flags, extra vertex items ("t" adds texture coordinates) and the
// submesh lines.
std::string QuadMesh(const std::string& header, const std::string& vertexExtra, const std::string& subMesh) {
    // Under identity matrices the corners at -0.5 and 0.5 land on pixels 8 and 24 of the 32, so
    // (16, 16) is inside the quad and (2, 2) outside.
    std::string text = header + "\n";
    const char* const corners[4] = {"-0.5 0.5 0", "0.5 0.5 0", "-0.5 -0.5 0", "0.5 -0.5 0"};
    const char* const uvs[4] = {"0 0", "1 0", "0 1", "1 1"};
    for (int i = 0; i < 4; ++i) {
        text += std::string("v ") + corners[i] + " " + vertexExtra;
        // Coordinates are added only when the extra text begins with 't': vertex 1 then reads "v
        // 0.5 0.5 0 t 1 0". Extras such as "n 0 0 -1" or "c 0xFF808080" pass through unchanged.
        if (vertexExtra.find('t') == 0) {
            text += std::string(" ") + uvs[i];
        }
        text += "\n";
    }
    // Both triangles run clockwise on screen and share the edge between vertices 1 and 2, so they
    // fill the quad without a gap.
    return text + "submesh\n" + subMesh + "\ntri 0 1 2\ntri 2 1 3\n";
}

std::uint32_t Channel(const std::uint32_t color, const int shift) {
    return (color >> shift) & 0xFF;
}

std::uint32_t Pack(const float r, const float g, const float b) {
    // Values above 1 are clamped, as the render target does, and the rest are rounded: 0.5 becomes
    // 127.5 and then 128. There is no lower clamp, so callers must pass nothing negative.
    const auto byte = [](const float v) { return std::uint32_t(std::lround(std::fmin(v, 1.0f) * 255.0f)); };
    return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

Vec4 White() {
    return Vec4(1.0f, 1.0f, 1.0f, 1.0f);
}

} // namespace

TEST(GeomShaderConstantsTest, ThePixelOrthoMatrixMapsTheViewportCorners) {
    const Matrix ortho = ts::geomshader::PixelOrtho(640.0f, 480.0f);
    Vec4 topLeft;
    Vec4 bottomRight;
    const Vec4 origin(0.0f, 0.0f, 0.5f, 1.0f);
    const Vec4 corner(640.0f, 480.0f, 0.5f, 1.0f);
    D3DXVec4Transform(&topLeft, &origin, &ortho);
    D3DXVec4Transform(&bottomRight, &corner, &ortho);
    // Pixel y grows downwards and clip y upwards, so the top left pixel corner maps to y = 1 and
    // the bottom right one to y = -1.
    EXPECT_FLOAT_EQ(topLeft.x, -1.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.x, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.y, -1.0f);
    EXPECT_FLOAT_EQ(bottomRight.z, 0.5f);
    EXPECT_FLOAT_EQ(bottomRight.w, 1.0f);
}

TEST(GeomShaderConstantsTest, LightDirectionsComeIntoObjectSpaceNormalisedAndReversed) {
    const tstest::CoreModules core{tstest::CORE_MEM};
    ASSERT_TRUE(core.Started());
    {
        // The inner scope ends before core is destroyed, so the context goes away while the core
        // modules are still running.
        TsDpyContext context;
        ASSERT_TRUE(context.Init());
        ASSERT_TRUE(context.SetTarget(DPYR_IN_FRAME));
        Matrix world;
        ts::math::MatrixRotationZ(&world, 0.5f * float(M_PI));
        // The offset must not show in the light direction; it would if the vector were transformed
        // as a point.
        world.m[3][0] = 5.0f;
        context.SetWorldTR(&world);
        const Vec4 color(0.5f, 0.25f, 1.0f, 1.0f);
        // The length is 2 on purpose: the unit result expected below shows that the direction is
        // normalised.
        const Vec3 vector(2.0f, 0.0f, 0.0f);
        context.SetLight(1, &color, &vector);
        Matrix identity;
        ts::math::MatrixIdentity(&identity);
        const float viewport[4] = {0.0f, 0.0f, 640.0f, 480.0f};
        context.SetView(&identity, &identity, nullptr, viewport);
        // The push comes after the setters, because the constants are taken from the context that
        // the first chain entry names.
        const std::int16_t entry = context.Push(-1);
        ASSERT_GE(entry, 0);
        ts::geomshader::HLSLVSMapping vs = {};
        ts::geomshader::UpdateContextConstants(&vs, SHF_PIXEL_ORTHO, context,
                                               context.GetContexts()[std::uint32_t(context.GetChain()[0].context)]);
        // The world turns x onto y, so the light along world x lies along object -y; reversed, +y.
        EXPECT_NEAR(vs.lDir[0].x, 0.0f, 1e-6f);
        // Light 1 has its direction in lDir[0] but its colour in lCol[1]: the ambient light takes
        // a colour slot and has no direction.
        EXPECT_NEAR(vs.lDir[0].y, 1.0f, 1e-6f);
        EXPECT_NEAR(vs.lDir[0].z, 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(vs.lCol[1].y, 0.25f);
        // vpm = world x the pixel ortho of the viewport.
        Matrix expected;
        const Matrix ortho = ts::geomshader::PixelOrtho(640.0f, 480.0f);
        // Vectors are rows here, so the world matrix stands on the left and is applied first.
        ts::math::MatrixMultiply(&expected, &world, &ortho);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_FLOAT_EQ(vs.vpm.m[r][c], expected.m[r][c]) << r << "," << c;
            }
        }
        ASSERT_TRUE(context.Shut());
    }
}

TEST_F(GeomShaderTest, CreateDispatchesByResourceClass) {
    OpenAndLoad({MeshResource("meshes/quad.msh", QuadMesh("", "", "")), BitmapResource("pics/a.png", 0xFF000000)});
    TsMesh* const mesh = TsMesh::Create(ts::UIDFromName("meshes/quad.msh"));
    ASSERT_NE(mesh, nullptr);
    TsSurface* const surface = Quad(SURF_COLOR, 0, 0, 4, 4, 0xFFFFFFFF);
    TsBitmap* const bitmap = TsBitmap::Create(ts::UIDFromName("pics/a.png"));
    ASSERT_NE(bitmap, nullptr);

    // Neither a null resource nor one that is neither surface nor mesh gets a shader; the result
    // is null, not a failure inside Create.
    EXPECT_EQ(TsGeomShader::Create(nullptr), nullptr);
    EXPECT_EQ(TsGeomShader::Create(bitmap), nullptr);
    TsShader* const surfShader = TsGeomShader::Create(surface);
    TsShader* const meshShader = TsGeomShader::Create(mesh);
    ASSERT_NE(surfShader, nullptr);
    ASSERT_NE(meshShader, nullptr);
    EXPECT_TRUE(surfShader->HasKickRange());
    EXPECT_FALSE(meshShader->HasKickRange());
    EXPECT_EQ(surfShader->GetResource(), surface);
    EXPECT_EQ(meshShader->GetResource(), mesh);
    EXPECT_EQ(surfShader->GetFlags(), SHF_DEFAULT);
    // A surface shader has the single display state 0, so index 1 is refused by Hide and gives
    // null from GetDpyState.
    EXPECT_FALSE(surfShader->Hide(1));
    EXPECT_TRUE(surfShader->Hide(0));
    EXPECT_EQ(surfShader->GetDpyState(1), nullptr);
    EXPECT_FALSE(meshShader->Hide(1));
    const Vec4 white = White();
    EXPECT_FALSE(meshShader->SetColorB(0, &white)) << "an unlit mesh keeps its colours";
    EXPECT_EQ(TsGeomShader_Surf::Create(nullptr), nullptr);
    EXPECT_EQ(TsGeomShader_Mesh::Create(nullptr), nullptr);

    // The shaders go first, while the resources they were made from still exist.
    Release(surfShader);
    Release(meshShader);
    bitmap->Release();
    surface->Release();
    mesh->Release();
}

TEST_F(GeomShaderTest, APixelExactQuadCoversItsPixelsAndWritesTheDepthTarget) {
    TsSurface* const surface = Quad(SURF_COLOR, 8.0f, 8.0f, 24.0f, 16.0f, 0xFF80C040);
    TsShader* const shader = PixelExactStrip(surface);
    ASSERT_NE(shader, nullptr);
    // The frame needs an object that reads depth values, or the skip could leave the second target
    // unwritten and the check on Second would fail.
    DepthValuesReader* const reader = ts::NewDpyObject<DepthValuesReader>();
    Frame([&] {
        DpyManager::Draw(shader);
        DpyManager::Draw(reader);
    });
    // The right and bottom edges are exclusive: 8 to 24 and 8 to 16 cover columns 8..23 and rows
    // 8..15. Checking the pixels on both sides of the edges catches a shift of a single pixel.
    EXPECT_EQ(Pixel(8, 8), 0xFF80C040u);
    EXPECT_EQ(Pixel(23, 15), 0xFF80C040u);
    EXPECT_EQ(Pixel(7, 8), kClear);
    EXPECT_EQ(Pixel(8, 7), kClear);
    EXPECT_EQ(Pixel(24, 15), kClear);
    EXPECT_EQ(Pixel(23, 16), kClear);
    // 2.0002 / (z + 1) is above 1 for every visible depth: the 8-bit target holds 1 in red.
    ASSERT_NE(Hrdw::GetRaster(DpyManager::hwraster[DPYR_IN_FRAME])->depthSurf, nullptr);
    // The quad lies at z = 0.5, which gives 2.0002 / 1.5, about 1.33, and that is stored as 0xFF.
    EXPECT_EQ(Second(12, 12), 0x00FF0000u);
    Release(reader);
    Release(shader);
    surface->Release();
}

// With the skip on, a frame in which nothing reads the depth values clears them but does not
// write them; the colours are the same either way.
TEST_F(GeomShaderTest, OnlyAFrameThatReadsTheDepthValuesWritesThem) {
    TsSurface* const surface = Quad(SURF_COLOR, 8.0f, 8.0f, 24.0f, 16.0f, 0xFF80C040);
    TsShader* const shader = PixelExactStrip(surface);
    ASSERT_NE(shader, nullptr);
    DepthValuesReader* const reader = ts::NewDpyObject<DepthValuesReader>();
    // The fixture's clear leaves the second target alone; this one clears only it.
    TsFrameClear* const clear = TsFrameClearBase::Create();
    clear->EnableColorClear(false);
    clear->EnableDepthClear(false);
    struct Step {
        const char* name;
        bool read;
        bool skip;
        bool quad;
        std::uint32_t second;
    };
    // The order of the rows matters. Both rows that expect 0 follow one that left 0x00FF0000 in
    // the target, so a 0 proves that the clear ran and that nothing was written after it.
    const Step steps[] = {
        {"read, drawn", true, true, true, 0x00FF0000u},
        {"unread, drawn", false, true, true, 0u},
        {"unread, skipping off", false, false, true, 0x00FF0000u},
        {"read, cleared only", true, true, false, 0u},
        {"read again", true, true, true, 0x00FF0000u},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        DpyManager::SkipUnreadDepthValues(step.skip);
        Frame([&] {
            // Frame calls this function with session 1 selected. The clear goes into session 0,
            // apart from the quad, and session 1 is restored for the drawing.
            DpyManager::SetSession(0);
            DpyManager::Draw(clear);
            DpyManager::SetSession(1);
            if (step.quad) {
                DpyManager::Draw(shader);
            }
            if (step.read) {
                DpyManager::Draw(reader);
            }
        });
        EXPECT_EQ(Second(12, 12), step.second);
        // The colour depends only on whether the quad was queued, not on the reader or the skip.
        EXPECT_EQ(Pixel(12, 12), step.quad ? 0xFF80C040u : kClear);
        EXPECT_TRUE(DpyManager::KeepsDepthValues()) << "outside a played frame";
    }
    // Puts the skip back on whatever the last row of the table used.
    DpyManager::SkipUnreadDepthValues(true);
    Release(clear);
    Release(reader);
    Release(shader);
    surface->Release();
}

TEST_F(GeomShaderTest, ARunShorterThanAStripDrawsNothing) {
    TsSurface* const surface = Quad(SURF_COLOR, 0.0f, 0.0f, 32.0f, 32.0f, 0xFFFFFFFF);
    TsShader* const shader = TsGeomShader_Surf::Create(surface);
    shader->EnableFlags(SHF_PIXEL_ORTHO);
    struct Case {
        std::uint16_t first;
        std::uint16_t count;
        bool drawn;
    };
    // {0, 2} is too short for a triangle, and {2, 4} starts where only two of the quad's four
    // vertices are left. {0, 4} is the control that shows the same shader can draw.
    const Case cases[] = {{0, 2, false}, {2, 4, false}, {0, 0, false}, {0, 4, true}};
    for (const Case& c : cases) {
        shader->SetFirstKick(c.first);
        shader->SetKickCount(c.count);
        Frame([&] { DpyManager::Draw(shader); });
        EXPECT_EQ(Pixel(16, 16), c.drawn ? 0xFFFFFFFFu : kClear) << c.first << "+" << c.count;
    }
    // The last case left a run of four that draws, so a clear pixel now can come only from the
    // hiding.
    shader->HideAll();
    Frame([&] { DpyManager::Draw(shader); });
    EXPECT_EQ(Pixel(16, 16), kClear) << "hidden";
    Release(shader);
    surface->Release();
}

TEST_F(GeomShaderTest, AnUnlitTexturedQuadIsTheTextureTimesTheVertexColour) {
    OpenAndLoad({BitmapResource("pics/t.png", 0xFF80FF40)});
    TsBitmap* const bitmap = TsBitmap::Create(ts::UIDFromName("pics/t.png"));
    ASSERT_NE(bitmap, nullptr);
    TsSurface* const surface = Quad(SURF_COLOR | SURF_TEXCOORD, 0.0f, 0.0f, 32.0f, 32.0f, 0xFF8080FF);
    TsShader* const shader = TsGeomShader_Surf::Create(surface);
    shader->EnableFlags(SHF_PIXEL_ORTHO);
    shader->SetKickCount(4);
    shader->GetDpyState(0)->EnableFlags(DSF_TEXTURING);
    shader->GetDpyState(0)->SetTexture(0, bitmap);
    Frame([&] { DpyManager::Draw(shader); });
    // 65025 is 255 * 255, which brings a product of two bytes into 0..1. Red is 0x80 * 0x80 /
    // 65025, about 0.252, or 64 as a byte; green comes to 128 and blue to 64.
    EXPECT_TRUE(ColorNear(Pixel(16, 16), Pack(0x80 * 0x80 / 65025.0f, 0xFF * 0x80 / 65025.0f, 0x40 * 0xFF / 65025.0f)));
    Release(shader);
    surface->Release();
    bitmap->Release();
}

TEST_F(GeomShaderTest, ALitMeshIsAmbientTimesBPlusDiffuseTimesC) {
    OpenAndLoad({MeshResource("meshes/lit.msh", QuadMesh("lit", "n 0 0 -1",
                                                         "colors 0x000000 0x806040 0xFFFFFF 0x000000\n"
                                                         "state 0x07 0 0.5 0"))});
    TsMesh* const mesh = TsMesh::Create(ts::UIDFromName("meshes/lit.msh"));
    ASSERT_NE(mesh, nullptr);
    TsShader* const shader = TsGeomShader::Create(mesh);
    // Light 1 shines into the screen and down: its reversed direction meets the normal at 0.8.
    SetLights(Vec4(0.5f, 0.5f, 0.5f, 1.0f), Vec4(0.5f, 0.25f, 1.0f, 1.0f), Vec3(0.0f, 0.6f, 0.8f));
    Frame([&] { DpyManager::Draw(shader); });
    // Mesh colours hold red in the low byte, so 0x806040 is red 0x40, green 0x60 and blue 0x80,
    // the reverse of the 0xAARRGGBB that Pixel returns.
    const float b[3] = {0x40 / 255.0f, 0x60 / 255.0f, 0x80 / 255.0f};
    // In bytes, red is 32 + 102 = 134 and green 48 + 51 = 99. Blue is 64 + 204 = 268, which Pack
    // clamps to 255, so this also covers a sum that overflows the target.
    const std::uint32_t expected = Pack(0.5f * b[0] + 0.5f * 0.8f, 0.5f * b[1] + 0.25f * 0.8f, 0.5f * b[2] + 0.8f);
    EXPECT_TRUE(ColorNear(Pixel(16, 16), expected));
    EXPECT_EQ(Pixel(2, 2), kClear);

    // A second colour C through the interface.
    const Vec4 half(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_TRUE(shader->SetColorC(0, &half));
    // The mesh has one submesh, so index 1 is refused.
    EXPECT_FALSE(shader->SetColorC(1, &half));
    Frame([&] { DpyManager::Draw(shader); });
    // C scales the diffuse part alone: halving it takes 0.8 * 0.5 = 0.4 down to 0.2 in red, while
    // the ambient part with B stays as it was.
    EXPECT_TRUE(ColorNear(Pixel(16, 16), Pack(0.5f * b[0] + 0.2f, 0.5f * b[1] + 0.1f, 0.5f * b[2] + 0.4f)));
    Release(shader);
    mesh->Release();
}

TEST_F(GeomShaderTest, AMeshWithoutTextureCoordinatesIgnoresItsTexture) {
    OpenAndLoad({BitmapResource("pics/black.png", 0xFF000000),
                 MeshResource("meshes/plain.msh", QuadMesh("", "", "bitmap pics/black.png\nstate 0x17 0 0.5 0")),
                 MeshResource("meshes/mapped.msh", QuadMesh("", "t", "bitmap pics/black.png\nstate 0x17 0 0.5 0"))});
    TsMesh* const plain = TsMesh::Create(ts::UIDFromName("meshes/plain.msh"));
    TsMesh* const mapped = TsMesh::Create(ts::UIDFromName("meshes/mapped.msh"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(mapped, nullptr);
    TsShader* const plainShader = TsGeomShader::Create(plain);
    TsShader* const mappedShader = TsGeomShader::Create(mapped);
    Frame([&] { DpyManager::Draw(plainShader); });
    // The texture is black and the mesh has no colours of its own, so white shows that the texture
    // was not sampled.
    EXPECT_EQ(Pixel(16, 16), 0xFFFFFFFFu);
    Frame([&] { DpyManager::Draw(mappedShader); });
    EXPECT_EQ(Pixel(16, 16), 0xFF000000u) << "the same texture where there are coordinates";
    Release(plainShader);
    Release(mappedShader);
    plain->Release();
    mapped->Release();
}

TEST_F(GeomShaderTest, BlendModeThirteenMultipliesTheFrame) {
    OpenAndLoad({MeshResource("meshes/mul.msh", QuadMesh("", "c 0xFF808080", "state 0x07 0x1A000 1 0"))});
    TsMesh* const mesh = TsMesh::Create(ts::UIDFromName("meshes/mul.msh"));
    ASSERT_NE(mesh, nullptr);
    TsShader* const shader = TsGeomShader::Create(mesh);
    Frame([&] { DpyManager::Draw(shader); });
    const float scale = 0x80 / 255.0f;
    // The frame's colour is scaled by 0x80 / 255, about 0.502: the clear colour's 0x40, 0x20 and
    // 0x10 become 32, 16 and 8. The further division by 255 turns Channel's byte into the 0..1
    // that Pack takes.
    EXPECT_TRUE(ColorNear(Pixel(16, 16), Pack(Channel(kClear, 16) * scale / 255.0f, Channel(kClear, 8) * scale / 255.0f,
                                              Channel(kClear, 0) * scale / 255.0f)));
    Release(shader);
    mesh->Release();
}

TEST_F(GeomShaderTest, SubMeshesHideAndUploadTheirColoursOnlyWhenTheyChange) {
    // The first submesh fills the top left quarter and the second the bottom right one, so pixels
    // (8, 8) and (24, 24) each show one of them. The two have equal colours and states.
    const std::string twoSame = "lit\nv -1 1 0 n 0 0 -1\nv 0 1 0 n 0 0 -1\nv -1 0 0 n 0 0 -1\nv 0 0 0 n 0 0 -1\n"
                                "v 0 0 0 n 0 0 -1\nv 1 0 0 n 0 0 -1\nv 0 -1 0 n 0 0 -1\nv 1 -1 0 n 0 0 -1\n"
                                "submesh\ncolors 0 0xFFFFFF 0xFFFFFF 0\nstate 0x07 0 0.5 0\ntri 0 1 2\ntri 2 1 3\n"
                                "submesh\ncolors 0 0xFFFFFF 0xFFFFFF 0\nstate 0x07 0 0.5 0\ntri 4 5 6\ntri 6 5 7\n";
    std::string twoOther = twoSame;
    // rfind picks the second submesh's line, and 17 is the length of two colours with the space
    // between them. Only that submesh's colour B changes.
    twoOther.replace(twoOther.rfind("0xFFFFFF 0xFFFFFF"), 17, "0x0000FF 0xFFFFFF");
    OpenAndLoad({MeshResource("meshes/same.msh", twoSame), MeshResource("meshes/other.msh", twoOther)});
    TsMesh* const same = TsMesh::Create(ts::UIDFromName("meshes/same.msh"));
    TsMesh* const other = TsMesh::Create(ts::UIDFromName("meshes/other.msh"));
    ASSERT_NE(same, nullptr);
    ASSERT_NE(other, nullptr);
    TsShader* const sameShader = TsGeomShader::Create(same);
    TsShader* const otherShader = TsGeomShader::Create(other);
    // Ambient light alone: each sub-mesh shows its colour B.
    SetLights(Vec4(1.0f, 1.0f, 1.0f, 1.0f), Vec4(0.0f, 0.0f, 0.0f, 1.0f), Vec3(0.0f, 0.0f, 1.0f));

    const auto uploads = [&](TsShader* const shader) {
        // An empty frame first gives both measurements the same starting state. Frame waits for
        // its frame to finish, so the count taken next is settled and the difference belongs to
        // the frame that draws the shader.
        Frame([] {});
        const unsigned long before = d3d9::GetShaderCallCount();
        Frame([&] { DpyManager::Draw(shader); });
        return d3d9::GetShaderCallCount() - before;
    };
    const unsigned long sameUploads = uploads(sameShader);
    // Colours equal to those already uploaded are not sent again, so the mesh whose submeshes
    // differ costs exactly one call more.
    EXPECT_EQ(uploads(otherShader), sameUploads + 1) << "the second sub-mesh's colours";
    EXPECT_EQ(Pixel(8, 8), 0xFFFFFFFFu);
    // Colour B is 0x0000FF with red in the low byte, so it reads back as red.
    EXPECT_EQ(Pixel(24, 24), 0xFFFF0000u);

    EXPECT_TRUE(otherShader->Hide(1));
    Frame([&] { DpyManager::Draw(otherShader); });
    EXPECT_EQ(Pixel(8, 8), 0xFFFFFFFFu);
    // Hiding submesh 1 leaves the first one drawn and shows the clear colour in the other quarter.
    EXPECT_EQ(Pixel(24, 24), kClear);
    Release(sameShader);
    Release(otherShader);
    same->Release();
    other->Release();
}

TEST_F(GeomShaderTest, AMeshShaderZeroesTheDummyStreamItsMissingStreamsRead) {
    // NaN patterns, which the program's 0 x (a - b) choices would let through.
    void* const dummy = Hrdw::LockVertexBuffer(Hrdw::SD_DummyStream, 0, 16, 0);
    ASSERT_NE(dummy, nullptr);
    std::memset(dummy, 0xFF, 16);
    // The lock is given back before the shader is created, since creating it writes to this same
    // buffer.
    Hrdw::UnlockVertexBuffer(Hrdw::SD_DummyStream);
    OpenAndLoad({MeshResource("meshes/plain.msh", QuadMesh("", "c 0xFF406080", "state 0x07 0 0.5 0"))});
    TsMesh* const mesh = TsMesh::Create(ts::UIDFromName("meshes/plain.msh"));
    ASSERT_NE(mesh, nullptr);
    TsShader* const shader = TsGeomShader::Create(mesh);
    // Read before any frame is drawn, so the zeros must come from creating the shader and not from
    // drawing with it.
    const void* const bytes = Hrdw::LockVertexBuffer(Hrdw::SD_DummyStream, 0, 16, Hrdw::LOCK_READONLY);
    ASSERT_NE(bytes, nullptr);
    const std::uint8_t zeros[16] = {};
    EXPECT_EQ(std::memcmp(bytes, zeros, 16), 0);
    Hrdw::UnlockVertexBuffer(Hrdw::SD_DummyStream);
    Frame([&] { DpyManager::Draw(shader); });
    // Zero times NaN is still NaN, so leftover patterns could spoil the colour. An exact match
    // with the vertex colour shows that none reached it.
    EXPECT_EQ(Pixel(16, 16), 0xFF406080u);
    Release(shader);
    mesh->Release();
}

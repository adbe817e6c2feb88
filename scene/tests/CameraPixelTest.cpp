// A camera looking at a lit mesh that a frame places, drawn through the display manager and the
// engine's geometry shader: the mesh shows where the camera's view and projection put it, in the
// light's colour.

#include "SceneFixture.h"

#include "camera/RhCamera.h"
#include "core/TsCore_Math.h"
#include "frame/RhFrame.h"
#include "kernel/TsDpyRaster.h"
#include "light/RhLight.h"
#include "managers/TsDpyManager.h"
#include "object/RhRef.h"
#include "objects/TsFrameClear.h"
#include "objects/TsGeomShader.h"
#include "objects/TsShader.h"
#include "resources/TsMesh.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using ts::math::Matrix;
using ts::math::Quat;
using ts::math::Vec3;
using ts::math::Vec4;

// Alpha is the top byte, then red, green and blue, the same order in which pixels are read back
// and compared.
constexpr std::uint32_t kClear = 0xFF102030;

struct Pixel {
    int x;
    int y;
};

// Owns what one rendered frame needs and reads the result back, so a test only places the camera,
// light and mesh, calls Render and then looks at pixels.
class CameraPixelTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        OpenAndLoad({MeshResource("meshes/quad.msh", kLitUnitQuad)});
        mesh = TsMesh::Create(ts::UIDFromName("meshes/quad.msh"));
        ASSERT_NE(mesh, nullptr);
        shader = TsGeomShader::Create(mesh);
        ASSERT_NE(shader, nullptr);
        clear = TsFrameClearBase::Create();
        ASSERT_NE(clear, nullptr);
        // Moves alpha from the top byte to the bottom one: 0xFF102030 becomes 0x102030FF. The
        // 32-bit shift drops the old alpha.
        clear->SetColor((kClear << 8) | 0xFF);
        camera.create();
        light.create();
        placement.create();
    }
    // The shader goes before the mesh it was made from, with the garbage flush between the two.
    // The base class is torn down last, once the fixture has given up its own objects.
    void TearDown() override {
        DpyManager::SyncFrame();
        shader->Release();
        clear->Release();
        DpyManager::FlushGarbager();
        mesh->Release();
        camera.reset();
        light.reset();
        placement.reset();
        SceneTest::TearDown();
    }

    // One frame at t: the camera's view, the light as the display's light 1, the mesh at the
    // placement frame's world transform.
    void Render(const float t) {
        BeginClearedFrame(clear);
        // The camera is placed at t and its matrices are worked out before ApplyView hands them to
        // the display, and all of this comes before the draw.
        camera->Update(t);
        camera->UpdateMatrices(t);
        camera->ApplyView();
        light->update(t);
        const Vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
        const Vec3 none(0.0f, 0.0f, 0.0f);
        const Matrix& lightWorld = light->GetWorldMatrix();
        // The light shines along its negative Z axis, as the camera looks along its own. An
        // unrotated light gives (0, 0, -1), which meets a quad facing +Z head on.
        const Vec3 direction(-lightWorld.m[2][0], -lightWorld.m[2][1], -lightWorld.m[2][2]);
        const Vec4 color(light->color.x * light->intensity, light->color.y * light->intensity,
                         light->color.z * light->intensity, light->intensity);
        // Lights 0 and 2 are black, so the mesh's colour comes from light 1 alone.
        ASSERT_TRUE(DpyManager::SetLight(0, &black, nullptr));
        ASSERT_TRUE(DpyManager::SetLight(1, &color, &direction));
        ASSERT_TRUE(DpyManager::SetLight(2, &black, &none));
        placement->Update(t);
        ASSERT_TRUE(DpyManager::SetWorldTR(&placement->GetWorldMatrix()));
        ASSERT_TRUE(DpyManager::SetSession(2));
        ASSERT_TRUE(DpyManager::Draw(shader));
        ASSERT_TRUE(DpyManager::EndFrame());
        ASSERT_TRUE(DpyManager::FlushFrame(false, false));
        DpyManager::SyncFrame();
        // Read only after the frame has been flushed and synchronized, so the buffer holds the
        // frame just drawn.
        ASSERT_TRUE(DpyManager::ReadFrame(pixels.data()));
    }

    std::uint32_t At(const Pixel p) const {
        std::uint32_t pixel = 0;
        // Rows are stored from the top without padding, four bytes to a pixel. Copying the bytes
        // avoids reading a byte buffer through a pointer of another type. The pixel must lie
        // inside the frame.
        std::memcpy(&pixel, pixels.data() + (std::size_t(p.y) * kWidth + std::size_t(p.x)) * 4, 4);
        return pixel;
    }

    // Where the camera's view and projection put a point of the placement frame.
    Pixel Projected(const Vec3& local) const {
        // Uses the matrices that the last Render left behind, so it must be called after it.
        Matrix viewProjection;
        ts::math::MatrixMultiply(&viewProjection, &camera->GetView(), &camera->GetProjection());
        const Vec3 world = local * placement->GetWorldMatrix();
        Vec4 clip;
        const Vec4 point(world);
        D3DXVec4Transform(&clip, &point, &viewProjection);
        EXPECT_GT(clip.w, 0.0f) << "in front of the camera";
        // Maps -1..1 to 0..kWidth across and flips y, because clip space points up while rows
        // count down. floor, unlike a cast, also rounds positions left of or above the frame
        // downwards, so they stay negative.
        return {int(std::floor((clip.x / clip.w + 1.0f) * 0.5f * kWidth)),
                int(std::floor((1.0f - clip.y / clip.w) * 0.5f * kHeight))};
    }

    // These three come from Create with a reference that TearDown releases; the RhRef members
    // manage their own.
    TsMesh* mesh = nullptr;
    TsShader* shader = nullptr;
    TsFrameClear* clear = nullptr;
    RhRef<RhCamera> camera;
    RhRef<RhLight> light;
    RhRef<RhFrame> placement;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(kWidth) * kHeight * 4);
};

// Compares byte by byte, alpha included, and accepts a rounding difference of 2: for 0xCC, 0xCA
// passes and 0xC9 fails.
testing::AssertionResult Near(const std::uint32_t actual, const std::uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 2) {
            char text[64];
            std::snprintf(text, sizeof(text), "0x%08X, expected 0x%08X", actual, expected);
            return testing::AssertionFailure() << text;
        }
    }
    return testing::AssertionSuccess();
}

} // namespace

TEST_F(CameraPixelTest, TheMeshShowsWhereTheCameraPutsItInTheLightsColour) {
    light->color = Vec3(1.0f, 0.5f, 0.0f);
    light->intensity = 0.8f;
    // Colour times intensity on a 0..255 scale: 0.8 gives 204 or 0xCC, 0.5 * 0.8 gives 102 or
    // 0x66, and blue stays 0.
    const std::uint32_t lit = 0xFFCC6600;

    struct Case {
        const char* name;
        Vec3 cameraAt;
        Quat cameraTurn;
        Vec3 meshAt;
        Quat meshTurn;
    };
    const Quat none(0.0f, 0.0f, 0.0f, 1.0f);
    // In the last case the camera's right is -z, so the mesh at z = 1 should appear left of the
    // centre.
    const Case cases[] = {
        {"ahead, off to the upper right", Vec3(0.0f, 0.0f, 6.0f), none, Vec3(1.5f, 0.3f, 0.0f), none},
        {"the mesh moved to the lower left", Vec3(0.0f, 0.0f, 6.0f), none, Vec3(-1.5f, -0.3f, 0.0f), none},
        // The camera at +x turned a quarter to the left looks along -x at a mesh turned to face it.
        {"turned camera", Vec3(8.0f, 0.0f, 0.0f), Quat(0.5f * 3.14159265f, Vec3(0.0f, 1.0f, 0.0f)),
         Vec3(0.0f, 0.0f, 1.0f), Quat(0.5f * 3.14159265f, Vec3(0.0f, 1.0f, 0.0f))},
    };
    float t = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->location = c.cameraAt;
        camera->rotation = c.cameraTurn;
        camera->SetDirty();
        placement->location = c.meshAt;
        placement->rotation = c.meshTurn;
        placement->SetDirty();
        // The light follows the mesh's facing, so it meets the quad's normal head on.
        light->rotation = c.meshTurn;
        light->SetDirty();
        // Each case is drawn at a later time than the one before.
        t += 0.1f;
        Render(t);

        const Pixel centre = Projected(Vec3(0.0f, 0.0f, 0.0f));
        const Pixel topLeft = Projected(Vec3(-0.5f, 0.5f, 0.0f));
        const Pixel bottomRight = Projected(Vec3(0.5f, -0.5f, 0.0f));
        // Keeps the samples taken two pixels outside the mesh within the frame: a right edge of at
        // most kWidth - 3 leaves kWidth - 1 as the last column read.
        ASSERT_GE(topLeft.x, 2);
        ASSERT_GE(topLeft.y, 2);
        ASSERT_LT(bottomRight.x, kWidth - 2);
        ASSERT_LT(bottomRight.y, kHeight - 2);
        ASSERT_GT(bottomRight.x - topLeft.x, 3) << "large enough to tell inside from outside";
        EXPECT_TRUE(Near(At(centre), lit)) << centre.x << "," << centre.y;
        // One pixel inwards for lit and two outwards for clear, because the projected corners are
        // rounded to whole pixels and the edge pixels themselves could fall either way.
        EXPECT_TRUE(Near(At({topLeft.x + 1, topLeft.y + 1}), lit));
        EXPECT_TRUE(Near(At({bottomRight.x - 1, bottomRight.y - 1}), lit));
        EXPECT_EQ(At({topLeft.x - 2, centre.y}), kClear);
        EXPECT_EQ(At({bottomRight.x + 2, centre.y}), kClear);
        EXPECT_EQ(At({centre.x, topLeft.y - 2}), kClear);
        EXPECT_EQ(At({centre.x, bottomRight.y + 2}), kClear);
    }
}

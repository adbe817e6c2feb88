// Shadow casters over the display manager: the darkening of the floor under a box, two casters
// sharing the stencil between the first's clear and the last's darkening, the clear and darken
// flags without a volume, the refusal of a target without stencil, and which resources get a
// caster.

#include "DpyMeshFixture.h"

#include "core/TsCore_MathMatrix.h"
#include "d3d9/TestHooks.h"
#include "kernel/TsDpyRaster.h"
#include "managers/TsDpyManager.h"
#include "objects/TsFrameClear.h"
#include "objects/TsShadowingShader.h"
#include "resources/TsMesh.h"
#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using ts::math::Vec3;

// A box of half size 1 around (0, 3, 0), wound clockwise seen from outside.
constexpr const char* kBox = R"(
shadow
v -1 2 -1 n -1 -1 -1
v -1 4 -1 n -1 1 -1
v 1 4 -1 n 1 1 -1
v 1 2 -1 n 1 -1 -1
v -1 2 1 n -1 -1 1
v -1 4 1 n -1 1 1
v 1 4 1 n 1 1 1
v 1 2 1 n 1 -1 1
tri 0 1 2
tri 0 2 3
tri 4 6 5
tri 4 7 6
tri 0 4 5
tri 0 5 1
tri 3 2 6
tri 3 6 7
tri 1 5 6
tri 1 6 2
tri 0 3 7
tri 0 7 4
)";

constexpr std::uint32_t kFloor = 0xA0B0C0;

class ShadowingShaderTest : public DpyMeshFixture {
protected:
    TsShadowingShaderBase* LoadCaster() {
        mesh = LoadMesh("meshes/box.msh", {MeshResource("meshes/box.msh", kBox)});
        EXPECT_NE(mesh, nullptr);
        TsShadowingShader* const caster = TsShadowingShaderBase::Create(mesh);
        EXPECT_NE(caster, nullptr);
        return static_cast<TsShadowingShaderBase*>(caster);
    }

    // A frame seen from above: the clear, the floor, then the casters' own later session open.
    void BeginFloorFrame(const float inViewSize) {
        if (mClear == nullptr) {
            mClear = TsFrameClearBase::Create();
            mFloor = ts::NewDpyObject<FloorObject>(20.0f, kFloor);
        }
        BeginTopView(inViewSize);
        EXPECT_TRUE(DpyManager::SetSession(0));
        EXPECT_TRUE(DpyManager::Draw(mClear));
        EXPECT_TRUE(DpyManager::SetSession(2));
        EXPECT_TRUE(DpyManager::Draw(mFloor));
        EXPECT_TRUE(DpyManager::SetSession(7));
    }

    // The caster over the floor, where the world puts it.
    std::vector<std::uint32_t> DrawScene(TsShadowingShaderBase* const inCaster,
                                         const ts::math::Matrix* const inWorld = nullptr) {
        BeginFloorFrame(8.0f);
        if (inWorld != nullptr) {
            EXPECT_TRUE(DpyManager::SetWorldTR(inWorld));
        }
        EXPECT_TRUE(DpyManager::Draw(inCaster));
        return EndAndRead();
    }

    void TearDown() override {
        if (mClear != nullptr) {
            mClear->Release();
            mFloor->Release();
        }
        if (mesh != nullptr) {
            mesh->Release();
        }
        DpyMeshFixture::TearDown();
    }

    TsMesh* mesh = nullptr;

private:
    TsFrameClear* mClear = nullptr;
    FloorObject* mFloor = nullptr;
};

const Vec3 kLight(0.0f, 8.0f, 0.0f);

std::uint32_t Darker(const std::uint32_t inColor, const std::uint32_t inBy) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = inColor >> shift & 0xFF;
        out |= (c > inBy ? c - inBy : 0) << shift;
    }
    return out;
}

TEST_F(ShadowingShaderTest, FloorUnderTheBoxLosesTheShadowColour) {
    TsShadowingShaderBase* const caster = LoadCaster();
    ASSERT_NE(caster, nullptr);
    caster->SetFlags(0x27 | 0x08);
    caster->SetLight(TsShadowingShader::LIGHT_POINT, &kLight, 0.001f, 50.0f);
    const std::vector<std::uint32_t> frame = DrawScene(caster);
    EXPECT_GT(caster->GetVolumeCount(), 0u);

    // The shadow's half size on the floor is 4 / 3 of the box's: about 11 pixels at 8 units for 64.
    const unsigned cx = mWidth / 2;
    const unsigned cy = mHeight / 2;
    EXPECT_EQ(Pixel(frame, cx, cy) & 0xFFFFFF, Darker(kFloor, 0x40)) << std::hex << Pixel(frame, cx, cy);
    EXPECT_EQ(Pixel(frame, cx + 8, cy - 8) & 0xFFFFFF, Darker(kFloor, 0x40));
    EXPECT_EQ(Pixel(frame, 1, 1) & 0xFFFFFF, kFloor) << std::hex << Pixel(frame, 1, 1);
    EXPECT_EQ(Pixel(frame, cx + 16, cy) & 0xFFFFFF, kFloor);
    EXPECT_EQ(Pixel(frame, cx, cy + 16) & 0xFFFFFF, kFloor);
    caster->Release();
}

// The whole volume is in front of the floor: its back faces are counted first, and only the
// wrapping decrement brings the count back to zero.
TEST_F(ShadowingShaderTest, VolumeEndingAboveTheFloorCastsNothing) {
    TsShadowingShaderBase* const caster = LoadCaster();
    ASSERT_NE(caster, nullptr);
    caster->SetFlags(0x27 | 0x08);
    caster->SetLight(TsShadowingShader::LIGHT_POINT, &kLight, 0.001f, 1.0f);
    const std::vector<std::uint32_t> frame = DrawScene(caster);
    EXPECT_GT(caster->GetVolumeCount(), 0u);
    EXPECT_EQ(Pixel(frame, mWidth / 2, mHeight / 2) & 0xFFFFFF, kFloor)
        << std::hex << Pixel(frame, mWidth / 2, mHeight / 2);
    caster->Release();
}

TEST_F(ShadowingShaderTest, TwoCastersCountIntoOneStencilClearedFirstDarkenedLast) {
    // Sunlight straight down: each box shades its own footprint. Box A's spans x -1.5..0.5, box
    // B's (higher up) -0.5..1.5; 4 pixels a unit.
    struct Case {
        const char* name;
        std::uint32_t firstFlags;
        std::uint32_t lastFlags;
        bool aDark, bothDark, bDark;
    };
    const Case cases[] = {
        {"first clears, last darkens", 0x0F, 0x27, true, true, true},
        {"the last clearing again loses the first's count", 0x0F, 0x2F, false, true, true},
        {"darkening before the last count loses it", 0x2F, 0x07, true, true, false},
    };
    const Vec3 down(0.0f, -1.0f, 0.0f);
    TsShadowingShaderBase* const first = LoadCaster();
    ASSERT_NE(first, nullptr);
    TsShadowingShader* const last = TsShadowingShaderBase::Create(mesh);
    ASSERT_NE(last, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->SetFlags(c.firstFlags);
        last->SetFlags(c.lastFlags);
        first->SetLight(TsShadowingShader::LIGHT_DIRECTIONAL, &down, 0.001f, 50.0f);
        last->SetLight(TsShadowingShader::LIGHT_DIRECTIONAL, &down, 0.001f, 50.0f);
        BeginFloorFrame(16.0f);
        ts::math::Matrix world;
        ts::math::MatrixTranslation(&world, -0.5f, 0.0f, 0.0f);
        ASSERT_TRUE(DpyManager::SetWorldTR(&world));
        ASSERT_TRUE(DpyManager::Draw(first));
        ts::math::MatrixTranslation(&world, 0.5f, 2.5f, 0.0f);
        ASSERT_TRUE(DpyManager::SetWorldTR(&world));
        ASSERT_TRUE(DpyManager::Draw(last));
        const std::vector<std::uint32_t> frame = EndAndRead();

        const unsigned cy = mHeight / 2;
        const auto expect = [&](const unsigned x, const bool dark, const char* where) {
            EXPECT_EQ(Pixel(frame, x, cy) & 0xFFFFFF, dark ? Darker(kFloor, 0x40) : kFloor)
                << where << " " << std::hex << Pixel(frame, x, cy);
        };
        expect(mWidth / 2 - 5, c.aDark, "A only");
        expect(mWidth / 2, c.bothDark, "both");
        expect(mWidth / 2 + 5, c.bDark, "B only");
        expect(mWidth / 2 - 12, false, "left of both");
        expect(mWidth / 2 + 12, false, "right of both");
    }
    last->Release();
    first->Release();
}

TEST_F(ShadowingShaderTest, StaleVolumeIsNotDrawnAgainOnceTheLengthIsZero) {
    TsShadowingShaderBase* const caster = LoadCaster();
    ASSERT_NE(caster, nullptr);
    caster->SetFlags(0x27 | 0x08);
    caster->SetLight(TsShadowingShader::LIGHT_POINT, &kLight, 0.001f, 50.0f);
    DrawScene(caster);
    ASSERT_GT(caster->GetVolumeCount(), 0u);

    caster->SetLight(TsShadowingShader::LIGHT_POINT, &kLight, 0.0f, 0.0f);
    const std::vector<std::uint32_t> frame = DrawScene(caster);
    EXPECT_EQ(caster->GetVolumeCount(), 0u);
    EXPECT_EQ(caster->GetCorrectionCount(), 0u);
    // Cleared and darkened, with nothing counted: the floor is untouched.
    EXPECT_EQ(Pixel(frame, mWidth / 2, mHeight / 2) & 0xFFFFFF, kFloor);
    caster->Release();
}

TEST_F(ShadowingShaderTest, CreatedOnlyForShadowingMeshes) {
    EXPECT_EQ(TsShadowingShaderBase::Create(nullptr), nullptr);
    mesh = LoadMesh("meshes/box.msh", {MeshResource("meshes/box.msh", kBox), MeshResource("meshes/plain.msh", R"(
v 0 0 0
v 0 1 0
v 1 0 0
tri 0 1 2
)")});
    ASSERT_NE(mesh, nullptr);
    TsMesh* const plain = TsMesh::Create(ts::UIDFromName("meshes/plain.msh"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(TsShadowingShaderBase::Create(plain), nullptr);
    plain->Release();

    TsShadowingShader* const caster = TsShadowingShaderBase::Create(mesh);
    ASSERT_NE(caster, nullptr);
    EXPECT_EQ(caster->GetFlags(), 1u);
    EXPECT_EQ(caster->GetResource(), mesh->GetDrawInterface());
    caster->Release();
}

TEST_F(ShadowingShaderTest, TargetWithoutStencilDrawsNothing) {
    TsShadowingShaderBase* const caster = LoadCaster();
    ASSERT_NE(caster, nullptr);
    caster->SetFlags(0x2F);
    caster->SetLight(TsShadowingShader::LIGHT_POINT, &kLight, 0.001f, 50.0f);
    // The 16-bit colour, 16-bit depth raster.
    ASSERT_TRUE(DpyManager::BeginFrame());
    ASSERT_TRUE(DpyManager::SetTarget(DPYR_OFF_FRAME_C16Z16H));
    ASSERT_TRUE(DpyManager::SetSession(7));
    ASSERT_TRUE(DpyManager::Draw(caster));
    ASSERT_TRUE(DpyManager::EndFrame());
    {
        tstest::ReportCapture capture;
        DpyManager::FlushFrame(false, false);
        EXPECT_NE(capture.Output().find("Assert has failed on stencilBpp > 2"), std::string::npos) << capture.Output();
    }
    EXPECT_EQ(caster->GetVolumeCount(), 0u);
    caster->Release();
}

} // namespace

// Each frame drawn keeping the volume of a caster that did not move is the frame built anew.
TEST_F(ShadowingShaderTest, AnUnmovedCasterKeepsItsVolumeAndAMovedOneBuildsItAgain) {
    TsShadowingShaderBase* const caster = LoadCaster();
    ASSERT_NE(caster, nullptr);
    caster->SetFlags(0x27 | 0x08);
    struct Step {
        const char* name;
        float x;
        float length;
    };
    const Step steps[] = {
        {"first", 0.0f, 50.0f},         {"unmoved", 0.0f, 50.0f},           {"moved", 3.0f, 50.0f},
        {"unmoved again", 3.0f, 50.0f}, {"shorter volume", 3.0f, 1.0f},     {"back", 0.0f, 50.0f},
    };
    std::vector<std::uint32_t> first;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ts::math::Matrix world;
        ts::math::MatrixTranslation(&world, step.x, 0.0f, 0.0f);
        caster->SetLight(TsShadowingShader::LIGHT_POINT, &kLight, 0.001f, step.length);
        const std::vector<std::uint32_t> kept = DrawScene(caster, &world);
        const std::uint32_t keptCount = caster->GetVolumeCount();
        TsShadowingShaderBase::KeepUnmovedVolumes(false);
        const std::vector<std::uint32_t> built = DrawScene(caster, &world);
        TsShadowingShaderBase::KeepUnmovedVolumes(true);
        EXPECT_GT(keptCount, 0u);
        EXPECT_EQ(keptCount, caster->GetVolumeCount());
        EXPECT_TRUE(kept == built);
        if (first.empty()) {
            first = kept;
        } else if (step.x != 0.0f) {
            EXPECT_FALSE(kept == first) << "the shadow follows the caster";
        }
    }
    caster->Release();
}

// Three casters counted into one stencil, the middle one drawing its volume in colour for
// debugging: the frame is the same whether the device merges each counting pair into one draw
// or not, and only the pairs without colour writes are merged.
TEST_F(ShadowingShaderTest, CastersCountTheSameWithTheirPairsOfDrawsMerged) {
    const Vec3 down(0.0f, -1.0f, 0.0f);
    TsShadowingShaderBase* const first = LoadCaster();
    ASSERT_NE(first, nullptr);
    TsShadowingShader* const debug = TsShadowingShaderBase::Create(mesh);
    ASSERT_NE(debug, nullptr);
    TsShadowingShader* const last = TsShadowingShaderBase::Create(mesh);
    ASSERT_NE(last, nullptr);
    first->SetFlags(0x0F);
    debug->SetFlags(0x47);
    last->SetFlags(0x27);
    first->SetLight(TsShadowingShader::LIGHT_POINT, &kLight, 0.001f, 50.0f);
    debug->SetLight(TsShadowingShader::LIGHT_DIRECTIONAL, &down, 0.001f, 50.0f);
    last->SetLight(TsShadowingShader::LIGHT_DIRECTIONAL, &down, 0.001f, 50.0f);
    const auto drawFrame = [&](const bool shortcuts, unsigned long* const draws) {
        d3d9::SetDrawShortcuts(shortcuts);
        const unsigned long before = d3d9::GetGlDrawCount();
        BeginFloorFrame(16.0f);
        TsShadowingShader* const casters[] = {first, debug, last};
        const float x[] = {-4.0f, 0.0f, 3.0f};
        for (int i = 0; i < 3; ++i) {
            ts::math::Matrix world;
            ts::math::MatrixTranslation(&world, x[i], 0.0f, 0.0f);
            EXPECT_TRUE(DpyManager::SetWorldTR(&world));
            EXPECT_TRUE(DpyManager::Draw(casters[i]));
        }
        const std::vector<std::uint32_t> frame = EndAndRead();
        *draws = d3d9::GetGlDrawCount() - before;
        return frame;
    };
    d3d9::SetGlCallCounting(true);
    unsigned long plainDraws = 0;
    unsigned long mergedDraws = 0;
    const std::vector<std::uint32_t> plain = drawFrame(false, &plainDraws);
    const std::vector<std::uint32_t> merged = drawFrame(true, &mergedDraws);
    d3d9::SetDrawShortcuts(true);
    d3d9::SetGlCallCounting(false);

    EXPECT_TRUE(merged == plain);
    EXPECT_EQ(plainDraws - mergedDraws, 2u) << "the first and the last caster's pairs";
    EXPECT_TRUE(std::any_of(plain.begin(), plain.end(), [](const std::uint32_t pixel) {
        return (pixel & 0xFFFFFF) == Darker(kFloor, 0x40);
    })) << "the frame holds shadows";
    last->Release();
    debug->Release();
    first->Release();
}

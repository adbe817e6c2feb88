// Surfaces: vertex formats, fills, generated indices, draw ranges, double buffering and deferred
// release, over the device's buffers.

#include "DpyFixture.h"

#include "core/TsCore_Color.h"
#include "managers/TsDpyManager.h"
#include "resources/TsSurface.h"
#include "testing/ReportCapture.h"

#include <algorithm>
#include <cstring>

namespace {

class SurfaceTest : public DpyFixture {
protected:
    // Fills vertices first.. with positions (i, 0, 0) and the given kicks.
    static void Fill(TsSurface* const surface, const std::vector<bool>& kicks, const std::uint16_t first = 0,
                     const float base = 0.0f) {
        ASSERT_TRUE(surface->Begin(first));
        for (std::size_t i = 0; i < kicks.size(); ++i) {
            const float position[3] = {base + float(i), 0.0f, 0.0f};
            surface->Vertex(position, kicks[i]);
        }
        surface->End();
    }

    template <typename T> static std::vector<T> ReadVertexBuffer(const Hrdw::VertexBufferId vb, const std::size_t n) {
        const T* const data = static_cast<const T*>(Hrdw::LockVertexBuffer(vb, 0, 0, Hrdw::LOCK_READONLY));
        std::vector<T> values(data, data + n);
        Hrdw::UnlockVertexBuffer(vb);
        return values;
    }

    static std::vector<std::uint16_t> ReadIndices(const Hrdw::IndexBufferId ib, const std::size_t n) {
        const auto* const data =
            static_cast<const std::uint16_t*>(Hrdw::LockIndexBuffer(ib, 0, 0, Hrdw::LOCK_READONLY));
        std::vector<std::uint16_t> values(data, data + n);
        Hrdw::UnlockIndexBuffer(ib);
        return values;
    }

    // Opens a frame and has the display stamp the surface in it.
    static void DrawInFrame(TsSurfaceDraw* const draw) {
        ASSERT_TRUE(DpyManager::BeginFrame());
        draw->UpdateBeforeDraw();
    }

    static void CloseFrame() {
        ASSERT_TRUE(DpyManager::EndFrame());
        DpyManager::FlushFrame(false, false);
    }
};

const std::vector<bool> kTwoQuads = {false, false, true, true, false, false, true, true};

} // namespace

TEST_F(SurfaceTest, CreationChecksCapacityAndPosition) {
    InitDisplay();
    EXPECT_EQ(TsSurface::Create(2, SURF_POSITION), nullptr);
    EXPECT_EQ(TsSurface::Create(3, SURF_TEXCOORD | SURF_COLOR), nullptr);
    struct Case {
        std::uint8_t format;
        std::uint32_t vertexSize;
    };
    const Case cases[] = {{0x01, 12}, {0x03, 20}, {0x05, 16}, {0x0F, 36}, {0x1F, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        TsSurface* const surface = TsSurface::Create(3, c.format);
        ASSERT_NE(surface, nullptr);
        TsSurfaceDraw* const draw = surface->GetDrawInterface();
        EXPECT_EQ(draw->GetVertexSize(), c.vertexSize);
        EXPECT_NE(draw->GetVertexDecl(), 0);
        EXPECT_EQ(surface->GetFormat(), c.format);
        EXPECT_EQ(surface->GetMaxVertices(), 3);
        EXPECT_EQ(surface->GetColorFormat(), 2);
        EXPECT_EQ(surface->GetClassUID(), 0x7D788970u);
        EXPECT_EQ(surface->GetUID(), 0u);
        EXPECT_EQ(draw->GetSurface(), surface);
        EXPECT_EQ(draw->GetVertexBuffer(1), 0) << "no buffers before the first fill";
        EXPECT_EQ(surface->Release(), 0u);
    }
    TsSurface* const surface = TsSurface::Create(3, 0x1F);
    const std::uint32_t sizes[] = {12, 8, 4, 12, 2, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(surface->GetDrawInterface()->GetElementSize(std::uint8_t(1 << i)), sizes[i]);
    }
    surface->Release();
}

TEST_F(SurfaceTest, VerticesLandAtTheirElementOffsets) {
    InitDisplay();
    TsSurface* const surface = TsSurface::Create(4, 0x0F);
    ASSERT_TRUE(surface->Begin(1));
    const float uv[2] = {0.25f, 0.75f};
    const float normal[3] = {0.0f, 0.0f, -1.0f};
    const float position[3] = {1.0f, 2.0f, 3.0f};
    surface->TexCoord(uv);
    surface->Color(0x11223344, ts::color::FORMAT_RGBA);
    surface->Normal(normal);
    surface->Vertex(position, false);
    surface->End();
    TsSurfaceDraw* const draw = surface->GetDrawInterface();
    EXPECT_EQ(draw->GetNbVertices(1), 2);
    const std::vector<float> floats = ReadVertexBuffer<float>(draw->GetVertexBuffer(1), 18);
    EXPECT_EQ(std::vector<float>(floats.begin() + 9, floats.begin() + 14),
              (std::vector<float>{1.0f, 2.0f, 3.0f, 0.25f, 0.75f}));
    std::uint32_t color = 0;
    std::memcpy(&color, &floats[14], sizeof(color));
    EXPECT_EQ(color, 0x44112233u);
    EXPECT_EQ(std::vector<float>(floats.begin() + 15, floats.end()), (std::vector<float>{0.0f, 0.0f, -1.0f}));
    surface->Release();

    // Elements the format lacks are not written over the neighbours.
    TsSurface* const plain = TsSurface::Create(3, SURF_POSITION | SURF_COLOR);
    ASSERT_TRUE(plain->Begin(2));
    plain->Color(0xAABBCCDD, ts::color::FORMAT_ARGB);
    plain->TexCoord(uv);
    plain->Normal(normal);
    plain->Vertex(position, true);
    plain->End();
    const std::vector<std::uint32_t> words =
        ReadVertexBuffer<std::uint32_t>(plain->GetDrawInterface()->GetVertexBuffer(1), 12);
    EXPECT_EQ(words[11], 0xAABBCCDDu);
    plain->Release();
}

TEST_F(SurfaceTest, KickFlagsBecomeOneJoinedStrip) {
    InitDisplay();
    TsSurface* const surface = TsSurface::Create(10, SURF_POSITION | SURF_INDEXED);
    Fill(surface, kTwoQuads);
    TsSurfaceDraw* const draw = surface->GetDrawInterface();
    draw->UpdateBeforeDraw();
    EXPECT_EQ(ReadIndices(draw->GetIndexBuffer(1), 10), (std::vector<std::uint16_t>{0, 1, 2, 3, 3, 4, 4, 5, 6, 7}));
    const std::uint16_t* const kicks = draw->GetKickIndices(1);
    EXPECT_EQ(std::vector<std::uint16_t>(kicks, kicks + 8), (std::vector<std::uint16_t>{0, 1, 2, 3, 5, 7, 8, 9}));
    EXPECT_EQ(draw->GetKickCount(1, 0, 8), 10u);
    EXPECT_EQ(draw->GetKickCount(1, 4, 4), 5u);
    EXPECT_EQ(draw->GetKickStart(1, 4), 5u);
    surface->Release();

    TsSurface* const strips = TsSurface::Create(10, SURF_POSITION);
    Fill(strips, kTwoQuads);
    TsSurfaceDraw* const stripsDraw = strips->GetDrawInterface();
    EXPECT_EQ(stripsDraw->GetIndexBuffer(1), 0);
    struct Case {
        std::uint16_t first, count;
        std::uint32_t kickCount;
    };
    const Case cases[] = {{0, 8, 8}, {0, 2, 0}, {4, 4, 4}, {4, 5, 0}, {6, 3, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(stripsDraw->GetKickCount(1, c.first, c.count), c.kickCount) << c.first << "," << c.count;
    }
    EXPECT_EQ(stripsDraw->GetKickStart(1, 0), 0u);
    EXPECT_EQ(stripsDraw->GetKickStart(1, 5), 5u);
    EXPECT_EQ(stripsDraw->GetKickStart(1, 6), 0u);
    strips->Release();
}

TEST_F(SurfaceTest, TheVertexCountOnlyGrowsUntilTheCapacityChanges) {
    InitDisplay();
    TsSurface* const surface = TsSurface::Create(8, SURF_POSITION);
    TsSurfaceDraw* const draw = surface->GetDrawInterface();
    Fill(surface, std::vector<bool>(6, true));
    Fill(surface, std::vector<bool>(3, true));
    EXPECT_EQ(draw->GetNbVertices(1), 6);
    EXPECT_FALSE(draw->SetMaxVertices(2));
    EXPECT_EQ(surface->GetMaxVertices(), 8);
    EXPECT_TRUE(draw->SetMaxVertices(4));
    EXPECT_EQ(draw->GetNbVertices(1), 0);
    EXPECT_EQ(draw->GetVertexBuffer(1), 0);
    Fill(surface, std::vector<bool>(4, true));
    EXPECT_EQ(draw->GetNbVertices(1), 4);
    {
        tstest::ReportCapture capture;
        ASSERT_TRUE(surface->Begin(3));
        const float position[3] = {};
        surface->Vertex(position, true);
        surface->Vertex(position, true);
        surface->End();
        EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Assert has failed on curVertexSize < maxSize"});
    }
    EXPECT_EQ(draw->GetNbVertices(1), 4);
    surface->Release();
}

TEST_F(SurfaceTest, AFillStoppedMidwayReleasesItsLock) {
    InitDisplay();
    TsSurface* const surface = TsSurface::Create(8, SURF_POSITION);
    TsSurfaceDraw* const draw = surface->GetDrawInterface();
    ASSERT_TRUE(surface->Begin(0));
    const float position[3] = {};
    surface->Vertex(position, true);
    draw->ClearProcessBits(SURF_PROCESS_FILL);
    surface->Vertex(position, true);
    surface->End();
    EXPECT_EQ(draw->GetNbVertices(1), 0) << "a refused fill counts nothing";
    EXPECT_FALSE(surface->Begin(0));
    draw->SetProcessBits(SURF_PROCESS_FILL);
    Fill(surface, std::vector<bool>(3, true));
    EXPECT_EQ(draw->GetNbVertices(1), 3);
    surface->Release();
}

TEST_F(SurfaceTest, ASurfaceInUseIsRefilledOnlyThroughItsSecondSet) {
    InitDisplay();
    TsSurface* const surface = TsSurface::Create(4, SURF_POSITION | SURF_INDEXED);
    TsSurfaceDraw* const draw = surface->GetDrawInterface();
    Fill(surface, {true, true, true, true});
    DrawInFrame(draw);
    EXPECT_TRUE(draw->IsInUse());
    EXPECT_FALSE(surface->Begin(0)) << "single-buffered";
    EXPECT_FALSE(draw->SetMaxVertices(8));

    surface->SetDoubleBuffered(0, false);
    EXPECT_FALSE(surface->HasSecondSet());
    const Hrdw::VertexBufferId first = draw->GetVertexBuffer(1);
    Fill(surface, {true, true, true}, 0, 10.0f);
    ASSERT_TRUE(surface->HasSecondSet());
    const Hrdw::VertexBufferId second = draw->GetVertexBuffer(2);
    EXPECT_NE(second, first);
    CloseFrame();
    ASSERT_TRUE(DpyManager::BeginFrame());
    draw->UpdateBeforeDraw();
    EXPECT_EQ(draw->GetVertexBuffer(1), second);
    EXPECT_EQ(draw->GetVertexBuffer(2), first);
    EXPECT_EQ(draw->GetNbVertices(1), 3);
    EXPECT_EQ(ReadIndices(draw->GetIndexBuffer(1), 3), (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(ReadVertexBuffer<float>(draw->GetVertexBuffer(1), 1)[0], 10.0f);
    draw->UpdateBeforeDraw();
    EXPECT_EQ(draw->GetVertexBuffer(1), second) << "nothing new to transfer";

    // The copy option leaves both sets equal, so a fill may rewrite a part only.
    surface->SetDoubleBuffered(1, false);
    Fill(surface, {true, true, true, true}, 0, 20.0f);
    draw->UpdateBeforeDraw();
    EXPECT_EQ(draw->GetVertexBuffer(1), second);
    EXPECT_EQ(ReadVertexBuffer<float>(draw->GetVertexBuffer(1), 12),
              ReadVertexBuffer<float>(draw->GetVertexBuffer(2), 12));
    EXPECT_EQ(ReadVertexBuffer<float>(draw->GetVertexBuffer(1), 12)[9], 23.0f);
    EXPECT_EQ(draw->GetNbVertices(1), 4);
    CloseFrame();

    surface->SetSingleBuffered(true);
    EXPECT_FALSE(surface->HasSecondSet());
    EXPECT_FALSE(surface->IsDoubleBuffered());
    surface->Release();
}

TEST_F(SurfaceTest, TheLastReleaseWhileInUseWaitsForTheDisplay) {
    InitDisplay();
    TsSurface* const surface = TsSurface::Create(4, SURF_POSITION);
    Fill(surface, {true, true, true});
    surface->AddRef();
    DrawInFrame(surface->GetDrawInterface());
    EXPECT_EQ(surface->Release(), 1u);
    EXPECT_EQ(surface->Release(), 1u) << "parked in the garbager";
    CloseFrame();
    TakeCalls();
    ASSERT_TRUE(DpyManager::BeginFrame());
    EXPECT_TRUE(TakeCalls().empty());
    CloseFrame();
    ASSERT_TRUE(DpyManager::BeginFrame());
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ReleaseVertexBuffer"), 1);
    CloseFrame();
}

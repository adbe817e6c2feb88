// Rasters, targets, the scene and the pixels of rasters.

#include "HrdwFixture.h"

#include "kernel/TsHrdwStream.h"
#include "src/Kernel/PC/TsHrdw_Raster.h"
#include "testing/ReportCapture.h"

#include <algorithm>
#include <cstring>

namespace {

class HrdwRasterTest : public HrdwFixture {};

bool Reported(const tstest::ReportCapture& capture, const std::string& text) {
    const std::vector<std::string> errors = capture.Errors();
    return std::find(errors.begin(), errors.end(), text) != errors.end();
}

int Count(const std::vector<std::string>& calls, const std::string& call) {
    return int(std::count(calls.begin(), calls.end(), call));
}

} // namespace

TEST_F(HrdwRasterTest, FormatsAreChosenByBitCount) {
    struct Case {
        const char* name;
        std::vector<D3DFORMAT> accepted; // empty: the device's own answers
        int colorBits, depthBits;
        D3DFORMAT color, depth;
        int depthReported, stencilReported;
    };
    const std::vector<D3DFORMAT> everything = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,
                                               D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4, D3DFMT_D15S1,
                                               D3DFMT_D16,      D3DFMT_D24X8,    D3DFMT_D24S8,    D3DFMT_D32};
    // The choice depends on what the device accepts: 16 colour bits give A1R5G5B5 when the whole
    // list is accepted and R5G6B5 on the device's own answers. A depth count other than 16, 24 or
    // 32 is not refused: 20 gives D16 and 40 gives D24S8.
    const Case cases[] = {
        {"16 bits, all accepted", everything, 16, 16, D3DFMT_A1R5G5B5, D3DFMT_D16, 16, 0},
        {"16 bits", {}, 16, 16, D3DFMT_R5G6B5, D3DFMT_D16, 16, 0},
        {"32 bits, D32 refused", {}, 32, 32, D3DFMT_A8R8G8B8, D3DFMT_D24S8, 24, 8},
        {"24 bits", {}, 24, 24, D3DFMT_X8R8G8B8, D3DFMT_D24S8, 24, 8},
        {"depth 20 tries 16 only", {}, 32, 20, D3DFMT_A8R8G8B8, D3DFMT_D16, 16, 0},
        {"depth 40 falls to 24", {}, 32, 40, D3DFMT_A8R8G8B8, D3DFMT_D24S8, 24, 8},
        {"the last 24-bit depth accepted",
         {D3DFMT_A8R8G8B8, D3DFMT_D24X8, D3DFMT_D16},
         32,
         24,
         D3DFMT_A8R8G8B8,
         D3DFMT_D24X8,
         24,
         0},
        {"no depth", {}, 32, 0, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, 0, 0},
    };
    InitWindowed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted.empty()) {
            d3d9::SetAcceptedFormats(nullptr, 0);
        } else {
            d3d9::SetAcceptedFormats(c.accepted.data(), UINT(c.accepted.size()));
        }
        const Hrdw::RasterId id = Hrdw::CreateRaster(4, 4, c.colorBits, c.depthBits, false);
        ASSERT_GE(id, 0);
        EXPECT_EQ(Hrdw::GetRaster(id)->colorFormat, c.color);
        EXPECT_EQ(Hrdw::GetRaster(id)->depthFormat, c.depth);
        int colorBits = 0;
        int depthBits = -1;
        int stencilBits = -1;
        Hrdw::GetRasterDepthInfo(id, &colorBits, &depthBits, &stencilBits);
        // The colour count reported is the one asked for, 24 for X8R8G8B8, though that format
        // takes 32 bits a pixel. The depth and stencil counts come from the format found, so a
        // 40-bit request reports 24 and 8.
        EXPECT_EQ(colorBits, c.colorBits);
        EXPECT_EQ(depthBits, c.depthReported);
        EXPECT_EQ(stencilBits, c.stencilReported);
        EXPECT_TRUE(Hrdw::ReleaseRaster(id));
    }
}

TEST_F(HrdwRasterTest, RastersWithoutAFormatAreRefusedBeforeTheDevice) {
    InitWindowed();
    const D3DFORMAT colourOnly[] = {D3DFMT_A8R8G8B8};
    // With A8R8G8B8 alone accepted, 8 colour bits find no colour format and 16 depth bits find no
    // depth format. The count of zero CreateTexture calls shows that both refusals came before a
    // texture was made.
    d3d9::SetAcceptedFormats(colourOnly, 1);
    tstest::ReportCapture capture;
    EXPECT_EQ(Hrdw::CreateRaster(4, 4, 8, 0, false), -1);
    EXPECT_TRUE(Reported(capture, "Assert has failed on colorFmt != D3DFMT_UNKNOWN"));
    EXPECT_EQ(Hrdw::CreateRaster(4, 4, 32, 16, false), -1);
    EXPECT_TRUE(Reported(capture, "Assert has failed on !inDepthBPP || depthFmt != D3DFMT_UNKNOWN"));
    EXPECT_EQ(Count(TakeCalls(), "CreateTexture"), 0);

    // The second target comes only with depth.
    const Hrdw::RasterId plain = Hrdw::CreateRaster(4, 4, 32, 0, true);
    ASSERT_GE(plain, 0);
    EXPECT_EQ(Hrdw::GetRaster(plain)->depthTex, nullptr);
    // The second target was asked for, yet one texture is created and depthTex stays null; the
    // call itself still succeeds.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"CreateTexture"});
}

TEST_F(HrdwRasterTest, SetRasterBindsWhatItCanGiveAndSaysWhetherItGaveAll) {
    // What a clear reaches shows which colour surface the device draws into; each case starts from
    // a plain raster bound and current.
    enum Which { PLAIN, WITH_SECOND, WITHOUT_SECOND, NONE };
    struct Case {
        const char* name;
        std::uint32_t mode;
        Which raster;
        bool withSecond, secondOnly;
        bool result;
        Which drawnInto;
        Which current;
    };
    // The result says whether the full request was met, not whether something was bound. In mode
    // 3, asking for a missing second surface alone binds the colour surface but leaves PLAIN
    // current; in mode 2, asking for an existing one leaves PLAIN drawn into though the current
    // raster changes. NONE means that the clear shows in no surface ReadPixels reads.
    const Case cases[] = {
        {"both surfaces", 3, WITH_SECOND, true, false, true, WITH_SECOND, WITH_SECOND},
        {"second alone", 3, WITH_SECOND, true, true, true, NONE, WITH_SECOND},
        {"second alone, none there", 3, WITHOUT_SECOND, true, true, false, WITHOUT_SECOND, PLAIN},
        {"second alone below full mode", 2, WITH_SECOND, true, true, false, PLAIN, WITH_SECOND},
        {"second alone below full mode, none there", 2, WITHOUT_SECOND, true, true, false, WITHOUT_SECOND,
         WITHOUT_SECOND},
    };
    InitWindowed();
    // The order follows Which, so its values index this array; NONE would lie past the end and
    // serves for comparison only.
    const Hrdw::RasterId ids[] = {Hrdw::CreateRaster(2, 2, 32, 0, false), Hrdw::CreateRaster(2, 2, 32, 24, true),
                                  Hrdw::CreateRaster(2, 2, 32, 24, false)};
    std::uint32_t colour = 0xFF000010;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Hrdw::RasterId id : ids) {
            ASSERT_TRUE(Hrdw::SetRaster(id, false, false));
            Hrdw::ClearRaster(Hrdw::CLEAR_COLOR, 0, 1.0f);
        }
        ASSERT_TRUE(Hrdw::SetRaster(ids[PLAIN], false, false));

        // The mode is lowered around the call under test and put back to 3 before the checks, so
        // the preparation of the next row runs in full mode.
        ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, c.mode);
        EXPECT_EQ(Hrdw::SetRaster(ids[c.raster], c.withSecond, c.secondOnly), c.result);
        Hrdw::ClearRaster(Hrdw::CLEAR_COLOR, ++colour, 1.0f);
        ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, 3);
        for (const Which w : {PLAIN, WITH_SECOND, WITHOUT_SECOND}) {
            EXPECT_EQ(ReadPixels(ids[w]), std::vector<std::uint32_t>(4, w == c.drawnInto ? colour : 0)) << w;
        }
        EXPECT_EQ(Hrdw::GetCurRaster(), ids[c.current]);
    }
}

TEST_F(HrdwRasterTest, ResizeMakesNewObjectsOnlyForANewSize) {
    InitWindowed();
    const Hrdw::RasterId id = Hrdw::CreateRaster(4, 4, 32, 16, true);
    TakeCalls();
    // An equal size must return true without touching the device, and a zero side is refused.
    EXPECT_TRUE(Hrdw::ResizeRaster(id, 4, 4));
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(Hrdw::ResizeRaster(id, 0, 4));
    EXPECT_TRUE(Hrdw::ResizeRaster(id, 8, 2));
    // The three new objects are made before the old ones are released. The failure case below
    // depends on this order: the old objects are still there to keep.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"CreateTexture", "CreateDepthStencilSurface", "CreateTexture",
                                                     "ReleaseTexture", "ReleaseSurface", "ReleaseTexture"}));
    EXPECT_EQ(Hrdw::GetRasterWidth(id), 8);
    EXPECT_EQ(Hrdw::GetRasterHeight(id), 2);

    // A failed creation keeps the raster as it was.
    d3d9::InjectFailure(d3d9::Call::CreateDepthStencilSurface, D3DERR_OUTOFVIDEOMEMORY);
    {
        tstest::ReportCapture capture;
        EXPECT_FALSE(Hrdw::ResizeRaster(id, 16, 16));
    }
    // The depth surface fails after the first texture was made, so the resize stops halfway. Width
    // 8 and a successful bind with the second target show the old set intact.
    EXPECT_EQ(Hrdw::GetRasterWidth(id), 8);
    EXPECT_TRUE(Hrdw::SetRaster(id, true, false));
}

TEST_F(HrdwRasterTest, PixelsRoundTripAtTheFormatsPixelSize) {
    struct Case {
        int colorBits;
        std::size_t pixelSize;
    };
    InitWindowed();
    for (const Case c : {Case{32, 4}, Case{24, 4}, Case{16, 2}}) {
        SCOPED_TRACE(testing::Message() << c.colorBits << " bits");
        // An odd width makes the 16-bit row 10 bytes, not a multiple of four, so a copy that
        // confused row length with the surface's pitch could spoil the pattern.
        constexpr int kWidth = 5;
        constexpr int kHeight = 3;
        const Hrdw::RasterId id = Hrdw::CreateRaster(kWidth, kHeight, c.colorBits, 0, false);
        ASSERT_GE(id, 0);
        const std::size_t bytes = kWidth * kHeight * c.pixelSize;
        std::vector<std::uint8_t> pattern(bytes);
        for (std::size_t i = 0; i < bytes; ++i) {
            // 29 is odd, so the byte values do not repeat within 256 steps, and a shifted or
            // swapped row shows up; the first bytes are 7, 36 and 65.
            pattern[i] = static_cast<std::uint8_t>(i * 29 + 7);
        }
        if (c.colorBits == 24) {
            // X8R8G8B8 keeps no alpha: write it as it reads back.
            for (std::size_t i = 3; i < bytes; i += 4) {
                pattern[i] = 0xFF;
            }
        }
        ASSERT_TRUE(Hrdw::WriteRaster(pattern.data(), id));
        // A guard past the end shows that the read writes exactly the raster's bytes.
        std::vector<std::uint8_t> read(bytes + 8, 0xCD);
        ASSERT_TRUE(Hrdw::ReadRaster(read.data(), id));
        EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(), read.begin()));
        EXPECT_EQ(std::vector<std::uint8_t>(read.begin() + std::ptrdiff_t(bytes), read.end()),
                  std::vector<std::uint8_t>(8, 0xCD));
        Hrdw::ReleaseRaster(id);
    }
}

TEST_F(HrdwRasterTest, ClearCoversTheViewport) {
    InitWindowed();
    const Hrdw::RasterId id = Hrdw::CreateRaster(6, 4, 32, 24, false);
    ASSERT_TRUE(Hrdw::SetRaster(id, false, false));
    // This clear runs while the viewport still spans the raster; the next one, after SetViewPort,
    // must touch nothing outside the 3 x 1 pixels at (1, 2).
    Hrdw::ClearRaster(Hrdw::CLEAR_COLOR | Hrdw::CLEAR_DEPTH, 0xFF000000, 1.0f);
    Hrdw::SetViewPort(1, 2, 3, 1, 0.0f, 1.0f);
    Hrdw::ClearRaster(Hrdw::CLEAR_COLOR, 0xFFFFFFFF, 1.0f);
    std::vector<std::uint32_t> expected(24, 0xFF000000);
    for (int x = 1; x < 4; ++x) {
        // Row 2 of a 6-wide raster starts at 12, so x = 1 to 3 sets entries 13 to 15.
        expected[2 * 6 + std::size_t(x)] = 0xFFFFFFFF;
    }
    EXPECT_EQ(ReadPixels(id), expected);
}

TEST_F(HrdwRasterTest, ATriangleDrawnThroughABuffer) {
    InitWindowed();
    const Hrdw::RasterId id = Hrdw::CreateRaster(4, 4, 32, 24, false);
    ASSERT_TRUE(Hrdw::SetRaster(id, false, false));
    Hrdw::SetDefaultStates();
    Hrdw::ClearRaster(Hrdw::CLEAR_COLOR | Hrdw::CLEAR_DEPTH, 0xFF000000, 1.0f);

    struct Vertex {
        float x, y, z;
        std::uint32_t colour;
    };
    // The upper-left half of the target, clockwise on screen.
    const Vertex triangle[3] = {{-1, 1, 0.5f, 0xFF20C040}, {1, 1, 0.5f, 0xFF20C040}, {-1, -1, 0.5f, 0xFF20C040}};
    const Hrdw::VertexBufferId vb = Hrdw::CreateVertexBuffer(sizeof(triangle), false);
    void* const data = Hrdw::LockVertexBuffer(vb, 0, 0, Hrdw::LOCK_DISCARD);
    ASSERT_NE(data, nullptr);
    std::memcpy(data, triangle, sizeof(triangle));
    Hrdw::UnlockVertexBuffer(vb);
    Hrdw::BeginVertexDeclaration();
    Hrdw::AddToVertexDeclaration(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    // The colour sits at offset 12, after three 4-byte floats, and the stride passed below is the
    // whole 16-byte Vertex.
    Hrdw::AddToVertexDeclaration(0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    ASSERT_TRUE(Hrdw::SetVertexDeclaration(Hrdw::EndVertexDeclaration()));
    ASSERT_TRUE(Hrdw::SetVertexBuffer(vb, 0, 0, sizeof(Vertex)));
    ASSERT_TRUE(Hrdw::BeginScene());
    Hrdw::DrawPrimitive(Hrdw::PT_TRIANGLELIST, 1, 0);
    Hrdw::EndScene();

    const std::vector<std::uint32_t> pixels = ReadPixels(id);
    // Row 0 has four pixels inside, row 1 three, row 2 two and row 3 one, ten in total; (0, 3) is
    // in because its sum is 3, (1, 3) is out because its sum is 4.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Pixel centres lie on integers: those above the diagonal x + y = 4 are inside, those on
            // it lie on a bottom-right edge and are not.
            EXPECT_EQ(pixels[std::size_t(y * 4 + x)], x + y < 4 ? 0xFF20C040u : 0xFF000000u) << x << "," << y;
        }
    }
}

TEST_F(HrdwRasterTest, TargetsFollowTheirWindow) {
    InitWindowed();
    {
        tstest::ReportCapture capture;
        // No target has been set, so EndScene has nowhere to present: it returns false and Present
        // is not called.
        ASSERT_TRUE(Hrdw::BeginScene());
        EXPECT_FALSE(Hrdw::EndScene());
    }
    EXPECT_EQ(Count(TakeCalls(), "Present"), 0);

    const HWND window = MakeWindow(40, 30);
    // A size of 0 x 0 takes the window's client size, here 40 x 30. ResizeTarget below reads zeros
    // the same way, finds the size unchanged and makes no device call.
    const Hrdw::TargetId id = Hrdw::CreateTarget(window, 0, 0);
    ASSERT_GE(id, 0);
    EXPECT_EQ(Hrdw::GetTargetWidth(id), 40);
    EXPECT_EQ(Hrdw::GetTargetHeight(id), 30);
    TakeCalls();
    EXPECT_TRUE(Hrdw::ResizeTarget(id, 0, 0));
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(Hrdw::ResizeTarget(id, 20, 10));
    // As with rasters, the new swap chain is made before the old one goes.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"CreateAdditionalSwapChain", "ReleaseSwapChain"}));
    EXPECT_EQ(Hrdw::GetTargetWidth(id), 20);

    ASSERT_TRUE(Hrdw::SetTarget(id));
    ASSERT_TRUE(Hrdw::BeginScene());
    EXPECT_TRUE(Hrdw::EndScene());
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Present"});

    // After the release the id is still a number that was valid a moment ago, so SetTarget must
    // refuse it through the inused flag.
    EXPECT_TRUE(Hrdw::ReleaseTarget(id));
    tstest::ReportCapture capture;
    EXPECT_FALSE(Hrdw::SetTarget(id));
    EXPECT_TRUE(Reported(capture, "Assert has failed on target[unsigned(inId)].inused"));
    // A target needs a window even when both sizes are given.
    EXPECT_EQ(Hrdw::CreateTarget(nullptr, 8, 8), -1);
}

// A frame opened, cleared, flushed and dumped on the device over OpenGL.

#include "DpyFixture.h"

#include "kernel/TsDpyContext.h"
#include "kernel/TsHrdwRaster.h"
#include "kernel/TsHrdwTools.h"
#include "managers/TsDpyManager.h"
#include "src/Kernel/PC/TsHrdw_Device.h"
#include "testing/TempFolder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class DpyFrameTest : public DpyFixture {};

// The frame-clear stand-in: clears colour and depth of the current raster.
class ClearObject final : public TsDpyObjectOf<TsDpyObject> {
public:
    explicit ClearObject(const std::uint32_t color) : mColor(color) {}
    // Clears whichever raster is current when the manager draws the object, so the tests also show
    // that the right target was set by then.
    bool Draw() override {
        Hrdw::ClearRaster(Hrdw::CLEAR_COLOR | Hrdw::CLEAR_DEPTH, mColor, 1.0f);
        return true;
    }

private:
    std::uint32_t mColor;
};

// Read in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector, which the comparisons of size or content then catch.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_F(DpyFrameTest, TheDumpIsAnUncompressedTopFirstTga) {
    InitDisplay(2, 2);
    ASSERT_EQ(DpyManager::GetRasterWidth(DPYR_IN_FRAME), 2u);
    ASSERT_EQ(DpyManager::GetRasterHeight(DPYR_IN_FRAME), 2u);
    // B, G, R, A per pixel.
    const std::uint8_t pixels[16] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    ASSERT_TRUE(DpyManager::WriteFrame(pixels));
    tstest::TempFolder folder;
    ASSERT_TRUE(DpyManager::SaveFrameTGA(folder.Path("frame.tga").c_str()));
    // The 18-byte TGA header: type 2 is uncompressed true colour, bytes 12 and 14 begin the
    // little-endian width and height, then come 32 bits per pixel and a descriptor of 32, whose
    // set bit puts the first row at the top. The pixels can therefore follow in the order they
    // were written.
    std::vector<std::uint8_t> expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 32};
    expected.insert(expected.end(), std::begin(pixels), std::end(pixels));
    EXPECT_EQ(ReadFile(folder.Path("frame.tga")), expected);
    EXPECT_FALSE(DpyManager::SaveFrameTGA(""));
    EXPECT_FALSE(DpyManager::SaveFrameTGA(nullptr));
    EXPECT_FALSE(DpyManager::ReadFrame(nullptr));
}

TEST_F(DpyFrameTest, AFrameIsClearedFlushedAndDumped) {
    InitDisplay(32, 16);
    ClearObject* const clear = ts::NewDpyObject<ClearObject>(0xFF336699u);
    ASSERT_TRUE(DpyManager::BeginFrame());
    ASSERT_TRUE(DpyManager::SetSession(0));
    ASSERT_TRUE(DpyManager::Draw(clear));
    // The frame's view covers the whole in-frame raster.
    const TsDpyContext& context = *DpyManager::GetContext();
    const TsDpyContext::Context& record = context.GetContexts()[std::uint32_t(context.GetChain()[0].context)];
    const TsDpyContext::View& view = context.GetViews()[std::uint32_t(record.view)];
    // The size is that of the raster and not the 256 x 256 which a context reset installs, so
    // opening the frame must have set a view of its own.
    EXPECT_EQ(view.viewport[2], 32.0f);
    EXPECT_EQ(view.viewport[3], 16.0f);
    EXPECT_EQ(view.depthRange[0], 1.0f);
    EXPECT_EQ(record.target, DPYR_IN_FRAME);
    ASSERT_TRUE(DpyManager::EndFrame());
    EXPECT_TRUE(DpyManager::FlushFrame(true, false));
    DpyManager::SyncFrame();

    tstest::TempFolder folder;
    ASSERT_TRUE(DpyManager::SaveFrameTGA(folder.Path("frame.tga").c_str()));
    const std::vector<std::uint8_t> file = ReadFile(folder.Path("frame.tga"));
    ASSERT_EQ(file.size(), 18u + 32u * 16u * 4u);
    EXPECT_EQ(file[12], 32);
    EXPECT_EQ(file[14], 16);
    // The colour 0xFF336699 lies in the file with its lowest byte first: blue 0x99, green 0x66,
    // red 0x33, alpha 0xFF.
    for (std::size_t i = 18; i < file.size(); i += 4) {
        ASSERT_EQ(file[i], 0x99) << i;
        ASSERT_EQ(file[i + 1], 0x66) << i;
        ASSERT_EQ(file[i + 2], 0x33) << i;
        ASSERT_EQ(file[i + 3], 0xFF) << i;
    }
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Present"), calls.end());
    clear->Release();
}

// The screen's back buffer holds each frame's image after the flush that follows it.
TEST_F(DpyFrameTest, APresentedFrameReachesTheScreenAtTheNextFlush) {
    InitDisplay(16, 16);
    // Reads the pixel at x 7, y 5, stepping down by Pitch since a locked row may be longer than
    // its pixels. The top byte is masked off. Without a surface or a lock the answer is 0, which
    // equals none of the colours below.
    const auto screenPixel = [] {
        IDirect3DSurface9* const back = Hrdw_GetCurTargetBackBuffer();
        D3DLOCKED_RECT locked = {};
        std::uint32_t pixel = 0;
        if (back != nullptr && back->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            std::memcpy(&pixel, static_cast<const std::uint8_t*>(locked.pBits) + 5 * locked.Pitch + 7 * 4, 4);
            back->UnlockRect();
        }
        return pixel & 0xFFFFFF;
    };
    const std::uint32_t colours[] = {0xFF102030, 0xFF405060, 0xFF708090};
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        ClearObject* const clear = ts::NewDpyObject<ClearObject>(colours[frame]);
        ASSERT_TRUE(DpyManager::BeginFrame());
        ASSERT_TRUE(DpyManager::Draw(clear));
        ASSERT_TRUE(DpyManager::EndFrame());
        EXPECT_TRUE(DpyManager::FlushFrame(true, false));
        // A flush shows the frame before: the flush of frame 1 brings 0x102030, the colour of
        // frame 0. The first flush has no earlier frame to compare with.
        if (frame > 0) {
            EXPECT_EQ(screenPixel(), colours[frame - 1] & 0xFFFFFF);
        }
        DpyManager::SyncFrame();
        // Released after the flush and the sync, so the object lives for as long as its frame is
        // being worked on.
        clear->Release();
    }
    EXPECT_EQ(Hrdw::GetFrameRaster(), DpyManager::hwraster[DPYR_IN_FRAME]);
}

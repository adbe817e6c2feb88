// Images: creation refusals, pixel accesses, dirty rectangles and the sub-rectangle upload.

#include "DpyFixture.h"

#include "kernel/TsHrdwStream.h"
#include "kernel/TsHrdwTexture.h"
#include "managers/TsDpyManager.h"
#include "resources/TsBitmap.h"
#include "resources/TsImage.h"
#include "src/Kernel/PC/TsHrdw_Device.h"
#include "testing/ReportCapture.h"

#include <algorithm>
#include <cstring>

namespace {

class ImageTest : public DpyFixture {
protected:
    // Caps of the device with a 64 x 32 maximum and the given texture restrictions.
    void SetTextureCaps(const DWORD textureCaps) {
        D3DCAPS9 caps = Hrdw::gDevice.caps;
        caps.MaxTextureWidth = 64;
        caps.MaxTextureHeight = 32;
        caps.TextureCaps = textureCaps;
        d3d9::SetCaps(&caps);
        DpyManager::Shut();
        ASSERT_TRUE(DpyManager::Init(0));
    }

    // The texture's pixels as 32-bit words, rows top first.
    static std::vector<std::uint32_t> ReadTexture(TsImage* const image) {
        const Hrdw::TextureId texture = image->GetTextureView()->GetHrdwTexture();
        std::uint32_t pitch = 0;
        const auto* const bytes =
            static_cast<const std::uint8_t*>(Hrdw::LockTexture(texture, Hrdw::LOCK_READONLY, pitch, 0, 0, 0, 0));
        std::vector<std::uint32_t> pixels(std::size_t(image->GetWidth()) * image->GetHeight());
        for (std::uint32_t y = 0; y < image->GetHeight(); ++y) {
            std::memcpy(&pixels[std::size_t(y) * image->GetWidth()], bytes + std::size_t(y) * pitch,
                        std::size_t(image->GetWidth()) * 4);
        }
        Hrdw::UnlockTexture(texture, false);
        return pixels;
    }
};

} // namespace

TEST_F(ImageTest, CreationIsRefusedWithCodesInOrder) {
    InitDisplay();
    struct Case {
        DWORD textureCaps;
        std::uint32_t width, height;
        bool paletted;
        int error;
    };
    const Case cases[] = {
        {0, 0, 16, false, TsImage::ERR_EMPTY},
        {0, 16, 0, false, TsImage::ERR_EMPTY},
        {0, 65, 16, false, TsImage::ERR_TOO_BIG},
        {0, 16, 33, false, TsImage::ERR_TOO_BIG},
        {D3DPTEXTURECAPS_SQUAREONLY, 16, 8, false, TsImage::ERR_NOT_SQUARE},
        {D3DPTEXTURECAPS_POW2, 12, 12, false, TsImage::ERR_NOT_POW2},
        {D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY, 16, 16, true, TsImage::ERR_NO_PALETTE},
        {0, 12, 20, false, TsImage::ERR_NONE},
        {D3DPTEXTURECAPS_POW2, 32, 8, false, TsImage::ERR_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " caps " << c.textureCaps);
        SetTextureCaps(c.textureCaps);
        int error = 1;
        TsImage* const image = TsImage::Create(c.width, c.height, c.paletted, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(image != nullptr, c.error == TsImage::ERR_NONE);
        if (image != nullptr) {
            EXPECT_EQ(image->GetClassUID(), 0xA7C40B42u);
            EXPECT_EQ(image->GetUID(), 0u);
            EXPECT_EQ(image->GetResource()->GetWidth(), c.width);
            EXPECT_NE(image->GetTextureView()->GetHrdwTexture(), 0);
            EXPECT_EQ(image->GetTextureView()->GetPalette(), -1);
            EXPECT_EQ(image->GetTextureView()->GetImage(), image);
            EXPECT_EQ(image->Release(), 0u);
        }
    }
    EXPECT_EQ(TsImage::Create(0, 0, false, nullptr), nullptr);
}

TEST_F(ImageTest, ATextureTheDeviceCannotMakeIsAnError) {
    InitDisplay();
    d3d9::InjectFailure(d3d9::Call::CreateTexture, E_OUTOFMEMORY);
    tstest::ReportCapture capture;
    int error = 0;
    EXPECT_EQ(TsImage::Create(16, 16, false, &error), nullptr);
    EXPECT_EQ(error, TsImage::ERR_NO_TEXTURE);
}

TEST_F(ImageTest, AccessesStayInsideTheImage) {
    InitDisplay();
    TsImage* const image = TsImage::Create(32, 16, false, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixels(nullptr, nullptr), nullptr);
    EXPECT_FALSE(image->CreateAccess(0, 0, 0, 4));
    EXPECT_FALSE(image->CreateAccess(30, 0, 4, 4));
    EXPECT_FALSE(image->CreateAccess(0xFFFFFFF0u, 0, 0x20, 4)) << "x + w wraps";
    EXPECT_FALSE(image->CreateAccess(0, 8, 4, 0xFFFFFFFCu));
    ASSERT_TRUE(image->CreateAccess(16, 8, 16, 8));
    EXPECT_FALSE(image->CreateAccess(0, 0, 4, 4)) << "one access at a time";
    std::uint32_t pitch = 0;
    int code = 0;
    EXPECT_NE(image->GetPixels(&pitch, &code), nullptr);
    EXPECT_EQ(pitch, 64u);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(image->GetClut(nullptr), nullptr);
    image->ReleaseAccess();
    EXPECT_EQ(image->GetPixels(&pitch, &code), nullptr);
    image->Release();
}

TEST_F(ImageTest, ValidatedPartsUniteAndClipToTheAccess) {
    InitDisplay();
    TsImage* const image = TsImage::Create(32, 32, false, nullptr);
    ASSERT_TRUE(image->CreateAccess(0, 0, 16, 16));
    std::uint32_t* const pixels = static_cast<std::uint32_t*>(image->GetPixels(nullptr, nullptr));
    for (std::uint32_t i = 0; i < 16 * 16; ++i) {
        pixels[i] = 0xFF000000u | i;
    }
    TsImageRect first = {0, 0, 4, 4};
    TsImageRect second = {10, 10, 2, 2};
    image->ValidatePixelAccess(first);
    image->ValidatePixelAccess(second);
    TsImageRect wide = {14, 15, 10, 10};
    image->ValidatePixelAccess(wide);
    EXPECT_EQ(wide.w, 2u);
    EXPECT_EQ(wide.h, 1u);
    TsImageRect outside[] = {{16, 0, 1, 1}, {0, 16, 1, 1}, {3, 3, 0, 1}};
    for (TsImageRect& rect : outside) {
        image->ValidatePixelAccess(rect);
    }
    image->GetTextureView()->Update();
    const std::vector<std::uint32_t> texture = ReadTexture(image);
    // The union (0, 0, 16, 16) went up; nothing outside it.
    EXPECT_EQ(texture[0], 0xFF000000u);
    EXPECT_EQ(texture[15 * 32 + 15], 0xFF000000u | (15 * 16 + 15));
    EXPECT_EQ(texture[13 * 32 + 13], 0xFF000000u | (13 * 16 + 13)) << "inside the union, never validated";
    image->Release();
}

TEST_F(ImageTest, ASubRectangleGoesToItsPlaceInTheTexture) {
    InitDisplay();
    TsImage* const image = TsImage::Create(64, 64, false, nullptr);
    ASSERT_TRUE(image->CreateAccess(0, 0, 64, 64));
    std::memset(image->GetPixels(nullptr, nullptr), 0, 64 * 64 * 4);
    TsImageRect all = {0, 0, 64, 64};
    image->ValidatePixelAccess(all);
    image->ReleaseAccess();

    ASSERT_TRUE(image->CreateAccess(16, 16, 32, 32));
    std::uint32_t* const pixels = static_cast<std::uint32_t*>(image->GetPixels(nullptr, nullptr));
    for (std::uint32_t y = 0; y < 32; ++y) {
        for (std::uint32_t x = 0; x < 32; ++x) {
            pixels[y * 32 + x] = 0xFF000000u | (y << 8) | x;
        }
    }
    TsImageRect part = {4, 8, 2, 2};
    image->ValidatePixelAccess(part);
    image->ReleaseAccess();
    const std::vector<std::uint32_t> texture = ReadTexture(image);
    for (std::uint32_t y = 0; y < 64; ++y) {
        for (std::uint32_t x = 0; x < 64; ++x) {
            const bool inside = x >= 20 && x <= 21 && y >= 24 && y <= 25;
            const std::uint32_t expected = inside ? 0xFF000000u | ((y - 16) << 8) | (x - 16) : 0;
            ASSERT_EQ(texture[y * 64 + x], expected) << x << "," << y;
        }
    }
    image->Release();
}

TEST_F(ImageTest, UpdateUploadsWhileTheAccessStaysOpen) {
    InitDisplay();
    TsImage* const image = TsImage::Create(4, 4, false, nullptr);
    ASSERT_TRUE(image->CreateAccess(0, 0, 4, 4));
    std::uint32_t* const pixels = static_cast<std::uint32_t*>(image->GetPixels(nullptr, nullptr));
    std::memset(pixels, 0, 4 * 4 * 4);
    pixels[5] = 0x80402010u;
    TsImageRect all = {0, 0, 4, 4};
    image->ValidatePixelAccess(all);
    image->GetTextureView()->Update();
    EXPECT_EQ(ReadTexture(image)[5], 0x80402010u);
    // The last release closes the access and gives the texture back.
    TakeCalls();
    EXPECT_EQ(image->Release(), 0u);
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ReleaseTexture"), 1);
}

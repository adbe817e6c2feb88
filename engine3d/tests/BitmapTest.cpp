// Bitmaps made by the packer's writer: the format check, masks, the upload into a texture read
// back from the device, the mip decision, and the formats and failures that leave no texture.

#include "MeshFixture.h"

#include "d3d9/Direct3D9.h"
#include "d3d9/TestHooks.h"
#include "kernel/TsHrdw.h"
#include "kernel/TsHrdwTexture.h"
#include "resources/TsBitmap.h"
#include "resources/TsBitmapImage.h"
#include "resources/TsRscFactory.h"
#include "rscpack/BitmapSource.h"
#include "src/Kernel/PC/TsHrdw_Texture.h"
#include "testing/ReportCapture.h"

#include <algorithm>
#include <cstring>

namespace {

using ts::rsc::BitmapHeader;

using BitmapTest = MeshFixture;

std::vector<std::uint8_t> BitmapImage(const rscpack::BitmapSource& source) {
    std::vector<std::uint8_t> image;
    std::string error;
    EXPECT_TRUE(rscpack::WriteBitmapImage(source, &image, &error)) << error;
    return image;
}

rscpack::BitmapSource Picture(const std::uint32_t width, const std::uint32_t height,
                              std::vector<std::uint32_t> pixels) {
    rscpack::BitmapSource picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = std::move(pixels);
    return picture;
}

// Rows of 3 pixels: the second row holds one translucent pixel.
const std::vector<std::uint32_t> kThreeByTwo = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0x80D0E0F0, 0xFF000000};

std::size_t Count(const std::vector<std::string>& calls, const char* const call) {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

std::uint32_t LevelsAsked(TsBitmap* const bitmap) {
    return Hrdw::textureA.records[TsTextureSrc::FromResource(bitmap)->GetHrdwTexture()].levels;
}

} // namespace

TEST_F(BitmapTest, FormatCheckBoundsTheHeaderAndThePixels) {
    std::vector<std::uint8_t> header(sizeof(BitmapHeader), 0);
    PutAt(header, 0, ts::rsc::kBitmapFormat.tag);
    PutAt(header, 4, ts::rsc::kBitmapFormat.variant);
    const std::vector<std::uint8_t> good = BitmapImage(Picture(3, 2, kThreeByTwo));
    rscpack::BitmapSource maskSource = Picture(9, 3, std::vector<std::uint32_t>(27, 0));
    maskSource.maskOnly = true;
    const std::vector<std::uint8_t> mask = BitmapImage(maskSource);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> image;
        std::uint32_t bsize;
        bool accepted;
    };
    std::vector<std::uint8_t> otherTag = header;
    PutAt(otherTag, 0, ts::rsc::kMeshFormat.tag);
    std::vector<std::uint8_t> otherVariant = header;
    PutAt(otherVariant, 4, ts::rsc::kVariantNeutral);
    const Case cases[] = {
        {"23 bytes", header, 23, false},
        {"24 bytes, no pixels", header, 24, true},
        {"another tag", otherTag, 24, false},
        {"another variant", otherVariant, 24, false},
        {"3 x 2 pixels", good, std::uint32_t(good.size()), true},
        {"a pixel short", good, std::uint32_t(good.size() - 1), false},
        {"a 9 x 3 mask", mask, std::uint32_t(mask.size()), true},
        {"a mask a byte short", mask, std::uint32_t(mask.size() - 1), false},
    };
    const RscFactory* const factory = RscManager::FindFactory(TsBitmap::kClassUID);
    ASSERT_NE(factory, nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(factory->CheckFormat(c.image.data(), c.bsize), c.accepted) << c.what;
    }
}

TEST_F(BitmapTest, AMaskAnswersItsBitsAndHasNoTexture) {
    rscpack::BitmapSource source = Picture(9, 3, std::vector<std::uint32_t>(27, 0));
    source.maskOnly = true;
    const std::pair<std::uint32_t, std::uint32_t> set[] = {{0, 0}, {8, 0}, {0, 1}, {4, 2}, {8, 2}};
    for (const auto& [x, y] : set) {
        source.pixels[y * 9 + x] = 0xFF000000;
    }
    ASSERT_TRUE(Prefetch(TsBitmap::kClassUID, 0x51, BitmapImage(source)));
    mCalls.clear();
    TsBitmap* const bitmap = TsBitmap::Create(0x51);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->HasMask());
    for (std::uint32_t y = 0; y < 3; ++y) {
        for (std::uint32_t x = 0; x < 9; ++x) {
            const bool expected = std::find(std::begin(set), std::end(set), std::make_pair(x, y)) != std::end(set);
            EXPECT_EQ(bitmap->TestMask(x, y), expected) << x << ", " << y;
        }
    }
    EXPECT_FALSE(bitmap->TestMask(9, 0));
    EXPECT_FALSE(bitmap->TestMask(0, 3));
    EXPECT_FALSE(bitmap->TestMask(0xFFFFFFFF, 0xFFFFFFFF));
    EXPECT_EQ(TsTextureSrc::FromResource(bitmap)->GetHrdwTexture(), 0);
    EXPECT_EQ(TsTextureSrc::FromResource(bitmap)->GetImage(), nullptr) << "a bitmap is no image";
    EXPECT_EQ(Count(mCalls, "CreateTexture"), 0u);
    bitmap->Release();
}

TEST_F(BitmapTest, PixelsAreUploadedOnceIntoASharedTexture) {
    ASSERT_TRUE(Prefetch(TsBitmap::kClassUID, 0x52, BitmapImage(Picture(3, 2, kThreeByTwo))));
    mCalls.clear();
    TsBitmap* const bitmap = TsBitmap::Create(0x52);
    ASSERT_NE(bitmap, nullptr);
    TsBitmap* const again = TsBitmap::Create(0x52);
    EXPECT_EQ(again, bitmap);
    EXPECT_EQ(bitmap->GetRefCount(), 2u);
    EXPECT_EQ(Count(mCalls, "CreateTexture"), 1u);
    EXPECT_EQ(bitmap->GetWidth(), 3u);
    EXPECT_EQ(bitmap->GetHeight(), 2u);
    EXPECT_FALSE(bitmap->HasMask());
    EXPECT_FALSE(bitmap->TestMask(0, 0));
    TsTextureSrc* const source = TsTextureSrc::FromResource(bitmap);
    EXPECT_EQ(source->GetBitmap(), bitmap);
    EXPECT_EQ(source->GetFormat(), ts::rsc::kBitmapClassAlpha);
    EXPECT_EQ(source->GetPalette(), -1);
    EXPECT_EQ(source->GetClassUID(), TsBitmap::kClassUID);
    EXPECT_EQ(source->GetUID(), 0x52u);
    const Hrdw::TextureId texture = source->GetHrdwTexture();
    ASSERT_NE(texture, 0);
    EXPECT_EQ(Hrdw::GetMipmapLevel(texture), 1u);

    std::uint32_t pitch = 0;
    const auto* const pixels =
        static_cast<const std::uint8_t*>(Hrdw::LockTexture(texture, Hrdw::LOCK_READONLY, pitch, 0, 0, 0, 0));
    ASSERT_NE(pixels, nullptr);
    ASSERT_GE(pitch, 12u);
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t x = 0; x < 3; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, pixels + y * pitch + x * 4, 4);
            EXPECT_EQ(pixel, kThreeByTwo[y * 3 + x]) << x << ", " << y;
        }
    }
    Hrdw::UnlockTexture(texture, false);
    again->Release();
    bitmap->Release();
    EXPECT_EQ(Count(mCalls, "ReleaseTexture"), 1u);
}

TEST_F(BitmapTest, MipmapsFollowTheFlagAndTheDevice) {
    rscpack::BitmapSource source = Picture(4, 4, std::vector<std::uint32_t>(16, 0xFF808080));
    source.mipmaps = true;
    ASSERT_TRUE(Prefetch(TsBitmap::kClassUID, 0x53, BitmapImage(source)));
    ASSERT_TRUE(Prefetch(TsBitmap::kClassUID, 0x54, BitmapImage(Picture(4, 4, std::vector<std::uint32_t>(16, 0)))));
    TsBitmap* const mipmapped = TsBitmap::Create(0x53);
    TsBitmap* const single = TsBitmap::Create(0x54);
    ASSERT_NE(mipmapped, nullptr);
    ASSERT_NE(single, nullptr);
    // A full chain is asked for as 0 levels.
    ASSERT_TRUE(Hrdw::CanAutoGenMipmaps(0));
    EXPECT_EQ(LevelsAsked(mipmapped), 0u);
    EXPECT_EQ(LevelsAsked(single), 1u);
    mipmapped->Release();
    single->Release();

    // A device that cannot generate them gives one level.
    D3DCAPS9 caps = {};
    IDirect3D9* const d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    d3d->Release();
    caps.Caps2 &= ~D3DCAPS2_CANAUTOGENMIPMAP;
    Hrdw::Shut();
    d3d9::SetCaps(&caps);
    ASSERT_TRUE(Hrdw::Init(0, nullptr, false, 64, 64, false));
    EXPECT_FALSE(Hrdw::CanAutoGenMipmaps(0));
    // The last release took the image with it.
    ASSERT_TRUE(Prefetch(TsBitmap::kClassUID, 0x53, BitmapImage(source)));
    TsBitmap* const plain = TsBitmap::Create(0x53);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(LevelsAsked(plain), 1u);
    plain->Release();
}

TEST_F(BitmapTest, RefusedFormatsAndFailedCreationsLeaveNoTexture) {
    std::vector<std::uint8_t> a8 = BitmapImage(Picture(2, 2, std::vector<std::uint32_t>(4, 0xFF000000)));
    PutAt(a8, offsetof(BitmapHeader, format), std::uint16_t(ts::rsc::BITMAP_A8));
    ASSERT_TRUE(Prefetch(TsBitmap::kClassUID, 0x55, a8));
    ASSERT_TRUE(Prefetch(TsBitmap::kClassUID, 0x56, BitmapImage(Picture(2, 2, std::vector<std::uint32_t>(4, 0)))));
    mCalls.clear();
    {
        tstest::ReportCapture capture;
        TsBitmap* const bitmap = TsBitmap::Create(0x55);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(TsTextureSrc::FromResource(bitmap)->GetHrdwTexture(), 0);
        EXPECT_NE(capture.Output().find("00000055"), std::string::npos) << capture.Output();
        EXPECT_EQ(Count(mCalls, "CreateTexture"), 0u);
        bitmap->Release();
    }
    {
        tstest::ReportCapture capture;
        d3d9::InjectFailure(d3d9::Call::CreateTexture, E_OUTOFMEMORY);
        TsBitmap* const bitmap = TsBitmap::Create(0x56);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(TsTextureSrc::FromResource(bitmap)->GetHrdwTexture(), 0);
        EXPECT_EQ(bitmap->GetWidth(), 2u);
        EXPECT_NE(capture.Output().find("no texture for bitmap 0x00000056"), std::string::npos) << capture.Output();
        bitmap->Release();
    }
}

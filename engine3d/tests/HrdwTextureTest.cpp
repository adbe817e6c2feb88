// The texture table: creation, locks, binding, valid-data flags, palettes and the capability
// queries, over the real device.

#include "HrdwFixture.h"

#include "kernel/TsHrdwState.h"
#include "kernel/TsHrdwStream.h"
#include "kernel/TsHrdwTexture.h"
#include "kernel/TsHrdwTools.h"
#include "src/Kernel/PC/TsHrdw_Device.h"
#include "src/Kernel/PC/TsHrdw_Texture.h"
#include "testing/ReportCapture.h"

#include <algorithm>
#include <cstring>

namespace {

// The tests work through the engine's texture calls and look at the result from several sides: the
// handles, the records in textureA, the device calls in mCalls, the captured reports and, in the
// last test, the pixels drawn. Handles are literal numbers, so each test relies on starting with
// an empty table.
class HrdwTextureTest : public HrdwFixture {};

// Looks for an entry equal to the complete text, so callers must give the message in full, down to
// a trailing space.
bool Reported(const tstest::ReportCapture& capture, const std::string& text) {
    const std::vector<std::string> errors = capture.Errors();
    return std::find(errors.begin(), errors.end(), text) != errors.end();
}

// Fills the whole texture with a pattern of its own coordinates.
void Fill(const Hrdw::TextureId tex, const std::uint32_t width, const std::uint32_t height,
          const bool regenerate = false) {
    std::uint32_t pitch = 0;
    auto* const bits = static_cast<std::uint8_t*>(Hrdw::LockTexture(tex, 0, pitch, 0, 0, 0, 0));
    ASSERT_NE(bits, nullptr);
    // Four bytes a pixel and no padding are expected, so this helper suits only 32-bit formats.
    ASSERT_EQ(pitch, width * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Blue holds x and green holds y under full alpha, so x 2, y 1 gives 0xFF000102. Each
            // pixel is unique as long as both sides are at most 256.
            const std::uint32_t pixel = 0xFF000000u | (y << 8) | x;
            std::memcpy(bits + y * pitch + x * 4, &pixel, 4);
        }
    }
    // The flag is passed on to the unlock and is meant for textures with a generated mipmap chain.
    Hrdw::UnlockTexture(tex, regenerate);
}

} // namespace

TEST_F(HrdwTextureTest, HandlesStartAtOneAndComeBackOnRelease) {
    InitWindowed();
    const Hrdw::TextureId a = Hrdw::CreateTexture(8, 8, 1, Hrdw::TF_A8R8G8B8);
    const Hrdw::TextureId b = Hrdw::CreateTexture(8, 8, 1, Hrdw::TF_A8R8G8B8);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    Hrdw::ReleaseTexture(a);
    EXPECT_EQ(Hrdw::CreateTexture(4, 4, 1, Hrdw::TF_A8R8G8B8), a);
    EXPECT_EQ(std::count(mCalls.begin(), mCalls.end(), "ReleaseTexture"), 1);
    // Releasing handle 0 does nothing: the count of device releases stays at 1.
    Hrdw::ReleaseTexture(0);
    EXPECT_EQ(std::count(mCalls.begin(), mCalls.end(), "ReleaseTexture"), 1);
}

TEST_F(HrdwTextureTest, TheTableGrowsByHalfWhenFull) {
    InitWindowed();
    std::vector<Hrdw::TextureId> ids;
    // Handles start at 1, so 63 textures fill the 64 records and the last one forces the growth to
    // 96.
    for (int i = 0; i < 64; ++i) {
        ids.push_back(Hrdw::CreateTexture(1, 1, 1, Hrdw::TF_A8R8G8B8));
    }
    EXPECT_EQ(ids[62], 63);
    EXPECT_EQ(ids[63], 64);
    EXPECT_EQ(Hrdw::textureA.records.size(), 96u);
}

TEST_F(HrdwTextureTest, OneLevelAsksForNoMipmapsAndZeroForGeneratedOnes) {
    InitWindowed();
    const Hrdw::TextureId single = Hrdw::CreateTexture(16, 16, 1, Hrdw::TF_A8R8G8B8);
    const Hrdw::TextureId chain = Hrdw::CreateTexture(16, 16, 0, Hrdw::TF_A8R8G8B8);
    EXPECT_EQ(Hrdw::textureA.records[single].usage, 0u);
    EXPECT_EQ(Hrdw::textureA.records[chain].usage, D3DUSAGE_AUTOGENMIPMAP);
    EXPECT_EQ(Hrdw::textureA.records[chain].pool, D3DPOOL_MANAGED);
    EXPECT_EQ(Hrdw::GetMipmapLevel(single), 1u);
    // The device keeps a generated chain to itself.
    EXPECT_EQ(Hrdw::GetMipmapLevel(chain), 1u);
    // Handle 0 gives a level count of 0 and not an error, so it can be told from a real texture's
    // 1.
    EXPECT_EQ(Hrdw::GetMipmapLevel(0), 0u);
    // Writes the top level of the generated chain and asks for the smaller levels to be made
    // again.
    Fill(chain, 16, 16, true);
}

TEST_F(HrdwTextureTest, AFailedCreationGivesZeroAndKeepsNoHandle) {
    InitWindowed();
    d3d9::InjectFailure(d3d9::Call::CreateTexture, D3DERR_OUTOFVIDEOMEMORY);
    {
        tstest::ReportCapture capture;
        EXPECT_EQ(Hrdw::CreateTexture(8, 8, 1, Hrdw::TF_A8R8G8B8), 0);
        EXPECT_TRUE(Reported(capture, "Assert has failed on hr == D3D_OK"));
    }
    // Handle 1 shows that the failed creation gave its handle back.
    EXPECT_EQ(Hrdw::CreateTexture(8, 8, 1, Hrdw::TF_A8R8G8B8), 1);
}

TEST_F(HrdwTextureTest, PalettedFormatsAreRefusedByTheDevice) {
    InitWindowed();
    tstest::ReportCapture capture;
    EXPECT_EQ(Hrdw::CreateTexture(8, 8, 1, Hrdw::TF_P8), 0);
    EXPECT_EQ(Hrdw::CreateTexture(8, 8, 1, Hrdw::TF_A8P8), 0);
    // Each refused creation raises one question. The format queries that follow must answer false
    // without raising more, so callers can ask before they create.
    EXPECT_EQ(capture.Questions(), 2);
    EXPECT_FALSE(Hrdw::CheckDynamicTextureFormat(Hrdw::TF_P8));
    EXPECT_FALSE(Hrdw::CheckAutoGenMipmapFormat(Hrdw::TF_A8P8));
    EXPECT_EQ(capture.Questions(), 2);
    // The palette calls themselves are accepted.
    PALETTEENTRY palette[256] = {};
    Hrdw::SetPaletteEntries(3, palette);
    Hrdw::SetCurrentPalette(3);
    EXPECT_EQ(capture.Questions(), 2);
}

TEST_F(HrdwTextureTest, ARectangleLockNeverDiscards) {
    InitWindowed();
    const Hrdw::TextureId tex = Hrdw::CreateTexture(8, 4, 1, Hrdw::TF_A8R8G8B8);
    Fill(tex, 8, 4);
    std::uint32_t pitch = 0;
    // The rectangle runs from (2, 1) up to but not including (5, 3), so it is three pixels wide
    // and two high. The discard flag is passed although the old contents matter: it must be
    // ignored for a partial lock.
    const auto* const bits =
        static_cast<const std::uint32_t*>(Hrdw::LockTexture(tex, Hrdw::LOCK_DISCARD, pitch, 2, 1, 5, 3));
    ASSERT_NE(bits, nullptr);
    // The pitch is that of the rectangle, 12 bytes, and not the 32 of a full row.
    EXPECT_EQ(pitch, 3u * 4u);
    // The rectangle's old pixels are there to read.
    EXPECT_EQ(bits[0], 0xFF000102u);
    // Index 5 is the third pixel of the second row, which is x 4, y 2 in the texture.
    EXPECT_EQ(bits[3 + 2], 0xFF000204u);
    Hrdw::UnlockTexture(tex, false);
}

TEST_F(HrdwTextureTest, LocksOfBadHandlesAreReportedAndGiveNull) {
    InitWindowed();
    tstest::ReportCapture capture;
    // Starts at a value other than zero, so the check shows that a failed lock clears the pitch.
    std::uint32_t pitch = 7;
    EXPECT_EQ(Hrdw::LockTexture(0, 0, pitch, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(pitch, 0u);
    EXPECT_TRUE(Reported(capture, "Assert has failed on inTex"));
    // Handle 5 lies within the table but was never created, which takes a different path from
    // handle 0 and raises a different assert.
    EXPECT_EQ(Hrdw::LockTexture(5, 0, pitch, 0, 0, 0, 0), nullptr);
    EXPECT_TRUE(Reported(capture, "Assert has failed on record.texture != NULL"));
    EXPECT_FALSE(Hrdw::TexValidData(0));
    // The failure is tied to LockRect, so the creation on the next line still succeeds and the
    // lock is what fails.
    d3d9::InjectFailure(d3d9::Call::LockRect, D3DERR_INVALIDCALL);
    const Hrdw::TextureId tex = Hrdw::CreateTexture(8, 8, 1, Hrdw::TF_A8R8G8B8);
    pitch = 7;
    EXPECT_EQ(Hrdw::LockTexture(tex, 0, pitch, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(pitch, 0u);
}

TEST_F(HrdwTextureTest, BindingUnbindsWithZeroAndReportsLostData) {
    InitWindowed();
    const Hrdw::TextureId tex = Hrdw::CreateTexture(8, 8, 1, Hrdw::TF_A8R8G8B8);
    EXPECT_TRUE(Hrdw::TexValidData(tex));
    Hrdw::SetTexture(tex, 0);
    Hrdw::SetTexture(0, 0);
    // Stands in for a lost device: the texture exists, but its contents count as not reloaded.
    Hrdw::textureA.records[tex].validData = 0;
    {
        tstest::ReportCapture capture;
        Hrdw::SetTexture(tex, 1);
        EXPECT_TRUE(Reported(capture, "A Lost device event have been occured, and a texture was not reloaded. "));
    }
    Hrdw::TexSetValidData(tex);
    EXPECT_TRUE(Hrdw::TexValidData(tex));
}

TEST_F(HrdwTextureTest, ShutReleasesEveryTexture) {
    InitWindowed();
    Hrdw::CreateTexture(8, 8, 1, Hrdw::TF_A8R8G8B8);
    Hrdw::CreateTexture(8, 8, 0, Hrdw::TF_A8R8G8B8);
    EXPECT_TRUE(Hrdw::Shut());
    // Neither texture was released by the test, so both releases come from Shut.
    EXPECT_EQ(std::count(mCalls.begin(), mCalls.end(), "ReleaseTexture"), 2);
    EXPECT_FALSE(Hrdw::gDevice.isTexInit);
}

TEST_F(HrdwTextureTest, CapabilitiesFollowTheDevice) {
    InitWindowed();
    EXPECT_GE(Hrdw::GetMaxTextureWidth(), 2048u);
    EXPECT_EQ(Hrdw::GetMaxTextureHeight(), Hrdw::GetMaxTextureWidth());
    EXPECT_FALSE(Hrdw::GetTextureCaps(Hrdw::TEXCAPS_SQUAREONLY));
    EXPECT_FALSE(Hrdw::GetTextureCaps(Hrdw::TEXCAPS_POW2));
    // A query number the function does not know gives false.
    EXPECT_FALSE(Hrdw::GetTextureCaps(2));
    EXPECT_TRUE(Hrdw::CanAutoGenMipmaps(0));
    EXPECT_FALSE(Hrdw::CanAutoGenMipmaps(1));
    EXPECT_TRUE(Hrdw::CheckAutoGenMipmapFormat(Hrdw::TF_A8R8G8B8));
    EXPECT_TRUE(Hrdw::CheckDynamicTextureFormat(Hrdw::TF_A8R8G8B8));
    // Overwrites the stored capabilities to show that the queries read this copy, and that the two
    // flags turn from false to true with it.
    Hrdw::gDevice.caps.TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY;
    EXPECT_TRUE(Hrdw::GetTextureCaps(Hrdw::TEXCAPS_SQUAREONLY));
    EXPECT_TRUE(Hrdw::GetTextureCaps(Hrdw::TEXCAPS_POW2));
}

TEST_F(HrdwTextureTest, ABoundTextureIsDrawnAsItWasWritten) {
    InitWindowed();
    const Hrdw::TextureId tex = Hrdw::CreateTexture(8, 4, 1, Hrdw::TF_A8R8G8B8);
    Fill(tex, 8, 4);
    // The target has the texture's size, so each pixel shows exactly one texel.
    const Hrdw::RasterId raster = Hrdw::CreateRaster(8, 4, 32, 24, false);
    ASSERT_TRUE(Hrdw::SetRaster(raster, false, false));
    Hrdw::SetDefaultStates();
    // The raster is not cleared first, so a depth test would compare against unknown contents.
    // Culling is off too, so the quad's winding does not matter.
    Hrdw::SetRenderState(Hrdw::RS_ZENABLE, 0);
    Hrdw::SetRenderState(Hrdw::RS_CULLMODE, 0);
    // Point sampling in both directions keeps neighbouring texels from blending, which the exact
    // comparison below needs.
    Hrdw::SetSamplerState(0, Hrdw::SAMP_MAGFILTER, 1);
    Hrdw::SetSamplerState(0, Hrdw::SAMP_MINFILTER, 1);
    Hrdw::SetTexture(tex, 0);
    ASSERT_TRUE(Hrdw::BeginScene());
    // Direct3D 9 puts pixel centres on whole coordinates and texel centres half a texel in, so the
    // quad is shifted by 0.5 / 8 = 0.0625 across and 0.5 / 4 = 0.125 down.
    const float halfTexel[4] = {0.5f / 8.0f, 0.5f / 4.0f, 0.0f, 0.0f};
    Hrdw::tools::UpdateCopyMapping(halfTexel);
    Hrdw::tools::SetCopyStream(true);
    Hrdw::tools::SetCopyShaders(true, true, true);
    Hrdw::tools::DrawCopyQuad();
    Hrdw::EndScene();
    const std::vector<std::uint32_t> pixels = ReadPixels(raster);
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 8; ++x) {
            // The same formula as in Fill, so a picture that is shifted, flipped or filtered fails
            // at the pixels that differ.
            EXPECT_EQ(pixels[y * 8 + x], 0xFF000000u | (y << 8) | x) << x << "," << y;
        }
    }
}

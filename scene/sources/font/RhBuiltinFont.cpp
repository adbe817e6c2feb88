/*
 * Expands a one-bit-per-pixel sheet into 32-bit pixels once, then serves them two ways: as an
 * engine image filled from them, or as a plain pointer for a caller that builds its own. The image
 * is made lazily and can be released and made again, while the expanded pixels stay in static
 * storage. Metrics and glyphs come from the compiled-in record and need neither.
 */
#include "RhBuiltinFont.h"

#include "RhBuiltinFontData.h"

#include "core/TsCore_Color.h"
#include "resources/TsImage.h"

namespace rh::font {

namespace {

constexpr std::uint32_t kSize = builtin::kSheetSize;
constexpr ts::color::Format kSheetFormat = ts::color::FORMAT_ABGR;
constexpr int kPixelCode32 = 2;

TsImage* gImage = nullptr;

// Expanded from the sheet's bits at first use.
const std::uint32_t* Pixels() {
    // Static, so the pointer handed out by GetBuiltinPixels stays valid after ReleaseBuiltin.
    static std::uint32_t pixels[kSize * kSize];
    static bool expanded = false;
    if (!expanded) {
        for (std::uint32_t y = 0; y < kSize; ++y) {
            for (std::uint32_t x = 0; x < kSize; ++x) {
                // The highest bit of a word is its leftmost pixel: x = 33 reads word 1, shifted
                // right by 30.
                const bool set = (builtin::kRows[y][x / 32] >> (31 - x % 32)) & 1;
                pixels[y * kSize + x] = set ? 0xFFFFFFFFu : 0x00000000u;
            }
        }
        expanded = true;
    }
    return pixels;
}

void CreateImage() {
    gImage = TsImage::Create(kSize, kSize, false, nullptr);
    if (gImage == nullptr) {
        return;
    }
    std::uint32_t pitch = 0;
    int code = 0;
    void* const target = gImage->CreateAccess(0, 0, kSize, kSize) ? gImage->GetPixels(&pitch, &code) : nullptr;
    // The copy below writes whole 32-bit words, so another pixel layout is refused; gImage is then
    // null again and the next GetBuiltinTexture retries.
    if (target == nullptr || code != kPixelCode32) {
        ReleaseBuiltin();
        return;
    }
    const std::uint32_t* const pixels = Pixels();
    for (std::uint32_t y = 0; y < kSize; ++y) {
        // The pitch counts bytes and may exceed the width of a row, so the step is taken on a byte
        // pointer.
        auto* const row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target) + y * pitch);
        for (std::uint32_t x = 0; x < kSize; ++x) {
            row[x] = ts::color::Convert(ts::color::FORMAT_ARGB, kSheetFormat, pixels[y * kSize + x]);
        }
    }
    TsImageRect all = {0, 0, kSize, kSize};
    gImage->ValidatePixelAccess(all);
    gImage->ReleaseAccess();
}

} // namespace

TsBitmap* GetBuiltinTexture() {
    if (gImage == nullptr) {
        CreateImage();
    }
    return gImage != nullptr ? gImage->GetResource() : nullptr;
}

void GetBuiltinPixels(const std::uint32_t** const outPixels, std::int32_t* const outWidth,
                      std::int32_t* const outHeight, std::int32_t* const outColorFormat) {
    if (outPixels != nullptr) {
        *outPixels = Pixels();
    }
    if (outWidth != nullptr) {
        *outWidth = kSize;
    }
    if (outHeight != nullptr) {
        *outHeight = kSize;
    }
    if (outColorFormat != nullptr) {
        *outColorFormat = kSheetFormat;
    }
}

std::int16_t GetBuiltinLineHeight() {
    return builtin::kRecord.lineHeight;
}

std::int16_t GetBuiltinBaseline() {
    return builtin::kRecord.baseline;
}

bool GetBuiltinGlyph(Glyph* const outGlyph, const int inCode) {
    return GetGlyph(outGlyph, inCode, &builtin::kRecord);
}

void ReleaseBuiltin() {
    if (gImage != nullptr) {
        gImage->Release();
        gImage = nullptr;
    }
}

} // namespace rh::font

/*
 * Provides images whose pixels the program writes itself, as a hardware texture plus a temporary
 * buffer in system memory. A caller opens an access on a rectangle, writes pixels or palette
 * through the returned pointers, and marks what changed; the update then copies the marked part to
 * the texture, and closing the access does a last update before freeing the buffer. One access can
 * be open at a time. The dirty rectangle and palette flag carry the pending work between these
 * calls, and the object owns its texture and palette number until the last release.
 */
#include "resources/TsImage.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Color.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Mem_I.h"
#include "d3d9/Types.h"
#include "kernel/TsHrdwTexture.h"
#include "managers/TsDpyManager.h"
#include "resources/TsBitmap.h"

#include <cstring>

namespace {

constexpr std::uint32_t kPaletteEntries = 256;
// 256 entries of 4 bytes, so 1024 bytes stand in front of the pixels of a paletted access.
constexpr std::uint32_t kClutBSize = kPaletteEntries * 4;
constexpr int kPixelCode32 = 2;
constexpr int kPixelCodeIndex = 4;

// Subtracting 1 flips the lowest set bit and those below it: 8 & 7 is 0, but 6 & 5 is 4. Zero
// passes too, so CheckCreation refuses it beforehand.
bool IsPowerOfTwo(const std::uint32_t inValue) {
    return (inValue & (inValue - 1)) == 0;
}

std::uint32_t Min(const std::uint32_t a, const std::uint32_t b) {
    return a < b ? a : b;
}

std::uint32_t Max(const std::uint32_t a, const std::uint32_t b) {
    return a > b ? a : b;
}

// The object is its own bitmap, texture view and image: the getters hand out this without adding a
// reference.
class TsImageBase final : public TsBitmapBase, public TsImage {
public:
    TsImageBase(const Hrdw::TextureId inTexture, const std::int32_t inPalette, const std::uint32_t inWidth,
                const std::uint32_t inHeight, const bool inPaletted)
        : texture(inTexture), palette(inPalette), width(inWidth), height(inHeight), paletted(inPaletted) {}

    TsInterface* GetInstance() override { return static_cast<TsImage*>(this); }
    std::uint32_t AddRef() override { return ++refCpt; }
    std::uint32_t GetRefCount() const override { return refCpt; }
    std::uint32_t Release() override;
    RscClassUID GetClassUID() const override { return TsImage::kClassUID; }
    RscUID GetUID() const override { return 0; }

    std::uint32_t DoGetWidth() const override { return width; }
    std::uint32_t DoGetHeight() const override { return height; }
    std::uint32_t DoGetAuxValue0() const override { return 0; }
    std::uint32_t DoGetAuxValue1() const override { return 0; }
    bool DoGetAuxFlag() const override { return false; }
    bool DoHasMask() const override { return false; }
    bool DoTestMask(std::uint32_t, std::uint32_t) const override { return false; }
    std::uint32_t DoGetFormat() const override { return 0; }
    std::uint16_t DoGetHrdwTexture() const override { return texture; }
    std::int32_t DoGetPalette() const override { return palette; }
    void DoUpdate() override;
    TsImage* DoGetImage() override { return this; }

    TsBitmap* GetResource() override { return this; }
    TsTextureSrc* GetTextureView() override { return this; }
    std::uint32_t GetWidth() const override { return width; }
    std::uint32_t GetHeight() const override { return height; }
    std::uint32_t GetFormat() const override { return DoGetFormat(); }
    bool CreateAccess(std::uint32_t inX, std::uint32_t inY, std::uint32_t inW, std::uint32_t inH) override;
    void* GetPixels(std::uint32_t* outPitch, int* outPixelCode) override;
    void* GetClut(int* outColorFormat) override;
    void ValidateClut() override;
    void ValidatePixelAccess(TsImageRect& inSubRegion) override;
    void ReleaseAccess() override;

private:
    // A paletted access keeps its palette and its pixels in one block, palette first, so GetClut
    // returns the block's start and the pixels follow it.
    std::uint8_t* AccessPixels() const { return paletted ? accessPixel + kClutBSize : accessPixel; }
    std::uint32_t BytesPerPixel() const { return paletted ? 1 : 4; }
    void UploadPixels();
    void UploadPalette();

    // Starts at 1: whoever calls Create holds the first reference.
    std::uint32_t refCpt = 1;
    Hrdw::TextureId texture;
    std::int32_t palette;
    std::uint32_t width;
    std::uint32_t height;
    bool paletted;
    // Null means that no access is open, which the access methods test before touching the
    // rectangles below.
    std::uint8_t* accessPixel = nullptr;
    // In texture coordinates, unlike dirty.
    TsImageRect access = {};
    TsImageRect dirty = {}; // relative to the access; width 0 = nothing pending
    bool paletteDirty = false;
};

// Returns the count left. The last release tears down in a fixed order, and the object must not be
// touched afterwards.
std::uint32_t TsImageBase::Release() {
    TS_ASSERT(refCpt > 0);
    if (refCpt == 0) {
        return 0;
    }
    if (refCpt >= 2) {
        return --refCpt;
    }
    refCpt = 0;
    // Has to come before the texture and palette go, because closing an open access still uploads
    // to both.
    ReleaseAccess();
    Hrdw::ReleaseTexture(texture);
    if (palette >= 0) {
        DpyManager::FreePaletteNumber(std::uint32_t(palette));
    }
    // The object was constructed in a block from ts::mem, so it is destroyed in place and the
    // block handed back there, not through delete.
    ts::mem::Free(ts::DestructInPlace(this));
    return 0;
}

// Fails while another access is open, and for a rectangle that is empty or leaves the texture.
// With a width of 256 and inW of 64, inX may go up to 192.
bool TsImageBase::CreateAccess(const std::uint32_t inX, const std::uint32_t inY, const std::uint32_t inW,
                               const std::uint32_t inH) {
    // Written so that no sum can wrap.
    if (accessPixel != nullptr || inW == 0 || inH == 0 || inW > width || inX > width - inW || inH > height ||
        inY > height - inH) {
        return false;
    }
    // An access of 16 by 8 takes 16 * 8 * 4 = 512 bytes in 32-bit colour, or 128 + 1024 = 1152
    // bytes when paletted.
    const std::size_t bsize = std::size_t(inW) * inH * BytesPerPixel() + (paletted ? kClutBSize : 0);
    accessPixel = static_cast<std::uint8_t*>(ts::mem::Alloc(bsize, ts::mem::ALLOC_FLAGS_2));
    TS_ASSERT(accessPixel);
    if (accessPixel == nullptr) {
        return false;
    }
    access = {inX, inY, inW, inH};
    // Nothing is pending yet, and the texture's present content is not copied into the buffer.
    // Callers should therefore write a part in full before they mark it.
    dirty = {};
    paletteDirty = false;
    return true;
}

// The pitch is that of the buffer, whose rows follow each other without padding: a 32-bit access
// 16 pixels wide has a pitch of 64 bytes, whatever the width of the texture.
void* TsImageBase::GetPixels(std::uint32_t* const outPitch, int* const outPixelCode) {
    if (accessPixel == nullptr) {
        return nullptr;
    }
    if (outPitch != nullptr) {
        *outPitch = access.w * BytesPerPixel();
    }
    if (outPixelCode != nullptr) {
        *outPixelCode = paletted ? kPixelCodeIndex : kPixelCode32;
    }
    return AccessPixels();
}

void* TsImageBase::GetClut(int* const outColorFormat) {
    if (!paletted || accessPixel == nullptr) {
        return nullptr;
    }
    if (outColorFormat != nullptr) {
        *outColorFormat = ts::color::FORMAT_ARGB;
    }
    return accessPixel;
}

// Only records the change; the palette reaches the device at the next DoUpdate.
void TsImageBase::ValidateClut() {
    if (paletted && accessPixel != nullptr) {
        paletteDirty = true;
    }
}

// Takes coordinates relative to the access and clips the caller's rectangle in place, so the
// caller sees what was really marked.
void TsImageBase::ValidatePixelAccess(TsImageRect& inSubRegion) {
    // A part starting at the access's edge would clip to nothing.
    if (accessPixel == nullptr || inSubRegion.x >= access.w || inSubRegion.y >= access.h || inSubRegion.w == 0 ||
        inSubRegion.h == 0) {
        return;
    }
    // The test above guarantees x < access.w, so the subtraction cannot wrap. In an access 64
    // wide, x = 60 with w = 10 is cut to w = 4.
    inSubRegion.w = Min(inSubRegion.w, access.w - inSubRegion.x);
    inSubRegion.h = Min(inSubRegion.h, access.h - inSubRegion.y);
    TS_ASSERT(inSubRegion.w && inSubRegion.h);
    // Width 0 stands for an empty dirty region, which must not take part in the union below: its
    // origin at 0, 0 would stretch the result to the corner.
    if (dirty.w == 0) {
        dirty = inSubRegion;
        return;
    }
    const std::uint32_t mx0 = Min(dirty.x, inSubRegion.x);
    const std::uint32_t my0 = Min(dirty.y, inSubRegion.y);
    const std::uint32_t ix1 = dirty.x + dirty.w;
    const std::uint32_t sx1 = inSubRegion.x + inSubRegion.w;
    const std::uint32_t iy1 = dirty.y + dirty.h;
    const std::uint32_t sy1 = inSubRegion.y + inSubRegion.h;
    TS_ASSERT(mx0 < ix1 && mx0 < sx1);
    TS_ASSERT(my0 < iy1 && my0 < sy1);
    // The smallest rectangle around both parts: {0, 0, 8, 8} and {16, 4, 8, 8} give {0, 0, 24,
    // 12}. Pixels lying between the parts are uploaded as well, so they need valid content too.
    dirty = {mx0, my0, Max(ix1, sx1) - mx0, Max(iy1, sy1) - my0};
}

void TsImageBase::UploadPixels() {
    // The access origin is added because dirty is relative to it, while the lock wants texture
    // coordinates.
    std::uint32_t left = access.x + dirty.x;
    std::uint32_t top = access.y + dirty.y;
    std::uint32_t right = left + dirty.w;
    std::uint32_t bottom = top + dirty.h;
    // A region covering the whole texture is passed to the lock as an all-zero rectangle in place
    // of its real bounds.
    if (left == 0 && top == 0 && right == width && bottom == height) {
        left = top = right = bottom = 0;
    }
    std::uint32_t pitch = 0;
    std::uint8_t* dst = static_cast<std::uint8_t*>(Hrdw::LockTexture(texture, 0, pitch, left, top, right, bottom));
    const std::uint32_t srcPitch = access.w * BytesPerPixel();
    // The source has to be moved to the corner of the dirty region by hand, whereas dst needs no
    // offset because the lock was made on that region.
    const std::uint8_t* src = AccessPixels() + std::size_t(dirty.y) * srcPitch + std::size_t(dirty.x) * BytesPerPixel();
    TS_ASSERT(src && dst);
    if (dst == nullptr) {
        return;
    }
    // Copied row by row because the pitch returned by the lock can differ from that of the buffer.
    for (std::uint32_t row = 0; row < dirty.h; ++row) {
        std::memcpy(dst, src, std::size_t(dirty.w) * BytesPerPixel());
        src += srcPitch;
        dst += pitch;
    }
    Hrdw::UnlockTexture(texture, false);
    Hrdw::TexSetValidData(texture);
}

void TsImageBase::UploadPalette() {
    const std::uint8_t* const clut = accessPixel;
    TS_ASSERT(clut);
    // The device takes R, G, B, flags bytes; the palette is kept as ARGB words.
    PALETTEENTRY entries[kPaletteEntries];
    for (std::uint32_t i = 0; i < kPaletteEntries; ++i) {
        std::uint32_t argb = 0;
        std::memcpy(&argb, clut + i * 4, sizeof(argb));
        // Each cast keeps the low byte of the shifted word: 0x80FF4020 becomes FF, 40, 20, with
        // the alpha 80 in the flags byte.
        entries[i] = {BYTE(argb >> 16), BYTE(argb >> 8), BYTE(argb), BYTE(argb >> 24)};
    }
    Hrdw::SetPaletteEntries(std::uint32_t(palette), entries);
}

// Sends the pending changes and leaves the access open, so the caller can go on writing and mark
// further parts.
void TsImageBase::DoUpdate() {
    if (accessPixel == nullptr) {
        return;
    }
    if (dirty.w != 0) {
        UploadPixels();
    }
    // The paletted test keeps UploadPalette away from images without a palette, whose palette
    // number is -1.
    if (paletted && paletteDirty) {
        UploadPalette();
    }
    dirty = {};
    paletteDirty = false;
}

// Does nothing without an open access, which lets Release call it unconditionally. Setting the
// pointer to null is what allows the next CreateAccess.
void TsImageBase::ReleaseAccess() {
    if (accessPixel == nullptr) {
        return;
    }
    DoUpdate();
    ts::mem::Free(accessPixel);
    accessPixel = nullptr;
}

// Returns the first rule broken. Sizes of zero are sorted out first, and the square and
// power-of-two rules apply just when the device reports those limits.
int CheckCreation(const std::uint32_t inWidth, const std::uint32_t inHeight, const bool inPaletted) {
    if (inWidth == 0 || inHeight == 0) {
        return TsImage::ERR_EMPTY;
    }
    if (inWidth > Hrdw::GetMaxTextureWidth() || inHeight > Hrdw::GetMaxTextureHeight()) {
        return TsImage::ERR_TOO_BIG;
    }
    if (Hrdw::GetTextureCaps(Hrdw::TEXCAPS_SQUAREONLY) && inWidth != inHeight) {
        return TsImage::ERR_NOT_SQUARE;
    }
    if (Hrdw::GetTextureCaps(Hrdw::TEXCAPS_POW2) && (!IsPowerOfTwo(inWidth) || !IsPowerOfTwo(inHeight))) {
        return TsImage::ERR_NOT_POW2;
    }
    if (inPaletted && !Hrdw::CheckDynamicTextureFormat(Hrdw::TF_P8)) {
        return TsImage::ERR_NO_PALETTE;
    }
    return TsImage::ERR_NONE;
}

} // namespace

TsImage* TsImage::Create(const std::uint32_t inWidth, const std::uint32_t inHeight, const bool inPaletted,
                         int* const outError) {
    int error = CheckCreation(inWidth, inHeight, inPaletted);
    TsImage* image = nullptr;
    if (error == ERR_NONE) {
        const Hrdw::TextureId texture =
            Hrdw::CreateTexture(inWidth, inHeight, 1, inPaletted ? Hrdw::TF_P8 : Hrdw::TF_A8R8G8B8, 1);
        // Memory is asked for only once there is a texture, so the failure branch below has at
        // most the texture to release.
        void* const block = texture != 0 ? ts::mem::Alloc(sizeof(TsImageBase), ts::mem::ALLOC_FLAGS_10) : nullptr;
        if (block != nullptr) {
            // Taken last, after both steps tested for failure, so that branch has no palette
            // number to give back.
            const std::int32_t palette = inPaletted ? std::int32_t(DpyManager::AllocPaletteNumber()) : -1;
            image = ts::ConstructInPlace<TsImageBase>(block, texture, palette, inWidth, inHeight, inPaletted);
        } else {
            if (texture != 0) {
                Hrdw::ReleaseTexture(texture);
            }
            // Also reported when the texture was made but the memory for the object was not
            // available.
            error = ERR_NO_TEXTURE;
        }
    }
    // Written on success as well, with ERR_NONE.
    if (outError != nullptr) {
        *outError = error;
    }
    return image;
}

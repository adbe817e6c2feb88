/*
 * Makes bitmap instances from images and loads their pixels into hardware textures. The factory's
 * format check proves that the pixels or mask bits fit behind the header. Creating an instance
 * then either uploads the pixels or, for a mask-only bitmap, leaves the bits in the image for
 * DoTestMask to read. The texture id is set at creation, stays 0 if the upload fails, and is
 * released with the instance.
 */
#include "core/TsLibC_Memory.h"
#include "core/TsLibC_Printf.h"
#include "kernel/TsHrdw.h"
#include "kernel/TsHrdwTexture.h"
#include "resources/TsBitmap.h"
#include "resources/TsBitmapImage.h"
#include "resources/TsRscFactory_SHR.h"

namespace {

using ts::rsc::BitmapHeader;

// Bitmap images store the hardware layer's texture format codes.
static_assert(int(ts::rsc::BITMAP_A8R8G8B8) == Hrdw::TF_A8R8G8B8);
static_assert(int(ts::rsc::BITMAP_P8) == Hrdw::TF_P8);
static_assert(int(ts::rsc::BITMAP_A16B16G16R16F) == Hrdw::TF_A16B16G16R16F);
static_assert(int(ts::rsc::BITMAP_A8) == Hrdw::TF_A8);
static_assert(int(ts::rsc::BITMAP_A8P8) == Hrdw::TF_A8P8);

class BitmapInstance final : public RscInstance<TsBitmapBase> {
public:
    const BitmapHeader& Header() const { return *static_cast<const BitmapHeader*>(data); }
    // The data starts right behind the header, with no offset field; CheckFormat measures the
    // image by the same layout.
    const std::uint8_t* Pixels() const { return static_cast<const std::uint8_t*>(data) + sizeof(BitmapHeader); }

    std::uint32_t DoGetWidth() const override { return Header().width; }
    std::uint32_t DoGetHeight() const override { return Header().height; }
    std::uint32_t DoGetAuxValue0() const override { return Header().aux0; }
    std::uint32_t DoGetAuxValue1() const override { return Header().aux1; }
    bool DoGetAuxFlag() const override { return false; }
    bool DoHasMask() const override { return (Header().flags & ts::rsc::BITMAP_MASK_ONLY) != 0; }
    bool DoTestMask(const std::uint32_t inX, const std::uint32_t inY) const override {
        // Points outside the bitmap count as unset. A bitmap that is not mask-only stops here too,
        // so its pixels are not read as bits.
        if (!DoHasMask() || inX >= DoGetWidth() || inY >= DoGetHeight()) {
            return false;
        }
        // Rows follow each other without padding to a byte. With width 10, the point (3, 2) is bit
        // 23: byte 2, shifted right by 7.
        const std::uint32_t bit = inX + inY * DoGetWidth();
        return ((Pixels()[bit / 8] >> (bit % 8)) & 1) != 0;
    }
    std::uint32_t DoGetFormat() const override {
        // The result comes from the class bits of the flags, not from header.format, which Upload
        // tests.
        return (Header().flags & ts::rsc::BITMAP_CLASS_MASK) >> ts::rsc::kBitmapClassShift;
    }
    Hrdw::TextureId DoGetHrdwTexture() const override { return texture; }
    std::int32_t DoGetPalette() const override { return palette; }

    // The pixels in a new texture, or a logged reason and none.
    void Upload();

    Hrdw::TextureId texture = 0;
    std::int32_t palette = -1;
};

void BitmapInstance::Upload() {
    const BitmapHeader& header = Header();
    // The row copy below counts kBitmapBytesPerPixel for every pixel and the texture is created as
    // A8R8G8B8, so any other format has to stop here.
    if (header.format != ts::rsc::BITMAP_A8R8G8B8) {
        ts::libc::Printf("<Tarsel> TsBitmap: bitmap 0x%08X has texture format %u; only A8R8G8B8 is loaded !\n", uid,
                         unsigned(header.format));
        return;
    }
    if (Hrdw::GetDeviceState() == Hrdw::DEVICE_NONE) {
        ts::libc::Printf("<Tarsel> TsBitmap: no device for the texture of bitmap 0x%08X !\n", uid);
        return;
    }
    if (header.width == 0 || header.height == 0) {
        ts::libc::Printf("<Tarsel> TsBitmap: bitmap 0x%08X has no pixels !\n", uid);
        return;
    }
    // Mipmaps need the image's flag and the device's support for both the feature and the format.
    // Otherwise one level is created, as only level 0 is filled here.
    const bool mipmaps = (header.flags & ts::rsc::BITMAP_MIPMAPS) != 0 && Hrdw::CanAutoGenMipmaps(0) &&
                         Hrdw::CheckAutoGenMipmapFormat(Hrdw::TF_A8R8G8B8);
    const Hrdw::TextureId created =
        Hrdw::CreateTexture(header.width, header.height, mipmaps ? 0 : 1, Hrdw::TF_A8R8G8B8, 0);
    if (created == 0) {
        ts::libc::Printf("<Tarsel> TsBitmap: no texture for bitmap 0x%08X !\n", uid);
        return;
    }
    std::uint32_t pitch = 0;
    auto* const target = static_cast<std::uint8_t*>(Hrdw::LockTexture(created, 0, pitch, 0, 0, 0, 0));
    if (target == nullptr) {
        ts::libc::Printf("<Tarsel> TsBitmap: cannot fill the texture of bitmap 0x%08X !\n", uid);
        // The id is not in the texture member yet, so DestroyInstanceObject would not find it; it
        // has to be released here.
        Hrdw::ReleaseTexture(created);
        return;
    }
    const std::uint32_t rowBSize = header.width * ts::rsc::kBitmapBytesPerPixel;
    for (std::uint32_t y = 0; y < header.height; ++y) {
        // The locked rows may be wider than the image's, so each is copied on its own. At width
        // 100 and 4 bytes a pixel, with a pitch of 512, row 2 goes from byte 800 of the pixels to
        // byte 1024 of the target.
        ts::libc::Memcpy(target + std::size_t(y) * pitch, Pixels() + std::size_t(y) * rowBSize, rowBSize);
    }
    Hrdw::UnlockTexture(created, false);
    // Stored only once filled, so a nonzero id stands for a texture with its pixels.
    texture = created;
}

class BitmapFactory final : public RscFactory_SHR {
public:
    RscClassUID GetClassUID() const override { return TsBitmap::kClassUID; }

    // The pixels or the mask must lie inside the image.
    bool CheckFormat(const void* const inImage, const std::uint32_t inBSize) const override {
        if (!ts::rsc::CheckImageHeader(inImage, inBSize, ts::rsc::kBitmapFormat)) {
            return false;
        }
        // The image must be at least as long as the header at this point, as the unsigned
        // subtraction would wrap otherwise.
        return ts::rsc::BitmapDataBSize(*static_cast<const BitmapHeader*>(inImage)) <= inBSize - sizeof(BitmapHeader);
    }

    std::uint32_t GetInstanceMode(const void* /*inImage*/, std::uint32_t /*inBSize*/) const override {
        return MODE_SHARED;
    }

    TsResource* GetInterface(RscInstHeader* const inInst) const override {
        // The step through BitmapInstance lets the compiler adjust the address from the instance
        // header to the TsBitmap part.
        return static_cast<TsBitmap*>(static_cast<BitmapInstance*>(inInst));
    }

    RscInstHeader* CreateInstanceObject(const Desc* const inDesc, void* const inImage,
                                        const std::uint32_t inBSize) override {
        RscInstHeader* const inst = NewInstanceObject<BitmapInstance>(inDesc, inImage, inBSize);
        BitmapInstance* const bitmap = static_cast<BitmapInstance*>(inst);
        // A failed upload does not fail the creation: the instance is returned with texture 0 and
        // still answers for its size and flags.
        if (bitmap != nullptr && !bitmap->DoHasMask()) {
            bitmap->Upload();
        }
        return inst;
    }

    void DestroyInstanceObject(const Desc* /*inDesc*/, RscInstHeader* const inInst) override {
        // The id has to be read before the instance is deleted; it is 0 for masks and failed
        // uploads.
        const Hrdw::TextureId texture = static_cast<BitmapInstance*>(inInst)->texture;
        if (texture != 0) {
            Hrdw::ReleaseTexture(texture);
        }
        DeleteInstanceObject<BitmapInstance>(inInst);
    }
};

} // namespace

RscFactory* TsBitmap::CreateFactory() {
    return ts::NewRscFactory<BitmapFactory>();
}

#pragma once
// Bitmaps: pictures from the resource archive, uploaded once into a managed texture of the
// hardware layer, or 1-bit masks for hit tests. Bitmaps and dynamic images share two interfaces:
// TsBitmap, the picture, and TsTextureSrc, what the display states bind. Both forward to the
// operations of TsBitmapBase, the object that carries them side by side.

#include "TsResource.h"
#include "TsRscImage.h"
#include "kernel/TsHrdwTexture.h"

#include <cstdint>

class RscFactory;
class TsImage;
class TsTextureSrc;

class TsBitmap : public TsResource {
public:
    static constexpr RscClassUID kClassUID = ts::rsc::kBitmapFormat.classUID;

    // An instance through the bitmap factory; null when there is none or the bitmap is not loaded.
    static TsBitmap* Create(RscUID inUID);
    // Creates the bitmap factory; the resource manager registers and owns it.
    static RscFactory* CreateFactory();

    std::uint32_t GetWidth() const;
    std::uint32_t GetHeight() const;
    // Values the image carries for its users; not interpreted.
    std::uint32_t GetAuxValue0() const;
    std::uint32_t GetAuxValue1() const;
    bool GetAuxFlag() const;
    bool HasMask() const;
    // The mask bit of (x, y); false without a mask and outside the bitmap.
    bool TestMask(std::uint32_t inX, std::uint32_t inY) const;

protected:
    ~TsBitmap() = default;
};

class TsTextureSrc : public TsResource {
public:
    // The texture source that goes with a bitmap; null for null.
    static TsTextureSrc* FromResource(TsBitmap* inBitmap);
    TsBitmap* GetBitmap();
    // The image whose texture view this is (TsImage::GetTextureView); null for a bitmap's.
    TsImage* GetImage();

    std::uint32_t GetWidth() const;
    std::uint32_t GetHeight() const;
    std::uint32_t GetAuxValue0() const;
    std::uint32_t GetAuxValue1() const;
    // The format class: kBitmapClassAlpha (resources/TsBitmapImage.h) for a texture with alpha.
    std::uint32_t GetFormat() const;
    // 0 for none.
    Hrdw::TextureId GetHrdwTexture() const;
    // The palette number; -1 for none.
    std::int32_t GetPalette() const;
    // Brings pending pixel changes into the texture; display states call it before binding.
    void Update();

protected:
    ~TsTextureSrc() = default;
};

// The object behind both interfaces; bitmaps and images implement its operations.
class TsBitmapBase : public TsBitmap, public TsTextureSrc {
public:
    virtual std::uint32_t DoGetWidth() const = 0;
    virtual std::uint32_t DoGetHeight() const = 0;
    virtual std::uint32_t DoGetAuxValue0() const = 0;
    virtual std::uint32_t DoGetAuxValue1() const = 0;
    virtual bool DoGetAuxFlag() const = 0;
    virtual bool DoHasMask() const = 0;
    virtual bool DoTestMask(std::uint32_t inX, std::uint32_t inY) const = 0;
    virtual std::uint32_t DoGetFormat() const = 0;
    virtual Hrdw::TextureId DoGetHrdwTexture() const = 0;
    virtual std::int32_t DoGetPalette() const = 0;
    virtual void DoUpdate() {}
    virtual TsImage* DoGetImage() { return nullptr; }

protected:
    ~TsBitmapBase() = default;
};

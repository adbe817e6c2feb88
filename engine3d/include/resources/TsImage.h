#pragma once
// Images: textures the program creates and fills at run time. A pixel access opens a rectangle of
// the image as a system-memory buffer (not read back from the texture); the changed parts are
// declared and uploaded, as one sub-rectangle, at the next bind, when the access closes, or at
// the last release. An image is a bitmap to the display states.

#include "TsResource.h"

#include <cstdint>

class TsBitmap;
class TsTextureSrc;

struct TsImageRect {
    std::uint32_t x;
    std::uint32_t y;
    std::uint32_t w;
    std::uint32_t h;
};

class TsImage : public TsResource {
public:
    static constexpr RscClassUID kClassUID = 0xA7C40B42;

    enum Error : int {
        ERR_NONE = 0,
        ERR_NO_TEXTURE = -1, // the device could not create the texture, or no memory
        ERR_NOT_POW2 = -2,   // the device needs power-of-two sizes
        ERR_NOT_SQUARE = -3, // the device needs square textures
        ERR_NO_PALETTE = -5, // paletted, and the device has no dynamic P8 textures
        ERR_TOO_BIG = -8,
        ERR_EMPTY = -9,
    };

    // Null with the error (outError may be null); the checks run in the order of the codes above,
    // from the last up.
    static TsImage* Create(std::uint32_t inWidth, std::uint32_t inHeight, bool inPaletted, int* outError);

    virtual TsBitmap* GetResource() = 0;
    // What the display states bind; its GetImage leads back to this interface.
    virtual TsTextureSrc* GetTextureView() = 0;
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
    virtual std::uint32_t GetFormat() const = 0;

    // False when an access is open, the rectangle is empty or leaves the image.
    virtual bool CreateAccess(std::uint32_t inX, std::uint32_t inY, std::uint32_t inW, std::uint32_t inH) = 0;
    // The access's pixels: 32-bit (pitch w x 4, code 2) or palette indices (pitch w, code 4); null
    // when no access is open.
    virtual void* GetPixels(std::uint32_t* outPitch, int* outPixelCode) = 0;
    // Paletted and open: 256 ARGB entries (format 2); else null.
    virtual void* GetClut(int* outColorFormat) = 0;
    virtual void ValidateClut() = 0;
    // Declares a changed part of the access, clipped to it (the clipped size is written back);
    // nothing for a part that starts outside it.
    virtual void ValidatePixelAccess(TsImageRect& inSubRegion) = 0;
    // Uploads what is pending and closes the access.
    virtual void ReleaseAccess() = 0;

protected:
    ~TsImage() = default;
};

#pragma once
// Textures of the back-end over the 3D engine: a memory texture is a dynamic image of the engine,
// a file or resource texture an archive bitmap.

#include "ArchivePicture.h"
#include "Texture.h"

#include "resources/TsImage.h"

#include <vector>

class TsTextureSrc;

class TextureTarsel : public Texture {
public:
    using Texture::Texture;
    ~TextureTarsel() override;

    // Memory textures write into their image; bitmaps give a read-only A8 copy of their mask.
    int lock(LockedData& oLockedData, bool iWrite) override;
    int unlock(LockedData& ioLockedData) override;
    bool isLoaded() const override { return mTsBitmap != nullptr; }
    int createTexture(int iWidth, int iHeight, int iFormat, int iOption1, int iOption2, int iOption3) override;
    int load() override;
    int unload() override;
    // The device recreates a dynamic image empty: the pixels kept in its open access go up again.
    int postReload() override;

    // What the display states bind; null while not loaded.
    TsTextureSrc* getTsBitmap() const { return mTsBitmap; }

    // The kit's format of a pixel code of the engine's images; 0 for none.
    static int kitFormatOf(int iEngineFormat);
    // The engine's pixel code of a kit format; kNoEngineFormat for a format the engine lacks.
    static int engineFormatOf(int iKitFormat);
    static constexpr int kNoEngineFormat = -1;

private:
    TsTextureSrc* mTsBitmap = nullptr;
    TsImage* mTsImage = nullptr;
    // Width 0: no access open.
    TsImageRect mAccessRect{};
    ArchivePicture mPicture;
    std::vector<std::uint8_t> mMaskCopy;
};

#pragma once
// A memory texture of the recording 2D engine: its pixels live in memory, A8R8G8B8, over the
// power-of-two allocation.

#include "Texture.h"

#include <vector>

class TextureRecording : public Texture {
public:
    TextureRecording(int iWidth, int iHeight, std::uint16_t iFlags, TextureLoader* iLoader, int iLoaderValue);
    ~TextureRecording() override;

    int lock(LockedData& oLockedData, bool iWrite) override;
    bool isLoaded() const override { return !mPixels.empty(); }
    int createTexture(int iWidth, int iHeight, int iFormat, int iOption1, int iOption2, int iOption3) override;
    int load() override;
    int unload() override;

    // Allocated width times height pixels, 0xAARRGGBB, rows top to bottom; empty while not loaded.
    const std::vector<std::uint32_t>& getPixels() const { return mPixels; }

private:
    std::vector<std::uint32_t> mPixels;
};

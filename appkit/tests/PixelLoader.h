#pragma once

#include "engine2d/Texture.h"
#include "utils/ErrorCode.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

// A memory texture's loader writing each pixel of the used area (A8R8G8B8) from its position; counts its loads.
class PixelLoader : public TextureLoader {
public:
    explicit PixelLoader(std::function<std::uint32_t(int, int)> iPixel) : mPixel(std::move(iPixel)) {}

    int loadDataOf(Texture* const iTexture, int) override {
        ++mCalls;
        LockedData locked;
        const int err = locked.lock(iTexture, true);
        if (err != ERROR_OK) {
            return err;
        }
        for (int y = 0; y < iTexture->getHeight(); ++y) {
            for (int x = 0; x < iTexture->getWidth(); ++x) {
                const std::uint32_t value = mPixel(x, y);
                std::memcpy(locked.mData + y * locked.mPitch + x * 4, &value, 4);
            }
        }
        return locked.unlock();
    }

    int mCalls = 0;

private:
    std::function<std::uint32_t(int, int)> mPixel;
};

#pragma once
// Fills a memory texture white: every channel of every pixel, alpha included, at its maximum.

#include "engine2d/Texture.h"

class WhiteLoader : public TextureLoader {
public:
    // ERROR_FAILED for an unknown format or one whose pixels are not whole bytes.
    int loadDataOf(Texture* iTexture, int iValue) override;
};

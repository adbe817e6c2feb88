#pragma once
// An image of the back-end over the 3D engine: its quad is a 4-vertex strip of an engine surface,
// drawn through the surface's geometry shader in the open display frame.

#include "Image2D.h"
#include "Image2DStreched.h"

class Engine2DTarsel;
class TsShader;
class TsSurface;

class Image2DTarsel : public Image2D {
public:
    Image2DTarsel(const Engine2DTarsel& iEngine, float iX, float iY, Texture* iTexture, int iSizeMode, float iWidth,
                  float iHeight, Color iColor, ClipGroup2D* iClipGroup);
    ~Image2DTarsel() override;

    // Queues the quad when a texture is set and the image is not clipped out.
    int render() override;
    // Sets the shader's display state from the dirty bits and rewrites the strip.
    int refreshCoordinates(std::uint8_t iDirty) override;

    TsSurface* getSurface() const { return mSurf; }
    TsShader* getShader() const { return mShaderSurf; }

private:
    const Engine2DTarsel& mEngine;
    TsSurface* mSurf = nullptr;
    TsShader* mShaderSurf = nullptr;
};

// Draws nothing.
class Image2DStrechedTarsel : public Image2DStreched {
public:
    using Image2DStreched::Image2DStreched;
    int render() override { return 0; }
    int refresh() override { return 0; }
};

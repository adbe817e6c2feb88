#pragma once
// An image of the recording 2D engine: its render records the quad it would draw.

#include "Image2D.h"
#include "Image2DTarsel.h"

class Engine2DRecording;

class Image2DRecording : public Image2D {
public:
    Image2DRecording(Engine2DRecording& iEngine, float iX, float iY, Texture* iTexture, int iSizeMode, float iWidth,
                     float iHeight, Color iColor, ClipGroup2D* iClipGroup);

    // Records the quad when a texture is set and the image is not clipped out.
    int render() override;
    int refreshCoordinates(std::uint8_t iDirty) override;

private:
    Engine2DRecording& mEngine;
    Vertex2D mVertices[4];
};

// Draws nothing, as the back-end over the 3D engine.
using Image2DStrechedRecording = Image2DStrechedTarsel;

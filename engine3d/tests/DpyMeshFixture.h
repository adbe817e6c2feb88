#pragma once
// Meshes from the packer's writer, loaded over the display manager on SDL's offscreen driver in
// running mode 3; frames read back as B, G, R, A pixels.

#include "MeshFixture.h"

#include "core/TsCore_MathTypes.h"
#include "objects/TsDpyObject.h"

#include <cstdint>
#include <vector>

// A flat quad y = 0 over x and z in -inHalf..inHalf, in one colour, written to colour and depth.
class FloorObject final : public TsDpyObjectOf<TsDpyObject> {
public:
    FloorObject(float inHalf, std::uint32_t inColor);
    ~FloorObject() override;
    bool Draw() override;

private:
    std::uint16_t vb;
    std::uint16_t vs;
    std::uint16_t ps;
    float color[4];
};

class DpyMeshFixture : public MeshFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a frame drawing into the in-frame raster with the camera above the origin looking down
    // (+z up on screen), orthographic over inWidth world units.
    void BeginTopView(float inWidth);
    // Closes, flushes and reads the frame.
    std::vector<std::uint32_t> EndAndRead();
    std::uint32_t Pixel(const std::vector<std::uint32_t>& inFrame, unsigned inX, unsigned inY) const;

    unsigned mWidth = 64;
    unsigned mHeight = 48;
};

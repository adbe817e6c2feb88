#pragma once
// What the last frame of the match showed, as plain data for the raw OpenGL floor: the arena, the
// camera, each mage's body where it stands, and every 2D image the kit queued.

#include "glfloor/MatchFloor.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class Engine2DTarsel;
class Image2D;
class RhCamera;
class Texture;

class MatchCapture {
public:
    // Watches the 2D engine's images until destroyed.
    explicit MatchCapture(Engine2DTarsel& ioEngine);
    ~MatchCapture();
    MatchCapture(const MatchCapture&) = delete;
    MatchCapture& operator=(const MatchCapture&) = delete;

    // Between two frames: the images of the frame just drawn become the last frame's.
    void endFrame();
    // The last frame's images, the match's arena and its mages' bodies, seen through the camera.
    MatchFloorContent getContent(const RhCamera& iCamera) const;

private:
    static void onImageDrawn(void* iContext, const Image2D& iImage);

    Engine2DTarsel& mEngine;
    std::vector<MatchFloorImage> mDrawing;
    std::vector<MatchFloorImage> mLastFrame;
    // One key per texture, in the order first seen.
    std::unordered_map<const Texture*, std::uint32_t> mTextureKeys;
};

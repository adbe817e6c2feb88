#pragma once
// The floor of the match benchmark: a four-mage match's picture drawn straight through OpenGL 3.3
// core, with no engine code: the arena's meshes and the mages' bodies read from their sources and
// placed where the engine placed them, and one textured quad per 2D image the engine drew, in a
// window and context of its own, through the device's counted function table.

#include <array>
#include <cstdint>
#include <vector>

// Matrices as the engine keeps them: row-major, a row vector times the matrix, right-handed, clip
// depth from 0 to 1.
using FloorMatrix = std::array<float, 16>;

struct MatchFloorImage {
    // The quad on the screen, in pixels from the top left corner.
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Images with one key share one texture of this allocation.
    std::uint32_t textureKey = 0;
    int textureWidth = 0;
    int textureHeight = 0;
};

struct MatchFloorContent {
    FloorMatrix view{};
    FloorMatrix projection{};
    // Each mage's world transform.
    std::vector<FloorMatrix> bodies;
    // In drawing order, over the 3D picture.
    std::vector<MatchFloorImage> images;
};

class MatchFloor {
public:
    MatchFloor() = default;
    MatchFloor(const MatchFloor&) = delete;
    MatchFloor& operator=(const MatchFloor&) = delete;
    ~MatchFloor();

    // The window, its context, the programs, the arena ("arena/arena.scn.txt" and what it names)
    // and the mage's body ("figure/...") of the source folder; false, with the reason on stderr,
    // when something cannot be made.
    bool Create(int width, int height, const char* sourceFolder);

    // What the next frames draw; textures are made for new keys.
    void SetContent(const MatchFloorContent& content);

    // Frames at 1/60 s steps from the first, in the floor's context; the context current before
    // stays current after.
    void Frames(int count);

private:
    struct Impl;
    Impl* mImpl = nullptr;
};

#pragma once
// The floor of the match benchmark: a four-mage match's picture drawn straight through OpenGL 3.3
// core, with no engine code: the arena's meshes and the mages' bodies read from their sources and
// placed where the engine placed them, and one textured quad per 2D image the engine drew, in a
// window and context of its own, through the device's counted function table.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Matrices as the engine keeps them: row-major, a row vector times the matrix, right-handed; the
// projection as the camera keeps it, with clip depth from -1 to 1 (the display remaps it to 0..1).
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

struct MatchFloorBody {
    // The body model's name in the archive ("Personnages\\BardeF\\BardeF.RhBodyMdl").
    std::string model;
    FloorMatrix world{};
};

struct MatchFloorContent {
    // The arena's scene model's name in the archive ("Arenes\\barde\\root.RhSceneMdl").
    std::string arena;
    FloorMatrix view{};
    FloorMatrix projection{};
    std::vector<MatchFloorBody> bodies;
    // In drawing order, over the 3D picture.
    std::vector<MatchFloorImage> images;
};

class MatchFloor {
public:
    MatchFloor() = default;
    MatchFloor(const MatchFloor&) = delete;
    MatchFloor& operator=(const MatchFloor&) = delete;
    ~MatchFloor();

    // The window, its context and the programs; the archive's manifests, whose lines name each
    // model's source file relative to the manifest's folder. False, with the reason on stderr,
    // when something cannot be made.
    bool Create(int width, int height, const std::vector<std::string>& manifests);

    // What the next frames draw: the arena's and the bodies' meshes are read from their sources
    // on first use, textures are made for new keys. False, with the reason on stderr, when a
    // model or its sources cannot be read.
    bool SetContent(const MatchFloorContent& content);

    // Frames at 1/60 s steps from the first, in the floor's context; the context current before
    // stays current after.
    void Frames(int count);

private:
    friend std::vector<std::uint32_t> ReadMatchFloorFrame(const MatchFloor& floor);
    struct Impl;
    Impl* mImpl = nullptr;
};

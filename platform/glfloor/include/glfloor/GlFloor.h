#pragma once
// The floor of the display benchmark: the display demo's scene drawn straight through OpenGL 3.3
// core, with no engine code: the same meshes, read from their sources, the same draws and states,
// in a window and context of its own, through the device's counted function table.

#include <memory>

class FloorTarget;

class GlFloor {
public:
    GlFloor();
    GlFloor(const GlFloor&) = delete;
    GlFloor& operator=(const GlFloor&) = delete;
    ~GlFloor();

    // The window, its context, the programs and the meshes of the source folder ("meshes/...");
    // false, with the reason on stderr, when something cannot be made.
    bool Create(int width, int height, const char* sourceFolder);

    // Frames at 1/60 s steps from the first, in the floor's context; the context current before
    // stays current after.
    void Frames(int count, int meshCount);

private:
    struct Mesh {
        unsigned vertexArray = 0;
        unsigned buffers[2] = {};
        int indexCount = 0;
    };

    void Frame(float seconds, int meshCount);
    void Draw(unsigned program, const float* world, const Mesh& mesh, unsigned primitive);
    void DrawShadowVolume(const float* boxWorld);

    std::unique_ptr<FloorTarget> mTarget;
    unsigned mTexture = 0;
    unsigned mConstants = 0; // one uniform block: frame values, then the draw's world
    unsigned mSkinned = 0;   // lit, textured, over two bones
    unsigned mLit = 0;       // lit by normals and vertex colour
    unsigned mColoured = 0;  // vertex colour only (also in pixels)
    unsigned mPixels = 0;    // vertex colour, positions in pixels
    unsigned mVolume = 0;    // the box stretched away from the sun
    unsigned mProgram = 0;   // in use
    float mPixelsToClip[16] = {};
    Mesh mFlag;
    Mesh mBox;
    Mesh mPanel;
    Mesh mFloor;
    Mesh mQuad;
    Mesh mScreen; // the whole target, for the darkening
};

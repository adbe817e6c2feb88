#pragma once
// The display demo's scene: a lit, textured flag skinned over two bones and swinging with its
// skeletal animation, drawn a number of times in a grid through mesh geometry shaders, and a
// coloured 2D quad drawn over it in pixels; beside the flag, a box casts its stencil shadow onto a
// floor; on its other side, a panel lit by the colours baked into it. Every frame goes through the
// display manager.

#include "core/TsCore_MathTypes.h"
#include "core/TsCore_STL_I.h"
#include "resources/TsSkeleton.h"

#include <cstdint>

class TsBitmap;
class TsDpyObject;
class TsMesh;
class TsShader;
class TsShadowingShader;
class TsSkelAnim;
class TsSkeleton;
class TsSurface;

class DpyDemoScene {
public:
    // The quad's pixels and colour (0xAARRGGBB).
    static constexpr int kQuadLeft = 20;
    static constexpr int kQuadTop = 20;
    static constexpr int kQuadRight = 140;
    static constexpr int kQuadBottom = 80;
    static constexpr std::uint32_t kQuadColour = 0xFF30C060;
    static constexpr std::uint32_t kClearColour = 0xFF202838;
    static constexpr std::uint32_t kFloorColour = 0xFF8890A0;
    static constexpr float kFloorHeight = -2.0f;

    // Loads the scene's resources from the archive "BIGFILE_DX" of the working folder; the
    // display manager must be running. False, reported, when something is missing.
    bool Create();
    void Release();

    // One frame at that time in seconds, cleared and presented; with that many meshes in a grid
    // and the quad over them, or nothing else for 0.
    bool Frame(float inSeconds, int inMeshCount);

private:
    void Pose(float inSeconds);
    void DrawShadowScene();
    void DrawBakedPanel();

    TsMesh* mesh = nullptr;
    TsSkeleton* skeleton = nullptr;
    TsSkelAnim* anim = nullptr;
    TsShader* meshShader = nullptr;
    TsMesh* box = nullptr;
    TsShader* boxShader = nullptr;
    TsShadowingShader* boxShadow = nullptr;
    TsMesh* panel = nullptr;
    TsShader* panelShader = nullptr;
    TsSurface* floor = nullptr;
    TsShader* floorShader = nullptr;
    TsSurface* quad = nullptr;
    TsShader* quadShader = nullptr;
    TsDpyObject* clear = nullptr;
    ts::sysvector<ts::math::TRS> states{ts::mem::ALLOC_FLAGS_STL};
    TsSkeletonBase::Target target;
    ts::math::Matrix projection;
};

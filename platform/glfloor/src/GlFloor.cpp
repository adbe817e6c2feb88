/*
 * Draws a small scene with plain GL: a floor, a lit box with a stencil shadow, a panel, a grid of
 * swinging flags and a quad placed in pixels. Create builds the target, texture, uniform buffer,
 * programs and meshes once; Frames makes the context current and calls Frame, which sends its
 * meshes through Draw. One uniform buffer serves the whole scene: the frame's values at its start,
 * written once a frame, and behind them a world matrix that Draw overwrites for each mesh. That
 * buffer stays bound from Create on, and the updates rely on it.
 */
#include "glfloor/GlFloor.h"

#include "FloorMath.h"
#include "FloorMesh.h"
#include "FloorProgram.h"
#include "FloorTarget.h"

#include "rscpack/SourceText.h"
#include "src/GlFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

using d3d9::gl;

namespace {

// Left-handed, looking along +z, into GL's clip space.
Mat4 Perspective(const float fovY, const float aspect, const float zNear, const float zFar) {
    // The depth entries and w = z map zNear to -1 and zFar to 1: at z = zNear the depth comes to
    // -zNear, and the division by w = zNear gives -1.
    const float ys = 1.0f / std::tan(0.5f * fovY);
    Mat4 r;
    r.m[0] = ys / aspect;
    r.m[5] = ys;
    r.m[10] = (zFar + zNear) / (zFar - zNear);
    r.m[11] = 1.0f;
    r.m[14] = -2.0f * zFar * zNear / (zFar - zNear);
    r.m[15] = 0.0f;
    return r;
}

// The display demo's grid: the i-th of n places before the camera, two units apart.
Mat4 GridPlace(const int index, const int count) {
    // The smallest square that holds count: 5 places need side 3, and index 4 then sits in column
    // 1 of row 1, at (0, -1, 4). Larger grids also move farther away.
    const int side = int(std::ceil(std::sqrt(float(count))));
    const float x = float(index % side) - 0.5f * float(side - 1);
    const float y = float(index / side) - 0.5f * float(side - 1);
    return Translation(2.0f * x, 2.0f * y - 1.0f, 2.0f * float(side - 1));
}

constexpr std::uint32_t kClearColour = 0xFF202838;
constexpr std::uint32_t kFloorColour = 0xFF8890A0;
constexpr std::uint32_t kQuadColour = 0xFF30C060;
constexpr std::uint32_t kShadowColour = 0xFF404040;
constexpr float kFloorHeight = -2.0f;
constexpr float kSun[3] = {0.21f, -0.31f, 0.93f};

// kAttributes describes these offsets and kHeader's locations read them, so the three change
// together.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint32_t colour; // 0xAARRGGBB
    float weights[2];     // of the root bone and of the tip
};

// std140: the frame's values, then the draw's world.
struct FrameConstants {
    // The struct holds only matrices and four-float vectors, so std140 adds no padding and the C++
    // layout equals the shader block's.
    Mat4 viewProjection;
    Mat4 bones[2];
    float ambient[4];
    float sunColour[4];
    float sunVector[4];
    float spare[4];
};
// The world follows at byte 256: 64 for the view and projection, 128 for two bones, 4 x 16 for the
// vectors.
constexpr GLintptr kWorldOffset = sizeof(FrameConstants);

const char* const kHeader = R"(#version 330 core
layout(std140) uniform Constants {
    mat4 viewProjection;
    mat4 bones[2];
    vec4 ambient;
    vec4 sunColour;
    vec4 sunVector;
    vec4 spare;
    mat4 world;
};
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 colour;
layout(location = 4) in vec2 weights;
out vec4 vColour;
out vec2 vUv;
vec4 Light(vec3 n) { return ambient + sunColour * max(dot(normalize(n), -sunVector.xyz), 0.0); }
)";

const char* const kSkinnedVertex = R"(
void main() {
    mat4 skin = world * (bones[0] * weights.x + bones[1] * weights.y);
    gl_Position = viewProjection * skin * vec4(position, 1.0);
    vColour = Light(mat3(skin) * normal);
    vUv = uv;
})";
// Colours are stored as 0xAARRGGBB, whose bytes lie in memory as blue, green, red, alpha on a
// little-endian machine; zyxw puts red first again.
const char* const kLitVertex = R"(
void main() {
    gl_Position = viewProjection * world * vec4(position, 1.0);
    vColour = colour.zyxw * Light(mat3(world) * normal);
})";
const char* const kColouredVertex = R"(
void main() {
    gl_Position = viewProjection * world * vec4(position, 1.0);
    vColour = colour.zyxw;
})";
// The world matrix takes pixels to clip space.
const char* const kPixelVertex = R"(
void main() {
    gl_Position = world * vec4(position, 1.0);
    vColour = colour.zyxw;
})";
// Faces turned from the sun go far along it.
const char* const kVolumeVertex = R"(
void main() {
    vec3 p = (world * vec4(position, 1.0)).xyz;
    if (dot(mat3(world) * normal, sunVector.xyz) > 0.0) {
        p += 50.0 * sunVector.xyz;
    }
    gl_Position = viewProjection * vec4(p, 1.0);
    vColour = vec4(0.0);
})";

const char* const kTexturedFragment = R"(#version 330 core
uniform sampler2D image;
in vec4 vColour;
in vec2 vUv;
out vec4 outColour;
void main() { outColour = texture(image, vUv) * vColour; })";

GLuint MakeFloorProgram(const char* const vertexBody, const char* const fragment) {
    return MakeProgram(kHeader, vertexBody, fragment, {"Constants"});
}

const std::vector<FloorAttribute> kAttributes = {
    {0, 3, GL_FLOAT, false, offsetof(Vertex, position)}, {1, 3, GL_FLOAT, false, offsetof(Vertex, normal)},
    {2, 2, GL_FLOAT, false, offsetof(Vertex, uv)},       {3, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, colour)},
    {4, 2, GL_FLOAT, false, offsetof(Vertex, weights)},
};

template <typename Mesh> bool LoadMesh(const std::string& path, Mesh* const mesh) {
    rscpack::MeshSource source;
    if (!ReadMeshSource(path, &source)) {
        return false;
    }
    std::vector<Vertex> vertices;
    for (const rscpack::MeshVertex& v : source.vertices) {
        // A vertex without bones hangs wholly on the root; otherwise both weights start at 0 and
        // the loop below fills them.
        Vertex out = {{v.position.x, v.position.y, v.position.z},
                      {v.normal.x, v.normal.y, v.normal.z},
                      {v.uv.x, v.uv.y},
                      v.color,
                      {v.bones.empty() ? 1.0f : 0.0f, 0.0f}};
        for (const rscpack::MeshBoneWeight& bone : v.bones) {
            // A bone not named flag_tip counts as the root; a later entry for the same slot
            // replaces the earlier one.
            out.weights[bone.bone == "flag_tip" ? 1 : 0] = bone.weight;
        }
        vertices.push_back(out);
    }
    UploadMesh(mesh, vertices, kAttributes, TriangleIndices(source));
    return true;
}

// The corners are in strip order: 0, 1, 2 and then 1, 2, 3 make the two triangles, so these meshes
// are drawn as GL_TRIANGLE_STRIP.
template <typename Mesh> void MakeQuad(Mesh* const mesh, const float (&corners)[4][3], const std::uint32_t colour) {
    std::vector<Vertex> vertices;
    for (const auto& corner : corners) {
        vertices.push_back({{corner[0], corner[1], corner[2]}, {0, 1, 0}, {0, 0}, colour, {1, 0}});
    }
    UploadMesh(mesh, vertices, kAttributes, {0, 1, 2, 3});
}

// The flag's swing: key rotations about the tip bone, a rate a second.
struct Swing {
    std::vector<std::array<float, 4>> keys;
    float rate = 1.0f;
};

// Lines of other kinds are skipped. A swing needs two keys to blend between and a rate above 0 to
// divide by.
bool LoadSwing(const std::string& path, Swing* const swing) {
    std::vector<rscpack::SourceLine> lines;
    if (!rscpack::ReadSourceFile(path, &lines)) {
        return false;
    }
    for (const rscpack::SourceLine& line : lines) {
        std::string error;
        if (line.fields[0] == "rate" && line.fields.size() == 2) {
            rscpack::ParseFloat(line.fields[1], &swing->rate);
        } else if (line.fields[0] == "key") {
            std::array<float, 4> key{};
            if (!rscpack::ParseFloats(line, 1, 4, key.data(), &error)) {
                return false;
            }
            swing->keys.push_back(key);
        }
    }
    return swing->keys.size() >= 2 && swing->rate > 0.0f;
}

// One for the process: Create fills it and TipSkin reads it.
Swing gSwing;

// Normalised blend of the two keys about the time.
Mat4 TipSkin(const float seconds) {
    // Five keys at rate 2 span 2 seconds; at 2.75 s the remainder is 0.75, at is 1.5, and the
    // blend is halfway from key 1 to key 2.
    const float length = float(gSwing.keys.size() - 1) / gSwing.rate;
    const float at = std::fmod(seconds, length) * gSwing.rate;
    // The cap keeps first + 1 a valid key if rounding brings at up to the last one.
    const std::size_t first = std::min(std::size_t(at), gSwing.keys.size() - 2);
    const float t = at - float(first);
    float q[4];
    float norm = 0.0f;
    for (int i = 0; i < 4; ++i) {
        q[i] = (1.0f - t) * gSwing.keys[first][i] + t * gSwing.keys[first + 1][i];
        norm += q[i] * q[i];
    }
    // A straight blend of two different unit quaternions is shorter than one, and Rotation needs
    // unit length.
    norm = 1.0f / std::sqrt(norm);
    // Read from the right: the bone's pivot at y = 1 moves to the origin, turns there and moves
    // back.
    return Translation(0, 1, 0) * Rotation(q[0] * norm, q[1] * norm, q[2] * norm, q[3] * norm) * Translation(0, -1, 0);
}

void SetColour(float (&out)[4], const float r, const float g, const float b) {
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = 1.0f;
}

float Channel(const std::uint32_t colour, const int shift) {
    return float((colour >> shift) & 0xFF) / 255.0f;
}

} // namespace

GlFloor::GlFloor() = default;

GlFloor::~GlFloor() = default;

bool GlFloor::Create(const int width, const int height, const char* const sourceFolder) {
    const FloorTarget::KeepCurrent previous;
    mTarget = std::make_unique<FloorTarget>();
    if (!mTarget->Create(width, height)) {
        return false;
    }

    // The flag's texture, as its source describes it: a mipmapped 64 x 64 checker of 8-pixel squares.
    std::vector<std::uint32_t> checker(64 * 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            checker[std::size_t(y * 64 + x)] = ((x / 8 + y / 8) % 2) == 0 ? 0xFF4080B0 : 0xFF204060; // ABGR bytes
        }
    }
    gl.GenTextures(1, &mTexture);
    gl.BindTexture(GL_TEXTURE_2D, mTexture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, checker.data());
    gl.GenerateMipmap(GL_TEXTURE_2D);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);

    gl.GenBuffers(1, &mConstants);
    gl.BindBuffer(GL_UNIFORM_BUFFER, mConstants);
    // Only the size is set: 256 bytes for the frame and 64 for the world, both written while
    // drawing.
    gl.BufferData(GL_UNIFORM_BUFFER, kWorldOffset + GLsizeiptr(sizeof(Mat4)), nullptr, GL_DYNAMIC_DRAW);
    gl.BindBufferBase(GL_UNIFORM_BUFFER, 0, mConstants);

    mSkinned = MakeFloorProgram(kSkinnedVertex, kTexturedFragment);
    mLit = MakeFloorProgram(kLitVertex, kFloorColourFragment);
    mColoured = MakeFloorProgram(kColouredVertex, kFloorColourFragment);
    mPixels = MakeFloorProgram(kPixelVertex, kFloorColourFragment);
    mVolume = MakeFloorProgram(kVolumeVertex, kFloorColourFragment);

    const std::string meshes = std::string(sourceFolder) + "/meshes/";
    bool loaded = LoadMesh(meshes + "flag.txt", &mFlag) && LoadMesh(meshes + "shadowbox.txt", &mBox) &&
                  LoadMesh(meshes + "bakedpanel.txt", &mPanel) && LoadSwing(meshes + "flag_wave.txt", &gSwing);
    const float y = kFloorHeight;
    MakeQuad(&mFloor, {{-1.0f, y, 8.0f}, {7.0f, y, 8.0f}, {-1.0f, y, 1.0f}, {7.0f, y, 1.0f}}, kFloorColour);
    MakeQuad(&mQuad, {{20, 20, 0}, {140, 20, 0}, {20, 80, 0}, {140, 80, 0}}, kQuadColour);
    const float w = float(width);
    const float h = float(height);
    // Scale first, then shift: in a target 800 wide, x = 20 becomes 20 * 0.0025 - 1 = -0.95. The
    // negative y scale puts y = 0 at clip y = 1.
    const Mat4 pixelsToClip = Translation(-1.0f, 1.0f, 0.0f) * [&] {
        Mat4 scale;
        scale.m[0] = 2.0f / w;
        scale.m[5] = -2.0f / h;
        return scale;
    }();
    std::copy(pixelsToClip.m, pixelsToClip.m + 16, mPixelsToClip);
    MakeQuad(&mScreen, {{0, 0, 0}, {w, 0, 0}, {0, h, 0}, {w, h, 0}}, kShadowColour);
    const bool made = mSkinned != 0 && mLit != 0 && mColoured != 0 && mPixels != 0 && mVolume != 0;
    if (!made) {
        std::fprintf(stderr, "gl floor: a program cannot be made\n");
    }
    return made && loaded;
}

void GlFloor::Frames(const int count, const int meshCount) {
    const FloorTarget::KeepCurrent previous;
    mTarget->MakeCurrent();
    for (int i = 0; i < count; ++i) {
        // Time restarts at 0 with each call, so equal arguments repeat the same poses.
        Frame(float(i) / 60.0f, meshCount);
    }
}

void GlFloor::Draw(const unsigned program, const float* const world, const Mesh& mesh, const unsigned primitive) {
    // Skips the switch when the program is already in use; this holds while Draw alone calls
    // UseProgram in this context.
    if (program != mProgram) {
        gl.UseProgram(program);
        mProgram = program;
    }
    gl.BindVertexArray(mesh.vertexArray);
    // GL keeps commands in order, so a draw already issued still uses the matrix it was given.
    gl.BufferSubData(GL_UNIFORM_BUFFER, kWorldOffset, sizeof(Mat4), world);
    gl.DrawElementsBaseVertex(primitive, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, 0);
}

// The box's volume: the stencil cleared, back faces decrement where they fail the depth test and
// front faces increment; then the colour darkens by the shadow colour where the stencil is not 0.
void GlFloor::DrawShadowVolume(const float* const boxWorld) {
    // Needs the depth of the floor and the box already drawn, with the depth test on. It leaves
    // culling, blending and the stencil test off and depth writes on for the draws that follow.
    gl.ClearStencil(0);
    gl.Clear(GL_STENCIL_BUFFER_BIT);
    gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_STENCIL_TEST);
    gl.StencilFunc(GL_ALWAYS, 0, 0xFF);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_FRONT);
    // Wrapping matters: a decrement from 0 gives 255 and the later increment returns it to 0. With
    // clamping, the pair would leave 1 and a false shadow.
    gl.StencilOp(GL_KEEP, GL_DECR_WRAP, GL_KEEP);
    Draw(mVolume, boxWorld, mBox, GL_TRIANGLES);
    gl.CullFace(GL_BACK);
    gl.StencilOp(GL_KEEP, GL_INCR_WRAP, GL_KEEP);
    Draw(mVolume, boxWorld, mBox, GL_TRIANGLES);
    gl.Disable(GL_CULL_FACE);

    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.Disable(GL_DEPTH_TEST);
    gl.StencilFunc(GL_NOTEQUAL, 0, 0xFF);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    gl.Enable(GL_BLEND);
    gl.BlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
    // Destination minus source takes 64 from each 8-bit colour channel and stops at 0; the alpha
    // factors leave the target's alpha as it is.
    gl.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    Draw(mPixels, mPixelsToClip, mScreen, GL_TRIANGLE_STRIP);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_STENCIL_TEST);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_TRUE);
}

void GlFloor::Frame(const float seconds, const int meshCount) {
    const int width = mTarget->Width();
    const int height = mTarget->Height();
    mTarget->Bind();
    gl.Viewport(0, 0, width, height);
    gl.ClearColor(Channel(kClearColour, 16), Channel(kClearColour, 8), Channel(kClearColour, 0), 1.0f);
    gl.ClearDepth(1.0);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (meshCount > 0) {
        FrameConstants constants;
        // The translation moves the scene 3 units along +z, which puts the camera at z = -3; the
        // field of view is 90 degrees.
        constants.viewProjection =
            Perspective(1.5707964f, float(width) / float(height), 0.5f, 100.0f) * Translation(0.0f, 0.0f, 3.0f);
        // bones[0] keeps its identity default, so only the tip moves.
        constants.bones[1] = TipSkin(seconds);
        SetColour(constants.ambient, 0.35f, 0.35f, 0.35f);
        SetColour(constants.sunColour, 1.0f, 0.95f, 0.8f);
        SetColour(constants.sunVector, kSun[0], kSun[1], kSun[2]);
        gl.BufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(constants), &constants);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthMask(GL_TRUE);

        const Mat4 identity;
        const Mat4 boxWorld = Translation(4.0f, kFloorHeight + 0.5f, 2.5f);
        Draw(mColoured, identity.m, mFloor, GL_TRIANGLE_STRIP);
        Draw(mLit, boxWorld.m, mBox, GL_TRIANGLES);
        // Runs between the shadow's receivers and the rest: the panel and the flags come later and
        // are not darkened.
        DrawShadowVolume(boxWorld.m);
        Draw(mColoured, Translation(-1.9f, 0.0f, 0.0f).m, mPanel, GL_TRIANGLES);
        gl.BindTexture(GL_TEXTURE_2D, mTexture);
        for (int i = 0; i < meshCount; ++i) {
            Draw(mSkinned, GridPlace(i, meshCount).m, mFlag, GL_TRIANGLES);
        }
        gl.Disable(GL_DEPTH_TEST);
        Draw(mPixels, mPixelsToClip, mQuad, GL_TRIANGLE_STRIP);
    }
    mTarget->Present();
}

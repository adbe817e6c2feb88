#include "glfloor/GlFloor.h"

#include "rscpack/MeshSource.h"
#include "rscpack/SourceText.h"
#include "src/GlFunctions.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

using d3d9::gl;

namespace {

SDL_Window* Sdl(void* const window) {
    return static_cast<SDL_Window*>(window);
}

// Column-major, as GL reads it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[k * 4 + row] * b.m[c * 4 + k];
            }
            r.m[c * 4 + row] = sum;
        }
    }
    return r;
}

Mat4 Translation(const float x, const float y, const float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

// Left-handed, looking along +z, into GL's clip space.
Mat4 Perspective(const float fovY, const float aspect, const float zNear, const float zFar) {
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

Mat4 Rotation(const float x, const float y, const float z, const float w) {
    Mat4 r;
    r.m[0] = 1 - 2 * (y * y + z * z);
    r.m[1] = 2 * (x * y + z * w);
    r.m[2] = 2 * (x * z - y * w);
    r.m[4] = 2 * (x * y - z * w);
    r.m[5] = 1 - 2 * (x * x + z * z);
    r.m[6] = 2 * (y * z + x * w);
    r.m[8] = 2 * (x * z + y * w);
    r.m[9] = 2 * (y * z - x * w);
    r.m[10] = 1 - 2 * (x * x + y * y);
    return r;
}

// The display demo's grid: the i-th of n places before the camera, two units apart.
Mat4 GridPlace(const int index, const int count) {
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

struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint32_t colour; // 0xAARRGGBB
    float weights[2];     // of the root bone and of the tip
};

// std140: the frame's values, then the draw's world.
struct FrameConstants {
    Mat4 viewProjection;
    Mat4 bones[2];
    float ambient[4];
    float sunColour[4];
    float sunVector[4];
    float spare[4];
};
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

const char* const kColourFragment = R"(#version 330 core
in vec4 vColour;
out vec4 outColour;
void main() { outColour = vColour; })";
const char* const kTexturedFragment = R"(#version 330 core
uniform sampler2D image;
in vec4 vColour;
in vec2 vUv;
out vec4 outColour;
void main() { outColour = texture(image, vUv) * vColour; })";

GLuint CompileStage(const GLenum stage, const char* const header, const char* const body) {
    const GLuint shader = gl.CreateShader(stage);
    const char* const parts[2] = {header, body};
    gl.ShaderSource(shader, header != nullptr ? 2 : 1, header != nullptr ? parts : parts + 1, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {};
        gl.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
        std::fprintf(stderr, "gl floor: a shader does not compile: %s\n", log);
    }
    return shader;
}

GLuint MakeProgram(const char* const vertexBody, const char* const fragment) {
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, kHeader, vertexBody);
    const GLuint pixel = CompileStage(GL_FRAGMENT_SHADER, nullptr, fragment);
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, pixel);
    gl.LinkProgram(program);
    gl.DeleteShader(vertex);
    gl.DeleteShader(pixel);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        gl.DeleteProgram(program);
        return 0;
    }
    gl.UniformBlockBinding(program, gl.GetUniformBlockIndex(program, "Constants"), 0);
    return program;
}

template <typename Mesh>
void Upload(Mesh* const mesh, const std::vector<Vertex>& vertices, const std::vector<std::uint16_t>& indices) {
    gl.GenVertexArrays(1, &mesh->vertexArray);
    gl.BindVertexArray(mesh->vertexArray);
    gl.GenBuffers(2, mesh->buffers);
    gl.BindBuffer(GL_ARRAY_BUFFER, mesh->buffers[0]);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->buffers[1]);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint16_t)), indices.data(),
                  GL_STATIC_DRAW);
    const auto at = [](const std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, position)));
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, normal)));
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, uv)));
    gl.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, colour)));
    gl.VertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, weights)));
    for (GLuint i = 0; i < 5; ++i) {
        gl.EnableVertexAttribArray(i);
    }
    gl.BindVertexArray(0);
    mesh->indexCount = int(indices.size());
}

template <typename Mesh> bool LoadMesh(const std::string& path, Mesh* const mesh) {
    std::vector<rscpack::SourceLine> lines;
    rscpack::MeshSource source;
    std::string error;
    if (!rscpack::ReadSourceFile(path, &lines) || !rscpack::ParseMeshSource(lines, &source, &error)) {
        std::fprintf(stderr, "gl floor: %s cannot be read %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::vector<Vertex> vertices;
    for (const rscpack::MeshVertex& v : source.vertices) {
        Vertex out = {{v.position.x, v.position.y, v.position.z},
                      {v.normal.x, v.normal.y, v.normal.z},
                      {v.uv.x, v.uv.y},
                      v.color,
                      {v.bones.empty() ? 1.0f : 0.0f, 0.0f}};
        for (const rscpack::MeshBoneWeight& bone : v.bones) {
            out.weights[bone.bone == "flag_tip" ? 1 : 0] = bone.weight;
        }
        vertices.push_back(out);
    }
    std::vector<std::uint16_t> indices;
    for (const rscpack::MeshSubMeshSource& subMesh : source.subMeshes) {
        for (const std::vector<std::uint32_t>& strip : subMesh.strips) {
            indices.insert(indices.end(), strip.begin(), strip.end());
        }
    }
    Upload(mesh, vertices, indices);
    return true;
}

template <typename Mesh> void MakeQuad(Mesh* const mesh, const float (&corners)[4][3], const std::uint32_t colour) {
    std::vector<Vertex> vertices;
    for (const auto& corner : corners) {
        vertices.push_back({{corner[0], corner[1], corner[2]}, {0, 1, 0}, {0, 0}, colour, {1, 0}});
    }
    Upload(mesh, vertices, {0, 1, 2, 3});
}

// The flag's swing: key rotations about the tip bone, a rate a second.
struct Swing {
    std::vector<std::array<float, 4>> keys;
    float rate = 1.0f;
};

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

Swing gSwing;

// Normalised blend of the two keys about the time.
Mat4 TipSkin(const float seconds) {
    const float length = float(gSwing.keys.size() - 1) / gSwing.rate;
    const float at = std::fmod(seconds, length) * gSwing.rate;
    const std::size_t first = std::min(std::size_t(at), gSwing.keys.size() - 2);
    const float t = at - float(first);
    float q[4];
    float norm = 0.0f;
    for (int i = 0; i < 4; ++i) {
        q[i] = (1.0f - t) * gSwing.keys[first][i] + t * gSwing.keys[first + 1][i];
        norm += q[i] * q[i];
    }
    norm = 1.0f / std::sqrt(norm);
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

GlFloor::~GlFloor() {
    if (mContext != nullptr) {
        SDL_GL_DeleteContext(mContext);
    }
    if (mWindow != nullptr) {
        SDL_DestroyWindow(Sdl(mWindow));
    }
}

bool GlFloor::Create(const int width, const int height, const char* const sourceFolder) {
    SDL_Window* const previousWindow = SDL_GL_GetCurrentWindow();
    const SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    mWindow = SDL_CreateWindow("gl floor", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    mContext = mWindow != nullptr ? SDL_GL_CreateContext(Sdl(mWindow)) : nullptr;
    if (mContext == nullptr) {
        std::fprintf(stderr, "gl floor: no window or GL 3.3 context: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(Sdl(mWindow), mContext);
    SDL_GL_SetSwapInterval(0);
    mWidth = width;
    mHeight = height;

    gl.GenTextures(1, &mColour);
    gl.BindTexture(GL_TEXTURE_2D, mColour);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.GenRenderbuffers(1, &mDepthStencil);
    gl.BindRenderbuffer(GL_RENDERBUFFER, mDepthStencil);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl.GenFramebuffers(1, &mFramebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColour, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepthStencil);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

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
    gl.BufferData(GL_UNIFORM_BUFFER, kWorldOffset + GLsizeiptr(sizeof(Mat4)), nullptr, GL_DYNAMIC_DRAW);
    gl.BindBufferBase(GL_UNIFORM_BUFFER, 0, mConstants);

    mSkinned = MakeProgram(kSkinnedVertex, kTexturedFragment);
    mLit = MakeProgram(kLitVertex, kColourFragment);
    mColoured = MakeProgram(kColouredVertex, kColourFragment);
    mPixels = MakeProgram(kPixelVertex, kColourFragment);
    mVolume = MakeProgram(kVolumeVertex, kColourFragment);

    const std::string meshes = std::string(sourceFolder) + "/meshes/";
    bool loaded = LoadMesh(meshes + "flag.txt", &mFlag) && LoadMesh(meshes + "shadowbox.txt", &mBox) &&
                  LoadMesh(meshes + "bakedpanel.txt", &mPanel) && LoadSwing(meshes + "flag_wave.txt", &gSwing);
    const float y = kFloorHeight;
    MakeQuad(&mFloor, {{-1.0f, y, 8.0f}, {7.0f, y, 8.0f}, {-1.0f, y, 1.0f}, {7.0f, y, 1.0f}}, kFloorColour);
    MakeQuad(&mQuad, {{20, 20, 0}, {140, 20, 0}, {20, 80, 0}, {140, 80, 0}}, kQuadColour);
    const float w = float(width);
    const float h = float(height);
    const Mat4 pixelsToClip = Translation(-1.0f, 1.0f, 0.0f) * [&] {
        Mat4 scale;
        scale.m[0] = 2.0f / w;
        scale.m[5] = -2.0f / h;
        return scale;
    }();
    std::copy(pixelsToClip.m, pixelsToClip.m + 16, mPixelsToClip);
    MakeQuad(&mScreen, {{0, 0, 0}, {w, 0, 0}, {0, h, 0}, {w, h, 0}}, kShadowColour);
    const bool made = complete && mSkinned != 0 && mLit != 0 && mColoured != 0 && mPixels != 0 && mVolume != 0;
    if (!made) {
        std::fprintf(stderr, "gl floor: the target or a program cannot be made\n");
    }
    SDL_GL_MakeCurrent(previousWindow, previousContext);
    return made && loaded;
}

void GlFloor::Frames(const int count, const int meshCount) {
    SDL_Window* const previousWindow = SDL_GL_GetCurrentWindow();
    const SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SDL_GL_MakeCurrent(Sdl(mWindow), mContext);
    for (int i = 0; i < count; ++i) {
        Frame(float(i) / 60.0f, meshCount);
    }
    SDL_GL_MakeCurrent(previousWindow, previousContext);
}

void GlFloor::Draw(const unsigned program, const float* const world, const Mesh& mesh, const unsigned primitive) {
    if (program != mProgram) {
        gl.UseProgram(program);
        mProgram = program;
    }
    gl.BindVertexArray(mesh.vertexArray);
    gl.BufferSubData(GL_UNIFORM_BUFFER, kWorldOffset, sizeof(Mat4), world);
    gl.DrawElementsBaseVertex(primitive, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, 0);
}

// The box's volume: the stencil cleared, back faces decrement where they fail the depth test and
// front faces increment; then the colour darkens by the shadow colour where the stencil is not 0.
void GlFloor::DrawShadowVolume(const float* const boxWorld) {
    gl.ClearStencil(0);
    gl.Clear(GL_STENCIL_BUFFER_BIT);
    gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_STENCIL_TEST);
    gl.StencilFunc(GL_ALWAYS, 0, 0xFF);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_FRONT);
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
    gl.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    Draw(mPixels, mPixelsToClip, mScreen, GL_TRIANGLE_STRIP);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_STENCIL_TEST);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_TRUE);
}

void GlFloor::Frame(const float seconds, const int meshCount) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    gl.Viewport(0, 0, mWidth, mHeight);
    gl.ClearColor(Channel(kClearColour, 16), Channel(kClearColour, 8), Channel(kClearColour, 0), 1.0f);
    gl.ClearDepth(1.0);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (meshCount > 0) {
        FrameConstants constants;
        constants.viewProjection =
            Perspective(1.5707964f, float(mWidth) / float(mHeight), 0.5f, 100.0f) * Translation(0.0f, 0.0f, 3.0f);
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
        DrawShadowVolume(boxWorld.m);
        Draw(mColoured, Translation(-1.9f, 0.0f, 0.0f).m, mPanel, GL_TRIANGLES);
        gl.BindTexture(GL_TEXTURE_2D, mTexture);
        for (int i = 0; i < meshCount; ++i) {
            Draw(mSkinned, GridPlace(i, meshCount).m, mFlag, GL_TRIANGLES);
        }
        gl.Disable(GL_DEPTH_TEST);
        Draw(mPixels, mPixelsToClip, mQuad, GL_TRIANGLE_STRIP);
    }
    // Shown as the device shows its back buffer: blitted upside down into the window.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.BlitFramebuffer(0, 0, mWidth, mHeight, 0, mHeight, mWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(Sdl(mWindow));
}

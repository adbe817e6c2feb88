/*
 * Draws a match scene with plain GL: an arena, bodies posed on a bone palette, stencil shadows
 * cast from a point, and blended images on top. Create makes the context and programs; SetContent
 * loads and caches what the content names and fills the constant buffer; Frames then poses and
 * draws it. One uniform buffer is cut into equal slots: the frame's values, then one slot an arena
 * part, then one a body, an order that SetConstants, DrawShapes and Frame share. The current
 * content points into the caches, which holds because map entries do not move.
 */
#include "glfloor/MatchFloor.h"

#include "FloorMath.h"
#include "FloorMesh.h"
#include "FloorProgram.h"
#include "FloorTarget.h"
#include "MatchFloorFrame.h"
#include "MatchModel.h"
#include "MatchSources.h"

#include "src/GlFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

using d3d9::gl;

namespace {

// Palette entry 0 is the identity; a skeleton's bones follow it.
constexpr int kPaletteSize = 33;
constexpr float kAmbient = 0.5f;       // the world's ambient light
constexpr float kShadowColour = 0.25f; // what the shadow takes from each channel
constexpr float kPoseRate = 0.5f;      // the bodies' sway, a second

// std140.
struct FrameConstants {
    // Like the Frame block in kHeader: two matrices and five vectors, 208 bytes without padding.
    Mat4 viewProjection;
    Mat4 pixelsToClip;
    float ambient[4];
    float sunColour[4];
    float toSun[4];
    float lightAt[4];
    float shadowColour[4];
};

struct DrawConstants {
    Mat4 world;
    // The size must equal bones[33] in the shader; with the world, 34 matrices make 2176 bytes a
    // draw.
    Mat4 bones[kPaletteSize];
};

const char* const kHeader = R"(#version 330 core
layout(std140) uniform Frame {
    mat4 viewProjection;
    mat4 pixelsToClip;
    vec4 ambient;
    vec4 sunColour;
    vec4 toSun;
    vec4 lightAt;
    vec4 shadowColour;
};
layout(std140) uniform Draw {
    mat4 world;
    mat4 bones[33];
};
out vec4 vColour;
)";
// Kept apart from kHeader because kImageVertex declares inputs of its own at locations 0 and 1.
const char* const kMeshInputs = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 ambientColour;
layout(location = 3) in vec4 diffuseColour;
layout(location = 4) in float bone;
layout(location = 5) in float reach;
)";

// The engine's geometry light: the ambient light of the one colour, the sun's of the other.
const char* const kLitVertex = R"(
void main() {
    mat4 skin = world * bones[int(bone)];
    gl_Position = viewProjection * skin * vec4(position, 1.0);
    float sun = max(dot(normalize(mat3(skin) * normal), toSun.xyz), 0.0);
    vColour = vec4(ambientColour.rgb * ambient.rgb + diffuseColour.rgb * sunColour.rgb * sun, ambientColour.a);
})";
// Faces turned from the light go their reach away from it, the others only a little.
const char* const kVolumeVertex = R"(
void main() {
    mat4 skin = world * bones[int(bone)];
    vec3 p = (skin * vec4(position, 1.0)).xyz;
    bool lit = dot(mat3(skin) * normal, lightAt.xyz - p) >= 0.0;
    p += normalize(p - lightAt.xyz) * (lit ? 0.001 : reach);
    gl_Position = viewProjection * vec4(p, 1.0);
    vColour = vec4(0.0);
})";
// The whole target, from the vertex number alone.
const char* const kScreenVertex = R"(
void main() {
    gl_Position = vec4(float(gl_VertexID & 1) * 2.0 - 1.0, float(gl_VertexID >> 1) * 2.0 - 1.0, 0.0, 1.0);
    vColour = shadowColour;
})";
const char* const kImageVertex = R"(
layout(location = 0) in vec2 corner;
layout(location = 1) in vec2 uv;
out vec2 vUv;
void main() {
    gl_Position = pixelsToClip * vec4(corner, 0.0, 1.0);
    vColour = vec4(1.0);
    vUv = uv;
})";

const char* const kImageFragment = R"(#version 330 core
uniform sampler2D image;
in vec2 vUv;
out vec4 outColour;
void main() { outColour = texture(image, vUv); })";

struct ImageVertex {
    float corner[2];
    float uv[2];
};
const std::vector<FloorAttribute> kImageAttributes = {
    {0, 2, GL_FLOAT, false, offsetof(ImageVertex, corner)},
    {1, 2, GL_FLOAT, false, offsetof(ImageVertex, uv)},
};

struct Body {
    std::vector<int> parents; // -1 for a root
    std::vector<Mat4> rest;   // each bone's local matrix at rest
    // Takes a vertex from where the mesh was modelled into the bone's own space, so that the posed
    // bone matrix can carry it on.
    std::vector<Mat4> inverseBind;
    MatchModel model;
};

// An arena part: its mesh in the arena's model, its constants.
struct Placed {
    int part;
    // Slot 0 holds the frame's values, so part i uses slot i + 1.
    int slot;
};

// An arena as read from its sources, its meshes uploaded once each, and each node's mesh.
struct Arena {
    MatchArena source;
    MatchModel model;
    std::vector<Placed> placed;
};

struct ImageRun {
    unsigned texture;
    int first;
    int count;
};

// The engine's depth remap to 0..1 (z / 2 + w / 2), then the device's turn into GL's clip space:
// half a pixel to the right and down, y upside down, depth back to -w..w.
Mat4 EngineToGlClip(const int width, const int height) {
    // The two depth steps cancel: z / 2 + w / 2, doubled, less w, is z again.
    Mat4 remap;
    remap.m[10] = 0.5f;
    remap.m[14] = 0.5f;
    Mat4 device;
    // Clip space is 2 wide, so a pixel is 2 / width and half of one is 1 / width; the division by
    // w comes later, hence the fourth column.
    device.m[12] = 1.0f / float(width);
    device.m[5] = -1.0f;
    device.m[13] = 1.0f / float(height);
    device.m[10] = 2.0f;
    device.m[14] = -1.0f;
    return device * remap;
}

Mat4 FromEngine(const FloorMatrix& matrix) {
    Mat4 r;
    std::copy(matrix.begin(), matrix.end(), r.m);
    return r;
}

void Set(float (&out)[4], const float x, const float y, const float z, const float w) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

} // namespace

struct MatchFloor::Impl {
    FloorTarget target;
    MatchSources sources;
    unsigned lit = 0;
    unsigned volume = 0;
    unsigned screen = 0;
    unsigned image = 0;
    unsigned constants = 0;
    unsigned imageBuffer = 0; // the image quads, written every frame
    unsigned imageArray = 0;
    int slotSize = 0; // a draw's constants, aligned for binding
    // Filled by name on first use and never erased; pointers to the values stay valid as the maps
    // grow.
    std::map<std::string, Arena> arenas;
    std::map<std::string, Body> bodies;
    std::map<std::uint32_t, unsigned> textures;

    // What SetContent set.
    const Arena* arena = nullptr;
    std::vector<const Body*> bodyModels;
    std::vector<Mat4> bodyWorlds;
    std::vector<ImageVertex> imageVertices;
    std::vector<ImageRun> imageRuns;
    bool hasCasters = false;
    // Every frame's.
    std::vector<std::uint8_t> bodyConstants;
    // The bones of the body being posed, in the body's space; Pose reuses it from body to body.
    std::vector<Mat4> pose;

    const Arena* LoadArena(const std::string& name);
    const Body* LoadBody(const std::string& name);
    void SetConstants(const MatchFloorContent& content, const MatchArena& source);
    unsigned Texture(const MatchFloorImage& image);
    void SetImages(const std::vector<MatchFloorImage>& images);
    void Pose(float seconds);
    void Frame(float seconds);
    void DrawShapes(bool volumes);
    void DrawImages();
};

// Each mesh the arena's nodes name, once, in the order first named; each node draws its own.
const Arena* MatchFloor::Impl::LoadArena(const std::string& name) {
    // A failed load is not stored, so naming the arena again tries again.
    const auto found = arenas.find(name);
    if (found != arenas.end()) {
        return &found->second;
    }
    Arena arena;
    if (!ReadArena(sources, name, &arena.source)) {
        return nullptr;
    }
    std::vector<std::string> meshes;
    for (std::size_t i = 0; i < arena.source.parts.size(); ++i) {
        const MatchPart& part = arena.source.parts[i];
        const auto at = std::find(meshes.begin(), meshes.end(), part.meshPath);
        // For a new mesh, at is the end, so the difference is the index it gets when it is pushed
        // below. Nodes naming A, B, A give parts 0, 1, 0 and slots 1, 2, 3.
        arena.placed.push_back({int(at - meshes.begin()), int(i) + 1});
        if (at != meshes.end()) {
            continue;
        }
        rscpack::MeshSource mesh;
        if (!ReadMeshSource(part.meshPath, &mesh)) {
            return nullptr;
        }
        std::string error;
        // The mesh keeps its own coordinates, with palette entry 0 for each vertex: the node's
        // place comes from the world matrix in its slot.
        if (!arena.model.Add(
                mesh, Mat4(), [](const rscpack::MeshVertex&) { return 0; }, &error)) {
            std::fprintf(stderr, "gl floor: %s: %s\n", part.meshPath.c_str(), error.c_str());
            return nullptr;
        }
        meshes.push_back(part.meshPath);
    }
    arena.model.Upload();
    return &(arenas[name] = std::move(arena));
}

const Body* MatchFloor::Impl::LoadBody(const std::string& name) {
    const auto found = bodies.find(name);
    if (found != bodies.end()) {
        return &found->second;
    }
    MatchBody source;
    if (!ReadBody(sources, name, &source)) {
        return nullptr;
    }
    // One entry goes to the identity, so 32 bones fit.
    if (source.bones.size() + 1 > std::size_t(kPaletteSize)) {
        std::fprintf(stderr, "gl floor: %s: more bones than the floor's palette holds\n", name.c_str());
        return nullptr;
    }
    Body body;
    std::vector<Mat4> bind;
    for (const rscpack::SkeletonBone& bone : source.bones) {
        const Mat4 local = Translation(bone.location.x, bone.location.y, bone.location.z) *
                           Rotation(bone.rotation.x, bone.rotation.y, bone.rotation.z, bone.rotation.w) *
                           Scaling(bone.scale.x, bone.scale.y, bone.scale.z);
        // Reads the parent's finished matrix, so the source has to list a parent before its
        // children.
        bind.push_back(bone.parent >= 0 ? bind[std::size_t(bone.parent)] * local : local);
        body.parents.push_back(bone.parent);
        body.rest.push_back(local);
        body.inverseBind.push_back(InverseAffine(bind.back()));
    }
    const auto paletteEntry = [&](const std::string& bone) {
        const auto at = std::find_if(source.bones.begin(), source.bones.end(),
                                     [&](const rscpack::SkeletonBone& b) { return b.name == bone; });
        // The + 1 steps over the identity at entry 0; -1 marks a name the skeleton lacks.
        return at == source.bones.end() ? -1 : int(at - source.bones.begin()) + 1;
    };
    for (const MatchPart& part : source.parts) {
        rscpack::MeshSource mesh;
        if (!ReadMeshSource(part.meshPath, &mesh)) {
            return nullptr;
        }
        // One vertex with bones makes the whole mesh skinned; its vertices without bones then get
        // -1 from boneOf.
        const bool skinned = std::any_of(mesh.vertices.begin(), mesh.vertices.end(),
                                         [](const rscpack::MeshVertex& v) { return !v.bones.empty(); });
        // A skinned vertex follows its heaviest bone; a part hung on a bone is moved where that
        // bone is at rest, so that the bone's palette entry takes it where the bone goes.
        const MatchBoneOf boneOf = [&](const rscpack::MeshVertex& v) {
            if (!skinned) {
                // A part.bone of -1 gives entry 0, the identity.
                return part.bone + 1;
            }
            // Of equal weights the first listed wins.
            const auto heaviest = std::max_element(
                v.bones.begin(), v.bones.end(),
                [](const rscpack::MeshBoneWeight& a, const rscpack::MeshBoneWeight& b) { return a.weight < b.weight; });
            return heaviest == v.bones.end() ? -1 : paletteEntry(heaviest->bone);
        };
        // With the palette entry pose * inverse(bind), a hung part ends at pose * place: the bind
        // matrix put in here cancels the inverse.
        const Mat4 place = skinned ? Mat4() : part.bone >= 0 ? bind[std::size_t(part.bone)] * part.place : part.place;
        std::string error;
        if (!body.model.Add(mesh, place, boneOf, &error)) {
            std::fprintf(stderr, "gl floor: %s: %s\n", part.meshPath.c_str(), error.c_str());
            return nullptr;
        }
    }
    body.model.Upload();
    return &(bodies[name] = std::move(body));
}

// The frame's, each arena part's, then room for the bodies', which change every frame.
void MatchFloor::Impl::SetConstants(const MatchFloorContent& content, const MatchArena& source) {
    // With 40 parts and 2 bodies there are 43 slots: the frame in 0, parts in 1 to 40, bodies in
    // 41 and 42.
    const std::size_t slot = std::size_t(slotSize);
    std::vector<std::uint8_t> bytes(slot * (1 + source.parts.size() + content.bodies.size()));
    FrameConstants frame{};
    const int width = target.Width();
    const int height = target.Height();
    frame.viewProjection = EngineToGlClip(width, height) * FromEngine(content.projection) * FromEngine(content.view);
    frame.pixelsToClip.m[0] = 2.0f / float(width);
    frame.pixelsToClip.m[5] = 2.0f / float(height);
    // Pixel 0 maps to half a pixel inside the left edge, the same shift EngineToGlClip gives the
    // scene. y is not negated, since the target's row 0 is its top.
    frame.pixelsToClip.m[12] = 1.0f / float(width) - 1.0f;
    frame.pixelsToClip.m[13] = 1.0f / float(height) - 1.0f;
    Set(frame.ambient, kAmbient, kAmbient, kAmbient, 1.0f);
    Set(frame.sunColour, source.sunColour[0], source.sunColour[1], source.sunColour[2], 1.0f);
    // The sun shines along its frame's -z; the shadows fall from where it stands.
    Set(frame.toSun, source.sun.m[8], source.sun.m[9], source.sun.m[10], 0.0f);
    // A position, where toSun is a direction: the lit shader shades with parallel light, while the
    // volumes spread from this point.
    Set(frame.lightAt, source.sun.m[12], source.sun.m[13], source.sun.m[14], 1.0f);
    Set(frame.shadowColour, kShadowColour, kShadowColour, kShadowColour, kShadowColour);
    std::memcpy(bytes.data(), &frame, sizeof(frame));
    for (std::size_t i = 0; i < source.parts.size(); ++i) {
        DrawConstants part;
        // The bones stay at Mat4's identity default, which is what entry 0 must be for arena
        // vertices.
        part.world = source.parts[i].place;
        std::memcpy(bytes.data() + slot * (1 + i), &part, sizeof(part));
    }
    gl.BindBuffer(GL_UNIFORM_BUFFER, constants);
    // The whole buffer is made anew, since the number of parts and bodies may differ from the last
    // content.
    gl.BufferData(GL_UNIFORM_BUFFER, GLsizeiptr(bytes.size()), bytes.data(), GL_DYNAMIC_DRAW);
    // Point 0 keeps this range for the whole frame; DrawShapes moves only point 1.
    gl.BindBufferRange(GL_UNIFORM_BUFFER, 0, constants, 0, sizeof(FrameConstants));
    // Same slot stride as the buffer, so Frame can copy the bodies with one call.
    bodyConstants.assign(slot * content.bodies.size(), 0);
}

// A see-through checker of the key's colour, of the image's allocation.
unsigned MatchFloor::Impl::Texture(const MatchFloorImage& image) {
    // The first image with a key decides the texture's size; later ones share it.
    const auto found = textures.find(image.textureKey);
    if (found != textures.end()) {
        return found->second;
    }
    // A zero or negative size becomes 1, so there is at least one texel.
    const int w = std::max(image.textureWidth, 1);
    const int h = std::max(image.textureHeight, 1);
    // Spreads neighbouring keys over different colours, wrapping within 24 bits: key 0 gives
    // 0x40FF40, key 1 gives 0x801A67. The alpha is added below.
    const std::uint32_t colour = (0x40FF40u + image.textureKey * 0x3F1B27u) & 0xFFFFFFu; // ABGR bytes
    std::vector<std::uint32_t> texels(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // 0xC0 and 0x80 are alphas of about 0.75 and 0.5, so the scene shows through both
            // kinds of square.
            texels[std::size_t(y * w + x)] = ((x / 8 + y / 8) % 2 == 0 ? 0xC0000000u : 0x80000000u) | colour;
        }
    }
    unsigned name = 0;
    gl.GenTextures(1, &name);
    gl.BindTexture(GL_TEXTURE_2D, name);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures.emplace(image.textureKey, name);
    return name;
}

// Two triangles an image, drawn in runs of one texture.
void MatchFloor::Impl::SetImages(const std::vector<MatchFloorImage>& images) {
    imageVertices.clear();
    imageRuns.clear();
    for (const MatchFloorImage& image : images) {
        const unsigned texture = Texture(image);
        // An image 100 wide in an allocation of 128 ends at u = 0.78125; the cap keeps a wider
        // image from reading past the edge.
        const float u = std::min(1.0f, image.width / float(std::max(image.textureWidth, 1)));
        const float v = std::min(1.0f, image.height / float(std::max(image.textureHeight, 1)));
        const float x0 = image.left;
        const float y0 = image.top;
        const float x1 = image.left + image.width;
        const float y1 = image.top + image.height;
        // Front faces in GL's upside-down target, which culls the others.
        imageVertices.insert(imageVertices.end(), {{{x0, y0}, {0, 0}},
                                                   {{x1, y0}, {u, 0}},
                                                   {{x0, y1}, {0, v}},
                                                   {{x1, y0}, {u, 0}},
                                                   {{x1, y1}, {u, v}},
                                                   {{x0, y1}, {0, v}}});
        // Only neighbours share a run: blending depends on the order, so images are not sorted by
        // texture.
        if (imageRuns.empty() || imageRuns.back().texture != texture) {
            imageRuns.push_back({texture, int(imageVertices.size()) - 6, 0});
        }
        imageRuns.back().count += 6;
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, imageBuffer);
    // Only reserves the room; DrawImages fills it and must write the same size.
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(imageVertices.size() * sizeof(ImageVertex)), nullptr, GL_STREAM_DRAW);
}

// Every bone sways about its x axis, each a little out of step with the one before.
void MatchFloor::Impl::Pose(const float seconds) {
    for (std::size_t b = 0; b < bodyModels.size(); ++b) {
        const Body& body = *bodyModels[b];
        // Entry 0 and the entries past the last bone stay identity.
        DrawConstants palette;
        palette.world = bodyWorlds[b];
        pose.resize(body.rest.size());
        for (std::size_t i = 0; i < body.rest.size(); ++i) {
            // At most 0.1 radians either way, with a period of 2 seconds; adding b keeps bodies of
            // one model out of step.
            const float angle = 0.1f * std::sin(6.2831853f * kPoseRate * seconds + 0.7f * float(i + b));
            // The rotation stands right of the rest matrix, so the bone turns about its own joint
            // rather than the body's origin.
            const Mat4 local = body.rest[i] * Rotation(std::sin(0.5f * angle), 0, 0, std::cos(0.5f * angle));
            const int parent = body.parents[i];
            pose[i] = parent >= 0 ? pose[std::size_t(parent)] * local : local;
            // Without the sway, pose[i] would equal the bind matrix and the entry would be the
            // identity, leaving the mesh as modelled.
            palette.bones[i + 1] = pose[i] * body.inverseBind[i];
        }
        std::memcpy(bodyConstants.data() + b * std::size_t(slotSize), &palette, sizeof(palette));
    }
}

MatchFloor::~MatchFloor() {
    delete mImpl;
}

bool MatchFloor::Create(const int width, const int height, const std::vector<std::string>& manifests) {
    const FloorTarget::KeepCurrent previous;
    // A second Create starts over: the old context, caches and content go, so SetContent has to
    // run again.
    delete mImpl;
    mImpl = new Impl;
    Impl& f = *mImpl;
    if (!f.target.Create(width, height) || !f.sources.Read(manifests)) {
        return false;
    }
    const std::string meshHeader = std::string(kHeader) + kMeshInputs;
    f.lit = MakeProgram(meshHeader.c_str(), kLitVertex, kFloorColourFragment, {"Frame", "Draw"});
    f.volume = MakeProgram(meshHeader.c_str(), kVolumeVertex, kFloorColourFragment, {"Frame", "Draw"});
    f.screen = MakeProgram(kHeader, kScreenVertex, kFloorColourFragment, {"Frame", "Draw"});
    f.image = MakeProgram(kHeader, kImageVertex, kImageFragment, {"Frame", "Draw"});
    if (f.lit == 0 || f.volume == 0 || f.screen == 0 || f.image == 0) {
        return false;
    }
    GLint alignment = 256;
    gl.GetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    // Rounded up to a multiple of the alignment, because BindBufferRange accepts only such
    // offsets: with 256, 2176 bytes take 9 steps, or 2304.
    f.slotSize = int((sizeof(DrawConstants) + std::size_t(alignment) - 1) / std::size_t(alignment)) * alignment;
    gl.GenBuffers(1, &f.constants);

    gl.GenVertexArrays(1, &f.imageArray);
    gl.GenBuffers(1, &f.imageBuffer);
    gl.BindVertexArray(f.imageArray);
    gl.BindBuffer(GL_ARRAY_BUFFER, f.imageBuffer);
    // Storage comes later, in SetImages; the array keeps the buffer's name, so a new BufferData
    // does not disturb it.
    for (const FloorAttribute& attribute : kImageAttributes) {
        gl.VertexAttribPointer(attribute.location, attribute.size, attribute.type, GL_FALSE, sizeof(ImageVertex),
                               reinterpret_cast<const void*>(attribute.offset));
        gl.EnableVertexAttribArray(attribute.location);
    }
    gl.BindVertexArray(0);

    // What no draw of a frame changes.
    gl.Viewport(0, 0, width, height);
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_DEPTH_TEST);
    // Frame switches the culled side for the volumes and ends on the back again.
    gl.Enable(GL_CULL_FACE);
    return true;
}

bool MatchFloor::SetContent(const MatchFloorContent& content) {
    if (mImpl == nullptr) {
        return false;
    }
    Impl& f = *mImpl;
    const FloorTarget::KeepCurrent previous;
    f.target.MakeCurrent();
    // Arena and bodies are loaded into locals first, so a failure leaves the previous content in
    // place to be drawn.
    const Arena* const arena = f.LoadArena(content.arena);
    if (arena == nullptr) {
        return false;
    }
    std::vector<const Body*> bodyModels;
    for (const MatchFloorBody& body : content.bodies) {
        bodyModels.push_back(f.LoadBody(body.model));
        if (bodyModels.back() == nullptr) {
            return false;
        }
    }

    f.arena = arena;
    f.bodyModels = bodyModels;
    f.bodyWorlds.clear();
    for (const MatchFloorBody& body : content.bodies) {
        f.bodyWorlds.push_back(FromEngine(body.world));
    }
    // Without a light, the engine draws no shadow.
    f.hasCasters = arena->source.hasSun &&
                   (arena->model.CastsAny() || std::any_of(bodyModels.begin(), bodyModels.end(),
                                                          [](const Body* body) { return body->model.CastsAny(); }));
    f.SetConstants(content, arena->source);
    f.SetImages(content.images);
    return true;
}

void MatchFloor::Frames(const int count) {
    // Needs a successful SetContent; before one, there is no arena and nothing is drawn.
    if (mImpl == nullptr || mImpl->arena == nullptr) {
        return;
    }
    const FloorTarget::KeepCurrent previous;
    mImpl->target.MakeCurrent();
    for (int i = 0; i < count; ++i) {
        mImpl->Frame(float(i) / 60.0f);
    }
}

// The arena's parts, then each body's on its palette.
void MatchFloor::Impl::DrawShapes(const bool volumes) {
    const std::size_t slot = std::size_t(slotSize);
    const auto bind = [&](const std::size_t index) {
        gl.BindBufferRange(GL_UNIFORM_BUFFER, 1, constants, GLintptr(slot * index), sizeof(DrawConstants));
    };
    const MatchModel& arenaModel = arena->model;
    gl.BindVertexArray(arenaModel.VertexArray(volumes));
    for (const Placed& placed : arena->placed) {
        if (!volumes || arenaModel.Casts(placed.part)) {
            bind(std::size_t(placed.slot));
            arenaModel.Draw(placed.part, volumes);
        }
    }
    // Bodies of one model in a row share a vertex array binding.
    const MatchModel* bound = nullptr;
    for (std::size_t b = 0; b < bodyModels.size(); ++b) {
        const MatchModel& model = bodyModels[b]->model;
        if (&model != bound) {
            gl.BindVertexArray(model.VertexArray(volumes));
            bound = &model;
        }
        // placed has one entry a part, so this is the slot SetConstants set aside for body b.
        bind(1 + arena->placed.size() + b);
        for (int part = 0; part < model.PartCount(); ++part) {
            if (!volumes || model.Casts(part)) {
                model.Draw(part, volumes);
            }
        }
    }
}

void MatchFloor::Impl::DrawImages() {
    // Expects imageArray bound, blending on and the depth test off, as Frame leaves them.
    gl.UseProgram(image);
    // The shadow pass leaves a subtracting equation behind, so it is set anew here.
    gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.BindBuffer(GL_ARRAY_BUFFER, imageBuffer);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(imageVertices.size() * sizeof(ImageVertex)), imageVertices.data());
    for (const ImageRun& run : imageRuns) {
        gl.BindTexture(GL_TEXTURE_2D, run.texture);
        gl.DrawArrays(GL_TRIANGLES, run.first, run.count);
    }
}

void MatchFloor::Impl::Frame(const float seconds) {
    target.Bind();
    // Clears obey the colour and depth masks, which is why the shadow pass turns both on again.
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!bodyModels.empty()) {
        Pose(seconds);
        // Overwrites just the bodies' slots; the frame's and the parts' stay as SetContent wrote
        // them.
        gl.BufferSubData(GL_UNIFORM_BUFFER, GLintptr((1 + arena->placed.size()) * std::size_t(slotSize)),
                         GLsizeiptr(bodyConstants.size()), bodyConstants.data());
    }
    // The shapes go first, since the volumes are tested against their depth.
    gl.UseProgram(lit);
    DrawShapes(false);
    if (hasCasters) {
        // The volumes count in the stencil where they pass the depth test: down on their back
        // faces, up on their front faces.
        gl.UseProgram(volume);
        gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        gl.DepthMask(GL_FALSE);
        gl.Enable(GL_STENCIL_TEST);
        gl.StencilFunc(GL_ALWAYS, 0, 0xFF);
        gl.CullFace(GL_FRONT);
        // Where the surface lies behind a volume, both faces pass: 0 wraps to 255 and comes back
        // to 0. Where it lies inside, only the front face passes and 1 remains.
        gl.StencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
        DrawShapes(true);
        gl.CullFace(GL_BACK);
        gl.StencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
        DrawShapes(true);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.DepthMask(GL_TRUE);
    }
    if (hasCasters || !imageRuns.empty()) {
        gl.Disable(GL_DEPTH_TEST);
        gl.Enable(GL_BLEND);
        // The screen pass reads no attributes, but a core context cannot draw without a vertex
        // array.
        gl.BindVertexArray(imageArray);
        if (hasCasters) {
            // The frame darkens where the count is not 0.
            gl.StencilFunc(GL_NOTEQUAL, 0, 0xFF);
            // Takes 0.25 from each channel, alpha included, and stops at 0: 0.6 becomes 0.35, 0.1
            // becomes 0.
            gl.BlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT);
            gl.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
            gl.UseProgram(screen);
            gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            // The images must not be cut by the shadow count.
            gl.Disable(GL_STENCIL_TEST);
        }
        if (!imageRuns.empty()) {
            DrawImages();
        }
        gl.Disable(GL_BLEND);
        gl.Enable(GL_DEPTH_TEST);
    }
    target.Present();
}

std::vector<std::uint32_t> ReadMatchFloorFrame(const MatchFloor& floor) {
    // An empty vector means Create was never called; otherwise the pixels are those last drawn
    // into the target.
    if (floor.mImpl == nullptr) {
        return {};
    }
    const FloorTarget::KeepCurrent previous;
    floor.mImpl->target.MakeCurrent();
    return floor.mImpl->target.ReadPixels();
}

/*
 * Turns one group of a particle system into camera-facing quads and submits them. Draw steps the
 * system, asks for the group's first index and count, makes sure the surface has room, refills it
 * by following the particles' next links, and hands the shader to the display manager. The surface
 * and its shader are made and released as a pair and kept between frames until a larger group
 * needs more room. The drawable holds a counted reference to its system, taken in setSystem and
 * given back in Shut.
 */
#include "RhParticle.h"

#include "RhParticleSystem.h"
#include "camera/RhCamera.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_Color.h"
#include "core/TsCore_Math.h"
#include "managers/TsDpyManager.h"
#include "objects/TsDpyState.h"
#include "objects/TsGeomShader.h"
#include "resources/TsSurface.h"

namespace {

constexpr std::uint8_t kFormat = SURF_POSITION | SURF_TEXCOORD | SURF_COLOR | SURF_INDEXED;
constexpr std::uint32_t kVerticesPerParticle = 4;
// A new surface has room for twice the particles drawn, and for 64 at least.
constexpr std::uint32_t kSurfaceVerticesPerParticle = 8;
constexpr std::uint32_t kMinSurfaceParticles = 64;
constexpr std::uint32_t kBlendSourceAlpha = 0x28000;
constexpr std::uint32_t kNoCulling = 0x1800;
constexpr std::uint32_t kShaderFlagsOff = 0x22;

} // namespace

std::uint32_t RhParticle::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhParticle* RhParticle::Create() {
    return Initialised(new RhParticle());
}

bool RhParticle::Init() {
    if (!RhDrawable::Init()) {
        return false;
    }
    drawSession = kDefaultSession;
    system = nullptr;
    surface = nullptr;
    shader = nullptr;
    return true;
}

void RhParticle::Shut() {
    setSystem(nullptr, 0);
    ReleaseSurface();
    RhDrawable::Shut();
}

void RhParticle::setSystem(RhParticleSystem* const inSystem, const std::uint32_t inGroup) {
    if (inSystem == system) {
        return;
    }
    // The new reference is taken before the old one is given back. With a null system the group
    // number keeps its last value, which Draw and getBounds do not use then.
    RhParticleSystem* const old = system;
    system = inSystem;
    if (system != nullptr) {
        system->AddRef();
        group = int(inGroup);
    }
    if (old != nullptr) {
        old->Release();
    }
}

bool RhParticle::getBounds(ts::math::Box3* const outBox) const {
    ts::math::Vec3 low, high;
    if (system == nullptr || !system->GetGroupBounds(std::uint32_t(group), &low, &high)) {
        return false;
    }
    outBox->center = (low + high) * 0.5f;
    outBox->rotation = ts::math::Quat(0.0f, 0.0f, 0.0f, 1.0f);
    outBox->size = high - low;
    return true;
}

std::uint32_t RhParticle::AlphaAt(const float inAge, const float inLifetime) {
    // Written as a negation so that a NaN lifetime also ends here, and zero never reaches the
    // division.
    if (!(inLifetime > 0.0f)) {
        return 0;
    }
    // Age 1 of lifetime 4 leaves 0.75, which truncates from 191.25 to 191; an age past the
    // lifetime goes negative and clamps to 0.
    const float left = 1.0f - inAge / inLifetime;
    const float clamped = left > 0.0f ? (left < 1.0f ? left : 1.0f) : 0.0f;
    return std::uint32_t(clamped * 255.0f);
}

bool RhParticle::Draw(RhCamera* const inCamera, const float inT) {
    if (system == nullptr) {
        return false;
    }
    // This comes before the range query because a step can kill and emit particles, which changes
    // the group's first index and count.
    system->UpdateTime(inT);
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    if (inCamera == nullptr || !system->GetGroupRange(std::uint32_t(group), &first, &count) || count == 0) {
        return false;
    }
    if (!HoldCapacity(count) || !Fill(first, count, *inCamera)) {
        return false;
    }
    shader->SetKickCount(std::uint16_t(kVerticesPerParticle * count));
    Update(inT);
    DpyManager::SetWorldTR(&worldMatrix);
    DpyManager::SetSession(std::uint8_t(drawSession));
    DpyManager::Draw(shader);
    return true;
}

bool RhParticle::HoldCapacity(const std::uint32_t inCount) {
    if (surface != nullptr && surface->GetMaxVertices() >= kVerticesPerParticle * inCount) {
        return true;
    }
    ReleaseSurface();
    // For 10 particles this takes 64, so 512 vertices, which hold 128 quads before a rebuild; for
    // 200 it makes 1600 vertices, room for 400.
    const std::uint32_t particles = inCount > kMinSurfaceParticles ? inCount : kMinSurfaceParticles;
    // Systems hold at most kMaxCapacity particles, so this fits the 16-bit vertex count.
    const std::uint32_t vertices = kSurfaceVerticesPerParticle * particles;
    // At the limit of 8191 particles the count is 65528, just under 65535.
    surface = TsSurface::Create(std::uint16_t(vertices), kFormat);
    TS_ASSERT(surface);
    if (surface == nullptr) {
        return false;
    }
    surface->SetDoubleBuffered(0, false);
    shader = TsGeomShader::Create(surface);
    TS_ASSERT(shader);
    if (shader == nullptr) {
        // A surface left without shader would pass the capacity test on the next call, and Draw
        // would then use a null shader.
        ReleaseSurface();
        return false;
    }
    DpyState_PC* const state = shader->GetDpyState(0);
    state->SetMode(kBlendSourceAlpha);
    state->SetMode(kNoCulling);
    shader->DisableFlags(kShaderFlagsOff);
    return true;
}

void RhParticle::ReleaseSurface() {
    ts::SafeRelease(&shader);
    ts::SafeRelease(&surface);
}

bool RhParticle::Fill(const std::uint32_t inFirst, const std::uint32_t inCount, const RhCamera& inCamera) {
    if (!surface->Begin(0)) {
        return false;
    }
    const ts::math::Matrix& view = inCamera.GetWorldMatrix();
    // Rows 0 and 1 of the camera's world matrix serve as its right and up axes, so the quads lie
    // parallel to the view plane.
    const ts::math::Vec3 right = ts::math::Vec3(view.m[0][0], view.m[0][1], view.m[0][2]) * kHalfSize;
    const ts::math::Vec3 up = ts::math::Vec3(view.m[1][0], view.m[1][1], view.m[1][2]) * kHalfSize;
    struct Corner {
        float u, v, sideways, upwards;
        bool kick;
    };
    // Two corners that start a strip, then two that continue it.
    static constexpr Corner kCorners[kVerticesPerParticle] = {
        {0.0f, 0.0f, -1.0f, -1.0f, false},
        {1.0f, 0.0f, 1.0f, -1.0f, false},
        {0.0f, 1.0f, -1.0f, 1.0f, true},
        {1.0f, 1.0f, 1.0f, 1.0f, true},
    };
    const RhParticleRecord* const pool = system->GetParticles();
    std::uint32_t p = inFirst;
    // The count ends the walk, not a marker: the last particle's next may point to a record
    // outside the group.
    for (std::uint32_t remaining = inCount; remaining > 0; --remaining) {
        const RhParticleRecord& particle = pool[p];
        const ts::math::Vec3 centre = particle.position + particle.offset;
        const std::uint32_t color =
            ts::color::Pack(ts::color::FORMAT_ABGR, 255, 0, 0, AlphaAt(particle.age, particle.lifetime));
        for (const Corner& corner : kCorners) {
            const float uv[2] = {corner.u, corner.v};
            const ts::math::Vec3 at = centre + right * corner.sideways + up * corner.upwards;
            surface->TexCoord(uv);
            surface->Color(color, ts::color::FORMAT_ABGR);
            surface->Vertex(&at.x, corner.kick);
        }
        p = particle.next;
    }
    surface->End();
    return true;
}

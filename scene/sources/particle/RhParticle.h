#pragma once
// The drawable of one group of a particle system: each particle a camera-facing red quad of
// 0.1 x 0.1 units that fades out over its lifetime, all of them one indexed strip of a
// double-buffered surface, blended by source alpha. Drawing advances the system to the frame time.

#include "core/TsCore_MathTypes.h"
#include "frame/RhDrawable.h"

#include <cstdint>

class RhParticleSystem;
class TsShader;
class TsSurface;

class RhParticle : public RhDrawable {
public:
    static constexpr std::uint8_t kDefaultSession = 5;
    static constexpr float kHalfSize = 0.05f;

    static RhParticle* Create();
    std::uint32_t Release() override;

    // The same system changes nothing; a null one leaves the drawable without system.
    virtual void setSystem(RhParticleSystem* inSystem, std::uint32_t inGroup);
    // The box around the group's positions; false without a system or particles.
    virtual bool getBounds(ts::math::Box3* outBox) const;

    // Advances the system to t even without a camera, so that the next frame steps from here;
    // draws only with a camera.
    bool Draw(RhCamera* inCamera, float inT) override;

    // The alpha of a particle of that age: 255 at birth down to 0 at the end of its lifetime.
    static std::uint32_t AlphaAt(float inAge, float inLifetime);

    int drawSession = 0;
    int group = 0;
    RhParticleSystem* system = nullptr;

protected:
    RhParticle() = default;
    ~RhParticle() override = default;
    bool Init() override;
    void Shut() override;

    // A surface (and its shader) for at least n particles.
    bool HoldCapacity(std::uint32_t inCount);
    void ReleaseSurface();
    // False when the surface refuses the fill.
    bool Fill(std::uint32_t inFirst, std::uint32_t inCount, const RhCamera& inCamera);

    TsSurface* surface = nullptr;
    TsShader* shader = nullptr;
};

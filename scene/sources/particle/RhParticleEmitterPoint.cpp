/*
 * Fires bursts of particles into a group in step with the system's clock. Emit first calls
 * BeginTick, which decides whether a burst is due, reserves the records and updates the frame;
 * only then does Emit write the start values into the pool, in world space. No tick state is kept
 * between calls.
 */
#include "RhParticleEmitterPoint.h"

#include "RhParticleSystem.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_Math.h"
#include "core/TsLibC_Random.h"

#include <cmath>

std::uint32_t RhParticleEmitterPoint::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhParticleEmitterPoint* RhParticleEmitterPoint::Create() {
    return Initialised(new RhParticleEmitterPoint());
}

RhParticleRecord* RhParticleEmitterPoint::BeginTick(RhParticleSystem* const inSystem, const std::uint32_t inGroup,
                                                    const float inDt, std::uint32_t (&outIndices)[kPerTick]) {
    if (inSystem == nullptr) {
        return nullptr;
    }
    const float t = inSystem->GetTime();
    // At time 0.04 with a step of 0.02 the floors are 0 and 1, so a burst is due; at 0.06 both are
    // 1. One call yields one burst however many ticks the step spans.
    if (std::floor(kTicksPerSecond * t) == std::floor(kTicksPerSecond * (t + inDt))) {
        return nullptr;
    }
    RhParticleRecord* const pool = inSystem->GetParticles();
    if (!inSystem->AllocParticles(kPerTick, inGroup, outIndices) || pool == nullptr) {
        return nullptr;
    }
    Update(t);
    return pool;
}

void RhParticleEmitterPoint::Emit(RhParticleSystem* const inSystem, const std::uint32_t inGroup, const float inDt) {
    std::uint32_t indices[kPerTick];
    RhParticleRecord* const pool = BeginTick(inSystem, inGroup, inDt, indices);
    if (pool == nullptr) {
        return;
    }
    for (const std::uint32_t index : indices) {
        RhParticleRecord& particle = pool[index];
        const float x = ts::libc::RandSigned();
        const float z = ts::libc::RandSigned();
        const ts::math::Vec3 from(x, 0.0f, z);
        ts::math::Vec3Transform(&particle.position, &from, &worldMatrix);
        // A direction: the emitter's place must not add to the speed.
        const ts::math::Vec3 up(0.0f, 10.0f + 2.0f * ts::libc::RandUnit(), 0.0f);
        ts::math::Vec3TransformNormal(&particle.velocity, &up, &worldMatrix);
        particle.acceleration = ts::math::Vec3(0.0f, 0.0f, 0.0f);
        // Records are reused, so the age of a former particle must be overwritten.
        particle.age = 0.0f;
        particle.lifetime = 3.0f + ts::libc::RandUnit();
        particle.color = std::uint32_t(ts::libc::RandRange(0xFFFFFF, 0xFFFFFF)) & 0xFFu;
    }
}

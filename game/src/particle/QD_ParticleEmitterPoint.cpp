/*
 * Fills the particle records that BeginTick hands out, giving them one shared start position and
 * random motion and lifetime.
 */
#include "QD_ParticleEmitterPoint.h"

#include "core/TsCore_Math.h"
#include "core/TsLibC_Random.h"
#include "particle/RhParticleRecord.h"

QD_ParticleEmitterPoint* QD_ParticleEmitterPoint::create() {
    return Initialised(new QD_ParticleEmitterPoint());
}

void QD_ParticleEmitterPoint::Emit(RhParticleSystem* const inSystem, const std::uint32_t inGroup, const float inDt) {
    std::uint32_t indices[kPerTick];
    RhParticleRecord* const pool = BeginTick(inSystem, inGroup, inDt, indices);
    if (pool == nullptr) {
        return;
    }
    const ts::math::Vec3 origin(0.0f, 0.0f, 0.0f);
    ts::math::Vec3 position;
    // Transforming the local origin yields the emitter's world position, computed once for the
    // whole batch.
    ts::math::Vec3Transform(&position, &origin, &worldMatrix);
    for (const std::uint32_t index : indices) {
        RhParticleRecord& particle = pool[index];
        particle.position = position;
        particle.velocity = ts::math::Vec3(0.0f, 1.0f + ts::libc::RandUnit(), 0.0f);
        // The first signed draw pushes along z, the second along x.
        const float pushZ = ts::libc::RandSigned();
        const float pushX = ts::libc::RandSigned();
        // The draws are held in named values because the evaluation order of function arguments is
        // unspecified.
        particle.acceleration = ts::math::Vec3(100.0f * pushX, 0.0f, 100.0f * pushZ);
        particle.age = 0.0f;
        // A draw of 0 gives 0.5 seconds, a draw near 1 gives 0.25.
        particle.lifetime = 0.5f - ts::libc::RandUnit() / 4.0f;
        particle.color = 255;
    }
}

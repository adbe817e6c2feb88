#pragma once
// The game's point emitter: each crossed 1/20-second tick releases eight particles from the
// emitter's world position, rising at 1 to 2 units per second with a random sideways push of up
// to 100 units per second squared for one step, living a quarter to half a second.

#include "particle/RhParticleEmitterPoint.h"

class QD_ParticleEmitterPoint : public RhParticleEmitterPoint {
public:
    // Null when the emitter cannot be made or initialised.
    static QD_ParticleEmitterPoint* create();

    void Emit(RhParticleSystem* inSystem, std::uint32_t inGroup, float inDt) override;

protected:
    QD_ParticleEmitterPoint() = default;
    ~QD_ParticleEmitterPoint() override = default;
};

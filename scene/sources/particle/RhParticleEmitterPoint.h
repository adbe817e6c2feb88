#pragma once
// An emitter that fires 8 particles per crossed 1/20-second tick from the square of half-size 1 in
// its frame's XZ plane, upwards along its Y axis at 10 to 12 units per second, living 3 to 4 seconds.

#include "RhParticleAgent.h"

struct RhParticleRecord;

class RhParticleEmitterPoint : public RhParticleEmitter {
public:
    static RhParticleEmitterPoint* Create();
    std::uint32_t Release() override;

    void Emit(RhParticleSystem* inSystem, std::uint32_t inGroup, float inDt) override;

    static constexpr std::uint32_t kPerTick = 8;
    static constexpr float kTicksPerSecond = 20.0f;

protected:
    RhParticleEmitterPoint() = default;
    ~RhParticleEmitterPoint() override = default;

    // When the step from the system's time crosses a tick: kPerTick particles allocated in the
    // group (their indices in the list), the frame updated to that time, and the pool returned.
    // Null when the step crosses no tick or the pool cannot give them all.
    RhParticleRecord* BeginTick(RhParticleSystem* inSystem, std::uint32_t inGroup, float inDt,
                                std::uint32_t (&outIndices)[kPerTick]);
};

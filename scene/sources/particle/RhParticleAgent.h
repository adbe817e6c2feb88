#pragma once
// A frame placed in the world that creates or moves particles of one group of a system. The system
// calls Affect and then Emit for the groups whose agent mask names the agent's slot; an owner may
// also call Emit itself, once per frame.

#include "frame/RhFrame.h"

#include <cstdint>

class RhParticleSystem;

class RhParticleAgent : public RhFrame {
public:
    virtual void Prepare() {}
    virtual void Affect(RhParticleSystem*, std::uint32_t, float) {}
    virtual void Emit(RhParticleSystem* inSystem, std::uint32_t inGroup, float inDt) = 0;

protected:
    RhParticleAgent() = default;
    ~RhParticleAgent() override = default;
};

// The common base of the agents that create particles.
class RhParticleEmitter : public RhParticleAgent {
protected:
    RhParticleEmitter() = default;
    ~RhParticleEmitter() override = default;
};

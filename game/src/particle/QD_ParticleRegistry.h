#pragma once
// The game's particle drawables and the agents that emit into them, by name, so that every
// projectile asking for a name gets the same objects. The registry holds one reference of each
// until clear.

#include "core/TsCore_MathTypes.h"

#include <map>
#include <string>

class RhParticle;
class RhParticleAgent;

class QD_ParticleRegistry {
public:
    // The agent kind that makes a QD_ParticleEmitterPoint; every other kind makes none.
    static constexpr int kPointEmitter = 0;

    static QD_ParticleRegistry& getSingleton();

    QD_ParticleRegistry(const QD_ParticleRegistry&) = delete;
    QD_ParticleRegistry& operator=(const QD_ParticleRegistry&) = delete;

    // A name asked for the first time gets a new drawable, or null for good when it cannot be made.
    RhParticle* get_or_create_particle(const std::string& name);
    // Binds the named drawable to a new system and a group in it; the drawable owns the system.
    // True in every case.
    bool setup_particle_system(const std::string& particleName);
    // A name asked for the first time gets an agent of the kind, or null for good.
    RhParticleAgent* get_or_create_agent(const std::string& name, int kind);
    // The agent becomes agent 0 of the drawable's system; false unless both exist.
    bool attach_agent(const std::string& particleName, const std::string& agentName);
    // The agent emits into the drawable's system and group over dt, when both exist.
    void emit(const std::string& particleName, const std::string& agentName, float dt);

    RhParticle* find_particle(const std::string& name) const;
    RhParticleAgent* find_agent(const std::string& name) const;

    void set_agent_position(const std::string& name, const ts::math::Vec3& position);
    void set_agent_rotation(const std::string& name, const ts::math::Quat& rotation);
    void set_agent_scale(const std::string& name, const ts::math::Vec3& scale);

    // Releases the named agent and drawable and forgets both names: a projectile's own effect
    // goes with it.
    void remove(const std::string& particleName, const std::string& agentName);
    // Releases every agent and every drawable and forgets their names.
    void clear();

private:
    QD_ParticleRegistry() = default;
    // At program exit the engine is down: what clear did not release is only forgotten.
    ~QD_ParticleRegistry() = default;

    std::map<std::string, RhParticle*> mParticles;
    std::map<std::string, RhParticleAgent*> mAgents;
};

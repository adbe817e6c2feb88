/*
 * Keeps particle drawables and emitting agents in two maps by name and passes calls on to them.
 * The usual order is to create the drawable, set up its system, create the agent, attach it, then
 * place it and emit. Lookups that find nothing, or a null entry, make the call do nothing. The
 * maps hold raw pointers, so references are given back only through remove and clear.
 */
#include "QD_ParticleRegistry.h"

#include "QD_ParticleEmitterPoint.h"
#include "particle/RhParticle.h"
#include "particle/RhParticleSystem.h"

namespace {

template <typename T> T* Find(const std::map<std::string, T*>& items, const std::string& name) {
    const auto found = items.find(name);
    return found == items.end() ? nullptr : found->second;
}

} // namespace

QD_ParticleRegistry& QD_ParticleRegistry::getSingleton() {
    static QD_ParticleRegistry registry;
    return registry;
}

RhParticle* QD_ParticleRegistry::get_or_create_particle(const std::string& name) {
    // The name goes in with null first, so a failed creation leaves a null entry and is not tried
    // again while the name is kept.
    const auto [place, added] = mParticles.try_emplace(name, nullptr);
    if (added) {
        place->second = RhParticle::Create();
    }
    return place->second;
}

bool QD_ParticleRegistry::setup_particle_system(const std::string& particleName) {
    RhParticle* const particle = find_particle(particleName);
    if (particle == nullptr) {
        return true;
    }
    RhParticleSystem* const system = RhParticleSystem::Create();
    if (system == nullptr) {
        return true;
    }
    // The group is made in the new system before the drawable is bound to both.
    particle->setSystem(system, system->CreateGroup());
    // Gives up the reference from Create; the drawable's own keeps the system alive.
    system->Release();
    return true;
}

RhParticleAgent* QD_ParticleRegistry::get_or_create_agent(const std::string& name, const int kind) {
    const auto [place, added] = mAgents.try_emplace(name, nullptr);
    // The kind counts only on the first request; a later one with another kind gets the agent
    // already stored.
    if (added && kind == kPointEmitter) {
        place->second = QD_ParticleEmitterPoint::create();
    }
    return place->second;
}

bool QD_ParticleRegistry::attach_agent(const std::string& particleName, const std::string& agentName) {
    RhParticle* const particle = find_particle(particleName);
    RhParticleAgent* const agent = find_agent(agentName);
    // A drawable has no system until setup_particle_system has succeeded, so that is tested too.
    if (particle == nullptr || agent == nullptr || particle->system == nullptr) {
        return false;
    }
    return particle->system->SetAgent(0, agent);
}

void QD_ParticleRegistry::emit(const std::string& particleName, const std::string& agentName, const float dt) {
    RhParticle* const particle = find_particle(particleName);
    RhParticleAgent* const agent = find_agent(agentName);
    if (particle != nullptr && agent != nullptr) {
        agent->Emit(particle->system, std::uint32_t(particle->group), dt);
    }
}

RhParticle* QD_ParticleRegistry::find_particle(const std::string& name) const {
    return Find(mParticles, name);
}

RhParticleAgent* QD_ParticleRegistry::find_agent(const std::string& name) const {
    return Find(mAgents, name);
}

void QD_ParticleRegistry::set_agent_position(const std::string& name, const ts::math::Vec3& position) {
    if (RhParticleAgent* const agent = find_agent(name)) {
        agent->location = position;
        // Emission works from the agent's world matrix, not from location, so the change must be
        // flagged after it is written.
        agent->SetDirty();
    }
}

void QD_ParticleRegistry::set_agent_rotation(const std::string& name, const ts::math::Quat& rotation) {
    if (RhParticleAgent* const agent = find_agent(name)) {
        agent->rotation = rotation;
        agent->SetDirty();
    }
}

void QD_ParticleRegistry::set_agent_scale(const std::string& name, const ts::math::Vec3& scale) {
    if (RhParticleAgent* const agent = find_agent(name)) {
        agent->scale = scale;
        agent->SetDirty();
    }
}

// The two names are handled independently, so one may be absent. Other users of a shared name lose
// it as well.
void QD_ParticleRegistry::remove(const std::string& particleName, const std::string& agentName) {
    if (const auto agent = mAgents.find(agentName); agent != mAgents.end()) {
        if (agent->second != nullptr) {
            agent->second->Release();
        }
        // Null entries are erased too, which lets a later request try the creation again.
        mAgents.erase(agent);
    }
    if (const auto particle = mParticles.find(particleName); particle != mParticles.end()) {
        if (particle->second != nullptr) {
            particle->second->Release();
        }
        mParticles.erase(particle);
    }
}

// Has to run while the engine is still up, since destroying the maps releases nothing.
void QD_ParticleRegistry::clear() {
    for (auto& [name, agent] : mAgents) {
        if (agent != nullptr) {
            agent->Release();
        }
    }
    for (auto& [name, particle] : mParticles) {
        if (particle != nullptr) {
            particle->Release();
        }
    }
    mAgents.clear();
    mParticles.clear();
}

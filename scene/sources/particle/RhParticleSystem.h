#pragma once
// A fixed pool of particle records linked into one free list (a stack) and any number of groups.
// Time only moves forward: each step integrates the groups that integrate, retires the particles
// whose lifetime is over, then lets the agents of each group's mask affect and emit.

#include "RhParticleRecord.h"
#include "core/TsCore_MathTypes.h"
#include "core/TsCore_STL_I.h"
#include "object/RhObject.h"

#include <cstdint>

class RhParticleAgent;

class RhParticleSystem : public RhObject {
public:
    using Particle = RhParticleRecord;

    static constexpr std::uint32_t kDefaultCapacity = 2048;
    // Drawn with 16-bit indices over 8 vertices a particle.
    static constexpr std::uint32_t kMaxCapacity = 8191;
    static constexpr std::uint32_t kAgentSlots = 64;

    enum GroupFlags : std::uint32_t {
        GROUP_FREE = 0x1,      // destroyed, to be reused
        GROUP_INTEGRATE = 0x4, // its particles move and age
    };

    static RhParticleSystem* Create();
    std::uint32_t Release() override;

    // Removes every group and makes a pool of n free records. A size above kMaxCapacity is
    // reported and refused.
    void SetCapacity(std::uint32_t inN);
    std::uint32_t GetCapacity() const { return particles.size(); }
    std::uint32_t GetUsedCount() const { return GetCapacity() - freeCount; }
    std::uint32_t GetFreeCount() const { return freeCount; }
    float GetTime() const { return time; }

    // Destroys every particle; the time becomes max(t, 0).
    void Reset(float inT);
    // A time before the current one (or negative) resets. The first update after creation only
    // sets the time, so a system made mid-run does not integrate from 0.
    void UpdateTime(float inT);
    // Every record back to the free list; the groups stay, empty.
    void DestroyAllParticles();

    // Reuses the lowest destroyed group, else appends one; it integrates and has no agents.
    std::uint32_t CreateGroup();
    void DestroyGroup(std::uint32_t inGroup);
    // 0 for an invalid or destroyed group.
    std::uint32_t GetGroupCount(std::uint32_t inGroup) const;
    bool GetGroupRange(std::uint32_t inGroup, std::uint32_t* outFirst, std::uint32_t* outCount) const;
    // The component-wise extremes of the group's positions; false without particles.
    bool GetGroupBounds(std::uint32_t inGroup, ts::math::Vec3* outMin, ts::math::Vec3* outMax) const;
    void SetGroupAgents(std::uint32_t inGroup, std::uint32_t inMaskLow, std::uint32_t inMaskHigh);
    std::uint64_t GetGroupAgents(std::uint32_t inGroup) const;

    Particle* GetParticles() { return particles.begin(); }
    const Particle* GetParticles() const { return particles.begin(); }

    // All or nothing: n records from the free list appended to the group, their indices in the
    // list. n = 0 succeeds.
    bool AllocParticles(std::uint32_t inN, std::uint32_t inGroup, std::uint32_t* outIndices);
    // The group's first particle takes the place of the dead one, so the group stays a prefix of
    // its list.
    bool KillParticle(std::uint32_t inGroup, std::uint32_t inParticle);
    bool FreeFirstParticles(std::uint32_t inGroup, std::uint32_t inN);

    // Each slot holds a reference of its agent.
    bool SetAgent(std::uint32_t inSlot, RhParticleAgent* inAgent);
    bool ClearAgent(std::uint32_t inSlot) { return SetAgent(inSlot, nullptr); }
    RhParticleAgent* GetAgent(std::uint32_t inSlot) const { return inSlot < kAgentSlots ? agents[inSlot] : nullptr; }

protected:
    RhParticleSystem() = default;
    ~RhParticleSystem() override = default;
    bool Init() override;
    void Shut() override;

private:
    struct Group {
        std::int32_t first; // -1 none
        std::int32_t last;  // -1 none
        std::uint32_t count;
        std::uint32_t flags;
        std::uint64_t agentMask;
    };

    // The group when it exists and is not destroyed, else null.
    Group* LiveGroup(std::uint32_t inGroup);
    const Group* LiveGroup(std::uint32_t inGroup) const;
    void PushFree(std::uint32_t inParticle);
    // The group's whole list onto the free list.
    void ReturnGroup(Group* ioGroup);
    void Integrate(std::uint32_t inGroup, float inDt);

    float time = 0.0f;
    bool started = false;
    std::int32_t freeHead = -1;
    std::uint32_t freeCount = 0;
    ts::vector<RhParticleRecord> particles;
    ts::vector<Group> groups;
    RhParticleAgent* agents[kAgentSlots] = {};
};

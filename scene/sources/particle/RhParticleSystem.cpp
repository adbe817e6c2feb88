/*
 * Runs a pool of particles whose records pass between one free list and the groups by relinking
 * indices. UpdateTime drives a step: it integrates each live group flagged for it, which may kill
 * particles, then calls the agents in the group's mask, which may allocate new ones. A record
 * belongs either to the free list or to one group, and freeCount plus the group counts equals the
 * pool size. Those counts bound the walks, since the link after a list's last record can hold a
 * leftover index.
 */
#include "RhParticleSystem.h"

#include "RhParticleAgent.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_Math.h"

namespace {

RhParticleRecord DefaultRecord() {
    RhParticleRecord record{};
    record.offset = record.position = record.velocity = record.acceleration = ts::math::Vec3(0.0f, 0.0f, 0.0f);
    return record;
}

} // namespace

std::uint32_t RhParticleSystem::Release() {
    return ReleaseChecked(TS_CHECK(refCpt > 0));
}

RhParticleSystem* RhParticleSystem::Create() {
    return Initialised(new RhParticleSystem());
}

bool RhParticleSystem::Init() {
    if (!RhObject::Init()) {
        return false;
    }
    time = 0.0f;
    started = false;
    freeCount = 0;
    freeHead = -1;
    particles.resize(kDefaultCapacity, DefaultRecord());
    for (RhParticleAgent*& agent : agents) {
        agent = nullptr;
    }
    DestroyAllParticles();
    return true;
}

void RhParticleSystem::Shut() {
    for (std::uint32_t slot = 0; slot < kAgentSlots; ++slot) {
        ClearAgent(slot);
    }
    particles.free();
    groups.free();
    RhObject::Shut();
}

void RhParticleSystem::SetCapacity(const std::uint32_t inN) {
    TS_ASSERT(inN <= kMaxCapacity);
    if (inN > kMaxCapacity) {
        return;
    }
    // Group indices handed out earlier are void after this, while the agents in their slots and
    // the time stay.
    groups.clear();
    particles.clear();
    // DestroyAllParticles asserts that freeCount does not exceed the pool size, which a shrink
    // from 2048 to 100 would break with the old count.
    freeCount = 0;
    particles.resize(inN, DefaultRecord());
    DestroyAllParticles();
}

void RhParticleSystem::Reset(const float inT) {
    time = inT > 0.0f ? inT : 0.0f;
    started = true;
    DestroyAllParticles();
}

void RhParticleSystem::DestroyAllParticles() {
    const std::uint32_t n = particles.size();
    TS_ASSERT(freeCount <= n);
    RhParticleRecord* const pool = particles.begin();
    for (std::uint32_t i = 0; i < n; ++i) {
        // The last record gets n, an index past the pool; freeCount keeps walks from following it.
        pool[i].next = i + 1;
    }
    freeHead = n > 0 ? 0 : -1;
    freeCount = n;
    for (Group& group : groups) {
        group.first = -1;
        group.last = -1;
        group.count = 0;
    }
}

void RhParticleSystem::UpdateTime(const float inT) {
    if (inT < 0.0f || inT < time) {
        Reset(inT);
        return;
    }
    if (!started) {
        started = true;
        time = inT;
        return;
    }
    TS_ASSERT(time >= 0.0f);
    const float dt = inT - time;
    TS_ASSERT(dt >= 0.0f);
    // Several drawables may share the system; a second call with the same time ends here, so the
    // particles advance once per frame.
    if (!(dt > 0.0f)) {
        return;
    }
    // Set before the agents run, so GetTime gives them the end of the step.
    time = inT;
    // Agents may create groups while this runs, so the groups are looked up by index.
    for (std::uint32_t g = 0; g < groups.size(); ++g) {
        if ((groups.begin()[g].flags & GROUP_FREE) != 0) {
            continue;
        }
        if ((groups.begin()[g].flags & GROUP_INTEGRATE) != 0) {
            // Integration goes before the agents, so particles they now add to this group start
            // moving in the next step.
            Integrate(g, dt);
        }
        // A copy, because an agent that creates a group can make the array move. Mask 0x9 selects
        // slots 0 and 3.
        const std::uint64_t mask = groups.begin()[g].agentMask;
        for (std::uint32_t slot = 0; slot < kAgentSlots; ++slot) {
            if ((mask >> slot & 1u) != 0 && agents[slot] != nullptr) {
                agents[slot]->Affect(this, g, dt);
                agents[slot]->Emit(this, g, dt);
            }
        }
    }
}

void RhParticleSystem::Integrate(const std::uint32_t inGroup, const float inDt) {
    RhParticleRecord* const pool = particles.begin();
    const Group& group = groups.begin()[inGroup];
    std::uint32_t p = std::uint32_t(group.first);
    for (std::uint32_t remaining = group.count; remaining > 0; --remaining) {
        RhParticleRecord& particle = pool[p];
        // Read before the kill, which relinks records. KillParticle may move the group's first
        // particle into slot p; that one has already been stepped, so continuing from the
        // successor neither skips nor repeats any.
        const std::uint32_t successor = particle.next;
        particle.velocity += particle.acceleration * inDt;
        // Uses the velocity just updated: from 10 with acceleration -10 and a step of 0.1, the
        // velocity becomes 9 and the particle moves 0.9.
        particle.position += particle.velocity * inDt;
        // Accelerations and offsets last for one step; agents run afterwards and must write them
        // anew each time.
        particle.acceleration = ts::math::Vec3(0.0f, 0.0f, 0.0f);
        particle.offset = ts::math::Vec3(0.0f, 0.0f, 0.0f);
        particle.age += inDt;
        // A lifetime of 0 or less (written by an emitter) dies at once.
        if (particle.lifetime < particle.age || !(particle.lifetime > 0.0f)) {
            KillParticle(inGroup, p);
        }
        p = successor;
    }
}

std::uint32_t RhParticleSystem::CreateGroup() {
    const Group fresh{-1, -1, 0, GROUP_INTEGRATE, 0};
    for (std::uint32_t g = 0; g < groups.size(); ++g) {
        if ((groups.begin()[g].flags & GROUP_FREE) != 0) {
            groups.begin()[g] = fresh;
            return g;
        }
    }
    groups.push_back(fresh);
    return groups.size() - 1;
}

void RhParticleSystem::DestroyGroup(const std::uint32_t inGroup) {
    Group* const group = LiveGroup(inGroup);
    if (group == nullptr) {
        return;
    }
    ReturnGroup(group);
    // Replaces the other flags, so UpdateTime skips the group, and CreateGroup can hand the same
    // index out again.
    group->flags = GROUP_FREE;
}

std::uint32_t RhParticleSystem::GetGroupCount(const std::uint32_t inGroup) const {
    const Group* const group = LiveGroup(inGroup);
    return group != nullptr ? group->count : 0;
}

bool RhParticleSystem::GetGroupRange(const std::uint32_t inGroup, std::uint32_t* const outFirst,
                                     std::uint32_t* const outCount) const {
    // An empty group succeeds with a first of 0xFFFFFFFF, from -1, so callers must look at the
    // count before using it.
    const Group* const group = LiveGroup(inGroup);
    if (group == nullptr) {
        return false;
    }
    *outFirst = std::uint32_t(group->first);
    *outCount = group->count;
    return true;
}

bool RhParticleSystem::GetGroupBounds(const std::uint32_t inGroup, ts::math::Vec3* const outMin,
                                      ts::math::Vec3* const outMax) const {
    const Group* const group = LiveGroup(inGroup);
    if (group == nullptr || group->count == 0) {
        return false;
    }
    const RhParticleRecord* const pool = particles.begin();
    std::uint32_t p = std::uint32_t(group->first);
    *outMin = *outMax = pool[p].position;
    for (std::uint32_t remaining = group->count; remaining > 0; --remaining) {
        ts::math::Vec3Minimize(outMin, outMin, &pool[p].position);
        ts::math::Vec3Maximize(outMax, outMax, &pool[p].position);
        p = pool[p].next;
    }
    return true;
}

void RhParticleSystem::SetGroupAgents(const std::uint32_t inGroup, const std::uint32_t inMaskLow,
                                      const std::uint32_t inMaskHigh) {
    Group* const group = LiveGroup(inGroup);
    if (group != nullptr) {
        // Widened before the shift, so a high word of 1 selects slot 32.
        group->agentMask = std::uint64_t(inMaskHigh) << 32 | inMaskLow;
    }
}

std::uint64_t RhParticleSystem::GetGroupAgents(const std::uint32_t inGroup) const {
    const Group* const group = LiveGroup(inGroup);
    return group != nullptr ? group->agentMask : 0;
}

bool RhParticleSystem::AllocParticles(const std::uint32_t inN, const std::uint32_t inGroup,
                                      std::uint32_t* const outIndices) {
    Group* const group = LiveGroup(inGroup);
    if (inN > freeCount || outIndices == nullptr || group == nullptr) {
        return false;
    }
    if (inN == 0) {
        return true;
    }
    RhParticleRecord* const pool = particles.begin();
    std::uint32_t p = std::uint32_t(freeHead);
    // The records are already chained in list order, so only the ends need relinking. From a free
    // list 0, 1, 2 a request for two takes 0 and 1 and leaves 2 as head. Their contents are left
    // as they were, for the caller to fill.
    for (std::uint32_t i = 0; i < inN; ++i) {
        outIndices[i] = p;
        p = pool[p].next;
    }
    freeHead = freeCount > inN ? std::int32_t(p) : -1;
    freeCount -= inN;
    // An emptied group keeps no valid last, so its count decides where the new ones go.
    if (group->count > 0) {
        pool[group->last].next = outIndices[0];
    } else {
        group->first = std::int32_t(outIndices[0]);
    }
    group->last = std::int32_t(outIndices[inN - 1]);
    group->count += inN;
    return true;
}

bool RhParticleSystem::KillParticle(const std::uint32_t inGroup, const std::uint32_t inParticle) {
    Group* const group = LiveGroup(inGroup);
    if (group == nullptr || group->count == 0 || inParticle >= particles.size()) {
        return false;
    }
    RhParticleRecord* const pool = particles.begin();
    const std::uint32_t first = std::uint32_t(group->first);
    // The list has no back links, so the first particle is copied over the dead one and the first
    // record is freed. In 4, 7, 9, killing 7 puts particle 4 in record 7, giving 7, 9 and freeing
    // record 4. An index kept for the moved particle is then out of date, and the caller must name
    // a particle of this very group.
    if (inParticle != first) {
        const std::uint32_t link = pool[inParticle].next;
        pool[inParticle] = pool[first];
        pool[inParticle].next = link;
    }
    group->first = std::int32_t(pool[first].next);
    if (--group->count == 0) {
        group->first = group->last = -1;
    }
    PushFree(first);
    return true;
}

bool RhParticleSystem::FreeFirstParticles(const std::uint32_t inGroup, const std::uint32_t inN) {
    Group* const group = LiveGroup(inGroup);
    if (group == nullptr || group->count == 0) {
        return false;
    }
    const std::uint32_t n = inN < group->count ? inN : group->count;
    RhParticleRecord* const pool = particles.begin();
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t first = std::uint32_t(group->first);
        // The link must be read before PushFree overwrites it.
        group->first = std::int32_t(pool[first].next);
        PushFree(first);
    }
    group->count -= n;
    if (group->count == 0) {
        group->first = group->last = -1;
    }
    return true;
}

bool RhParticleSystem::SetAgent(const std::uint32_t inSlot, RhParticleAgent* const inAgent) {
    if (inSlot >= kAgentSlots) {
        return false;
    }
    RhParticleAgent* const old = agents[inSlot];
    if (old == inAgent) {
        return true;
    }
    agents[inSlot] = inAgent;
    if (inAgent != nullptr) {
        inAgent->AddRef();
    }
    if (old != nullptr) {
        old->Release();
    }
    return true;
}

RhParticleSystem::Group* RhParticleSystem::LiveGroup(const std::uint32_t inGroup) {
    if (inGroup >= groups.size() || (groups.begin()[inGroup].flags & GROUP_FREE) != 0) {
        return nullptr;
    }
    // The pointer holds only until the groups array grows or is cleared.
    return groups.begin() + inGroup;
}

const RhParticleSystem::Group* RhParticleSystem::LiveGroup(const std::uint32_t inGroup) const {
    return const_cast<RhParticleSystem*>(this)->LiveGroup(inGroup);
}

void RhParticleSystem::PushFree(const std::uint32_t inParticle) {
    particles.begin()[inParticle].next = std::uint32_t(freeHead);
    freeHead = std::int32_t(inParticle);
    ++freeCount;
}

void RhParticleSystem::ReturnGroup(Group* const ioGroup) {
    if (ioGroup->count == 0) {
        return;
    }
    // Splices the whole list in without a walk: group 3, 5 ahead of free head 8 becomes 3, 5, 8
    // with head 3.
    particles.begin()[ioGroup->last].next = std::uint32_t(freeHead);
    freeHead = ioGroup->first;
    freeCount += ioGroup->count;
    ioGroup->first = ioGroup->last = -1;
    ioGroup->count = 0;
}

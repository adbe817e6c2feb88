// Particle pools, groups and agents as pure simulation: allocation and retirement through the free
// list, integration over time, and the point emitter drawing from the engine's seeded generator.

#include "SceneFixture.h"

#include "core/TsLibC_Random.h"
#include "object/RhRef.h"
#include "particle/RhParticle.h"
#include "particle/RhParticleEmitterPoint.h"
#include "particle/RhParticleSystem.h"
#include "testing/ReportCapture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ts::math::Vec3;

// Gives each test a new particle system and a generator seeded alike, so what the point emitter
// draws is the same from run to run. Members and Spawn are the common ways to look into a group
// and to fill it.
class ParticleSystemTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ts::libc::RandSeed("12345 678 9 10 11");
        system.create();
        ASSERT_NE(system.get(), nullptr);
    }
    void TearDown() override {
        system.reset();
        SceneTest::TearDown();
    }

    // The group's particles in list order.
    std::vector<std::uint32_t> Members(const std::uint32_t group) const {
        std::uint32_t p = 0;
        std::uint32_t count = 0;
        std::vector<std::uint32_t> members;
        // A group that does not exist gives an empty list.
        if (!system->GetGroupRange(group, &p, &count)) {
            return members;
        }
        // The count ends the walk, not a marker in the list, so the next of the last particle is
        // never followed.
        for (; count > 0; --count) {
            members.push_back(p);
            p = system->GetParticles()[p].next;
        }
        return members;
    }

    // n particles in the group, particle k (in allocation order) at x = k, living 10 s.
    std::vector<std::uint32_t> Spawn(const std::uint32_t group, const std::uint32_t n) {
        std::vector<std::uint32_t> indices(n);
        EXPECT_TRUE(system->AllocParticles(n, group, indices.data()));
        for (std::uint32_t k = 0; k < n; ++k) {
            RhParticleRecord& particle = system->GetParticles()[indices[k]];
            // x tells the particles apart after a record has moved to another index.
            particle.position = Vec3(float(k), 0.0f, 0.0f);
            particle.velocity = particle.acceleration = particle.offset = Vec3(0.0f, 0.0f, 0.0f);
            particle.age = 0.0f;
            particle.lifetime = 10.0f;
        }
        return indices;
    }

    RhRef<RhParticleSystem> system;
};

// Records the calls the system makes to it.
class LoggingAgent final : public RhParticleAgent {
public:
    // The agent keeps a bare pointer to the log and does not own it, so the vector has to outlive
    // the agent. Tests declare it before the holders, which are then destroyed first.
    static LoggingAgent* Create(std::vector<std::string>* const log, const char* const name) {
        LoggingAgent* const agent = Initialised(new LoggingAgent());
        agent->log = log;
        agent->name = name;
        return agent;
    }
    void Affect(RhParticleSystem*, const std::uint32_t group, const float dt) override {
        // to_string writes six decimals, so a step of 0.5 appears as "0.500000".
        log->push_back(name + " affect " + std::to_string(group) + " " + std::to_string(dt));
    }
    void Emit(RhParticleSystem*, const std::uint32_t group, const float) override {
        log->push_back(name + " emit " + std::to_string(group));
    }

private:
    std::vector<std::string>* log = nullptr;
    std::string name;
};

} // namespace

TEST_F(ParticleSystemTest, AFreshSystemHasItsWholePoolFreeAndNoTime) {
    EXPECT_EQ(system->GetCapacity(), 2048u);
    EXPECT_EQ(system->GetFreeCount(), 2048u);
    EXPECT_EQ(system->GetUsedCount(), 0u);
    EXPECT_EQ(system->GetTime(), 0.0f);
    // Slots run from 0 to 63. The one just past the end answers null like an empty slot.
    for (std::uint32_t slot : {0u, 63u, 64u}) {
        EXPECT_EQ(system->GetAgent(slot), nullptr);
    }
    EXPECT_EQ(system->GetParticles()[5].position.x, 0.0f);
}

TEST_F(ParticleSystemTest, GroupsAreReusedLowestFirstAndDestroyedOnesAnswerNothing) {
    EXPECT_EQ(system->CreateGroup(), 0u);
    EXPECT_EQ(system->CreateGroup(), 1u);
    EXPECT_EQ(system->CreateGroup(), 2u);
    Spawn(1, 5);
    system->SetGroupAgents(1, 0x5, 0x1);
    // The first word covers slots 0 to 31 and the second slots 32 to 63, so 0x5 and 0x1 stand for
    // slots 0, 2 and 32.
    EXPECT_EQ(system->GetGroupAgents(1), 0x100000005ull);
    system->DestroyGroup(2);
    system->DestroyGroup(1);
    EXPECT_EQ(system->GetFreeCount(), 2048u) << "the destroyed group's particles are free again";

    std::uint32_t first = 0;
    std::uint32_t count = 0;
    // Groups 1 and 2 were destroyed and 7 was never created; they must answer alike.
    for (const std::uint32_t gone : {1u, 2u, 7u}) {
        SCOPED_TRACE(gone);
        EXPECT_EQ(system->GetGroupCount(gone), 0u);
        EXPECT_EQ(system->GetGroupAgents(gone), 0u);
        EXPECT_FALSE(system->GetGroupRange(gone, &first, &count));
        EXPECT_FALSE(system->FreeFirstParticles(gone, 1));
        EXPECT_FALSE(system->KillParticle(gone, 0));
        std::uint32_t index = 0;
        EXPECT_FALSE(system->AllocParticles(1, gone, &index));
        // Must leave no trace: group 1 is created again below and has to start with an empty mask.
        system->SetGroupAgents(gone, 1, 0);
    }
    EXPECT_EQ(system->CreateGroup(), 1u);
    EXPECT_EQ(system->GetGroupAgents(1), 0u) << "a reused group starts without agents";
    EXPECT_EQ(system->CreateGroup(), 2u);
    EXPECT_EQ(system->CreateGroup(), 3u);
}

TEST_F(ParticleSystemTest, AllocationTakesFromTheFreeStackAllOrNothing) {
    const std::uint32_t a = system->CreateGroup();
    const std::uint32_t b = system->CreateGroup();
    // A fresh pool hands out its indices from 0 upwards, across groups, so a group's indices need
    // not be consecutive.
    EXPECT_EQ(Spawn(a, 3), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(Spawn(b, 2), (std::vector<std::uint32_t>{3, 4}));
    EXPECT_EQ(Spawn(a, 2), (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(Members(a), (std::vector<std::uint32_t>{0, 1, 2, 5, 6})) << "appended after the last";
    EXPECT_EQ(system->GetUsedCount(), 7u);

    // The filler is no index of this pool, so an entry written by the refused call would show.
    std::vector<std::uint32_t> indices(2048, 0xFFFF);
    // One more than the 2041 that are free. Nothing is taken, neither from the pool nor for the
    // group.
    EXPECT_FALSE(system->AllocParticles(2042, a, indices.data()));
    EXPECT_EQ(indices[0], 0xFFFFu) << "nothing handed out";
    EXPECT_EQ(system->GetFreeCount(), 2041u);
    EXPECT_EQ(system->GetGroupCount(a), 5u);
    EXPECT_FALSE(system->AllocParticles(1, a, nullptr));
    // Asking for none succeeds, while a null array for one particle is refused.
    EXPECT_TRUE(system->AllocParticles(0, a, indices.data()));
    EXPECT_TRUE(system->AllocParticles(2041, b, indices.data()));
    EXPECT_EQ(system->GetFreeCount(), 0u);
    EXPECT_FALSE(system->AllocParticles(1, a, indices.data()));

    // Returned particles are handed out again, the last returned first.
    system->DestroyGroup(a);
    // Group b has 2 + 2041 particles, which leaves the five that a gave back. They come out below
    // in the order they had in a's list.
    EXPECT_EQ(system->GetFreeCount(), 5u);
    const std::uint32_t c = system->CreateGroup();
    EXPECT_EQ(Spawn(c, 5), (std::vector<std::uint32_t>{0, 1, 2, 5, 6}));
}

TEST_F(ParticleSystemTest, AKilledParticleTakesTheGroupsFirstIntoItsPlace) {
    const std::uint32_t g = system->CreateGroup();
    const std::vector<std::uint32_t> spawned = Spawn(g, 5);
    // The record at index 0 is copied to index 2 and index 0 is freed. An index kept from before a
    // kill can therefore name another particle: 2 is still in use afterwards, but holds the
    // particle with x 0.
    EXPECT_TRUE(system->KillParticle(g, spawned[2]));
    EXPECT_EQ(system->GetGroupCount(g), 4u);
    EXPECT_EQ(system->GetFreeCount(), 2044u);
    EXPECT_EQ(Members(g), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    std::vector<float> xs;
    for (const std::uint32_t p : Members(g)) {
        xs.push_back(system->GetParticles()[p].position.x);
    }
    EXPECT_EQ(xs, (std::vector<float>{1.0f, 0.0f, 3.0f, 4.0f})) << "the first's record moved into the dead slot";

    // Killing the first just drops it; an emptied group takes new particles as its first.
    EXPECT_TRUE(system->KillParticle(g, 1));
    // Three are left and ten are asked for: the three go and the call still succeeds. On the empty
    // group below it fails.
    EXPECT_TRUE(system->FreeFirstParticles(g, 10));
    EXPECT_EQ(system->GetGroupCount(g), 0u);
    EXPECT_FALSE(system->KillParticle(g, 0));
    EXPECT_FALSE(system->FreeFirstParticles(g, 1));
    EXPECT_EQ(system->GetFreeCount(), 2048u);
    const std::vector<std::uint32_t> again = Spawn(g, 2);
    EXPECT_EQ(Members(g), again);
    EXPECT_EQ(system->GetFreeCount(), 2046u);
}

TEST_F(ParticleSystemTest, FreeingTheFirstParticlesStopsAtTheGroupsCount) {
    const std::uint32_t g = system->CreateGroup();
    Spawn(g, 6);
    // Takes from the front of the list, which is where the oldest allocations are: 0 to 3 go, 4
    // and 5 stay.
    EXPECT_TRUE(system->FreeFirstParticles(g, 4));
    EXPECT_EQ(Members(g), (std::vector<std::uint32_t>{4, 5}));
    EXPECT_TRUE(system->FreeFirstParticles(g, 9));
    EXPECT_EQ(system->GetGroupCount(g), 0u);
    EXPECT_EQ(system->GetFreeCount(), 2048u);
}

TEST_F(ParticleSystemTest, ResizingRemovesTheGroupsAndRefusesMoreThanSixteenBitIndicesDraw) {
    system->CreateGroup();
    // Shrinking an all-free pool below its free count is a plain rebuild: no report.
    system->SetCapacity(100);
    EXPECT_EQ(system->GetCapacity(), 100u);
    EXPECT_EQ(system->GetFreeCount(), 100u);
    EXPECT_EQ(system->GetGroupCount(0), 0u);
    EXPECT_EQ(system->CreateGroup(), 0u) << "the groups are gone";
    Spawn(0, 10);
    // Growing drops the groups and their particles just as shrinking does, so all 8191 are free
    // although ten were in use.
    system->SetCapacity(RhParticleSystem::kMaxCapacity);
    EXPECT_EQ(system->GetFreeCount(), 8191u);
    EXPECT_EQ(system->CreateGroup(), 0u);
    Spawn(0, 10);
    {
        tstest::ReportCapture capture;
        // With eight vertices a particle, 8191 needs 65528 and still fits sixteen bits, while 8192
        // would need 65536. The refusal is reported once and leaves the ten particles alone.
        system->SetCapacity(8192);
        EXPECT_EQ(capture.Questions(), 1);
    }
    EXPECT_EQ(system->GetCapacity(), 8191u) << "refused, nothing changed";
    EXPECT_EQ(system->GetGroupCount(0), 10u);
    system->SetCapacity(0);
    EXPECT_EQ(system->GetFreeCount(), 0u);
    std::uint32_t index = 0;
    // A pool without particles can still have a group, but the group can never be filled.
    EXPECT_FALSE(system->AllocParticles(1, system->CreateGroup(), &index));
}

TEST_F(ParticleSystemTest, AStepIntegratesAgesAndRetiresParticles) {
    const std::uint32_t g = system->CreateGroup();
    const std::uint32_t still = system->CreateGroup();
    const std::vector<std::uint32_t> p = Spawn(g, 3);
    Spawn(still, 1);
    RhParticleRecord* const pool = system->GetParticles();
    pool[p[0]].velocity = Vec3(1.0f, 0.0f, 0.0f);
    pool[p[0]].acceleration = Vec3(0.0f, 4.0f, 0.0f);
    pool[p[0]].offset = Vec3(7.0f, 7.0f, 7.0f);
    pool[p[1]].lifetime = 0.7f;
    pool[p[2]].lifetime = 0.0f; // written by an emitter that forgot it: dies at once
    // A new system has no earlier time to measure from, so nothing ages here and even the particle
    // with lifetime 0 is still counted.
    system->UpdateTime(2.0f);
    EXPECT_EQ(system->GetTime(), 2.0f) << "the first update only sets the time";
    EXPECT_EQ(system->GetGroupCount(g), 3u);

    system->UpdateTime(2.5f);
    EXPECT_EQ(system->GetGroupCount(g), 2u);
    const RhParticleRecord& moved = pool[p[0]];
    // The step is 0.5 long. Velocity comes first, 4 * 0.5 = 2, and the position then moves by 2 *
    // 0.5 = 1; with the old velocity y would have stayed 0. Acceleration and offset are cleared by
    // the step, so whoever wants them must set them anew.
    EXPECT_FLOAT_EQ(moved.velocity.y, 2.0f);
    EXPECT_FLOAT_EQ(moved.position.x, 0.5f);
    EXPECT_FLOAT_EQ(moved.position.y, 1.0f) << "moved with the new velocity";
    EXPECT_EQ(moved.acceleration.y, 0.0f);
    EXPECT_EQ(moved.offset.x, 0.0f);
    EXPECT_FLOAT_EQ(moved.age, 0.5f);

    system->UpdateTime(2.5f);
    EXPECT_FLOAT_EQ(moved.age, 0.5f) << "no step at the same time";
    // A step of 0.25 brings the second particle to 0.75.
    system->UpdateTime(2.75f);
    EXPECT_EQ(system->GetGroupCount(g), 1u) << "0.75 s lived beyond 0.7";

    // A group that does not integrate keeps its particles as they are.
    EXPECT_EQ(system->GetParticles()[Members(still)[0]].age, 0.75f);
}

TEST_F(ParticleSystemTest, AnEarlierOrNegativeTimeDestroysEveryParticle) {
    const struct {
        float t;
        float time;
    } cases[] = {{3.0f, 3.0f}, {-2.0f, 0.0f}};
    // From time 5, going to 3 is a step back and the system takes over the new time; for -2 it is
    // held at 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const std::uint32_t g = system->CreateGroup();
        // Sets the time before the particles are made, so the UpdateTime below is the call that
        // destroys them. The group itself survives, empty.
        system->Reset(5.0f);
        Spawn(g, 4);
        system->UpdateTime(c.t);
        EXPECT_EQ(system->GetTime(), c.time);
        EXPECT_EQ(system->GetFreeCount(), 2048u);
        EXPECT_EQ(system->GetGroupCount(g), 0u);
        system->DestroyGroup(g);
    }
}

TEST_F(ParticleSystemTest, AgentsOfAGroupsMaskAffectThenEmitLowestSlotFirst) {
    std::vector<std::string> log;
    RhRef<LoggingAgent> a, b;
    a.attach(LoggingAgent::Create(&log, "a"));
    b.attach(LoggingAgent::Create(&log, "b"));
    EXPECT_TRUE(system->SetAgent(40, a.get()));
    EXPECT_TRUE(system->SetAgent(3, b.get()));
    // Setting the agent a slot already has must not add to its count, which is still 2 below.
    EXPECT_TRUE(system->SetAgent(3, b.get()));
    EXPECT_FALSE(system->SetAgent(64, a.get()));
    EXPECT_EQ(a->GetRefCount(), 2u);
    EXPECT_EQ(b->GetRefCount(), 2u);
    const std::uint32_t first = system->CreateGroup();
    const std::uint32_t second = system->CreateGroup();
    // Slot 40 is bit 8 of the second word, as that word begins at slot 32.
    system->SetGroupAgents(first, 1u << 3, 1u << 8);
    // Names a slot without an agent, which is skipped: the log has no line for group 1.
    system->SetGroupAgents(second, 1u << 5, 0);
    system->UpdateTime(1.0f);
    system->UpdateTime(1.5f);
    // The first update just set the time, so these lines come from the step of 0.5. An agent does
    // both its calls before the next has its turn.
    EXPECT_EQ(log, (std::vector<std::string>{"b affect 0 0.500000", "b emit 0", "a affect 0 0.500000", "a emit 0"}));

    EXPECT_TRUE(system->SetAgent(40, b.get()));
    EXPECT_EQ(a->GetRefCount(), 1u) << "the replaced agent is released";
    EXPECT_TRUE(system->ClearAgent(3));
    EXPECT_FALSE(system->ClearAgent(64));
    EXPECT_EQ(system->GetAgent(40), b.get());
    // One reference is the test's and one is slot 40's; the one from slot 3 went with ClearAgent.
    EXPECT_EQ(b->GetRefCount(), 2u);
}

TEST_F(ParticleSystemTest, APointEmitterKeepsASteadyCloudThatNeverExhaustsThePool) {
    RhRef<RhParticleEmitterPoint> emitter;
    emitter.create();
    emitter->location = Vec3(100.0f, 5.0f, 0.0f);
    emitter->SetDirty();
    ASSERT_TRUE(system->SetAgent(0, emitter.get()));
    const std::uint32_t g = system->CreateGroup();
    system->SetGroupAgents(g, 1, 0);

    std::uint32_t lowest = 2048;
    std::uint32_t highest = 0;
    std::uint32_t fewestFree = 2048;
    // Frames of 1/64 s keep every time exact in floats, so no tick is lost to rounding.
    for (int frame = 0; frame <= 640; ++frame) {
        system->UpdateTime(float(frame) / 64.0f);
        fewestFree = std::min(fewestFree, system->GetFreeCount());
        // From 5 s on. The longest lifetime is 4 s, so by then particles die as steadily as they
        // are born.
        if (frame >= 320) {
            lowest = std::min(lowest, system->GetGroupCount(g));
            highest = std::max(highest, system->GetGroupCount(g));
        }
    }
    // The bounds are 160 particles a second times the shortest and the longest lifetime: 160 * 3 =
    // 480 and 160 * 4 = 640.
    EXPECT_GE(lowest, 480u);
    EXPECT_LE(highest, 640u);
    EXPECT_GT(fewestFree, 0u);

    for (const std::uint32_t p : Members(g)) {
        const RhParticleRecord& particle = system->GetParticles()[p];
        EXPECT_EQ(particle.velocity.x, 0.0f) << "the emitter's place adds nothing to the speed";
        EXPECT_EQ(particle.velocity.z, 0.0f);
        EXPECT_GE(particle.velocity.y, 10.0f);
        EXPECT_LE(particle.velocity.y, 12.0f);
        EXPECT_GE(particle.lifetime, 3.0f);
        EXPECT_LE(particle.lifetime, 4.0f);
        EXPECT_EQ(particle.color, 255u);
        EXPECT_NEAR(particle.position.x, 100.0f, 1.0f);
        EXPECT_NEAR(particle.position.z, 0.0f, 1.0f);
        // Nothing accelerates the particles, so the height is the emitter's 5 plus speed times
        // age, give or take the small scatter at birth.
        EXPECT_NEAR(particle.position.y, 5.0f + particle.velocity.y * particle.age, 0.05f);
    }
}

TEST_F(ParticleSystemTest, APointEmitterFiresOncePerCrossedTickAndNotWhenThePoolIsShort) {
    RhRef<RhParticleEmitterPoint> emitter;
    emitter.create();
    const std::uint32_t g = system->CreateGroup();
    system->Reset(1.0f);
    const struct {
        float dt;
        // A batch is 8 particles. The first step is too short to reach a tick, and 0.3 s brings no
        // more than one batch, just like 0.06 s.
        std::uint32_t added;
    } steps[] = {{0.01f, 0}, {0.06f, 8}, {0.3f, 8}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.dt);
        const std::uint32_t before = system->GetGroupCount(g);
        // Called directly and not through UpdateTime, so no particle ages or dies and the counts
        // add up.
        emitter->Emit(system.get(), g, step.dt);
        EXPECT_EQ(system->GetGroupCount(g), before + step.added);
    }
    // A null system is simply ignored.
    emitter->Emit(nullptr, g, 1.0f);
    // One short of a batch of 8, so none is emitted rather than seven. The resize also removed
    // group g, hence the new one.
    system->SetCapacity(7);
    const std::uint32_t h = system->CreateGroup();
    emitter->Emit(system.get(), h, 1.0f);
    EXPECT_EQ(system->GetGroupCount(h), 0u);
}

TEST_F(ParticleSystemTest, AlphaFadesWithAgeAndAnUnsetLifetimeDrawsNothing) {
    const struct {
        float age;
        float lifetime;
        std::uint32_t alpha;
    } cases[] = {{3.0f, 4.0f, 63},   {0.0f, 4.0f, 255}, {4.0f, 4.0f, 0}, {5.0f, 4.0f, 0},
                 {-1.0f, 4.0f, 255}, {0.0f, 0.0f, 0},   {1.0f, -2.0f, 0}};
    // At 3 of 4, 255 * 0.25 is 63.75, cut to 63. An age below 0 counts as new and gives 255, one
    // at or past the lifetime gives 0, and a lifetime of 0 or less gives 0 whatever the age.
    for (const auto& c : cases) {
        EXPECT_EQ(RhParticle::AlphaAt(c.age, c.lifetime), c.alpha) << c.age << " of " << c.lifetime;
    }
}

// The particle registry over the real scene layer: names give the same drawables and emitters,
// the game's point emitter fires eight particles per crossed tick from the engine's seeded
// generator, clear frees what the registry made, and a frame shows the emitted particles.

#include "SceneFixture.h"

#include "camera/RhCamera.h"
#include "core/TsCore_MathQuat.h"
#include "core/TsLibC_Random.h"
#include "managers/TsDpyManager.h"
#include "object/RhRef.h"
#include "objects/TsFrameClear.h"
#include "particle/QD_ParticleEmitterPoint.h"
#include "particle/QD_ParticleRegistry.h"
#include "particle/RhParticle.h"
#include "particle/RhParticleSystem.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using ts::math::Vec3;

// Seeds the generator before each test, and again where a test replays the draws the emitter has
// made.
const char* const kSeed = "12345 678 9 10 11";

// Turns a vector into a list that EXPECT_EQ can compare exactly, component by component, and print
// when it differs.
std::vector<float> Components(const Vec3& v) {
    return {v.x, v.y, v.z};
}
std::vector<float> Components(const ts::math::Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// The registry is a singleton shared by all tests, so each one starts from the same seed and
// leaves the registry empty behind it.
class ParticleRegistryTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ts::libc::RandSeed(kSeed);
    }
    void TearDown() override {
        // Names left behind would reach the next test, even those remembered as having no agent.
        // The registry is emptied before the base fixture is torn down.
        registry.clear();
        SceneTest::TearDown();
    }

    // A drawable with its own system and an emitter in slot 0, both named "fire".
    RhParticleSystem* MakeFire() {
        // The order matters: attaching fails until the drawable has its system and the agent
        // exists. These checks are EXPECT because ASSERT cannot be used in a function that returns
        // a value.
        EXPECT_NE(registry.get_or_create_particle("fire"), nullptr);
        EXPECT_TRUE(registry.setup_particle_system("fire"));
        EXPECT_NE(registry.get_or_create_agent("fire", QD_ParticleRegistry::kPointEmitter), nullptr);
        EXPECT_TRUE(registry.attach_agent("fire", "fire"));
        // The pointer carries no reference of its own. The drawable owns the system, so it is good
        // for as long as the drawable lives.
        return registry.find_particle("fire")->system;
    }

    // Gives the generator's state as text; two equal states around a call show that it drew no
    // number.
    static std::string RandState() {
        char state[ts::libc::kRandStateBSize];
        EXPECT_TRUE(ts::libc::RandGetState(state, sizeof state));
        return state;
    }

    QD_ParticleRegistry& registry = QD_ParticleRegistry::getSingleton();
};

} // namespace

TEST_F(ParticleRegistryTest, NamesGiveTheSameObjectsAndOnlyKindZeroMakesAnEmitter) {
    RhParticle* const fire = registry.get_or_create_particle("fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(registry.get_or_create_particle("fire"), fire);
    EXPECT_NE(registry.get_or_create_particle("ice"), fire);
    EXPECT_EQ(registry.find_particle("fire"), fire);
    EXPECT_EQ(registry.find_particle("smoke"), nullptr);

    RhParticleAgent* const emitter = registry.get_or_create_agent("fire", 0);
    ASSERT_NE(dynamic_cast<QD_ParticleEmitterPoint*>(emitter), nullptr);
    EXPECT_EQ(registry.get_or_create_agent("fire", 0), emitter);
    EXPECT_EQ(registry.get_or_create_agent("fire", 1), emitter) << "the kind only matters the first time";
    // The failed request is remembered: kind 1 makes nothing for "other", and asking again with
    // kind 0, which would have worked on a new name, still gives null.
    EXPECT_EQ(registry.get_or_create_agent("other", 1), nullptr);
    EXPECT_EQ(registry.get_or_create_agent("other", 0), nullptr) << "a name without agent stays without";
    EXPECT_EQ(registry.find_agent("smoke"), nullptr);

    // Attaching needs a drawable with a system and an agent.
    EXPECT_FALSE(registry.attach_agent("fire", "fire")) << "no system yet";
    EXPECT_TRUE(registry.setup_particle_system("smoke"));
    EXPECT_TRUE(registry.setup_particle_system("fire"));
    RhParticleSystem* const system = fire->system;
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetRefCount(), 1u) << "the drawable owns its system";
    EXPECT_EQ(system->GetGroupCount(std::uint32_t(fire->group)), 0u);
    // The agent's name comes first and the drawable's second. "other" has no drawable, and "smoke"
    // has a system but no agent, so each pair lacks one half.
    EXPECT_FALSE(registry.attach_agent("fire", "other"));
    EXPECT_FALSE(registry.attach_agent("smoke", "fire"));
    EXPECT_TRUE(registry.attach_agent("fire", "fire"));
    EXPECT_EQ(system->GetAgent(0), emitter);
    EXPECT_EQ(emitter->GetRefCount(), 2u) << "held by the registry and the system";

    registry.set_agent_position("fire", Vec3(1.0f, 2.0f, 3.0f));
    registry.set_agent_scale("fire", Vec3(2.0f, 2.0f, 2.0f));
    registry.set_agent_rotation("fire", ts::math::Quat(0.5f, Vec3(0.0f, 1.0f, 0.0f)));
    // Setting a place for a name without an agent does nothing, and the checks below show that the
    // emitter of "fire" keeps its own.
    registry.set_agent_position("other", Vec3(9.0f, 9.0f, 9.0f));
    EXPECT_EQ(Components(emitter->location), Components(Vec3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(Components(emitter->scale), Components(Vec3(2.0f, 2.0f, 2.0f)));
    EXPECT_EQ(Components(emitter->rotation), Components(ts::math::Quat(0.5f, Vec3(0.0f, 1.0f, 0.0f))));
}

TEST_F(ParticleRegistryTest, EmitsEightParticlesPerCrossedTwentiethOfASecond) {
    RhParticleSystem* const system = MakeFire();
    ASSERT_NE(system, nullptr);
    const std::uint32_t group = std::uint32_t(registry.find_particle("fire")->group);
    // A tick is 0.05 s. From 0 to 0.02 none is crossed; from 0.04 to 0.06 one is, at 0.05; from
    // 0.06 to 0.11 one, at 0.10. The step from 0 to 0.2 passes several and still adds 8, so one
    // call gives one burst. A step of no length gives nothing.
    const struct {
        float t;
        float dt;
        std::uint32_t added;
    } steps[] = {{0.0f, 0.02f, 0}, {0.04f, 0.02f, 8}, {0.0f, 0.2f, 8}, {1.0f, 0.0f, 0}, {0.06f, 0.05f, 8}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.t << " + " << step.dt);
        // Reset sets the system's time and empties it, so the count below is what this step alone
        // has added.
        system->Reset(step.t);
        registry.emit("fire", "fire", step.dt);
        EXPECT_EQ(system->GetGroupCount(group), step.added);
    }
    // With either name unknown emit does nothing, although a whole second would surely cross a
    // tick; the 8 of the last step remain.
    registry.emit("fire", "nothing", 1.0f);
    registry.emit("nothing", "fire", 1.0f);
    EXPECT_EQ(system->GetGroupCount(group), 8u);
}

TEST_F(ParticleRegistryTest, EachParticleStartsAtTheEmitterWithTheDrawsInOrder) {
    RhParticleSystem* const system = MakeFire();
    ASSERT_NE(system, nullptr);
    registry.set_agent_position("fire", Vec3(1.0f, 2.0f, 3.0f));
    // A turn about z would tilt anything that points along y, so it shows below whether the
    // rotation reaches the particles.
    registry.set_agent_rotation("fire", ts::math::Quat(1.0f, Vec3(0.0f, 0.0f, 1.0f)));
    system->Reset(0.04f);
    registry.emit("fire", "fire", 0.02f);

    const RhParticle* const fire = registry.find_particle("fire");
    std::uint32_t p = 0;
    std::uint32_t count = 0;
    ASSERT_TRUE(system->GetGroupRange(std::uint32_t(fire->group), &p, &count));
    ASSERT_EQ(count, 8u);
    // Emitting made the first draws since the seed was set, so seeding again repeats them here.
    ts::libc::RandSeed(kSeed);
    // The group is a linked list in the particle array: p is an index, and next leads on to the
    // following particle. The walk has to meet the particles in the order they were emitted, or
    // the draws would not match.
    for (; count > 0; --count, p = system->GetParticles()[p].next) {
        SCOPED_TRACE(count);
        // Four draws for each particle, in this order, with the push along z before the one along
        // x. One draw more, fewer or swapped would upset the particles after it too.
        const float up = ts::libc::RandUnit();
        const float pushZ = ts::libc::RandSigned();
        const float pushX = ts::libc::RandSigned();
        const float life = ts::libc::RandUnit();
        const RhParticleRecord& particle = system->GetParticles()[p];
        EXPECT_NEAR(particle.position.x, 1.0f, 1e-5f) << "the rotation leaves the place alone";
        EXPECT_NEAR(particle.position.y, 2.0f, 1e-5f);
        EXPECT_NEAR(particle.position.z, 3.0f, 1e-5f);
        // The velocity points straight up and the acceleration stays level, so neither is turned
        // with the emitter. A signed draw of -0.5 gives a push of -50.
        EXPECT_EQ(Components(particle.velocity), Components(Vec3(0.0f, 1.0f + up, 0.0f)));
        EXPECT_EQ(Components(particle.acceleration), Components(Vec3(100.0f * pushX, 0.0f, 100.0f * pushZ)));
        EXPECT_EQ(particle.age, 0.0f);
        // A draw of 0.4 gives 0.5 - 0.1 = 0.4 seconds; the larger the draw, the shorter the life.
        EXPECT_FLOAT_EQ(particle.lifetime, 0.5f - life / 4.0f);
        EXPECT_EQ(particle.color, 255u);
    }
}

// A burst is all or nothing, and room is checked before any draw, so a full pool does not shift
// the random numbers that come later.
TEST_F(ParticleRegistryTest, APoolShortOfEightEmitsNothingAndDrawsNoRandomNumber) {
    RhParticleSystem* const system = MakeFire();
    ASSERT_NE(system, nullptr);
    const std::uint32_t group = std::uint32_t(registry.find_particle("fire")->group);
    system->Reset(0.04f);
    // Takes all but 7 places, one too few for a burst. The step from 0.04 to 0.06 crosses a tick,
    // so the lack of room is what stops it.
    std::vector<std::uint32_t> taken(system->GetCapacity() - 7);
    ASSERT_TRUE(system->AllocParticles(std::uint32_t(taken.size()), group, taken.data()));
    const std::string before = RandState();
    registry.emit("fire", "fire", 0.02f);
    EXPECT_EQ(system->GetFreeCount(), 7u);
    EXPECT_EQ(RandState(), before);
}

TEST_F(ParticleRegistryTest, ClearFreesTheDrawablesAndTheEmittersAndTheNamesCanBeReused) {
    RhParticleSystem* const system = MakeFire();
    ASSERT_NE(system, nullptr);
    RhParticle* const fire = registry.find_particle("fire");
    RhParticleAgent* const emitter = registry.find_agent("fire");
    system->Reset(0.04f);
    registry.emit("fire", "fire", 0.02f);
    // Leaves a name remembered as having no agent, which clear has to forget as well.
    EXPECT_EQ(registry.get_or_create_agent("none", 1), nullptr);

    // Extra references show what clear lets go of.
    fire->AddRef();
    emitter->AddRef();
    registry.clear();
    EXPECT_EQ(fire->GetRefCount(), 1u);
    EXPECT_EQ(emitter->GetRefCount(), 2u) << "still in the system's slot";
    EXPECT_EQ(registry.find_particle("fire"), nullptr);
    EXPECT_EQ(registry.find_agent("fire"), nullptr);
    // The last reference to the drawable, so its system goes too and gives up the emitter in slot
    // 0. After this the old system pointer must not be used.
    fire->Release();
    EXPECT_EQ(emitter->GetRefCount(), 1u) << "the drawable took its system and the slot with it";
    emitter->Release();

    // Clearing an empty registry is allowed, and the fixture's TearDown relies on that after tests
    // that clear it themselves.
    registry.clear();
    RhParticleSystem* const again = MakeFire();
    ASSERT_NE(again, nullptr);
    again->Reset(0.04f);
    registry.emit("fire", "fire", 0.02f);
    EXPECT_EQ(again->GetGroupCount(std::uint32_t(registry.find_particle("fire")->group)), 8u);
    EXPECT_NE(registry.get_or_create_agent("none", 0), nullptr) << "a forgotten name starts afresh";
}

TEST_F(ParticleRegistryTest, AFrameShowsTheEmittedParticlesAtTheEmitter) {
    constexpr std::uint32_t kClear = 0xFF102030;
    TsFrameClear* const clear = TsFrameClearBase::Create();
    ASSERT_NE(clear, nullptr);
    // The clear colour is held here with alpha on top and passed with alpha at the bottom: the
    // shift pushes the top 0xFF out, and 0xFF102030 becomes 0x102030FF.
    clear->SetColor((kClear << 8) | 0xFF);
    RhRef<RhCamera> camera;
    camera.create();
    ASSERT_NE(camera.get(), nullptr);
    // Looking down -z at the emitter from 1.5 units.
    camera->location = Vec3(0.0f, 0.0f, 1.5f);
    // The location was written straight into the field, so the camera is told that it has changed
    // before UpdateMatrices is called.
    camera->SetDirty();

    RhParticleSystem* const system = MakeFire();
    ASSERT_NE(system, nullptr);
    system->Reset(0.04f);
    registry.emit("fire", "fire", 0.02f);
    RhParticle* const fire = registry.find_particle("fire");

    BeginClearedFrame(clear);
    camera->UpdateMatrices(0.04f);
    camera->ApplyView();
    // At the emitting time: the eight particles have not moved from the emitter yet.
    EXPECT_TRUE(fire->Draw(camera.get(), 0.04f));
    // The frame is ended, flushed and synced before it is read, so that the pixels are those of
    // this frame.
    ASSERT_TRUE(DpyManager::EndFrame());
    ASSERT_TRUE(DpyManager::FlushFrame(false, false));
    DpyManager::SyncFrame();
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
    ASSERT_TRUE(DpyManager::ReadFrame(pixels.data()));
    // Pixels are 4 bytes each, row after row. Copying the bytes avoids reading a 32-bit number
    // through a byte pointer, and the result compares directly with kClear.
    const auto at = [&](const int x, const int y) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, pixels.data() + (std::size_t(y) * kWidth + std::size_t(x)) * 4, 4);
        return pixel;
    };

    // Opaque red quads at birth over the centre; the clear colour elsewhere.
    const std::uint32_t centre = at(kWidth / 2, kHeight / 2);
    // Red is in bits 16 to 23 and green in 8 to 15, as in kClear. The clear colour has a red of
    // 0x10, so 0xFF here has to come from the particles.
    EXPECT_EQ((centre >> 16) & 0xFF, 0xFFu);
    EXPECT_LE((centre >> 8) & 0xFF, 0x30u);
    EXPECT_EQ(at(0, 0), kClear);
    EXPECT_EQ(at(kWidth - 1, kHeight - 1), kClear);

    DpyManager::SyncFrame();
    // Create gave the test a reference of its own, which is released by hand, while the camera's
    // is held by RhRef. The registry is cleared here as well, so that the garbager is flushed
    // after these have been let go of.
    clear->Release();
    camera.reset();
    registry.clear();
    DpyManager::FlushGarbager();
}

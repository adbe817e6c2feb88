// Projectiles on the test clock: when each message of the timeline is sent, the curse's pulse,
// several expiring in one update, the deletion rule for projectiles that queued messages name,
// and the refusals of the manager.

#include "ArenaFixture.h"

#include "projectile/QD_AnimModel.h"
#include "projectile/QD_Projectile.h"
#include "projectile/QD_ProjectileManager.h"
#include "spell/QD_SpellDescription.h"

#include "KR_MessagePump.h"

#include "body/RhBody.h"
#include "core/TsCore_MathQuat.h"
#include "frame/RhFrame.h"
#include "object/RhRef.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using Korrin::KR_MSG_PROJECTILE_CREATED;
using Korrin::KR_MSG_PROJECTILE_EXPIRED;
using Korrin::KR_MSG_PROJECTILE_LAUNCHED;
using Korrin::KR_MSG_PROJECTILE_PULSE;

// A fixed projectile of the world, without mesh or particles.
constexpr const char* kFixed = "name: test\ntcreation: 0\ntsource: 0\nsource: WORLD\ntarget: WORLD\nttl: -1\n";

// Starts each test with one loaded description of a projectile fixed in the world and with the
// models in place. Tests make projectiles from copies of that description, run frames of a chosen
// length, then look up in the recorded messages when each was sent.
class ProjectileTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        StartWith({"test_root.txt"});
        // The file must exist before load(0) reads it, and the models must be loaded before the
        // first create, which is refused without them.
        WriteFile("DefaultClasses/DefaultSpells/Projectiles/FIRE.txt", kFixed);
        ASSERT_TRUE(mDescription.load(0));
        manager.load_anim_models();
    }

    // Changes a copy, so the times given here do not reach the next projectile. Times are in
    // seconds, and a negative ttl never runs out.
    QD_Projectile* Create(const float tcreation, const float tsource, const float ttl) {
        QD_SpellDescription description = mDescription;
        description.set_tcreation(tcreation);
        description.set_tsource(tsource);
        description.set_ttl(ttl);
        QD_Projectile* const projectile = manager.create(description);
        EXPECT_NE(projectile, nullptr);
        return projectile;
    }

    // The times the messages of the type naming the projectile were sent at.
    std::vector<float> TimesOf(const std::uint32_t type, const QD_Projectile* const projectile) const {
        // The projectile is compared by address alone and not read, so this also works for one
        // that has already been deleted.
        std::vector<float> times;
        for (const ProjectileMessages::Delivered& message : mMessages.delivered) {
            if (message.type == type && message.projectile == projectile) {
                times.push_back(message.time);
            }
        }
        return times;
    }

    // A message sent in one frame is delivered in the next, so the pump gets one more update at
    // the end; without it the messages of the last frame would be missing from the record.
    void Run(const int frames, const std::int64_t milliseconds) {
        for (int i = 0; i < frames; ++i) {
            Frame(milliseconds);
        }
        Korrin::KR_MessagePump::getSingleton()->update();
    }

    // The one manager of the process, so what a test leaves in it is shared state.
    QD_ProjectileManager& manager = QD_ProjectileManager::getSingleton();
    QD_SpellDescription mDescription;
};

} // namespace

TEST_F(ProjectileTest, TheTimelineSendsEachMessageWhenItsDelayHasRun) {
    // Expected times count from the creation call, in frames of 0.125 s. In the first case the
    // projectile appears at 0.5 and is launched 0.5 later, at 1.0. With no creation delay the
    // first message still waits for the first frame, at 0.125; in the third case the launch
    // follows 0.25 after that, at 0.375, and the expiry comes at 0.5.
    const struct {
        float tcreation;
        float tsource;
        float ttl;
        std::vector<float> created;
        std::vector<float> launched;
        std::vector<float> expired;
    } cases[] = {
        {0.5f, 0.5f, -1.0f, {0.5f}, {1.0f}, {}},
        {0.25f, 0.0f, 0.0f, {0.25f}, {0.25f}, {0.25f}},  // expires in the frame it appears
        {0.0f, 0.25f, 0.5f, {0.125f}, {0.375f}, {0.5f}}, // the time to live runs from the creation
        {0.0f, 0.0f, -2.0f, {0.125f}, {0.125f}, {}},     // any negative time to live is endless
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.tcreation << " / " << test.tsource << " / " << test.ttl);
        // A new projectile may get the address of a deleted one, and TimesOf would then count the
        // messages of the case before.
        mMessages.delivered.clear();
        const float start = Now();
        const QD_Projectile* const projectile = Create(test.tcreation, test.tsource, test.ttl);
        // 12 frames of 125 ms make 1.5 s, past the latest expected time of 1.0. An eighth of a
        // second is exact in binary, which lets the times be compared for equality.
        Run(12, 125);
        const auto since = [start](std::vector<float> times) {
            for (float& time : times) {
                time -= start;
            }
            return times;
        };
        EXPECT_EQ(since(TimesOf(KR_MSG_PROJECTILE_CREATED, projectile)), test.created);
        EXPECT_EQ(since(TimesOf(KR_MSG_PROJECTILE_LAUNCHED, projectile)), test.launched);
        EXPECT_EQ(since(TimesOf(KR_MSG_PROJECTILE_EXPIRED, projectile)), test.expired);
        // An endless projectile is still live after the run, one that expired is not.
        EXPECT_EQ(manager.get_live_count(), test.expired.empty() ? 1u : 0u);
        // Clearing drops the models along with the projectiles, so they are loaded again for the
        // next case.
        manager.clear();
        manager.load_anim_models();
    }
}

TEST_F(ProjectileTest, ACurseSendsAPulseAboutEveryThreeTenthsOfASecond) {
    QD_Projectile* const curse = Create(0.0f, 0.0f, -1.0f);
    curse->set_type(3);
    QD_Projectile* const attack = Create(0.0f, 0.0f, -1.0f);
    attack->set_type(2);
    // 160 frames of 20 ms make 3.2 s, room for about ten pulses 0.3 s apart; the bounds allow one
    // more or less. A pulse can only fall on a frame, so a gap may be 0.32 instead of 0.30, which
    // the tolerance of 0.03 accepts.
    Run(160, 20);
    const std::vector<float> pulses = TimesOf(KR_MSG_PROJECTILE_PULSE, curse);
    ASSERT_GE(pulses.size(), 9u);
    ASSERT_LE(pulses.size(), 11u);
    for (std::size_t i = 1; i < pulses.size(); ++i) {
        EXPECT_NEAR(pulses[i] - pulses[i - 1], 0.3f, 0.03f);
    }
    EXPECT_TRUE(TimesOf(KR_MSG_PROJECTILE_PULSE, attack).empty());
}

TEST_F(ProjectileTest, ProjectilesExpiringTogetherLeaveAndTheOthersAreStillUpdated) {
    // The endless projectile stands between the two that expire in the same update, so a removal
    // that upset the walk through the list would show as a missed update of it.
    QD_Projectile* const first = Create(0.0f, 0.0f, 0.25f);
    QD_Projectile* const between = Create(0.25f, 0.0f, -1.0f);
    QD_Projectile* const last = Create(0.0f, 0.0f, 0.25f);
    // A listener reads every projectile its message names: the deletion waits for the pump.
    std::vector<int> typesRead;
    mMessages.onDelivery = [&](const QD_Projectile& projectile) { typesRead.push_back(projectile.get_type()); };

    // The first frame creates the outer two at 0.125. The second, at 0.25, expires both and
    // creates the middle one.
    Frame(125);
    Frame(125);
    EXPECT_EQ(manager.get_live_count(), 1u);
    EXPECT_EQ(manager.get_live(0), between);
    EXPECT_EQ(manager.get_retired_count(), 2u) << "their messages are still queued";
    // This frame delivers what the second one queued, and only then may the two retired
    // projectiles go.
    Frame(125);
    EXPECT_EQ(manager.get_retired_count(), 0u) << "delivered, then deleted";
    EXPECT_EQ(TimesOf(KR_MSG_PROJECTILE_EXPIRED, first), std::vector<float>{0.25f});
    EXPECT_EQ(TimesOf(KR_MSG_PROJECTILE_EXPIRED, last), std::vector<float>{0.25f});
    EXPECT_EQ(TimesOf(KR_MSG_PROJECTILE_CREATED, between), std::vector<float>{0.25f})
        << "updated in the frame the others left";
    // One read per delivered message: the listener was called for each of them.
    EXPECT_EQ(typesRead.size(), mMessages.delivered.size());

    // Removal takes the projectile out at once and deletes it once its messages are delivered.
    QD_Projectile* removed = between;
    // Type 3 pulses about every 0.3 s, so the 0.4 s run below sends further messages naming this
    // projectile before it is removed.
    between->set_type(3);
    Run(20, 20);
    // The manager sets the caller's pointer to null when it removes a live projectile, and leaves
    // it as it was otherwise.
    manager.remove(removed);
    EXPECT_EQ(removed, nullptr);
    EXPECT_EQ(manager.get_live_count(), 0u);
    QD_Projectile* absent = first;
    manager.remove(absent);
    EXPECT_EQ(absent, first) << "not live: nothing";
}

TEST_F(ProjectileTest, AStillFlightMovesNowhereAndGivesNoNaN) {
    QD_SpellDescription description = mDescription;
    description.set_source(QD_ANCHOR_SELF);
    description.set_target(QD_ANCHOR_OPPONENT);
    // Speeds are set but source and target are the same point, so the flight has no direction;
    // normalising its zero length would divide by zero.
    description.set_sourcevelocity(ts::math::Vec3(5.0f, 0.0f, 0.0f));
    description.set_targetvelocity(ts::math::Vec3(5.0f, 0.0f, 0.0f));
    description.set_sourcerot(ts::math::Quat(0.5f, ts::math::Vec3(0.0f, 0.0f, 1.0f)));
    QD_Projectile* const projectile = manager.create(description);
    ASSERT_NE(projectile, nullptr);
    Run(8, 125);
    ASSERT_TRUE(projectile->is_launched());
    const RhFrame& frame = *projectile->get_frame();
    for (const float value : {frame.location.x, frame.location.y, frame.location.z, frame.rotation.x, frame.rotation.y,
                              frame.rotation.z, frame.rotation.w, projectile->get_velocity().x}) {
        EXPECT_TRUE(std::isfinite(value));
    }
    EXPECT_EQ(frame.location.x, 0.0f);
    // The source rotation is 0.5 radians about z, and a quaternion holds the sine of half the
    // angle: sin(0.25). Finding it unchanged shows that no heading was added.
    EXPECT_NEAR(frame.rotation.z, std::sin(0.25f), 1e-5f) << "no heading without a horizontal flight";
}

TEST_F(ProjectileTest, AProjectileTurnsItsLengthAlongItsFlightWhicheverWayItFlies) {
    RhRef<RhBody> caster;
    RhRef<RhBody> target;
    caster.create();
    target.create();
    // An angle of zero is no rotation, whatever the axis, so the turn measured below comes from
    // the flight alone.
    const ts::math::Quat none(0.0f, ts::math::Vec3(0.0f, 1.0f, 0.0f));
    // Towards and away from the camera too, and a climb whose height plays no part.
    const ts::math::Vec3 flights[] = {{4.0f, 0.0f, 0.0f},  {0.0f, 0.0f, 4.0f},   {0.0f, 0.0f, -4.0f},
                                      {-4.0f, 0.0f, 0.0f}, {-3.0f, 2.0f, -4.0f}, {0.6f, 0.0f, -0.8f}};
    for (const ts::math::Vec3& flight : flights) {
        SCOPED_TRACE(testing::Message() << flight.x << ", " << flight.y << ", " << flight.z);
        QD_SpellDescription description = mDescription;
        description.set_targetoffset(flight);
        description.set_sourcerot(none);
        description.set_targetrot(none);
        QD_Projectile* const projectile = manager.create(description);
        ASSERT_NE(projectile, nullptr);
        // Both bodies stay where they were created, so the target offset alone makes the flight.
        projectile->place(caster.get(), target.get());
        Run(2, 125);
        // The mesh lies along x at rest.
        ts::math::Vec3 length(1.0f, 0.0f, 0.0f);
        length *= projectile->get_frame()->rotation;
        ts::math::Vec3 horizontal(flight.x, 0.0f, flight.z);
        // Height is dropped before normalising: the climb (-3, 2, -4) becomes (-3, 0, -4) of
        // length 5, so the mesh must point along (-0.6, 0, -0.8).
        ts::math::Vec3Normalize(&horizontal, &horizontal);
        EXPECT_NEAR(length.x, horizontal.x, 1e-4f);
        EXPECT_NEAR(length.y, 0.0f, 1e-4f);
        EXPECT_NEAR(length.z, horizontal.z, 1e-4f);
        manager.clear();
        manager.load_anim_models();
    }
}

TEST_F(ProjectileTest, KindsOutsideTheTableAndCreationsBeforeTheModelsAreRefused) {
    const QD_SpellDescription unloaded; // kind 17, one past the table
    EXPECT_EQ(manager.create(unloaded), nullptr);
    // With the models gone, the valid description is refused for that reason alone.
    manager.clear();
    EXPECT_EQ(manager.get_model_count(), 0u);
    EXPECT_EQ(manager.create(mDescription), nullptr);
    // A refused creation leaves nothing behind in the live list.
    EXPECT_EQ(manager.get_live_count(), 0u);
}

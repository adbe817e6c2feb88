// The avatar's rules without real projectiles or animations: the invoked queue, clamped life and
// mana, when a cast is paid, regeneration, hits by type, death, and targets and facing.

#include "AvatarFixture.h"

#include "data/QD_GameTables.h"
#include "projectile/QD_Projectile.h"
#include "spell/QD_SpellDescription.h"

#include "KR_Exception.h"
#include "kr_network/KR_Session.h"

#include "core/TsCore_Math.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Korrin::KR_MSG_AVATAR_LIFE_CHANGED;
using Korrin::KR_MSG_AVATAR_MANA_CHANGED;
using Korrin::KR_MSG_AVATAR_SPELL_REMOVED;
using Korrin::KR_MSG_AVATAR_SPELLS_CHANGED;
using Korrin::KR_MSG_PROJECTILE_PASSED_END;
using Korrin::KR_MSG_PROJECTILE_PULSE;
using match_data::MessageLog;

// Runs real avatars, their layers and the message pump on a test clock and checks life, mana,
// state, queue and announcements. Add prepares an avatar, Face makes two avatars opponents with a
// layer each, and Frame advances the clock, delivers pending messages and then steps the layers. A
// projectile message passed to Send therefore takes effect in the next Frame, and a death needs
// one more before the avatar's state shows it. Taking from a MessageLog also empties it, so a bare
// Take drops setup messages before the step under test.
class AvatarBehaviourTest : public AvatarFixture {
protected:
    // A projectile of the bolt description from one avatar's body to another's, sent to the
    // avatars as the projectile manager would.
    std::unique_ptr<QD_Projectile> Bolt(const QD_Avatar& from, const QD_Avatar& to, const int type,
                                        const std::int16_t hit) {
        // The description gives the projectile a valid base; type and hit are set afterwards, so
        // each test picks its own kind and damage whatever FIREBALL holds.
        QD_SpellDescription description;
        // EXPECT rather than ASSERT, because a fatal assertion can only return from a void
        // function and this one returns the projectile.
        EXPECT_TRUE(description.load(get_projectile_index("FIREBALL")));
        auto projectile = std::make_unique<QD_Projectile>(description);
        projectile->place(from.get_body(), to.get_body());
        projectile->set_type(type);
        projectile->set_hit(hit);
        return projectile;
    }
    // The message carries the projectile's address, not the object, so the caller must keep the
    // projectile alive until a Frame has delivered it.
    static void Send(const Korrin::KR_MESSAGETYPE type, const QD_Projectile& projectile) {
        Korrin::KR_MessagePump::sendMessage(type, std::uintptr_t(&projectile), 0.0f);
    }
};

class RegeneratingAvatarTest : public AvatarBehaviourTest {
protected:
    // SetUp calls this while writing the match data, before an Add reads it, so avatars of this
    // fixture regain 5 mana a second instead of none.
    int ManaRegen() const override { return 5; }
};

} // namespace

// Covers both ends of the queue's range and which message each kind of removal sends. Spell
// numbers run from 0 to 14.
TEST_F(AvatarBehaviourTest, TheQueueHoldsFiveSpellsAndRemovesOnlyWhatItHolds) {
    QD_Avatar& avatar = Add(0, 0);
    MessageLog log{KR_MSG_AVATAR_SPELLS_CHANGED, KR_MSG_AVATAR_SPELL_REMOVED};
    const std::uintptr_t data = std::uintptr_t(&avatar);
    for (std::uint16_t number = 0; number < 5; ++number) {
        avatar.add_invoked_spell(number);
    }
    EXPECT_EQ(log.Take().size(), 5u);
    avatar.add_invoked_spell(6);
    EXPECT_EQ(avatar.get_invoked_spells().size(), 5u) << "a sixth is ignored";
    EXPECT_TRUE(log.Take().empty());
    // The queue is still full here, so the throw shows that the number is checked before the
    // capacity: 6 is ignored, 15 is an error.
    EXPECT_THROW(avatar.add_invoked_spell(15), Korrin::Exception);

    // The index is a position in the queue, but it is checked against 15 and not against the
    // current length. With two spells queued, 3 and 14 are accepted and remove nothing, 15 throws,
    // and 0 or 1 takes one spell. Index 0 must stay the last row, since the checks after the loop
    // use the heal it leaves behind.
    const struct {
        std::uint16_t index;
        bool throws;
        std::size_t left;
    } removals[] = {{3, false, 2}, {14, false, 2}, {15, true, 2}, {1, false, 1}, {0, false, 1}};
    for (const auto& removal : removals) {
        SCOPED_TRACE(removal.index);
        // Preparing again empties the queue, so each row starts with exactly the attack in front
        // and the heal behind it.
        avatar.prepare_for_match();
        avatar.add_invoked_spell(match_data::kAttack);
        avatar.add_invoked_spell(match_data::kHeal);
        log.Take();
        if (removal.throws) {
            EXPECT_THROW(avatar.remove_invoked_spell(removal.index), Korrin::Exception);
        } else {
            avatar.remove_invoked_spell(removal.index);
        }
        ASSERT_EQ(avatar.get_invoked_spells().size(), removal.left);
        // A removal that finds nothing, or throws, must also stay silent.
        std::vector<MessageLog::Delivered> expected;
        if (removal.left == 1) {
            expected.push_back({KR_MSG_AVATAR_SPELL_REMOVED, data});
        }
        EXPECT_EQ(log.Take(), expected);
    }
    // Index 0 took the attack: the heal is left, and taking it for a cast empties the queue.
    EXPECT_EQ(avatar.get_invoked_spells().front()->get_id(), match_data::kHeal);
    avatar.remove_top_spell();
    EXPECT_TRUE(avatar.get_invoked_spells().empty());
    // Taking the top spell is announced as a change of the queue, not as a removal, so a listener
    // can tell a cast from a discarded spell.
    EXPECT_EQ(log.Take(), (std::vector<MessageLog::Delivered>{{KR_MSG_AVATAR_SPELLS_CHANGED, data}}));
    EXPECT_THROW(avatar.remove_top_spell(), Korrin::Exception);
}

TEST_F(AvatarBehaviourTest, LifeAndManaAreClampedAndAnnouncedUnlessAskedForWhatTheyAre) {
    QD_Avatar& avatar = Add(0, 0);
    MessageLog log{KR_MSG_AVATAR_LIFE_CHANGED, KR_MSG_AVATAR_MANA_CHANGED};
    // The rows show maxima of 100 for life and 50 for mana: 500 is stored as 100 and 60 as 50,
    // while negative requests become 0.
    const struct {
        bool life;
        std::int16_t from;
        std::int16_t asked;
        std::int16_t stored;
    } cases[] = {{true, 10, -20, 0}, {true, 0, 0, 0},     {true, 0, -20, 0},   {true, 50, 500, 100},
                 {true, 50, 60, 60}, {false, 10, 60, 50}, {false, 10, 10, 10}, {false, 10, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.asked));
        if (c.life) {
            avatar.set_life(c.from);
        } else {
            avatar.set_mana(c.from);
        }
        log.Take();
        if (c.life) {
            avatar.set_life(c.asked);
        } else {
            avatar.set_mana(c.asked);
        }
        EXPECT_EQ(c.life ? avatar.get_life() : avatar.get_mana(), c.stored);
        std::vector<MessageLog::Delivered> expected;
        // The request is compared before it is clamped. Asking for -20 at life 0 leaves 0 stored
        // and is still announced, while asking for 0 at life 0 is not.
        if (c.asked != c.from) {
            expected.push_back(
                {c.life ? KR_MSG_AVATAR_LIFE_CHANGED : KR_MSG_AVATAR_MANA_CHANGED, std::uintptr_t(&avatar)});
        }
        EXPECT_EQ(log.Take(), expected);
    }
    // The last life row left 60 and the mana rows did not touch it, so 60 - 15 gives 45.
    avatar.add_life(-15);
    EXPECT_EQ(avatar.get_life(), 45);
    // Capping 20 at -5 would give a negative life; the floor of 0 wins over the maximum.
    avatar.set_life_max(-5);
    avatar.set_life(20);
    EXPECT_EQ(avatar.get_life(), 0) << "a negative maximum holds nothing";
}

TEST_F(AvatarBehaviourTest, ACastWaitsForItsManaAndPaysItWhenTheCastTimeIsUp) {
    QD_Avatar& caster = Add(0, 0);
    QD_Avatar& target = Add(1, 1);
    Face(caster, target);
    // The first frame starts the layers, so that both avatars stand idle before a spell is queued.
    Frame();
    ASSERT_EQ(caster.GetState(), QD_STATE_IDLE);
    tstest::ReportCapture capture;

    // Mana equal to the cost is enough; it is paid when the cast time is up, not at the invoke.
    caster.set_mana(match_data::kAttackCost);
    caster.add_invoked_spell(match_data::kAttack);
    // Run turns seconds into whole frames of 50 ms. Stopping 0.1 s short leaves the cost unpaid,
    // and the 0.15 s that follow are three frames, enough to cross the cast time. The launch that
    // empties the queue comes one frame after the payment.
    Run(match_data::kAttackCast - 0.1f);
    EXPECT_EQ(caster.get_mana(), match_data::kAttackCost);
    EXPECT_EQ(caster.get_invoked_spells().size(), 1u);
    Run(0.15f);
    EXPECT_EQ(caster.get_mana(), 0);
    Frame();
    EXPECT_TRUE(caster.get_invoked_spells().empty()) << "launched";

    // Queued without enough mana, the cast time only runs once the mana is there.
    caster.set_mana(match_data::kSummonCost - 5);
    caster.add_invoked_spell(match_data::kSummon);
    Run(3.0f);
    EXPECT_EQ(caster.get_mana(), match_data::kSummonCost - 5);
    caster.set_mana(match_data::kSummonCost);
    Run(match_data::kSummonCast - 0.1f);
    EXPECT_EQ(caster.get_mana(), match_data::kSummonCost);
    Run(0.15f);
    EXPECT_EQ(caster.get_mana(), 0);
}

TEST_F(RegeneratingAvatarTest, ManaRegeneratesEverySecondOnlyWhileIdle) {
    QD_Avatar& avatar = Add(0, 0);
    QD_Avatar& other = Add(1, 1);
    other.set_mana(0);
    Face(avatar, other);
    // Only the pump is updated, because a whole Frame would also step the layers and start the one
    // of the other avatar, which has to be removed unstarted.
    Korrin::KR_MessagePump::getSingleton()->update();
    layers.remove_layer(other);
    avatar.set_mana(0);
    // Also while the front spell waits for more mana than there is.
    avatar.add_invoked_spell(match_data::kSummon);
    Run(3.5f);
    // Three whole seconds fit into 3.5 s, so 3 * 5 = 15; the spare half second keeps the result
    // clear of the frame in which a second ends.
    EXPECT_EQ(avatar.get_mana(), 15);
    EXPECT_EQ(other.get_mana(), 0) << "never started";

    avatar.set_life(0);
    // Puts the avatar straight into the dead state. Another 3 s would have brought the mana to 30
    // if regeneration went on.
    layers.on_action(avatar.get_net_id(), QD_STATE_DEAD, 0.0f);
    Run(3.0f);
    EXPECT_EQ(avatar.GetState(), QD_STATE_DEAD);
    EXPECT_EQ(avatar.get_mana(), 15);
}

TEST_F(AvatarBehaviourTest, OnlyAttacksCursesAndSummonsActOnTheirTarget) {
    QD_Avatar& target = Add(0, 0);
    QD_Avatar& caster = Add(1, 1);
    Face(target, caster);
    Frame();
    // The hit is 30 in each row, so 70 means that the projectile acted and 100 that the target
    // ignored it.
    const struct {
        int type;
        std::int16_t life;
    } cases[] = {{QD_SPELL_HEAL, 100},
                 {QD_SPELL_PROTECT, 100},
                 {QD_SPELL_ATTACK, 70},
                 {QD_SPELL_CURSE, 70},
                 {QD_SPELL_SUMMON, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        target.set_life(100);
        const auto projectile = Bolt(caster, target, c.type, 30);
        Send(KR_MSG_PROJECTILE_PASSED_END, *projectile);
        Frame();
        EXPECT_EQ(target.get_life(), c.life);
        EXPECT_EQ(layers.find_layer(target)->GetState(), c.life == 100 ? QD_STATE_IDLE : QD_STATE_HIT);
        // One more frame lets the hit state pass before the next row; a bare body has no animation
        // to prolong it.
        Frame();
    }
    // The caster's own body is not the target: its projectile leaves it alone.
    target.set_life(100);
    // One projectile can hurt twice: 30 when it passes its end and 30 for the pulse, so 100 falls
    // to 40.
    const auto wide = Bolt(caster, target, QD_SPELL_ATTACK, 30);
    Send(KR_MSG_PROJECTILE_PASSED_END, *wide);
    Send(KR_MSG_PROJECTILE_PULSE, *wide);
    Frame();
    EXPECT_EQ(caster.get_life(), 100);
    EXPECT_EQ(target.get_life(), 40) << "and the pulse hits the target";
}

TEST_F(AvatarBehaviourTest, AKillingHitIsTheLastOneTheAvatarFeels) {
    QD_Avatar& victim = Add(0, 0);
    QD_Avatar& caster = Add(1, 1);
    Face(victim, caster);
    Frame();
    MessageLog log{KR_MSG_AVATAR_LIFE_CHANGED};
    const auto bolt = Bolt(caster, victim, QD_SPELL_ATTACK, 80);
    // Both messages wait in the pump and arrive in the same frame, so the second hit lands before
    // the avatar has entered its dead state.
    Send(KR_MSG_PROJECTILE_PASSED_END, *bolt);
    Send(KR_MSG_PROJECTILE_PASSED_END, *bolt);
    Frame();
    EXPECT_EQ(victim.get_life(), 0) << "100 - 80 - 80, clamped";
    Frame();
    EXPECT_EQ(layers.find_layer(victim)->GetState(), QD_STATE_DEAD);
    EXPECT_EQ(victim.GetState(), QD_STATE_DEAD);
    EXPECT_EQ(caster.get_target(), &victim) << "two avatars: the target stays";
    log.Take();

    // A request for less than 0 life is announced even though 0 stays stored. The empty log
    // therefore shows that the dead avatar ignores these hits, not merely that its life is
    // clamped.
    Send(KR_MSG_PROJECTILE_PASSED_END, *bolt);
    Send(KR_MSG_PROJECTILE_PULSE, *bolt);
    victim.add_invoked_spell(match_data::kAttack);
    Run(2.0f);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(victim.GetState(), QD_STATE_DEAD);
    EXPECT_EQ(victim.get_invoked_spells().size(), 1u) << "a dead avatar casts nothing";
}

TEST_F(AvatarBehaviourTest, ACastStateWithNothingToLaunchLaunchesNothing) {
    QD_Avatar& avatar = Add(0, 0);
    QD_Avatar& other = Add(1, 1);
    Face(avatar, other);
    Frame();
    // As a client replaying a state its queue has not caught up with.
    layers.on_action(avatar.get_net_id(), QD_STATE_ATTACK, 0.0f);
    Frame();
    EXPECT_EQ(avatar.GetState(), QD_STATE_ATTACK);
    // Without a target the queue is kept.
    avatar.set_target(nullptr);
    avatar.add_invoked_spell(match_data::kCurse);
    layers.on_action(avatar.get_net_id(), QD_STATE_CURSE, 0.0f);
    Frame();
    EXPECT_EQ(avatar.GetState(), QD_STATE_CURSE);
    EXPECT_EQ(avatar.get_invoked_spells().size(), 1u);
    EXPECT_EQ(avatar.get_own_projectile(), nullptr);
}

TEST_F(AvatarBehaviourTest, TheNextTargetIsTheLivingOpponentByPlayerIndex) {
    QD_Avatar& p0 = Add(0, 0);
    QD_Avatar& p1 = Add(1, 1);
    QD_Avatar& p2 = Add(QD_CONTROLLER_COMPUTER, 2);
    QD_Avatar& p3 = Add(QD_CONTROLLER_COMPUTER, 3);
    // Players 0 and 2 oppose 1 and 3. With p2 dead, p3 turns to p0 and passes over p1, which is on
    // its own side; with p3 dead, p2 likewise turns to p1.
    const struct {
        QD_Avatar* avatar;
        QD_Avatar* dead;
        QD_Avatar* expected;
    } cases[] = {{&p0, nullptr, &p1}, {&p0, &p1, &p3}, {&p1, nullptr, &p0},
                 {&p2, nullptr, &p3}, {&p3, &p2, &p0}, {&p2, &p3, &p1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.avatar->get_player_index());
        for (QD_Avatar* const each : {&p0, &p1, &p2, &p3}) {
            // Setting all four lives revives whoever the row before had killed.
            each->set_life(each == c.dead ? 0 : 100);
        }
        // An avatar is no valid opponent of itself, so a selection that left the target unchanged
        // would be noticed.
        c.avatar->set_target(c.avatar);
        c.avatar->select_next_target();
        EXPECT_EQ(c.avatar->get_target(), c.expected);
        // Watched value 1 follows the target's life and value 0 the avatar's own; without a
        // target, value 1 reads 0.
        EXPECT_EQ(c.avatar->get_watched_value(1), c.expected->get_life());
    }
    // A player index without a table row, or without candidates, leaves the avatar without target.
    QD_Avatar& unplaced = Add(QD_UNASSIGNED);
    unplaced.select_next_target();
    EXPECT_EQ(unplaced.get_target(), nullptr);
    // With both opponents gone p2 is still alive, but an ally is not taken as a substitute.
    avatars.remove_avatar(p1.get_net_id());
    avatars.remove_avatar(p3.get_net_id());
    p0.select_next_target();
    EXPECT_EQ(p0.get_target(), nullptr);
    EXPECT_EQ(p0.get_watched_value(0), 100);
    EXPECT_EQ(p0.get_watched_value(1), 0);
}

TEST_F(AvatarBehaviourTest, AnAvatarTurnsItsBodyToFaceItsTarget) {
    QD_Avatar& p0 = Add(0, 0);
    QD_Avatar& p1 = Add(1, 1);
    QD_Avatar& p3 = Add(QD_CONTROLLER_COMPUTER, 3);
    RhBody& body = *p0.get_body();
    for (QD_Avatar* const target : {&p1, &p3}) {
        p0.set_target(target);
        // A body without rotation looks along +z. From p0 at the origin, p1 at (6, 0, 0) lies
        // towards (1, 0, 0) and p3 at (6, 0, 4) towards about (0.83, 0, 0.55). No frame runs in
        // between, so set_target itself must turn the body.
        ts::math::Vec3 facing = ts::math::Vec3(0.0f, 0.0f, 1.0f);
        facing *= body.rotation;
        ts::math::Vec3 toward = target->get_body()->location - body.location;
        ts::math::Vec3Normalize(&toward, &toward);
        EXPECT_NEAR(facing.x, toward.x, 1e-4f);
        EXPECT_NEAR(facing.z, toward.z, 1e-4f);
    }
    // On the very place of its target the heading is kept.
    const ts::math::Quat before = body.rotation;
    // The direction now has length zero and cannot be normalised. A turn about the vertical axis
    // lives in y and w, so these two show whether the heading was kept.
    p1.get_body()->location = body.location;
    p0.turn_to_target(p1);
    EXPECT_EQ(body.rotation.y, before.y);
    EXPECT_EQ(body.rotation.w, before.w);
    EXPECT_FALSE(std::isnan(body.rotation.w));
}

TEST_F(RegeneratingAvatarTest, APulseThatKillsIsADeathLikeAHitsAndTheKillerMovesOn) {
    QD_Avatar& victim = Add(0, 0);
    QD_Avatar& killer = Add(1, 1);
    QD_Avatar& third = Add(2, 2);
    QD_Avatar& fourth = Add(3, 3);
    Face(victim, killer);
    Face(third, fourth);
    Frame();
    // Opened after the first frame, so the buffer searched below holds what the server sends from
    // here on.
    Korrin::KR_Session& client = *Korrin::KR_NetworkManager::getSingleton()->create_new_session(-1);
    victim.set_mana(0);
    victim.add_invoked_spell(match_data::kAttack);

    // 150 exceeds the victim's 100 life, so a single pulse kills. The first frame delivers it and
    // the second completes the death.
    const auto curse = Bolt(killer, victim, QD_SPELL_CURSE, 150);
    Send(KR_MSG_PROJECTILE_PULSE, *curse);
    Frame();
    Frame();
    EXPECT_EQ(victim.get_life(), 0);
    EXPECT_EQ(victim.GetState(), QD_STATE_DEAD);
    EXPECT_EQ(layers.find_layer(victim)->GetState(), QD_STATE_DEAD);
    EXPECT_EQ(killer.get_target(), &third) << "the killer's next opponent by player index";

    const std::vector<std::uint8_t> sent(client.get_wdata(), client.get_wdata() + client.get_wdata_size());
    // A search without a match returns an empty range at the end of the buffer, so the comparison
    // tells whether the bytes occur anywhere in it.
    const auto holds = [&sent](const std::vector<std::uint8_t>& bytes) {
        return std::ranges::search(sent, bytes).begin() != sent.end();
    };
    // Net ids travel as two bytes, low byte first.
    const auto lo = [](const QD_Avatar& avatar) { return std::uint8_t(avatar.get_net_id() & 0xFF); };
    const auto hi = [](const QD_Avatar& avatar) { return std::uint8_t(avatar.get_net_id() >> 8); };
    EXPECT_TRUE(holds({0x28, 0, lo(victim), hi(victim), QD_STATE_HIT})) << "the hit, then the death";
    EXPECT_TRUE(holds({0x28, 0, lo(victim), hi(victim), QD_STATE_DEAD}));
    // The new target is sent as well: the killer's id is followed by that of its next opponent.
    EXPECT_TRUE(holds({0x34, 0, lo(killer), hi(killer), lo(third), hi(third)}));

    // Dead: no mana comes back and nothing is cast.
    Run(3.0f);
    EXPECT_EQ(victim.get_mana(), 0);
    EXPECT_EQ(victim.get_invoked_spells().size(), 1u);
    EXPECT_EQ(victim.GetState(), QD_STATE_DEAD);
    Korrin::KR_NetworkManager::getSingleton()->destroy_session(&client);
}

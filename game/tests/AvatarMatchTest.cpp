// Avatars on the real bodies of the game's archive, casting real projectiles through the managers:
// a scripted duel to the death, a hit that breaks a cast whose projectile has not left, and a
// shield that outlasts later casts, ignores heals and takes one hit.

#include "AvatarMatchFixture.h"
#include "MatchData.h"

#include <map>
#include <vector>

namespace {

using Korrin::KR_MSG_PROJECTILE_CREATED;
using Korrin::KR_MSG_PROJECTILE_LAUNCHED;
using Korrin::KR_MSG_PROJECTILE_PASSED_END;
using match_data::MessageLog;

class AvatarMatchTest : public AvatarMatchFixture {
protected:
    void SetUp() override {
        AvatarMatchFixture::SetUp();
        match_data::WriteAll(5);
        a = &Add(match_data::kClass, 0, 0);
        b = &Add(match_data::kClass, 1, 1);
        Stand(*a, *b, 12.0f);
    }

    // The messages of each projectile created so far, by type, one list a creation.
    std::vector<std::vector<std::uint32_t>> Launches() const {
        std::vector<std::vector<std::uint32_t>> launches;
        std::map<const QD_Projectile*, std::size_t> current;
        for (const ProjectileMessages::Delivered& message : mMessages.delivered) {
            if (message.type == KR_MSG_PROJECTILE_CREATED) {
                current[message.projectile] = launches.size();
                launches.emplace_back();
            }
            if (const auto found = current.find(message.projectile); found != current.end()) {
                launches[found->second].push_back(message.type);
            }
        }
        return launches;
    }

    QD_Avatar* a = nullptr;
    QD_Avatar* b = nullptr;
};

} // namespace

TEST_F(AvatarMatchTest, TwoAvatarsDuelToTheDeath) {
    MessageLog lives{Korrin::KR_MSG_AVATAR_LIFE_CHANGED};
    for (int cast = 0; cast < 4; ++cast) {
        a->add_invoked_spell(match_data::kAttack);
    }
    std::vector<std::int16_t> seen;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (seen.empty() || seen.back() != b->get_life()) {
                seen.push_back(b->get_life());
            }
            return b->is_dead();
        },
        60.0f));
    EXPECT_EQ(seen, (std::vector<std::int16_t>{100, 70, 40, 10, 0}));
    Frame();
    EXPECT_EQ(b->GetState(), QD_STATE_DEAD);
    EXPECT_EQ(layers.find_layer(*b)->GetState(), QD_STATE_DEAD);
    // A new projectile may take the address of the last one: each creation starts a launch of its own.
    const std::vector<std::vector<std::uint32_t>> launches = Launches();
    ASSERT_EQ(launches.size(), 4u);
    for (const std::vector<std::uint32_t>& types : launches) {
        ASSERT_GE(types.size(), 3u);
        EXPECT_EQ(std::vector<std::uint32_t>(types.begin(), types.begin() + 3),
                  (std::vector<std::uint32_t>{KR_MSG_PROJECTILE_CREATED, KR_MSG_PROJECTILE_LAUNCHED,
                                              KR_MSG_PROJECTILE_PASSED_END}));
    }
    // Four casts paid 80 mana, regenerated back at 5 a second while idle.
    EXPECT_LT(a->get_mana(), match_data::kManaMax);
    const std::size_t lifeChanges = lives.Take().size();
    EXPECT_EQ(lifeChanges, 4u);

    // A further attack reaches the dead avatar and changes nothing there.
    a->add_invoked_spell(match_data::kAttack);
    ASSERT_TRUE(RunUntil([&] { return a->get_invoked_spells().empty(); }, 20.0f));
    const QD_Projectile* const last = a->get_own_projectile();
    ASSERT_TRUE(RunUntil([&] { return TypesOf(last).size() >= 3; }, 10.0f));
    Frame();
    EXPECT_EQ(b->get_life(), 0);
    EXPECT_TRUE(lives.Take().empty());
    EXPECT_EQ(b->GetState(), QD_STATE_DEAD);
}

TEST_F(AvatarMatchTest, AHitBreaksACastWhoseProjectileHasNotLeft) {
    a->add_invoked_spell(match_data::kSummon);
    ASSERT_TRUE(RunUntil([&] { return a->has_created(); }, 5.0f));
    QD_Projectile* const summon = a->get_own_projectile();
    ASSERT_NE(summon, nullptr);
    // The attack leaves its caster while the summon waits: not the summoner's projectile.
    b->add_invoked_spell(match_data::kAttack);
    ASSERT_TRUE(RunUntil([&] { return b->get_own_projectile() != nullptr && b->has_launched(); }, 5.0f));
    EXPECT_FALSE(a->has_launched());
    ASSERT_TRUE(RunUntil([&] { return a->get_life() < 100; }, 5.0f));
    EXPECT_EQ(a->get_life(), 100 - match_data::kAttackHit);
    EXPECT_EQ(a->get_own_projectile(), nullptr) << "the cast is broken";
    EXPECT_FALSE(a->has_created());
    EXPECT_FALSE(IsLive(summon));
    Run(5.0f);
    EXPECT_EQ(b->get_life(), 100) << "the summon never flew";
}

TEST_F(AvatarMatchTest, AShieldOutlastsLaterCastsIgnoresHealsAndTakesOneHit) {
    a->add_invoked_spell(match_data::kProtect);
    ASSERT_TRUE(RunUntil([&] { return a->is_shielded(); }, 5.0f));
    QD_Projectile* const shield = a->get_shield();
    ASSERT_NE(shield, nullptr);
    a->set_protected(1);

    // A second cast, whose projectile expires, leaves the shield in place.
    a->add_invoked_spell(match_data::kAttack);
    ASSERT_TRUE(
        RunUntil([&] { return a->get_own_projectile() != shield && a->get_own_projectile() != nullptr; }, 5.0f));
    const QD_Projectile* const attack = a->get_own_projectile();
    ASSERT_TRUE(RunUntil([&] { return a->get_own_projectile() == nullptr; }, 6.0f));
    EXPECT_EQ(TypesOf(attack).back(), Korrin::KR_MSG_PROJECTILE_EXPIRED);
    EXPECT_TRUE(a->is_shielded());
    EXPECT_EQ(a->get_shield(), shield);

    // A heal reaching the shielded opponent neither hurts nor takes the shield; it heals its caster.
    b->set_life(10);
    b->add_invoked_spell(match_data::kHeal);
    ASSERT_TRUE(RunUntil([&] { return b->get_own_projectile() != nullptr; }, 5.0f));
    EXPECT_EQ(b->get_life(), 100);
    const QD_Projectile* const heal = b->get_own_projectile();
    ASSERT_TRUE(RunUntil([&] { return TypesOf(heal).size() >= 3; }, 5.0f));
    Frame();
    EXPECT_EQ(a->get_life(), 100);
    EXPECT_TRUE(a->is_shielded());
    EXPECT_TRUE(IsLive(shield));

    // The first attack is absorbed, with the shield and the attack's projectile gone.
    b->add_invoked_spell(match_data::kAttack);
    ASSERT_TRUE(RunUntil([&] { return !a->is_shielded(); }, 8.0f));
    EXPECT_EQ(a->get_life(), 100);
    EXPECT_FALSE(a->is_protected());
    EXPECT_FALSE(IsLive(shield));
    EXPECT_EQ(b->get_own_projectile(), nullptr);
    b->add_invoked_spell(match_data::kAttack);
    ASSERT_TRUE(RunUntil([&] { return a->get_life() < 100; }, 8.0f));
    EXPECT_EQ(a->get_life(), 100 - match_data::kAttackHit);
}

TEST_F(AvatarMatchTest, TheBodyTableNamesOnlyBodiesTheArenaHolds) {
    // An avatar without a place gets no body; the others are built again in their places.
    QD_Avatar& unplaced = Add(match_data::kClass, QD_UNASSIGNED, QD_UNASSIGNED);
    EXPECT_FALSE(QD_SceneManager::getSingleton().create_avatar_bodies(*mWorld.get()));
    EXPECT_EQ(unplaced.get_body(), nullptr);
    EXPECT_EQ(a->get_body(), QD_SceneManager::getSingleton().get_body(0));
    EXPECT_NE(b->get_body(), nullptr);

    QD_SceneManager::getSingleton().unload();
    EXPECT_EQ(a->get_body(), nullptr);
    EXPECT_EQ(b->get_body(), nullptr);
    // Without bodies the avatars still cast; their projectiles fly nowhere.
    a->add_invoked_spell(match_data::kAttack);
    ASSERT_TRUE(RunUntil([&] { return a->get_invoked_spells().empty(); }, 5.0f));
    Run(4.0f);
    EXPECT_EQ(b->get_life(), 100);
}

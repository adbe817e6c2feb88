// Avatars on the real bodies of the game's archive, casting real projectiles through the managers:
// a scripted duel to the death, a hit that breaks a cast whose projectile has not left, and a
// shield that outlasts later casts, ignores heals and takes one hit.

#include "ArenaFixture.h"
#include "MatchData.h"

#include "ai/QD_AILayer.h"
#include "ai/QD_AILayerManager.h"
#include "arena/QD_SceneManager.h"
#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"
#include "projectile/QD_Projectile.h"
#include "projectile/QD_ProjectileManager.h"

#include "KR_MessagePump.h"
#include "kr_network/KR_NetworkManager.h"
#include "kr_sound/KR_SoundManager.h"

#include "body/RhBody.h"
#include "object/RhRef.h"
#include "world/RhWorld.h"

#include <functional>
#include <vector>

namespace {

using match_data::MessageLog;
using Korrin::KR_MSG_PROJECTILE_CREATED;
using Korrin::KR_MSG_PROJECTILE_LAUNCHED;
using Korrin::KR_MSG_PROJECTILE_PASSED_END;

class AvatarMatchTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        StartOnGameData();
        match_data::WriteAll(5);
        Korrin::KR_NetworkManager::getSingleton()->set_mode(Korrin::E_MODE_SERVER);
        mWorld.create();
        ASSERT_NE(mWorld.get(), nullptr);
        testing::internal::CaptureStdout();
        QD_ProjectileManager::getSingleton().load_anim_models();
        testing::internal::GetCapturedStdout();

        a = &Add(0);
        b = &Add(1);
        ASSERT_TRUE(QD_SceneManager::getSingleton().create_avatar_bodies(*mWorld.get()));
        ASSERT_NE(a->get_body(), nullptr);
        ASSERT_NE(b->get_body(), nullptr);
        ASSERT_GT(a->get_body()->getBonesGroupAnimDuration(0), 0.0f) << "a real body plays its clips";
        a->get_body()->location = ts::math::Vec3(0.0f, 0.0f, -6.0f);
        b->get_body()->location = ts::math::Vec3(0.0f, 0.0f, 6.0f);
        a->set_target(b);
        b->set_target(a);
        layers.add_layer(*a);
        layers.add_layer(*b);
        Frame();
    }

    void TearDown() override {
        layers.clear();
        Korrin::KR_MessagePump::getSingleton()->update();
        avatars.clear();
        QD_ProjectileManager::getSingleton().clear();
        Korrin::KR_MessagePump::getSingleton()->update();
        QD_SceneManager::getSingleton().unload();
        mWorld.reset();
        Korrin::KR_SoundManager::destroy_singleton();
        Korrin::KR_NetworkManager::destroy_singleton();
        ArenaTest::TearDown();
    }

    QD_Avatar& Add(const std::uint32_t controllerId) {
        QD_Avatar& avatar = *avatars.get_avatar(avatars.create_avatar(match_data::kClass, 0));
        avatar.set_controller_id(controllerId);
        avatar.set_slot(controllerId);
        avatar.prepare_for_match();
        return avatar;
    }

    void Frame() {
        ArenaTest::Frame(50);
        layers.update();
    }
    // Frames until the condition holds, for at most the seconds given.
    bool RunUntil(const std::function<bool()>& condition, const float seconds) {
        for (int frame = 0; frame < int(seconds * 20.0f); ++frame) {
            if (condition()) {
                return true;
            }
            Frame();
        }
        return condition();
    }
    void Run(const float seconds) {
        RunUntil([] { return false; }, seconds);
    }

    // The projectile messages delivered so far naming the projectile, by type.
    std::vector<std::uint32_t> TypesOf(const QD_Projectile* const projectile) const {
        std::vector<std::uint32_t> types;
        for (const ProjectileMessages::Delivered& message : mMessages.delivered) {
            if (message.projectile == projectile) {
                types.push_back(message.type);
            }
        }
        return types;
    }
    static bool IsLive(const QD_Projectile* const projectile) {
        const QD_ProjectileManager& manager = QD_ProjectileManager::getSingleton();
        for (std::size_t i = 0; i < manager.get_live_count(); ++i) {
            if (manager.get_live(i) == projectile) {
                return true;
            }
        }
        return false;
    }

    RhRef<RhWorld> mWorld;
    QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    QD_AILayerManager& layers = QD_AILayerManager::getSingleton();
    QD_Avatar* a = nullptr;
    QD_Avatar* b = nullptr;
};

} // namespace

TEST_F(AvatarMatchTest, TwoAvatarsDuelToTheDeath) {
    MessageLog lives{Korrin::KR_MSG_AVATAR_LIFE_CHANGED};
    for (int cast = 0; cast < 4; ++cast) {
        a->add_invoked_spell(match_data::kAttack);
    }
    std::vector<const QD_Projectile*> projectiles;
    std::vector<std::int16_t> seen;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (a->get_own_projectile() != nullptr &&
                (projectiles.empty() || projectiles.back() != a->get_own_projectile())) {
                projectiles.push_back(a->get_own_projectile());
            }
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
    ASSERT_EQ(projectiles.size(), 4u);
    for (const QD_Projectile* const projectile : projectiles) {
        const std::vector<std::uint32_t> types = TypesOf(projectile);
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
    ASSERT_TRUE(RunUntil([&] { return a->get_own_projectile() != shield && a->get_own_projectile() != nullptr; },
                         5.0f));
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

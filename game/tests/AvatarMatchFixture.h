#pragma once
// Avatars of the real managers on the real bodies of the game's archive, casting real projectiles,
// on the test clock as the server of a match. The data set is the test's to write into the
// working folder before it adds avatars.

#include "ArenaFixture.h"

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

class AvatarMatchFixture : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        StartOnGameData();
        Korrin::KR_NetworkManager::getSingleton()->set_mode(E_MODE_SERVER);
        mWorld.create();
        ASSERT_NE(mWorld.get(), nullptr);
        QD_ProjectileManager::getSingleton().load_anim_models();
        QD_ProjectileManager::getSingleton().prefetch_models();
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

    // A prepared avatar of the manager in the slot of its controller id, or in the slot given for
    // a computer opponent.
    QD_Avatar& Add(const int classIndex, const std::uint32_t controllerId, const std::uint32_t slot) {
        QD_Avatar& avatar = *avatars.get_avatar(avatars.create_avatar(classIndex, 0));
        avatar.set_controller_id(controllerId);
        avatar.set_slot(slot);
        avatar.prepare_for_match();
        return avatar;
    }

    // Bodies for both, the distance apart, each the other's target, each with its layer.
    void Stand(QD_Avatar& a, QD_Avatar& b, const float distance) {
        ASSERT_TRUE(QD_SceneManager::getSingleton().create_avatar_bodies(*mWorld.get()));
        ASSERT_NE(a.get_body(), nullptr);
        ASSERT_NE(b.get_body(), nullptr);
        ASSERT_GT(a.get_body()->getBonesGroupAnimDuration(0), 0.0f) << "a real body plays its clips";
        a.get_body()->location = ts::math::Vec3(0.0f, 0.0f, -distance / 2.0f);
        b.get_body()->location = ts::math::Vec3(0.0f, 0.0f, distance / 2.0f);
        a.set_target(&b);
        b.set_target(&a);
        layers.add_layer(a);
        layers.add_layer(b);
        Frame();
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
};

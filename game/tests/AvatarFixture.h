#pragma once
// Avatars of the real managers in a working folder holding the small match data set, on a test
// clock, as the server of a match. Each of the four places has a bare body (no skeleton, so no
// animation lasts) at a place of its own; frames run the pump and the layers as a match does.

#include "MatchData.h"
#include "WorkingFolder.h"

#include "FakeClock.h"

#include "ai/QD_AILayer.h"
#include "ai/QD_AILayerManager.h"
#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarBodies.h"
#include "avatar/QD_AvatarManager.h"
#include "avatar/QD_AvatarTestHooks.h"

#include "KR_MessagePump.h"
#include "KR_TickManager.h"
#include "kr_network/KR_NetworkManager.h"

#include "body/RhBody.h"
#include "enginetesting/CoreModules.h"
#include "object/RhRef.h"
#include "testing/ReportCapture.h"

#include <array>
#include <cstdint>

class AvatarFixture : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        ASSERT_TRUE(mCore.Started());
        Korrin::KR_TickManager::destroy_singleton();
        mClock.AtMilliseconds(0);
        Korrin::KR_TickManager::getSingleton();
        Korrin::KR_NetworkManager::getSingleton()->set_mode(E_MODE_SERVER);
        // A test before may have flushed the pump, which drops the manager's links.
        QD_ResetAvatarManagerLinks();
        match_data::WriteAll(ManaRegen());
        for (int player = 0; player < QD_PLAYER_COUNT; ++player) {
            mBodies[std::size_t(player)].create();
            RhBody* const body = mBodies[std::size_t(player)].get();
            ASSERT_NE(body, nullptr);
            body->location = ts::math::Vec3(float(player % 2) * 6.0f, 0.0f, float(player / 2) * 4.0f);
            QD_AvatarBodies::getSingleton().set_body(player, body);
        }
    }

    void TearDown() override {
        QD_AILayerManager::getSingleton().clear();
        Korrin::KR_MessagePump::getSingleton()->update();
        avatars.clear();
        Korrin::KR_MessagePump::getSingleton()->update();
        for (int player = 0; player < QD_PLAYER_COUNT; ++player) {
            QD_AvatarBodies::getSingleton().set_body(player, nullptr);
        }
        Korrin::KR_NetworkManager::destroy_singleton();
        Korrin::KR_TickManager::destroy_singleton();
        WorkingFolderTest::TearDown();
    }

    virtual int ManaRegen() const { return 0; }

    // A prepared black mage of the manager: a human player's when the controller id is below 4,
    // else a computer opponent in the slot.
    QD_Avatar& Add(const std::uint32_t controllerId, const std::uint32_t slot = QD_UNASSIGNED) {
        QD_Avatar& avatar = *avatars.get_avatar(avatars.create_avatar(match_data::kClass, 0));
        avatar.set_controller_id(controllerId);
        avatar.set_slot(slot);
        avatar.prepare_for_match();
        return avatar;
    }

    // Opponents of each other, each with its layer.
    void Face(QD_Avatar& a, QD_Avatar& b) {
        a.set_target(&b);
        b.set_target(&a);
        layers.add_layer(a);
        layers.add_layer(b);
    }

    // One frame: the clock moves on, the ticks are sampled, the pump delivers, the layers and
    // their avatars are stepped.
    void Frame(const std::int64_t milliseconds = 50) {
        mNow += milliseconds;
        mClock.AtMilliseconds(mNow);
        Korrin::KR_TickManager::getSingleton()->update();
        Korrin::KR_MessagePump::getSingleton()->update();
        layers.update();
    }
    void Run(const float seconds) {
        for (int frame = 0; frame < int(seconds * 20.0f + 0.5f); ++frame) {
            Frame();
        }
    }

    const tstest::CoreModules mCore{tstest::CORE_MEM | tstest::CORE_LIBC | tstest::CORE_MATH};
    FakeClock mClock;
    std::int64_t mNow = 0;
    std::array<RhRef<RhBody>, QD_PLAYER_COUNT> mBodies;
    QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    QD_AILayerManager& layers = QD_AILayerManager::getSingleton();
};

/*
 * Drives the arena's projectiles and camera on a clock that moves only when a test asks for it.
 * Each Frame moves the clock, samples the ticks, delivers queued messages and then moves the
 * projectiles, so what a projectile sends while moving is delivered one frame later.
 * ProjectileMessages links itself to the message pump and records those deliveries for the test to
 * read.
 */
#include "ArenaFixture.h"

#include "arena/QD_SceneManager.h"
#include "particle/QD_ParticleRegistry.h"
#include "projectile/QD_Projectile.h"
#include "projectile/QD_ProjectileManager.h"

#include "KR_Message.h"
#include "KR_MessagePump.h"
#include "KR_TickManager.h"

#include <filesystem>
#include <fstream>

namespace {

// Linking and unlinking both walk this list, so a type added here is handled by both.
constexpr Korrin::KR_MESSAGETYPE kProjectileMessages[] = {
    Korrin::KR_MSG_PROJECTILE_CREATED, Korrin::KR_MSG_PROJECTILE_LAUNCHED, Korrin::KR_MSG_PROJECTILE_EXPIRED,
    Korrin::KR_MSG_PROJECTILE_PASSED_END, Korrin::KR_MSG_PROJECTILE_PULSE};

} // namespace

ProjectileMessages::ProjectileMessages() {
    for (const Korrin::KR_MESSAGETYPE type : kProjectileMessages) {
        Korrin::KR_MessagePump::getSingleton()->linkForMessage(type, this);
    }
}

ProjectileMessages::~ProjectileMessages() {
    for (const Korrin::KR_MESSAGETYPE type : kProjectileMessages) {
        Korrin::KR_MessagePump::getSingleton()->unlinkForMessage(type, this);
    }
}

bool ProjectileMessages::receiveMessage(Korrin::KR_Message* const message) {
    // The cast relies on this entity being linked only to message types that carry a projectile.
    const auto* const projectile = reinterpret_cast<const QD_Projectile*>(message->getDatas());
    delivered.push_back({message->getMessageType(), projectile, now});
    if (onDelivery) {
        onDelivery(*projectile);
    }
    return true;
}

void ArenaTest::SetUp() {
    BindingTest::SetUp();
    Korrin::KR_TickManager::destroy_singleton();
    // The clock is set to 0 between destroying the tick manager and creating it again, so the new
    // one starts from the test's time.
    mClock.AtMilliseconds(0);
    Korrin::KR_TickManager::getSingleton();
}

void ArenaTest::TearDown() {
    QD_ProjectileManager::getSingleton().clear();
    QD_ParticleRegistry::getSingleton().clear();
    Korrin::KR_MessagePump::getSingleton()->update();
    Korrin::KR_TickManager::destroy_singleton();
    BindingTest::TearDown();
}

void ArenaTest::WriteFile(const std::string& path, const std::string& text) {
    const std::filesystem::path file(path);
    // A bare file name has an empty parent path, and create_directories would throw on it.
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    std::ofstream(file, std::ios::binary) << text;
}

void ArenaTest::Frame(const std::int64_t milliseconds) {
    mNow += milliseconds;
    mClock.AtMilliseconds(mNow);
    Korrin::KR_TickManager* const ticks = Korrin::KR_TickManager::getSingleton();
    ticks->update();
    Korrin::KR_MessagePump::getSingleton()->update();
    mMessages.now = Now();
    QD_ProjectileManager::getSingleton().update();
}

void ArenaTest::PlayIntro(RhCamera& camera) {
    // 200 frames of 50 ms allow the intro 10 seconds before it counts as stuck.
    for (int frame = 0; frame < 200; ++frame) {
        Frame(50);
        if (!QD_SceneManager::getSingleton().update_camera(camera)) {
            return;
        }
    }
    ADD_FAILURE() << "the intro does not end";
}

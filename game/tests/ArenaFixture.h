#pragma once
// The engine binding over a small archive in a temporary working folder, with the engine clock
// driven by the test, the projectile messages recorded as the pump delivers them and the game's
// singletons emptied at the end.

#include "BindingFixture.h"
#include "FakeClock.h"

#include "KR_Entity.h"
#include "KR_MessageType.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QD_Projectile;
class RhCamera;

class ProjectileMessages : public Korrin::KR_Entity {
public:
    struct Delivered {
        std::uint32_t type;
        const QD_Projectile* projectile;
        float time;
    };

    ProjectileMessages();
    ~ProjectileMessages() override;
    bool receiveMessage(Korrin::KR_Message* message) override;

    // Seconds of the test clock at delivery.
    float now = 0.0f;
    std::vector<Delivered> delivered;
    // Called with each delivered projectile, which must still be alive.
    std::function<void(const QD_Projectile&)> onDelivery;
};

class ArenaTest : public BindingTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a text file into the working folder, creating its folders.
    static void WriteFile(const std::string& path, const std::string& text);
    // One frame: the clock moves on, the ticks are sampled, the pump delivers what the last frame
    // sent, then the projectiles move.
    void Frame(std::int64_t milliseconds);
    // The level's intro played to its end in frames of 50 ms: the camera at the level's resting
    // place, where a player sees the arena from.
    void PlayIntro(RhCamera& camera);
    float Now() const { return float(mNow) / 1000.0f; }

    FakeClock mClock;
    std::int64_t mNow = 0;
    ProjectileMessages mMessages;
};

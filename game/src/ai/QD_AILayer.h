#pragma once
// The computer-opponent and replication layer of one avatar. It alone requests the avatar's
// states: it enters the action states the avatar asks for (or that packets from the server
// name), mirrors them to the clients and sends the avatar's life, mana and invoked spells. For a
// computer opponent on the machine that runs the rules it also decides, once an action period,
// what the avatar casts next.

#include "KR_StateMachine.h"
#include "KR_Timer.h"

#include <cstdint>

class QD_Avatar;
struct QD_AIConfig;

// The behaviour profile before the first decision.
constexpr int QD_AIPS_NONE = 3;

class QD_AILayer : public Korrin::KR_StateMachine {
public:
    // The avatar must outlive the layer.
    explicit QD_AILayer(QD_Avatar& avatar) : mAvatar(avatar) {}

    QD_Avatar& get_avatar() const { return mAvatar; }

    // The configuration's min_action_time, less 0.02 s a point of intelligence, never below 0.
    void compute_action_period(const QD_AIConfig& config);
    float get_action_period() const { return mActionPeriod; }
    // The network delay of the action state about to be entered, never below 0.
    void set_lag_tick(float lag);
    float get_lag_tick() const { return mLagTick; }
    int get_profile() const { return mProfile; }

    // Each sends to every session, except on a client.
    void send_action(std::uint8_t action) const;
    // The bytes as they are.
    void broadcast(const void* data, std::uint32_t length) const;
    // The avatar's newest invoked spell; nothing while it has none.
    void send_top_spell() const;
    void send_spell_removed(std::uint16_t index) const;
    void send_mana() const;
    void send_life() const;
    // On a client only, to the server.
    void request_spell_add(std::uint16_t number) const;
    void request_spell_remove(std::uint16_t index) const;

protected:
    // The avatar's states 0-9 (QD_AvatarState), 2 being the layer's own: think.
    bool StateHandler(Korrin::StateMachineEvent event, std::uint32_t state) override;

private:
    void enter_state(std::uint32_t state);
    void enter_cast(std::uint32_t state);
    void enter_hit();
    // Once the body's current animation has played, back to think.
    void update_action();
    // A computer opponent's decision.
    void think();
    // Kept for the profile's state_min decisions, then evaluated again from both lives.
    void update_profile(const QD_AIConfig& config, const QD_Avatar& target);

    QD_Avatar& mAvatar;
    Korrin::KR_Timer mActionTimer;
    float mLagTick = 0.0f;
    int mProfile = QD_AIPS_NONE;
    std::uint32_t mProfileCount = 0;
    Korrin::KR_Timer mThinkTimer;
    float mActionPeriod = 1.0f;
};

#pragma once
// One record of a spell effect: an amount applied to life, mana or both, a number of times, at a
// fixed interval.

#include <cstdint>

class QD_Effect {
public:
    QD_Effect(const bool life, const bool mana, const std::int16_t hit, const std::uint16_t count, const float interval)
        : mInterval(interval), mHit(hit), mCount(count), mLife(life), mMana(mana) {}

    void set_count(const std::uint16_t count) { mCount = count; }
    void set_interval(const float interval) { mInterval = interval; }
    void set_hit(const std::int16_t hit) { mHit = hit; }

    float get_interval() const { return mInterval; }
    std::int16_t get_hit() const { return mHit; }
    std::uint16_t get_count() const { return mCount; }
    bool acts_on_life() const { return mLife; }
    bool acts_on_mana() const { return mMana; }
    // Seconds from the first application to the end of the last interval.
    float get_duration() const { return static_cast<float>(mCount) * mInterval; }

private:
    float mInterval;
    std::int16_t mHit;
    std::uint16_t mCount;
    bool mLife;
    bool mMana;
};

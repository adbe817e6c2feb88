#pragma once
// One effect record held by an avatar for the record's duration.

#include "KR_Timer.h"

class QD_Effect;

class QD_InvokedEffect {
public:
    // The record must outlive the invoked effect.
    explicit QD_InvokedEffect(const QD_Effect& effect) : mEffect(effect) {}

    // Once per frame: advances by the tick manager's delta tick.
    void update() { mTimer.update(); }
    // True once the record's duration has passed; the timer then starts again from 0.
    bool is_expired();
    const QD_Effect& get_effect() const { return mEffect; }

private:
    const QD_Effect& mEffect;
    Korrin::KR_Timer mTimer;
};

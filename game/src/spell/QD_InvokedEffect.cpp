/*
 * Expires an effect after count times interval: 3 times 2 seconds gives 6.
 */
#include "QD_InvokedEffect.h"

#include "QD_Effect.h"

bool QD_InvokedEffect::is_expired() {
    return mTimer.reach(mEffect.get_duration());
}

#include "spell/QD_InvokedEffect.h"

#include "spell/QD_Effect.h"

bool QD_InvokedEffect::is_expired() {
    return mTimer.reach(mEffect.get_duration());
}

#include "LoopTime.h"

#include <cmath>

float WrapLoopTime(const float inTime, const float inLength) {
    // One remainder in double, not repeated steps: a step smaller than the time's precision would
    // never end.
    double time = inTime;
    if (time > inLength) {
        time = std::fmod(time, double(inLength));
        if (time == 0.0) {
            time = inLength;
        }
    } else if (time < 0.0) {
        time = std::fmod(time, double(inLength));
        if (time < 0.0) {
            time += inLength;
        }
    }
    return float(time);
}

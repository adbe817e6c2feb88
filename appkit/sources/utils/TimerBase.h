#pragma once
// A pausable stopwatch over the engine clock, in milliseconds: TimerBase<Time>, or
// TimerBase<std::uint64_t> for a count that does not wrap. It runs from its construction.

#include "Time.h"

#include <cstdint>

class StreamGeneric;

template <typename T> class TimerBase {
public:
    TimerBase();

    // Running from now, with nothing accumulated.
    void restart();
    // Adds the time since the last update when running.
    void update();
    T getTime();
    void pause();
    void resume();
    // Sets the accumulated time from now on; running or paused stays as it was.
    void setTime(T iTime);
    // Reads the accumulated time and sets it, or writes getTime; a failed read leaves the timer
    // as it was. A timer stored running comes back running.
    int serialize(StreamGeneric& ioStream);

private:
    T mReference;
    T mAccumulated;
    bool mRunning;
};

extern template class TimerBase<Time>;
extern template class TimerBase<std::uint64_t>;

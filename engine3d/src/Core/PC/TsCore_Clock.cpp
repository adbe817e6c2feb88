#include "core/TsCore_Clock.h"

#include "win32/PerformanceCounter.h"
#include "win32/Process.h"

#include <cmath>
#include <cstdlib>

namespace ts::clock {

namespace {

struct ClockState {
    double origin;
    double frequency;
    bool started;
};

ClockState gClock = {0.0, 1.0, false};

double ReadCounter() {
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart);
}

// Elapsed seconds in double precision: the split into whole and fraction is made before any
// rounding to float, so long runs keep their resolution.
double ElapsedSeconds() {
    if (!gClock.started) {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        gClock.frequency = frequency.QuadPart != 0 ? static_cast<double>(frequency.QuadPart) : 1.0;
        gClock.origin = ReadCounter();
        gClock.started = true;
    }
    return (ReadCounter() - gClock.origin) / gClock.frequency;
}

} // namespace

float GetSeconds() {
    return static_cast<float>(ElapsedSeconds());
}

int GetTime(Time* const out) {
    if (out == nullptr) {
        return 0;
    }
    const double seconds = ElapsedSeconds();
    const double whole = std::floor(seconds);
    out->whole = static_cast<float>(whole);
    out->fraction = static_cast<float>(seconds - whole);
    if (out->fraction >= 1.0f) {
        out->fraction = std::nextafter(1.0f, 0.0f);
    }
    return static_cast<int>(whole);
}

} // namespace ts::clock

namespace {

// Linux's monotonic clock agrees across processors, and a pin would hold every thread started
// afterwards (the renderer's, the audio callback) on one processor: pinning is asked for.
bool PinRequested() {
    const char* const value = std::getenv("TS_PIN_PROCESS");
    return value != nullptr && value[0] != '\0' && value[0] != '0';
}

} // namespace

bool tscore_Clock_Init() {
    if (PinRequested()) {
        const HANDLE process = GetCurrentProcess();
        DWORD_PTR processMask = 0;
        DWORD_PTR systemMask = 0;
        GetProcessAffinityMask(process, &processMask, &systemMask);
        SetProcessAffinityMask(process, 1);
    }
    ts::clock::GetSeconds();
    return true;
}

void tscore_Clock_Reset() {
    ts::clock::gClock = {0.0, 1.0, false};
}

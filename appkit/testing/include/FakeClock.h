#pragma once
// Drives the engine clock from the test: the first reading is time 0, At moves it.

#include "core/TsCore_Clock.h"
#include "win32/TestHooks.h"

#include <cstdint>

class FakeClock {
public:
    FakeClock() {
        tscore_Clock_Reset();
        win32::SetPerformanceCounterSource([](void* const iContext) { return *static_cast<LONGLONG*>(iContext); },
                                           &mCounter);
        ts::clock::GetSeconds();
    }
    ~FakeClock() {
        win32::SetPerformanceCounterSource(nullptr, nullptr);
        tscore_Clock_Reset();
    }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void AtMilliseconds(const std::int64_t iMilliseconds) { mCounter = kOrigin + iMilliseconds * 1'000'000; }

private:
    static constexpr LONGLONG kOrigin = 7'000'000'000;
    LONGLONG mCounter = kOrigin;
};

#pragma once
// Timed runs. The best run is the least disturbed one; two ways of doing the same work are run
// in turns, so that both see the same state of a shared machine.

#include <algorithm>
#include <chrono>
#include <utility>

namespace bench {

inline double SecondsSince(const std::chrono::steady_clock::time_point start) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

template <typename Run> double Seconds(Run&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return SecondsSince(start);
}

// The best times of a and b over the runs, a and b taking turns.
template <typename RunA, typename RunB> std::pair<double, double> BestInTurns(const int runs, RunA&& a, RunB&& b) {
    double bestA = 1e30;
    double bestB = 1e30;
    for (int i = 0; i < runs; ++i) {
        bestA = std::min(bestA, Seconds(a));
        bestB = std::min(bestB, Seconds(b));
    }
    return {bestA, bestB};
}

inline double MiBPerSecond(const double bytes, const double seconds) {
    return bytes / (1024.0 * 1024.0) / seconds;
}

} // namespace bench

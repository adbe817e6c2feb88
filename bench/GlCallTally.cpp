#include "GlCallTally.h"

#include "d3d9/TestHooks.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace {

using Counts = std::vector<std::pair<const char*, unsigned long>>;

Counts CountsSoFar() {
    Counts counts;
    d3d9::VisitGlCallCounts(
        [](void* const context, const char* const function, const unsigned long count) {
            static_cast<Counts*>(context)->emplace_back(function, count);
        },
        &counts);
    return counts;
}

} // namespace

void GlCallTally::Print(const char* const label) const {
    std::printf("  %s: %4lu GL calls per frame, most:", label, total);
    for (std::size_t i = 0; i < 6 && i < byFunction.size() && byFunction[i].second > 0; ++i) {
        std::printf(" %s %lu", byFunction[i].first, byFunction[i].second);
    }
    std::printf("\n");
}

void GlCallTally::PrintScenes(const char* const label) const {
    std::printf("  %s: %lu scenes a frame\n", label, scenes);
}

void GlCallCounter::Start() {
    d3d9::SetGlCallCounting(true);
    mBefore = CountsSoFar();
    mScenesBefore = d3d9::GetSceneCount();
}

GlCallTally GlCallCounter::Stop() {
    d3d9::SetGlCallCounting(false);
    GlCallTally tally;
    tally.scenes = d3d9::GetSceneCount() - mScenesBefore;
    tally.byFunction = CountsSoFar();
    for (std::size_t i = 0; i < tally.byFunction.size(); ++i) {
        tally.byFunction[i].second -= mBefore[i].second;
        tally.total += tally.byFunction[i].second;
    }
    std::sort(tally.byFunction.begin(), tally.byFunction.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    return tally;
}

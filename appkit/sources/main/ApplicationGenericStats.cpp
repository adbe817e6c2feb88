// The application's frame statistics overlay.

#include "ApplicationGeneric.h"

#include "engine2d/Engine2D.h"
#include "engine2d/Police.h"
#include "engine2d/Text.h"
#include "utils/Color.h"

#include <cstdint>

namespace {

constexpr int kStatsTextWidth = 800;
constexpr int kStatsTextFlags = 4;
constexpr int kKiloShift = 10;

} // namespace

void ApplicationGeneric::setShowStats(const bool iShown) {
    if (iShown == mShowStats) {
        return;
    }
    mShowStats = iShown;
    if (!iShown) {
        for (std::unique_ptr<TimerBase<Time>>& timer : mStatsTimers) {
            timer.reset();
        }
        mStatsText.reset();
        return;
    }
    for (std::unique_ptr<TimerBase<Time>>& timer : mStatsTimers) {
        timer = std::make_unique<TimerBase<Time>>();
    }
    // Without a loaded font yet, run makes the text once start-up is over.
    if (isFont0Loaded()) {
        createStatsText();
    }
}

bool ApplicationGeneric::isFont0Loaded() const {
    return getPoliceCount() > 0 && getPolice(0) != nullptr && getPolice(0)->isLoaded();
}

void ApplicationGeneric::createStatsText() {
    mStatsText.reset(POL(0)->createText(0, 0, kStatsTextWidth, "", gColorWhite, 0, kStatsTextFlags));
}

StringBase<char> ApplicationGeneric::buildStatsText() {
    const auto milliseconds = [this](const StatsTimer iTimer) {
        return std::uint32_t(mStatsTimers[iTimer]->getTime().getMilliseconds());
    };
    const Engine2D* const engine2D = getEngine2D();
    StringBase<char> text("Temps render ");
    text << milliseconds(STATS_RENDER) << "ms\n"
         << "Temps render2D " << milliseconds(STATS_RENDER2D) << "ms\n"
         << "Temps render3D " << milliseconds(STATS_RENDER3D) << "ms\n"
         << "Temps animate " << milliseconds(STATS_ANIMATE) << "ms\n"
         << "Texture Memory used = " << (engine2D->getTextureMemoryUsed() >> kKiloShift) << " Ko\n"
         << "Texture Memory available = " << (engine2D->getTextureMemoryAvailable() >> kKiloShift) << " Ko\n";
    return text;
}

void ApplicationGeneric::restartStats(const StatsTimer iTimer) {
    if (mStatsTimers[iTimer] != nullptr) {
        mStatsTimers[iTimer]->restart();
    }
}

void ApplicationGeneric::pauseStats(const StatsTimer iTimer) {
    if (mStatsTimers[iTimer] != nullptr) {
        mStatsTimers[iTimer]->pause();
    }
}

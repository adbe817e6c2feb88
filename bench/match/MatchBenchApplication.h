#pragma once
// The game's application run as the benchmark of a four-mage match: it sets up the match itself
// (the local mage and three computer opponents), plays a fixed script of spells on a fixed game
// time per frame with the arena's camera, keeps every mage alive, and times its frames in turns
// with the raw OpenGL floor drawing what the last frame showed; then it prints both frame rates,
// their ratio, the GL calls of a frame of each, the scenes of an engine frame and the share of a
// frame spent in our own code rather than in the driver, and quits.

#include "FakeClock.h"
#include "GlCallTally.h"
#include "MatchCapture.h"

#include "front/Application.h"
#include "glfloor/MatchFloor.h"

#include <chrono>
#include <memory>

// First base of the application, so that the engine starts on the benchmark's clock.
class MatchBenchClock {
protected:
    FakeClock mClock;
};

class MatchBenchApplication : private MatchBenchClock, public Application {
public:
    MatchBenchApplication();
    ~MatchBenchApplication() override;

    int init() override;
    void update() override;

    // Whether the benchmark ran to its figures.
    static bool isFinished() { return sFinished; }

private:
    enum class Step { MENU, SOLO, STARTING, WARMING, ENGINE, COUNTING, TIMING, DONE };
    using Clock = std::chrono::steady_clock;

    void advanceClock();
    void setUpMatch();
    bool isPlaying() const;
    void playScript();
    void keepAlive() const;
    // The engine's run just ended: the floor's turn, then the next engine run or the counts.
    void floorTurn();
    void countCalls();
    // After a turn of frames with the driver's calls timed: the time of a frame spent outside them.
    void timeOurs();
    void report() const;

    static bool sFinished;

    Step mStep = Step::MENU;
    int mStepFrames = 0;
    int mFrame = 0;
    int mRuns = 0;
    Clock::time_point mRunStart;
    double mBestEngine = 1e30;
    double mBestFloor = 1e30;
    GlCallCounter mCounter;
    GlCallTally mEngineCalls;
    GlCallTally mFloorCalls;
    double mDriverStart = 0.0;
    double mTimedFrame = 0.0;
    double mDriverFrame = 0.0;
    std::size_t mBodies = 0;
    std::size_t mImages = 0;
    std::unique_ptr<MatchCapture> mCapture;
    std::unique_ptr<MatchFloor> mFloor;
};

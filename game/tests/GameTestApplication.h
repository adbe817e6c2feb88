#pragma once
// The game's own application run headless through its main loop, in a working folder that holds
// the shipped data, driven by a script of per-frame steps: the pointer and its buttons as the
// input layer reports them, frame dumps, and the quit once the script is done. The engine clock is
// the test's: every frame lasts the same game time, 20 ms unless a step changes it; the sounds play
// on that time too, so that a tune ends after the same frames however busy the machine is.

#include "SceneEngineFixture.h"

#include "FakeClock.h"
#include "FrameCapture.h"
#include "front/Application.h"

#include "KR_MessageType.h"

#include "testing/TempFolder.h"
#include "utils/Point2i.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class WindowInGame;
class WindowMain;

// First base of the application, so that the engine and its sound device start on the test's clock.
class GameTestClock {
protected:
    GameTestClock();
    // Both clocks moved on by the milliseconds.
    void advance(int iMilliseconds);

private:
    FakeClock mClock;
    std::int64_t mMilliseconds = 0;
    std::uint64_t mSoundFrames = 0;
};

class GameTestApplication : private GameTestClock, public Application {
public:
    static constexpr int kWidth = FrameCapture::kWidth;
    static constexpr int kHeight = FrameCapture::kHeight;
    static constexpr int kDefaultFrameMilliseconds = 20;
    // A script that has not ended by then quits and fails the test.
    static constexpr int kMaxFrames = 3000;

    using Step = std::function<void(GameTestApplication&)>;

    GameTestApplication();
    ~GameTestApplication() override;

    // Appends a step; each runs in the update of a frame of its own, after the windows' update.
    // Input given in a step reaches the windows with the next frame.
    GameTestApplication& then(Step iStep);
    GameTestApplication& wait(int iFrames);
    // Frames until the condition holds, failing the test with the text when it never does.
    GameTestApplication& waitUntil(std::function<bool()> iCondition, const std::string& iWhat, int iMaxFrames = 300);
    // Places the pointer at the client point; the move reaches the windows with the next frame.
    GameTestApplication& pointAt(int iX, int iY);
    // The same at a point found when the step runs, as the place of a component.
    GameTestApplication& pointAt(std::function<Point2i()> iWhere);
    // Button 0 is the left, 1 the right; the input layer reports it with the next frame.
    GameTestApplication& press(int iButton, bool iDown);
    // The pointer to the point, then the button pressed and released, one frame each.
    GameTestApplication& click(int iX, int iY, int iButton = 0);
    // The run as the program's entry makes it, with the script; the run's result.
    int runScript();

    // A step that sends the message with the data, delivered at once.
    static Step command(Korrin::KR_MESSAGETYPE iType, std::uintptr_t iData);
    // Within a step: the pointer to the client point, as pointAt's step places it.
    static void movePointer(int iX, int iY);

    // Within a step: the last rendered frame, as ARGB words, rows top first.
    std::vector<std::uint32_t> dumpFrame();
    // After dumpFrame in the same step: when the environment variable holds a path prefix, that
    // frame is kept as <prefix><name>.tga, to be looked at.
    static void keepFrame(const char* iVariable, const std::string& iName);
    static std::uint32_t Rgb(const std::vector<std::uint32_t>& iFrame, int iX, int iY);
    int getFrame() const { return mFrame; }
    void setFrameMilliseconds(const int iMilliseconds) { mFrameMilliseconds = iMilliseconds; }
    WindowMain* getMainWindow() const { return mMainWindow; }
    WindowInGame* getInGameWindow() const { return mInGameWindow; }
    int getInGameShows() const { return mInGameShows; }

    void update() override;
    void showInGameWindow() override;

private:
    std::vector<Step> mScript;
    std::size_t mNext = 0;
    int mFrame = 0;
    int mInGameShows = 0;
    int mFrameMilliseconds = kDefaultFrameMilliseconds;
    static constexpr int kButtonCount = 2;
    bool mHeld[kButtonCount] = {};
};

// The engine pre-initialised as the program's entry does it, a working folder of links to the
// shipped data set with a setup that skips the logos, and the game's singletons fresh for each
// test. A test builds its GameTestApplication once the folder is as it wants it.
class GameTest : public SceneEngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces a file of the working folder (a link to a shipped file is dropped first).
    void WriteFile(const std::string& iPath, const std::string& iText) const;
    void RemoveFile(const std::string& iPath) const;
    static std::string ReadFile(const std::string& iPath);

private:
    tstest::TempFolder mFolder;
    std::string mPrevious;
};

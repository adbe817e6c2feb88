/*
 * Drives the loader against an archive of three small light models, both by stepping it and by
 * waiting for it. Requested UIDs gather in the loader until an update hands them to the resource
 * manager as one queue, and the loader counts as busy until that queue is done. The tests watch
 * both sides: the loader's idle state and the queue the manager reports. The time budget is shared
 * state that lasts until Shutdown and Init. A second fixture starts the engine with its window to
 * show how a quit or a close ends a waiting load.
 */
#include "SceneRscFixture.h"

#include "core/TsCore.h"
#include "core/TsCore_Param.h"
#include "core/TsCore_TestHooks.h"
#include "load/RhLoader.h"
#include "managers/TsRscManager.h"
#include "model/RhModelFactories.h"
#include "testing/ReportCapture.h"
#include "win32/WindowTestHooks.h"

#include <algorithm>

namespace {

// The models refer to nothing else, so a queue holds exactly the UIDs that were asked for.
const std::vector<std::pair<std::string, std::string>> kLights = {
    {"a.lgt", "intensity 1\n"}, {"b.lgt", "intensity 2\n"}, {"c.lgt", "intensity 3\n"}};
constexpr const char* kLightManifest = "lightmdl a.lgt a.lgt\nlightmdl b.lgt b.lgt\nlightmdl c.lgt c.lgt\n";

class LoaderTest : public SceneRscTest {
protected:
    void SetUp() override {
        SceneRscTest::SetUp();
        OpenArchive(kLights, kLightManifest);
    }

    // One turn of a main loop: the core is updated first, then the loader.
    static void Step() {
        ts::core::Update();
        rh::load::Update();
    }

    // The UIDs of the queue the resource manager is loading; empty when none.
    static std::vector<unsigned int> LoadingNow() {
        const RscManager::PrefetchQ* const queue = RscManager::GetProgress(nullptr);
        // The UIDs are copied out, so a result can still be compared after the manager has
        // finished with the queue.
        return queue != nullptr ? std::vector<unsigned int>(queue->uids.begin(), queue->uids.end())
                                : std::vector<unsigned int>();
    }
};

} // namespace

TEST_F(LoaderTest, ALoadKeepsTheLoaderBusyUntilItsQueueIsDone) {
    EXPECT_TRUE(rh::load::IsIdle());
    rh::load::Request(0);
    EXPECT_TRUE(rh::load::IsIdle()) << "UID 0 is ignored";
    rh::load::Request(UID("a.lgt"));
    EXPECT_FALSE(rh::load::IsIdle());
    // The limit turns a load that never ends into a failed check below instead of a test that
    // hangs.
    for (int i = 0; i < 10000 && !rh::load::IsIdle(); ++i) {
        Step();
    }
    EXPECT_TRUE(rh::load::IsIdle());
    EXPECT_TRUE(RscManager::HasRsc(UID("a.lgt")));
}

TEST_F(LoaderTest, UIDsAskedForDuringALoadGoTogetherInTheNextHandOver) {
    // The tiny budget keeps the first queue unfinished after one step, which the next check relies
    // on.
    rh::load::SetTimeBudget(0.001f);
    rh::load::Request(UID("a.lgt"));
    Step();
    ASSERT_EQ(LoadingNow(), std::vector<unsigned int>{UID("a.lgt")}) << "handed over at the first update";
    // These two arrive while the first queue is still loading, so they have to wait for the next
    // one.
    rh::load::Request(UID("b.lgt"));
    rh::load::Request(UID("c.lgt"));
    std::vector<std::vector<unsigned int>> handedOver;
    for (int i = 0; i < 10000 && !rh::load::IsIdle(); ++i) {
        Step();
        const std::vector<unsigned int> now = LoadingNow();
        // A queue can stay in progress over many steps, so each different one is noted once. Had b
        // and c been handed over singly, the list would hold {b} and {c} but never {b, c}.
        if (!now.empty() && std::find(handedOver.begin(), handedOver.end(), now) == handedOver.end()) {
            handedOver.push_back(now);
        }
    }
    ASSERT_TRUE(rh::load::IsIdle());
    const std::vector<unsigned int> together = {UID("b.lgt"), UID("c.lgt")};
    EXPECT_NE(std::find(handedOver.begin(), handedOver.end(), together), handedOver.end());
    EXPECT_TRUE(RscManager::HasRsc(UID("b.lgt")) && RscManager::HasRsc(UID("c.lgt")));
}

TEST_F(LoaderTest, OnlyAPositiveBudgetReplacesTheBudget) {
    EXPECT_FLOAT_EQ(rh::load::GetTimeBudget(), 0.2f);
    // The cases build on each other: 0 and -1 leave the default 0.2, 3 replaces it, and the last 0
    // must then keep 3, not go back to 0.2.
    const std::pair<float, float> cases[] = {{0.0f, 0.2f}, {-1.0f, 0.2f}, {3.0f, 3.0f}, {0.0f, 3.0f}};
    for (const auto& [budget, kept] : cases) {
        rh::load::SetTimeBudget(budget);
        EXPECT_FLOAT_EQ(rh::load::GetTimeBudget(), kept) << budget;
    }
    rh::load::Shutdown();
    rh::load::Init();
    EXPECT_FLOAT_EQ(rh::load::GetTimeBudget(), 0.2f);
}

TEST_F(LoaderTest, ASynchronousLoadGivesUpAfterItsTimeOutAndTheQueueGoesOn) {
    rh::load::Request(UID("a.lgt"));
    {
        tstest::ReportCapture capture;
        // A negative time-out has run out before the wait begins, so the call fails at once and
        // reports it. The request itself is kept, and the second wait completes it.
        EXPECT_FALSE(rh::load::WaitUntilIdle(-1.0f));
        EXPECT_NE(capture.Output().find("did not arrive in time"), std::string::npos) << capture.Output();
    }
    EXPECT_TRUE(rh::load::WaitUntilIdle());
    EXPECT_TRUE(RscManager::HasRsc(UID("a.lgt")));
}

TEST_F(LoaderTest, ShutdownLetsTheManagerFinishTheQueueItIsLoading) {
    rh::load::SetTimeBudget(0.001f);
    rh::load::Request(UID("a.lgt"));
    Step();
    ASSERT_FALSE(LoadingNow().empty()) << "the queue is being loaded";
    // The manager refuses to abort a queue it is loading. Shutdown therefore cannot drop this one
    // and has to let it finish, which is why the model is there afterwards.
    EXPECT_FALSE(RscManager::AbortPrefetchQ(RscManager::GetProgress(nullptr)));
    rh::load::Shutdown();
    EXPECT_TRUE(rh::load::IsIdle());
    EXPECT_EQ(RscManager::GetProgress(nullptr), nullptr) << "the manager holds no queue of the loader's";
    EXPECT_TRUE(RscManager::HasRsc(UID("a.lgt")));
    // The loader is started again, as the test found it.
    rh::load::Init();
}

TEST_F(LoaderTest, ShutdownDropsQueuesTheManagerDoesNotLoad) {
    rh::load::Request(UID("a.lgt"));
    // No step ran since the request, so the UID never reached the manager and can simply be
    // dropped. The step after Init shows that it does not come back.
    rh::load::Shutdown();
    EXPECT_TRUE(rh::load::IsIdle());
    rh::load::Init();
    Step();
    EXPECT_FALSE(RscManager::HasRsc(UID("a.lgt")));
}

namespace {

// The whole engine started, with its main window, so that a quit can reach a waiting load.
class LoaderQuitTest : public SceneRscTest {
protected:
    LoaderQuitTest() : SceneRscTest(0) {}
    void SetUp() override {
        // The address of a member serves as the instance handle: it only has to be a distinct
        // value that is not null.
        ts::core::PreInit(reinterpret_cast<HINSTANCE>(&mInstance), "", __builtin_frame_address(0));
        ASSERT_TRUE(ts::core::Init());
        // The order matters: the factories register with the resource manager, and the archive is
        // opened once the loader is up.
        ASSERT_TRUE(RscManager::Init());
        ASSERT_TRUE(rh::model::RegisterFactories());
        rh::load::Init();
        OpenArchive(kLights, kLightManifest);
    }
    void TearDown() override {
        // Teardown starts with the loader, which uses the manager. The manager is shut before the
        // factories registered with it are deleted.
        rh::load::Shutdown();
        RscManager::Shut();
        rh::model::DeleteFactories();
        ts::core::ResetRun();
    }

    static HWND MainWindow() {
        // The parameter is written as an integer of pointer size; if it is not set, the handle
        // stays null.
        std::uintptr_t window = 0;
        ts::core::GetPointerParam(ts::core::PR_MAIN_WINDOW, &window);
        return reinterpret_cast<HWND>(window);
    }

    char mInstance = 0;
};

} // namespace

TEST_F(LoaderQuitTest, ASynchronousLoadEndsWhenTheProgramQuitsAndTheQuitStaysKnown) {
    rh::load::SetTimeBudget(0.001f);
    rh::load::Request(UID("a.lgt"));
    // The quit is requested before the wait starts, and the small budget keeps the load from
    // finishing first.
    ASSERT_TRUE(win32::InjectQuitRequest());
    {
        tstest::ReportCapture capture;
        EXPECT_FALSE(rh::load::WaitUntilIdle());
    }
    EXPECT_TRUE(ts::core::IsQuitRequested()) << "the main loop still sees the quit";
}

TEST_F(LoaderQuitTest, ASynchronousLoadEndsOnceTheWindowWasAskedToClose) {
    ASSERT_TRUE(win32::InjectWindowEvent(MainWindow(), win32::WindowEvent::Close));
    // A few updates let the close event reach the window. It only sets the close request, so the
    // waiting load has to watch for that as well as for a quit.
    for (int i = 0; i < 3; ++i) {
        ts::core::Update();
    }
    ASSERT_TRUE(ts::core::IsCloseRequested());
    ASSERT_FALSE(ts::core::IsQuitRequested()) << "the window stays";
    rh::load::SetTimeBudget(0.001f);
    rh::load::Request(UID("a.lgt"));
    tstest::ReportCapture capture;
    EXPECT_FALSE(rh::load::WaitUntilIdle());
    EXPECT_NE(capture.Output().find("closing"), std::string::npos) << capture.Output();
}

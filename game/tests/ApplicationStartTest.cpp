// The game's application run headless over the shipped data, in a working folder of its own where
// it writes its setup and settings: what a first start, a bad skin name, a start without the
// logos and a quit while it loads leave behind.

#include "GameTestApplication.h"
#include "LoggedLines.h"

#include "front/Application.h"
#include "front/GameMain.h"
#include "front/QD_CursorManager.h"
#include "front/Settings.h"
#include "front/WindowMain.h"
#include "match/QD_GameManager.h"

#include "gui/ContainerWindow.h"
#include "gui/InterfaceManager.h"
#include "gui/Skin.h"
#include "gui/SkinManager.h"
#include "gui/WindowLogo.h"
#include "main/Lang.h"
#include "sound/SoundManagerEmpty.h"
#include "system/SystemTarsel.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include "core/TsCore.h"
#include "testing/ReportCapture.h"
#include "win32/WindowTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Quits after a given number of updates; notes the update before which it started.
class FrameApplication : public Application {
public:
    explicit FrameApplication(const int iFrames) : mFrames(iFrames) { setFrameRateLimit(0.0f); }

    void start() override {
        // Taken before the base class starts, so that a start ahead of the first update gives 1. A
        // start inside update 3 would give 4, because update counts itself first.
        mStartedBeforeUpdate = mUpdates + 1;
        Application::start();
    }
    // The hook runs after the base update, so it sees the state that update left, and before the
    // quit, so it also runs in the last update.
    void update() override {
        ++mUpdates;
        Application::update();
        if (mOnUpdate) {
            mOnUpdate();
        }
        if (mUpdates >= mFrames) {
            quit();
        }
    }

    // The container holds plain components, so the logo windows are told apart by their dynamic
    // type.
    int logoWindowCount() const {
        int count = 0;
        for (const Component* const window : getInterfaceManager()->getWindowContainer()->getComponents()) {
            count += dynamic_cast<const WindowLogo*>(window) != nullptr ? 1 : 0;
        }
        return count;
    }
    WindowMain* mainWindow() const { return mMainWindow; }

    const int mFrames;
    int mUpdates = 0;
    // 0 while not started.
    int mStartedBeforeUpdate = 0;
    std::function<void()> mOnUpdate;
};

// Notes the text that the language table gives for id 160 when the game sets its sounds up, the
// step after its texts.
class TextProbeSound : public SoundManagerEmpty {
public:
    void setSoundCount(const int iCount) override {
        // The table is asked only once it is loaded. Otherwise the marker text is kept, and a
        // wrong order of the init steps shows up in the failed comparison.
        mTextSeen = isLangLoaded() ? getLangCText(160) : "(not loaded)";
        SoundManagerEmpty::setSoundCount(iCount);
    }

    std::string mTextSeen;
};

class TextProbeApplication : public FrameApplication {
public:
    TextProbeApplication() : FrameApplication(1) {}
    int init() override {
        // The slot already holds a sound manager before init. It is deleted and replaced ahead of
        // the base init, so that the base init sets its sounds up on the probe.
        delete mManagers[MANAGER_SOUND];
        mManagers[MANAGER_SOUND] = mProbe = new TextProbeSound;
        return FrameApplication::init();
    }

    // A second pointer to the manager in the slot, which this class does not delete. Null until
    // init has run.
    TextProbeSound* mProbe = nullptr;
};

// Its init answers the code it is given, and nothing is loaded.
class StoppingApplication : public Application {
public:
    explicit StoppingApplication(const int iCode) : mCode(iCode) {}
    int init() override { return mCode; }

private:
    const int mCode;
};

// Asks to quit, as a termination signal does, when its init or its start begins, and has the
// engine see the request before that step goes on: every load of the step gives up.
class QuittingApplication : public FrameApplication {
public:
    enum Moment { AT_INIT, AT_START };

    explicit QuittingApplication(const Moment iMoment) : FrameApplication(1), mMoment(iMoment) {}

    int init() override {
        if (mMoment == AT_INIT) {
            requestQuit();
        }
        return FrameApplication::init();
    }
    void start() override {
        if (mMoment == AT_START) {
            requestQuit();
        }
        FrameApplication::start();
    }

private:
    // ASSERT_TRUE needs a function returning void. A failure leaves only this function: the init
    // or start that called it still goes on.
    static void requestQuit() {
        ASSERT_TRUE(win32::InjectQuitRequest());
        // The request is seen only when the engine updates. Ten updates bound the wait, so a
        // request that never arrives fails the test instead of hanging it.
        for (int i = 0; i < 10 && !SystemTarsel::isStopping(); ++i) {
            ts::core::Update();
        }
        ASSERT_TRUE(SystemTarsel::isStopping());
    }

    const Moment mMoment;
};

class ApplicationStartTest : public GameTest {
protected:
    void WriteSetup(const std::string& iLines) const { WriteFile("data/setup.ini", iLines); }
    // The texts of the kit's message reports in the log.
    static std::vector<std::string> MessageReports(const std::string& iLog) {
        const std::string marker = "Func MsgBox : ";
        std::vector<std::string> texts;
        for (std::size_t at = iLog.find(marker); at != std::string::npos; at = iLog.find(marker, at + 1)) {
            const std::size_t begin = at + marker.size();
            // The text runs from the marker to the end of its line: "Func MsgBox : Erreur" gives
            // "Erreur". On a last line without a line break the length is larger than what
            // remains, and substr stops at the end of the log.
            texts.push_back(iLog.substr(begin, iLog.find('\n', begin) - begin));
        }
        return texts;
    }
};

TEST_F(ApplicationStartTest, AFirstStartRunsOnTheShippedSetupAndWritesBothFilesAtShutdown) {
    RemoveFile("data/setup.ini");
    ASSERT_FALSE(std::filesystem::exists("data/setup.ini"));
    ASSERT_FALSE(std::filesystem::exists("data/settings.dat"));
    {
        // The inner scope destroys the application before gApplication and the two written files
        // are checked.
        FrameApplication application(2);
        // The checks run inside an update, while the texts, settings and skins are loaded. The
        // reference capture is sound because the hook lives in the application it refers to.
        application.mOnUpdate = [&] {
            EXPECT_EQ(application.getLang()->getLangCount(), 181);
            EXPECT_STREQ(getLangCText(160), "Hello World");
            EXPECT_STREQ(getLangCText(164), "...");
            EXPECT_STREQ(getLangCText(162), "");
            EXPECT_NE(application.getSettings(), nullptr);
            EXPECT_EQ(application.getSkinManager()->getSkinTex(2), "unused.png");
            EXPECT_EQ(QD_GameManager::getSingleton()->get_cursors(), &QD_CursorManager::getInstance());
        };
        ASSERT_EQ(application.run(), ERROR_OK);
        EXPECT_EQ(application.mUpdates, 2);
    }
    EXPECT_EQ(gApplication, nullptr);
    // The whole file is compared, so the order of the keys, the spacing and the CRLF line ends all
    // count.
    EXPECT_EQ(ReadFile("data/setup.ini"),
              "TutorialIntro = 1\r\nLogoIntro = 1\r\nInfotip = 1\r\nSystemCursor = 0\r\nSkinName = Default\r\n");
    EXPECT_EQ(std::filesystem::file_size("data/settings.dat"), 14u);
}

TEST_F(ApplicationStartTest, ASkinNameNamingNoSkinIsReplacedByTheFirstSkinsNameAndAnotherIsKept) {
    WriteSetup("LogoIntro = 0\nSkinName = Nowhere\n");
    std::string firstSkin;
    // The names are copied into strings because the skins they come from belong to the first
    // application, which is gone when the names are used again.
    std::string secondSkin;
    {
        FrameApplication application(1);
        ASSERT_EQ(application.run(), ERROR_OK);
        const SkinManager& skins = *application.getSkinManager();
        // The second skin is read below, so fewer than two must stop the test here.
        ASSERT_GT(skins.getObjectCount(), 1);
        EXPECT_EQ(skins.getCurrentSkin(), skins.getObject(0));
        firstSkin = skins.getObject(0)->getName().c_str();
        secondSkin = skins.getObject(1)->getName().c_str();
        EXPECT_EQ(application.getSetupOptions().getSkinName(), firstSkin.c_str());
    }
    EXPECT_NE(ReadFile("data/setup.ini").find("SkinName = " + firstSkin + "\r\n"), std::string::npos);

    // The game manager outlives an application, so it is destroyed to give the second run a new
    // one.
    QD_GameManager::destroy_singleton();
    WriteSetup("LogoIntro = 0\nSkinName = " + secondSkin + "\n");
    FrameApplication application(1);
    ASSERT_EQ(application.run(), ERROR_OK);
    const SkinManager& skins = *application.getSkinManager();
    // The second skin is the telling choice: the first would also be selected if the name were
    // ignored.
    EXPECT_EQ(skins.getCurrentSkin(), skins.getObject(1));
    EXPECT_EQ(application.getSetupOptions().getSkinName(), secondSkin.c_str());
}

TEST_F(ApplicationStartTest, WithoutTheLogoIntroTheMainWindowOpensBeforeTheFirstFrame) {
    for (const bool logos : {false, true}) {
        SCOPED_TRACE(logos ? "logos" : "no logos");
        QD_GameManager::destroy_singleton();
        WriteSetup(std::string("LogoIntro = ") + (logos ? "1" : "0") + "\n");
        FrameApplication application(3);
        ASSERT_EQ(application.run(), ERROR_OK);
        if (logos) {
            // Three updates are too few for the logos to end, so start has not been called, the
            // main window does not exist and the logo window is still open.
            EXPECT_EQ(application.mStartedBeforeUpdate, 0);
            EXPECT_EQ(application.mainWindow(), nullptr);
            EXPECT_EQ(application.logoWindowCount(), 1);
        } else {
            EXPECT_EQ(application.mStartedBeforeUpdate, 1);
            ASSERT_NE(application.mainWindow(), nullptr);
            EXPECT_EQ(application.logoWindowCount(), 0);
            EXPECT_EQ(application.getInterfaceManager()->getWindowContainer()->getComponentCount(), 1);
        }
    }
}

// The menu's solo match draws its opponent before any match seeds the generator: the run seeds it
// with the time of its start.
TEST_F(ApplicationStartTest, TheFirstDrawsOfARunFollowASeedingWithTheTimeOfItsStart) {
    // Where an earlier run leaves the generator.
    std::srand(7);
    // One draw moves the generator on from its seed, so a run that did not seed it would continue
    // this sequence and fail the comparison.
    std::rand();
    constexpr int kDraws = 3;
    const std::time_t before = std::time(nullptr);
    std::time_t after = before;
    std::vector<int> drawn;
    FrameApplication application(1);
    application.mOnUpdate = [&] {
        // Read in the hook, after the seeding, so the second used as the seed lies between before
        // and after, both included.
        after = std::time(nullptr);
        // These must be the first draws after the seeding. If the start or the first update drew a
        // number, the sequence would be shifted and no seed would match.
        for (int i = 0; i < kDraws; ++i) {
            drawn.push_back(std::rand());
        }
    };
    ASSERT_EQ(application.run(), ERROR_OK);
    ASSERT_NE(application.mainWindow(), nullptr);
    bool seeded = false;
    // The clock may tick over between the two readings, so each second of the range is tried as a
    // seed. All three draws have to agree, which makes a match by chance unlikely.
    for (std::time_t seed = before; seed <= after && !seeded; ++seed) {
        std::srand(static_cast<unsigned>(seed));
        std::vector<int> expected;
        for (int i = 0; i < kDraws; ++i) {
            expected.push_back(std::rand());
        }
        seeded = drawn == expected;
    }
    EXPECT_TRUE(seeded) << "no time from " << before << " to " << after << " gives the draws";
}

TEST_F(ApplicationStartTest, TheTextsComeFromTheFileBeforeTheOtherStepsAndAreLoadedOnceSilently) {
    WriteSetup("LogoIntro = 0\n");
    WriteFile("data/Ressources/lang.ini", "LANG_HELLO_WORLD = Bonjour\n");
    // Set up before the application is built, so that reports from its constructor are captured
    // too.
    const tstest::ReportCapture capture;
    TextProbeApplication application;
    ASSERT_EQ(application.run(), ERROR_OK);
    ASSERT_NE(application.mProbe, nullptr);
    EXPECT_EQ(application.mProbe->mTextSeen, "Bonjour");
    EXPECT_EQ(capture.Output().find("Lang::init"), std::string::npos) << capture.Output();
    EXPECT_EQ(capture.Output().find("Application::initLangs"), std::string::npos) << capture.Output();
}

TEST_F(ApplicationStartTest, TheRunStepNamesTheApplicationAndReportsAFailedRunButNotAQuietStop) {
    struct Case {
        int initResult;
        int runResult;
        std::vector<std::string> reports;
    };
    // A quiet stop in init turns into ERROR_OK with no report, while a real failure keeps its code
    // and is reported once, as "Erreur " and the text of the code.
    const Case cases[] = {
        {ERROR_STOP_RENDERING, ERROR_OK, {}},
        {ERROR_NO_SKINS, ERROR_NO_SKINS, {std::string("Erreur ") + ErrorCodeToText(ERROR_NO_SKINS)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initResult);
        // One capture per case keeps the reports of the first out of the second.
        tstest::ReportCapture capture;
        StoppingApplication application(c.initResult);
        // Cleared after the application is built, so that the pointer checked below can only have
        // been set by the run step.
        gApplication = nullptr;
        EXPECT_EQ(RunGameApplication(application), c.runResult);
        EXPECT_EQ(gApplication, &application);
        EXPECT_EQ(application.getName(), "Quildane");
        EXPECT_EQ(MessageReports(capture.Output()), c.reports);
    }
}

class ApplicationQuitWhileLoadingTest : public ApplicationStartTest,
                                        public testing::WithParamInterface<QuittingApplication::Moment> {};

// The quit is no failure: nothing is reported as an error or a warning and no box comes up. Asked
// during the init, it ends the run before the first window is built.
TEST_P(ApplicationQuitWhileLoadingTest, EndsTheRunWithoutAFailureReported) {
    WriteSetup("LogoIntro = 0\n");
    const tstest::ReportCapture capture;
    QuittingApplication application(GetParam());
    EXPECT_EQ(RunGameApplication(application), ERROR_OK);
    EXPECT_EQ(application.mUpdates, 0);
    // A quit during start still leaves a main window, because start goes on to its base class
    // after the request; a quit during init never gets that far.
    EXPECT_EQ(application.mainWindow() != nullptr, GetParam() == QuittingApplication::AT_START);
    const std::string& output = capture.Output();
    // This line proves that a load really was given up; without it, the missing errors could
    // simply mean that the quit came too late.
    EXPECT_NE(output.find("Synchronous load given up: the main window is closing"), std::string::npos) << output;
    EXPECT_EQ(CountLogged(output, LOG_KIND_ERROR, ""), 0) << output;
    EXPECT_EQ(CountLogged(output, LOG_KIND_WARNING, ""), 0) << output;
    EXPECT_TRUE(capture.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, ApplicationQuitWhileLoadingTest,
                         testing::Values(QuittingApplication::AT_INIT, QuittingApplication::AT_START),
                         [](const testing::TestParamInfo<QuittingApplication::Moment>& info) {
                             // The name becomes part of the test's name, where googletest accepts
                             // only letters, digits and underscores and wants no duplicates.
                             return std::string(info.param == QuittingApplication::AT_INIT ? "AtInit" : "AtStart");
                         });

} // namespace

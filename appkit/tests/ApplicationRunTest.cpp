// The whole life of a kit application over a small archive, headless: construction, run
// with its main loop on both 2D back-ends, the frame's order, run's early ends and the teardown.

#include "SceneEngineFixture.h"

#include "AssertCatcher.h"
#include "FakeClock.h"
#include "TestApplication.h"

#include "engine2d/PoliceThumbs.h"
#include "gui/ComponentGSManager.h"
#include "gui/InterfaceManager.h"
#include "gui/TextEdit.h"
#include "gui/TextEditGS.h"
#include "gui/Window.h"
#include "input/InputManager.h"
#include "main/ApplicationGeneric.h"
#include "sound/SoundManager.h"
#include "system/SystemTarsel.h"
#include "utils/ErrorCode.h"

#include "managers/TsDpyManager.h"
#include "rscpack/Archive.h"
#include "rscpack/RawResource.h"
#include "testing/BuildFolder.h"
#include "testing/ReportCapture.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts its renders and answers the result a test chooses.
class CountingWindow : public Window {
public:
    // Bounds are 10 by 10 at the origin, a patch that the tests never look at: what counts here is
    // how often the loop reaches the window, not what it draws.
    CountingWindow() : Window(Rect2i(0, 0, 10, 10), CGS_CONTAINER_INVISIBLE, false) {}
    int render() override {
        // Counted before anything else, so the hook below receives 1 on the first render.
        ++mRenders;
        // The base result is dropped on purpose: the value returned is the one the test chose,
        // whatever the real render answers.
        Window::render();
        if (mOnRender) {
            mOnRender(mRenders);
        }
        return mRenderResult;
    }

    int mRenders = 0;
    int mRenderResult = ERROR_OK;
    // Called after the base render with the number of that render, starting at 1. May stay empty.
    std::function<void(int iRender)> mOnRender;
};

// Notes its steps; each update runs the test's turn, which may quit.
class LoopApplication : public ApplicationGeneric {
public:
    explicit LoopApplication(const int iEngine2DKind) {
        // The kind has to be set before run, which creates the 2D back-end from it; after
        // construction alone that manager slot is still empty.
        mEngine2DKind = iEngine2DKind;
        // TheLoopKeepsToItsFrameRate replaces this with its own limit before it calls run.
        setFrameRateLimit(0.0f);
    }
    // As a game's destructor does before it saves its own state.
    ~LoopApplication() override { preDestroy(); }

    int init() override {
        mSteps.push_back("init");
        // Leaves before the font, the texts and the base init, so a chosen error stands for a game
        // that fails at the very start of its own init.
        if (mInitResult != ERROR_OK) {
            return mInitResult;
        }
        if (mWithFont) {
            // The count comes first, so that slot 0 exists when the font is put in it. The font's
            // name matches the entry SetUp packs into the archive.
            setPoliceCount(1);
            setPolice(0, new PoliceThumbs("Fonts\\Arial Narrow 32.fnt"));
        }
        // Initialised ahead, as a game does for its texts: the second init does not stop the others.
        EXPECT_EQ(getLang()->init(), ERROR_OK);
        return ApplicationGeneric::init();
    }
    void start() override {
        mSteps.push_back("start");
        // Created here rather than in the constructor, so mWindow is null until start has run.
        // Update hooks may use it freely because start precedes the first update; after a failed
        // init it is still null.
        mWindow = new CountingWindow;
        getInterfaceManager()->openWindow(mWindow);
    }
    void update() override {
        // Counts first and runs the test's hook last, so the hook sees 1 on the first turn and
        // acts on an application whose own update is already done.
        ++mUpdates;
        ApplicationGeneric::update();
        if (mOnUpdate) {
            mOnUpdate(mUpdates);
        }
    }

    // The cast holds for ENGINE2D_KIND_RECORDING alone. getEngine2D asserts on an empty slot, so
    // run must have got as far as creating the back-end.
    Engine2DRecording& recording() const { return *static_cast<Engine2DRecording*>(getEngine2D()); }
    // The recorded frames' begins and ends.
    std::vector<Record2DKind> frameSteps() const {
        std::vector<Record2DKind> steps;
        for (const Record2D& record : recording().getRecording()) {
            // Relies on the order of the enum: the frame marks start at RECORD2D_FRAME_BEGUN and
            // the drawing kinds come before it. A drawing kind added after it would turn up in the
            // expected sequences.
            if (record.kind >= RECORD2D_FRAME_BEGUN) {
                steps.push_back(record.kind);
            }
        }
        return steps;
    }
    bool quitRequested() const { return mQuit; }
    int state() const { return mState; }
    // Reads the slot directly, so an empty one gives null where the typed getters would assert.
    Manager* manager(const ManagerId iId) const { return mManagers[iId]; }

    std::vector<std::string> mSteps;
    int mInitResult = ERROR_OK;
    // Read by init, so a test must clear it before calling run.
    bool mWithFont = true;
    int mUpdates = 0;
    std::function<void(int iUpdate)> mOnUpdate;
    CountingWindow* mWindow = nullptr;
};

// The working folder holds an archive with one skin and the game's font.
class ApplicationRunTest : public SceneEngineTest {
protected:
    // Packs three entries into an archive in the temporary folder, then makes that folder the
    // working folder, where run looks for the archive.
    void SetUp() override {
        SceneEngineTest::SetUp();
        // Saved before the first ASSERT: googletest calls TearDown even after SetUp has failed,
        // and TearDown needs a folder to go back to.
        mOldFolder = std::filesystem::current_path().string();
        const std::filesystem::path font = tstest::BuildFolder() / "data" / "fonts" / "narrow32.fnt";
        std::ifstream file(font, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string fontBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(fontBytes.empty()) << font;
        const std::pair<std::string, std::string> files[] = {
            {"_root.txt", "_root.txt"},
            {"data\\Ressources\\skins\\Bleu\\skin.ini", "\n"},
            {"Fonts\\Arial Narrow 32.fnt", fontBytes},
        };
        std::vector<rscpack::Resource> resources;
        for (const auto& [name, bytes] : files) {
            rscpack::Resource resource;
            std::string error;
            // MakeRawResource takes the content as bytes, so the binary font and the short texts
            // go through the same path. A failure leaves SetUp at once and the test body is
            // skipped.
            ASSERT_TRUE(rscpack::MakeRawResource(name, {bytes.begin(), bytes.end()}, &resource, &error)) << error;
            resources.push_back(resource);
        }
        rscpack::Archive archive;
        std::string error;
        ASSERT_TRUE(rscpack::BuildArchive(resources, &archive, &error)) << error;
        ASSERT_TRUE(rscpack::WriteArchive(archive, mFolder.Path(rscpack::kBaseName), &error)) << error;
        // Last step, once the archive is complete. The relative names used by the application
        // resolve from here.
        std::filesystem::current_path(mFolder.Path());
    }
    void TearDown() override {
        // Has to come before mFolder is destroyed with the fixture, since Windows does not remove
        // a folder that is a process's working folder.
        std::filesystem::current_path(mOldFolder);
        SceneEngineTest::TearDown();
    }

    // The "Func <function> : <text>" lines of the captured log holding the marker, as "<function> : <text>".
    static std::vector<std::string> LinesWith(const std::string& iLog, const std::string& iMarker) {
        std::vector<std::string> lines;
        // Goes on one character after each hit, so a line holding the marker twice would be listed
        // twice.
        for (std::size_t at = iLog.find(iMarker); at != std::string::npos; at = iLog.find(iMarker, at + 1)) {
            // Walks back from the marker to the start of its line and skips the five characters of
            // "Func ", so "Func MsgBox : text" gives "MsgBox : text". A marker must therefore have
            // a "Func " before it.
            const std::size_t begin = iLog.rfind("Func ", at) + 5;
            // On a last line without a newline, find answers npos and the count becomes huge,
            // which substr cuts to the end of the log.
            lines.push_back(iLog.substr(begin, iLog.find('\n', at) - begin));
        }
        return lines;
    }

    // The last presented frame, one 32-bit pixel per position, row by row.
    static std::vector<std::uint32_t> ReadFrame() {
        DpyManager::SyncFrame();
        // Sized in full beforehand, as ReadFrame fills it through a bare pointer. The cast makes
        // the product a size_t one.
        std::vector<std::uint32_t> pixels(
            std::size_t(DpyManager::GetRasterWidth(DPYR_IN_FRAME)) * DpyManager::GetRasterHeight(DPYR_IN_FRAME), 0);
        // EXPECT rather than ASSERT, because the fatal macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(DpyManager::ReadFrame(pixels.data()));
        return pixels;
    }
    // The white pixels of the frame in [left, right) x [top, bottom).
    static int WhiteIn(const std::vector<std::uint32_t>& iPixels, const int iLeft, const int iTop, const int iRight,
                       const int iBottom) {
        const std::size_t width = DpyManager::GetRasterWidth(DPYR_IN_FRAME);
        int count = 0;
        for (int y = iTop; y < iBottom; ++y) {
            for (int x = iLeft; x < iRight; ++x) {
                // The mask ignores the top byte, so a pixel counts as white whatever that byte
                // holds; the comparison adds 0 or 1. The index is not checked, so the rectangle
                // must lie inside the frame and the pixels must not be empty.
                count += (iPixels[std::size_t(y) * width + std::size_t(x)] & 0xFFFFFF) == 0xFFFFFF;
            }
        }
        return count;
    }

    tstest::TempFolder mFolder;
    // The working folder from before SetUp, shared by the whole test program and so put back after
    // each test.
    std::string mOldFolder;
};

TEST_F(ApplicationRunTest, ConstructionCreatesTheManagersAndTeardownDeletesThemInReverseAfterTheWindows) {
    // Declared outside the block, so it is still capturing while the application's destructor
    // writes its lines.
    tstest::ReportCapture capture;
    {
        LoopApplication application(ENGINE2D_KIND_RECORDING);
        EXPECT_EQ(application.state(), APPSTATE_CONSTRUCTED);
        for (const ManagerId id :
             {MANAGER_LANG, MANAGER_SYSTEM, MANAGER_SKIN, MANAGER_COMPONENTGS, MANAGER_INTERFACE, MANAGER_INPUT}) {
            ASSERT_NE(application.manager(id), nullptr) << id;
            EXPECT_EQ(application.manager(id)->getId(), id);
        }
        // Two managers are missing until run creates them: the 2D back-end, whose kind is still
        // open to change, and the sound.
        EXPECT_EQ(application.peekEngine2D(), nullptr);
        EXPECT_EQ(application.manager(MANAGER_SOUND), nullptr);
        EXPECT_NE(application.getDefaultLabelStyle(), nullptr);

        // Quitting in the first update gives run exactly one turn.
        application.mOnUpdate = [&](int) { application.quit(); };
        EXPECT_EQ(application.run(), ERROR_OK);
        // The state does not go back when the loop ends: it still says running after run has
        // returned.
        EXPECT_EQ(application.state(), APPSTATE_RUNNING);
        EXPECT_EQ(application.getBasePath(), SystemTarsel::getResourceRoot());
        EXPECT_EQ(application.peekEngine2D()->getKind(), ENGINE2D_KIND_RECORDING);
        const SoundManager& sound = *application.getSoundManager();
        // The eight channels are split without gap or overlap: group 1 holds channel 0, and group
        // 0 the seven from 1 to 7.
        EXPECT_EQ(sound.getChannelCount(), 8);
        ASSERT_EQ(sound.getChannelGroupCount(), 2);
        EXPECT_EQ(sound.getChannelGroup(1).getRange().first, 0);
        EXPECT_EQ(sound.getChannelGroup(1).getRange().count, 1);
        EXPECT_EQ(sound.getChannelGroup(0).getRange().first, 1);
        EXPECT_EQ(sound.getChannelGroup(0).getRange().count, 7);
        EXPECT_EQ(application.mSteps, (std::vector<std::string>{"init", "start"}));
        // Fatal on a mismatch, because the two entries are read next. Entry 0 is only required to
        // differ from the caret's entry.
        ASSERT_EQ(application.getTexGameCount(), 2);
        EXPECT_NE(application.getTexGame(1), nullptr) << "the caret's";
        EXPECT_NE(application.getTexGame(0), application.getTexGame(1));
    }
    const std::string& log = capture.Output();
    // The constructor's log banner opens and closes with a rule of 86 dashes.
    const std::string dashes(86, '-');
    EXPECT_EQ(LinesWith(log, "ApplicationGeneric::ApplicationGeneric : "),
              (std::vector<std::string>{"ApplicationGeneric::ApplicationGeneric : " + dashes,
                                        "ApplicationGeneric::ApplicationGeneric : Execution de ",
                                        "ApplicationGeneric::ApplicationGeneric : Version SDK : 1300",
                                        "ApplicationGeneric::ApplicationGeneric : " + dashes}));
    // preDestroy is entered twice, first from LoopApplication's destructor and then from the base
    // destructor, so it has to tolerate a second call.
    EXPECT_EQ(LinesWith(log, "Entrée dans"),
              (std::vector<std::string>{
                  "ApplicationGeneric::preDestroy : Entrée dans ApplicationGeneric::preDestroy()",
                  "ApplicationGeneric::~ApplicationGeneric : Entrée dans ApplicationGeneric::~ApplicationGeneric()",
                  "ApplicationGeneric::preDestroy : Entrée dans ApplicationGeneric::preDestroy()",
              }));
    std::string ids;
    for (const std::string& line : LinesWith(log, "Destruction du manager ")) {
        // Keeps what follows the last space, so a line ending in "manager 7" adds "7 ". Each id
        // turns up once in the result although preDestroy ran twice, so the second call deleted
        // nothing again.
        ids += line.substr(line.rfind(' ') + 1) + " ";
    }
    EXPECT_EQ(ids, "7 6 -1 4 3 2 1 0 ") << "the interface manager goes first, with the windows";
    EXPECT_EQ(gApplicationGeneric, nullptr);
}

// Both back-ends, each turn: the update, then one frame with the windows in it.
TEST_F(ApplicationRunTest, RunsFramesUntilAQuitAskedDuringAnUpdateAndStillRendersThatTurn) {
    for (const int kind : {ENGINE2D_KIND_RECORDING, ENGINE2D_KIND_TARSEL}) {
        // One frame covers a quit during the very first update, five a loop that has settled.
        for (const int frames : {1, 5}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << frames << " frames");
            LoopApplication application(kind);
            application.mOnUpdate = [&](const int iUpdate) {
                // In update 1 the window has been rendered 0 times, in update 5 four times. The
                // quit asked in update 5 lets that turn finish, hence 5 updates and 5 renders at
                // the end.
                EXPECT_EQ(application.mWindow->mRenders, iUpdate - 1) << "an update comes before its render";
                if (iUpdate == frames) {
                    application.quit();
                }
            };
            EXPECT_EQ(application.run(), ERROR_OK);
            EXPECT_EQ(application.mUpdates, frames);
            EXPECT_EQ(application.mWindow->mRenders, frames);
            // The real back-end keeps no recording, and frameSteps would cast it to the wrong
            // type.
            if (kind != ENGINE2D_KIND_RECORDING) {
                continue;
            }
            std::vector<Record2DKind> expected;
            for (int i = 0; i < frames; ++i) {
                // Each turn adds four marks, the 2D part nested in the frame, so five frames must
                // give exactly 20.
                expected.insert(expected.end(), {RECORD2D_FRAME_BEGUN, RECORD2D_FRAME2D_BEGUN, RECORD2D_FRAME2D_ENDED,
                                                 RECORD2D_FRAME_ENDED});
            }
            EXPECT_EQ(application.frameSteps(), expected);
        }
    }
}

// As after a kit assertion: the turns go on drawing, without updates or a new frame time.
TEST_F(ApplicationRunTest, WithUpdatesOffTheTurnsOnlyRender) {
    LoopApplication application(ENGINE2D_KIND_RECORDING);
    // Lives outside the hooks, because the render hook installed in the first update reads it by
    // reference in the later turns.
    Time frozen;
    application.mOnUpdate = [&](int) {
        // Switched off inside the first update, so that turn still renders as number 1 and turns 2
        // to 4 render with no update at all.
        application.setUpdateFlag(false);
        // Taken after the base update of this turn, so it is the last frame time that should ever
        // be seen.
        frozen = application.getFrameTime();
        application.mWindow->mOnRender = [&](const int iRender) {
            // Long enough for a frame time that moved to show.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            EXPECT_EQ(application.getFrameTime(), frozen);
            // The quit has to come from a render, as no update runs any more to ask for it.
            if (iRender == 4) {
                application.quit();
            }
        };
    };
    EXPECT_EQ(application.run(), ERROR_OK);
    EXPECT_EQ(application.mUpdates, 1);
    EXPECT_EQ(application.mWindow->mRenders, 4);
}

TEST_F(ApplicationRunTest, AnInitErrorEndsRunBeforeAnyStartOrTurn) {
    const struct {
        int initResult;
        // A stop asked for during init is an orderly end, so run turns it into ERROR_OK; a real
        // failure is passed on unchanged.
        int runResult;
    } cases[] = {{ERROR_STOP_RENDERING, ERROR_OK}, {ERROR_FAILED, ERROR_FAILED}};
    for (const auto& c : cases) {
        LoopApplication application(ENGINE2D_KIND_RECORDING);
        application.mInitResult = c.initResult;
        EXPECT_EQ(application.run(), c.runResult) << c.initResult;
        // With start missing from the steps, no window was made, so mWindow must not be used in
        // this test.
        EXPECT_EQ(application.mSteps, std::vector<std::string>{"init"}) << c.initResult;
        EXPECT_EQ(application.mUpdates, 0) << c.initResult;
        // Reading the recording also shows that the back-end was created before init was called,
        // since the getter asserts on an empty slot.
        EXPECT_TRUE(application.frameSteps().empty()) << c.initResult;
    }
}

TEST_F(ApplicationRunTest, AnArchiveThatCannotBeOpenedIsReportedOnceAndEndsRunBeforeInit) {
    // WriteArchive was given the bare base name; the table of contents is the file of that name
    // with ".TOC" added.
    const std::filesystem::path toc = mFolder.Path(std::string(rscpack::kBaseName) + ".TOC");
    std::string good;
    {
        std::ifstream file(toc, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The first entry's dependency count, after the entry count and seven words of the entry.
    std::string hostile = good;
    // The offset is 4 + 28 = 32, so bytes 32 to 35 are overwritten and the length stays the same.
    // Four 0xFF bytes read as 0xFFFFFFFF in either byte order.
    hostile.replace(4 + 7 * 4, 4, "\xFF\xFF\xFF\xFF");
    const struct {
        const char* what;
        const char* bytes; // null: no file
        // Passed separately because a binary table may contain zero bytes, which would end a C
        // string early.
        std::size_t size;
    } cases[] = {
        {"no table of contents", nullptr, 0},
        {"an empty table of contents", "", 0},
        {"a dependency count of 0xFFFFFFFF", hostile.data(), hostile.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the file; removing one that is already absent is no error.
        std::filesystem::remove(toc);
        if (c.bytes != nullptr) {
            // The temporary stream closes at the end of this statement, so the bytes are on disk
            // before run opens the file. The empty case writes nothing but still creates the file.
            std::ofstream(toc, std::ios::binary).write(c.bytes, std::streamsize(c.size));
        }
        // A new capture for each case, so that the single report expected below is counted per
        // case.
        tstest::ReportCapture capture;
        {
            LoopApplication application(ENGINE2D_KIND_RECORDING);
            int result = ERROR_OK;
            // AssertionOf answers the text of a failed assertion, here none, so the result of run
            // comes out through the captured variable.
            EXPECT_EQ(AssertionOf([&] { result = application.run(); }), "");
            EXPECT_NE(result, ERROR_OK);
            EXPECT_TRUE(application.mSteps.empty()) << "nothing that reads the archive runs";
        }
        const std::vector<std::string> reports = LinesWith(capture.Output(), "MsgBox : ");
        // Fatal, as the next check reads the first report.
        ASSERT_EQ(reports.size(), 1u) << capture.Output();
        EXPECT_NE(reports[0].find("Archive de ressources inutilisable : BIGFILE_DX"), std::string::npos) << reports[0];
        // The message only informs: the user is asked nothing.
        EXPECT_EQ(capture.Questions(), 0);
    }
    // Puts the intact table back once the cases are through.
    std::ofstream(toc, std::ios::binary).write(good.data(), std::streamsize(good.size()));
}

TEST_F(ApplicationRunTest, AWindowRenderErrorIsReportedAndQuitsButTheFrameIsStillCompleted) {
    tstest::ReportCapture capture;
    LoopApplication application(ENGINE2D_KIND_RECORDING);
    // The overlay gives the frame something to draw after the windows, which shows that the render
    // error did not cut the frame short.
    application.setShowStats(true);
    // Set during the first update, so the first render already fails. This test never asks to
    // quit: the request found afterwards is the application's own.
    application.mOnUpdate = [&](int) { application.mWindow->mRenderResult = ERROR_FAILED; };
    // A render error ends the loop, yet run reports success; the failure shows only in the message
    // box and the quit request.
    EXPECT_EQ(application.run(), ERROR_OK);
    EXPECT_EQ(application.mUpdates, 1);
    EXPECT_TRUE(application.quitRequested());
    EXPECT_NE(capture.Output().find("Func MsgBox : Erreur de rendu. L'application va maintenant se terminer."),
              std::string::npos)
        << capture.Output();
    const Recording2D& records = application.recording().getRecording();
    // Guards the indexing from the end: with fewer than three records the unsigned subtraction
    // would wrap round.
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records.back().kind, RECORD2D_FRAME_ENDED);
    EXPECT_EQ(records[records.size() - 2].kind, RECORD2D_FRAME2D_ENDED);
    EXPECT_EQ(records[records.size() - 3].kind, RECORD2D_TEXT_DRAWN) << "the statistics come after the windows";
}

TEST_F(ApplicationRunTest, TheStatisticsShowTheLastFrameInTheFrameAfterIt) {
    LoopApplication application(ENGINE2D_KIND_RECORDING);
    application.setShowStats(true);
    application.mOnUpdate = [&](const int iUpdate) {
        if (iUpdate == 3) {
            application.quit();
        }
    };
    EXPECT_EQ(application.run(), ERROR_OK);
    std::vector<std::string> shown;
    for (const Record2D& record : application.recording().getRecording()) {
        if (record.kind == RECORD2D_TEXT_DRAWN) {
            shown.push_back(record.string.c_str());
        }
    }
    // Three updates make three frames with one text each, the first frame included although no
    // frame came before it.
    ASSERT_EQ(shown.size(), 3u);
    for (const std::string& text : shown) {
        // Searching backwards from position 0 can match only there, which makes this a test for
        // the prefix.
        EXPECT_EQ(text.rfind("Temps render ", 0), 0u) << text;
        EXPECT_NE(text.find("ms\nTemps animate "), std::string::npos) << text;
        // The recording back-end reports no free texture memory; MeasuredEngine2D below supplies
        // figures of its own.
        EXPECT_NE(text.find("Texture Memory available = 0 Ko\n"), std::string::npos) << text;
    }
}

// The overlay over the real back-end: white text at the top left of the presented frame.
TEST_F(ApplicationRunTest, TheStatisticsAreDrawnIntoTheFrame) {
    LoopApplication application(ENGINE2D_KIND_TARSEL);
    application.setShowStats(true);
    std::vector<std::uint32_t> pixels;
    application.mOnUpdate = [&](const int iUpdate) {
        // In update 1 nothing has been presented yet. Update 2 runs after the first turn's frame
        // is complete, so that is the frame it reads.
        if (iUpdate < 2) {
            return;
        }
        pixels = ReadFrame();
        application.quit();
    };
    EXPECT_EQ(application.run(), ERROR_OK);
    // An empty frame must stop the test here, since WhiteIn would index into it.
    ASSERT_FALSE(pixels.empty());
    // The region is 192 high, six lines of 32 pixels.
    EXPECT_GT(WhiteIn(pixels, 0, 0, 200, 192), 200) << "six lines of text";
    // A control region well away from the text: a frame that was white all over would pass the
    // check above but not this one.
    EXPECT_EQ(WhiteIn(pixels, 400, 300, 600, 400), 0);
}

// The caret of an empty, focused text edit: 2 pixels wide and the font's height, at the client origin (108, 100),
// white over the black frame in the blink's on phase and gone in its off phase.
TEST_F(ApplicationRunTest, AFocusedTextEditsCaretIsDrawnWhileItBlinksOn) {
    // Set up before the application, so the blink is timed by the fake clock from the start.
    FakeClock clock;
    LoopApplication application(ENGINE2D_KIND_TARSEL);
    std::vector<std::uint32_t> shown;
    std::vector<std::uint32_t> hidden;
    application.mOnUpdate = [&](const int iUpdate) {
        if (iUpdate == 1) {
            // The text edit's graphics have to be registered before the edit below is built with
            // CGS_TEXT_EDIT.
            application.getComponentGSManager()->setComponentGS(CGS_TEXT_EDIT, new TextEditGS(CGS_CONTAINER_INVISIBLE));
            auto* const window = new Window(Rect2i(0, 0, 640, 480), CGS_CONTAINER_INVISIBLE, false);
            auto* const edit = new TextEdit(Rect2i(100, 100, 200, 40), "", 20, gColorBlack, nullptr, 0, CGS_TEXT_EDIT);
            window->addComponent(edit);
            window->open();
        } else if (iUpdate == 4) {
            // Reads the frame of turn 3, drawn with the clock still at its starting value and the
            // caret therefore on.
            shown = ReadFrame();
            // The clock moves before turn 4 is rendered, so turns 4 and 5 are both drawn at 1000
            // ms, in the off phase. Update 6 then reads the frame of turn 5.
            clock.AtMilliseconds(1000);
        } else if (iUpdate == 6) {
            hidden = ReadFrame();
            application.quit();
        }
    };
    EXPECT_EQ(application.run(), ERROR_OK);
    ASSERT_FALSE(shown.empty());
    ASSERT_FALSE(hidden.empty());
    // The caret fills 2 x 32 = 64 pixels; asking for more than 40 leaves some slack. The region
    // reaches a few pixels beyond the caret on each side.
    EXPECT_GT(WhiteIn(shown, 104, 96, 114, 140), 40) << "about 2 x 32 pixels";
    // Nothing white above the edit, so the pixels counted before are the caret's and not a white
    // background.
    EXPECT_EQ(WhiteIn(shown, 0, 0, 640, 90), 0);
    EXPECT_EQ(WhiteIn(hidden, 104, 96, 114, 140), 0);
}

// Without a loaded font the timers run at once and the text comes at the end of start-up.
TEST_F(ApplicationRunTest, TheStatisticsNeedFontZeroOnceStartUpIsOver) {
    LoopApplication application(ENGINE2D_KIND_RECORDING);
    // Has to be set before run, because init reads it.
    application.mWithFont = false;
    application.setShowStats(true);
    EXPECT_EQ(AssertionOf([&] { application.run(); }), "getPoliceCount() > 0 && POL(0)->isLoaded()");
    // Both steps are there, so the assertion came after start and not while the statistics were
    // switched on or the font was being set up.
    EXPECT_EQ(application.mSteps, (std::vector<std::string>{"init", "start"}));
}

TEST_F(ApplicationRunTest, TheLoopKeepsToItsFrameRate) {
    constexpr int kFrames = 6;
    LoopApplication application(ENGINE2D_KIND_RECORDING);
    // Replaces the limit from LoopApplication's constructor before the loop starts.
    application.setFrameRateLimit(60.0f);
    application.mOnUpdate = [&](const int iUpdate) {
        if (iUpdate == kFrames) {
            application.quit();
        }
    };
    // A steady clock, so that a change of the system time during the test cannot alter the
    // measured span.
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(application.run(), ERROR_OK);
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    // Each turn waits out its sixtieth of a second, give or take the clock's whole milliseconds.
    EXPECT_GE(elapsed, kFrames * std::chrono::milliseconds(15));
}

class MeasuredEngine2D : public RecordingEngine2D {
public:
    // 5 x 1024 + 1023 = 6143 bytes, one short of 6 Ko, so the text must round down to 5.
    unsigned getTextureMemoryUsed() const override { return (5u << 10) + 1023u; }
    // 300 x 1024 = 307200 bytes, an exact 300 Ko.
    unsigned getTextureMemoryAvailable() const override { return 300u << 10; }
};

TEST(ApplicationStatsTest, TheTextShowsEachTimerAndTheTextureMemoryInKilobytes) {
    // Comes before setShowStats, which starts the timers, so that they start on the fake clock.
    FakeClock clock;
    TestApplication application;
    application.setManager(new MeasuredEngine2D);
    application.setShowStats(true);
    clock.AtMilliseconds(12);
    // No frame has been run, so all four timers have simply been counting since they were switched
    // on and read the same 12 ms.
    EXPECT_EQ(application.buildStatsText(), "Temps render 12ms\n"
                                            "Temps render2D 12ms\n"
                                            "Temps render3D 12ms\n"
                                            "Temps animate 12ms\n"
                                            "Texture Memory used = 5 Ko\n"
                                            "Texture Memory available = 300 Ko\n");
}

TEST(ApplicationStatsTest, SwitchingOnAgainKeepsTheTimersAndOffThenOnStartsNewOnes) {
    FakeClock clock;
    TestApplication application;
    application.setManager(new RecordingEngine2D);
    application.setShowStats(true);
    clock.AtMilliseconds(10);
    // Already on, so this must not restart the timers: at 15 ms the text says 15, where a restart
    // at 10 would give 5.
    application.setShowStats(true);
    clock.AtMilliseconds(15);
    // 18 characters cover the first line up to and including its newline; with a one-digit time
    // the same line has 17.
    EXPECT_EQ(std::string(application.buildStatsText().c_str()).substr(0, 18), "Temps render 15ms\n");
    application.setShowStats(false);
    clock.AtMilliseconds(50);
    // After being off, the timers start from zero at 50, so 53 reads as 3 ms.
    application.setShowStats(true);
    clock.AtMilliseconds(53);
    EXPECT_EQ(std::string(application.buildStatsText().c_str()).substr(0, 17), "Temps render 3ms\n");
}

} // namespace

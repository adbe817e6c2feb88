// The engine binding over tool-built archives: its static start, name resolution, textures,
// paths and directory listings, the mouse slot, and its end.

#include "AssertCatcher.h"
#include "BindingFixture.h"

#include "io/StreamFileR.h"
#include "system/DirFinder.h"
#include "utils/ErrorCode.h"

#include "core/TsCore.h"
#include "core/TsCore_Clock.h"
#include "core/TsCore_Param.h"
#include "managers/TsRscManager.h"
#include "resources/TsRawData.h"
#include "resources/TsUID.h"
#include "testing/ReportCapture.h"
#include "testing/TestText.h"
#include "win32/TestHooks.h"
#include "win32/WindowTestHooks.h"

#include <utility>

namespace {

// Reads the engine's main window handle, which the parameter call hands over as a plain integer.
// The value starts at 0, so a call that writes nothing leaves a null handle.
HWND MainWindow() {
    std::uintptr_t window = 0;
    ts::core::GetPointerParam(ts::core::PR_MAIN_WINDOW, &window);
    return reinterpret_cast<HWND>(window);
}

// One start of the engine: the names to build into the archive, an optional change made to the
// built archive before the start, and what the start must answer. A null alter leaves the archive
// as built. The log text is looked for when code is not 0, so the succeeding case can leave it
// null.
struct StartCase {
    const char* name;
    std::vector<std::string> resources;
    void (*alter)(rscpack::Archive&);
    int code;
    const char* log;
};

// GoogleTest finds this overload through the type's namespace and prints a failing case by its
// name; without it the message would show the raw bytes of the struct.
void PrintTo(const StartCase& inCase, std::ostream* const outStream) {
    *outStream << inCase.name;
}

class InitStaticTest : public BindingTest, public testing::WithParamInterface<StartCase> {
public:
    // Takes the marker away after the build: the entry stays in the table under a name of the same
    // length that no longer ends in _root.txt.
    static void RenameMarker(rscpack::Archive& ioArchive) {
        RenameInTable(ioArchive, "data\\_root.txt", "data\\_rooX.txt");
    }
    // Turns a harmless second entry into a second marker. The start then answers "too many", so
    // data\b_root.txt counts as a marker although its file name only ends in _root.txt.
    static void SecondMarker(rscpack::Archive& ioArchive) {
        RenameInTable(ioArchive, "data\\b_rooX.txt", "data\\b_root.txt");
    }
    static void NoTable(rscpack::Archive& ioArchive) { HideTable(ioArchive); }
};

} // namespace

// Runs each row through the same steps: build, alter, start, compare. A refused start must log its
// reason exactly once, and a good one must leave the resource root and the name table ready for
// use.
TEST_P(InitStaticTest, AnswersTheArchivesState) {
    const StartCase& test = GetParam();
    rscpack::Archive archive = Build(test.resources);
    if (test.alter != nullptr) {
        test.alter(archive);
    }
    // Capturing begins after the build and the change, so what is counted below was written from
    // the start onwards.
    tstest::ReportCapture capture;
    EXPECT_EQ(Start(archive), test.code);
    if (test.code != 0) {
        EXPECT_EQ(tstest::CountOf(capture.Output(), test.log), 1) << capture.Output();
    } else {
        EXPECT_EQ(capture.Output().find("Impossible"), std::string::npos) << capture.Output();
        EXPECT_EQ(SystemTarsel::getResourceRoot(), "data\\");
        // The table pointer is set by a successful start; name resolution asserts on it, as the
        // test without an archive shows.
        ASSERT_NE(SystemTarsel::getRscUID(), nullptr);
        // The kit's file kinds are readable out of the archive.
        ts::vector<unsigned int> classes;
        ASSERT_TRUE(TsRawData::GetClasses(classes));
        for (const char* const extension : {"TXT", "INI", "FNT", "DAT", "CSV", "XML"}) {
            EXPECT_NE(std::find(classes.begin(), classes.end(), ts::UIDFromName(extension)), classes.end())
                << extension;
        }
    }
}

// The last argument turns each case name into the test's suffix. GoogleTest wants these unique and
// made of letters and digits, so a new case needs a name without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Archives, InitStaticTest,
    testing::Values(
        StartCase{"OneMarker", {"data\\_root.txt", "data\\a.txt"}, nullptr, 0, nullptr},
        StartCase{"NoNameTable", {"data\\_root.txt"}, InitStaticTest::NoTable, 2, "Impossible de trouver un TsUID"},
        StartCase{"NoMarker",
                  {"data\\_root.txt"},
                  InitStaticTest::RenameMarker,
                  11,
                  "Impossible de trouver un fichier '_root.txt' à la racine des ressources"},
        StartCase{"TwoMarkers",
                  {"data\\_root.txt", "data\\b_rooX.txt"},
                  InitStaticTest::SecondMarker,
                  1,
                  "Trop de fichiers _root.txt trouvés !!"}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// A start with no archive answers 2, the same code as an archive whose name table is hidden. The
// table pointer stays null, and resolving a name then stops at an assertion instead of returning
// 0.
TEST_F(BindingTest, WithoutAnArchiveTheStartFindsNoNameTable) {
    tstest::ReportCapture capture;
    EXPECT_EQ(SystemTarsel::initStatic(), 2);
    EXPECT_EQ(SystemTarsel::getRscUID(), nullptr);
    EXPECT_EQ(AssertionOf([] { SystemTarsel::resolveUID("a.txt", false); }),
              "sRscUID && \"La lecture du BigFile Tarsel a probablement échouée\"");
}

TEST_F(BindingTest, ResolvesExactlyOneMatch) {
    StartWith({"_root.txt", "ui\\a.txt", "ui\\b.txt", "ui\\Logo_0064_0032.png"});
    tstest::ReportCapture capture;
    struct Case {
        const char* pattern;
        RscUID uid;
        // The report expected when the second argument is true; an empty text means that no
        // "Resolving" line may appear.
        const char* line;
    };
    const Case cases[] = {
        {"UI\\A.TXT", ts::UIDFromName("ui\\a.txt"), ""},
        {"ui\\logo_????_????.png", ts::UIDFromName("ui\\Logo_0064_0032.png"), ""},
        {"ui\\c.txt", 0, "Resolving ui\\c.txt to 0 (no files found)\n"},
        {"ui\\?.txt", 0, "Resolving ui\\?.txt to 0 (Multiple files matching pattern found)\n"},
        {"*.txt", 0, "(Multiple files matching pattern found)"},
    };
    for (const Case& test : cases) {
        // Emptied before each call, so the count of 1 belongs to this pattern and not to an
        // earlier one.
        capture.Clear();
        EXPECT_EQ(SystemTarsel::resolveUID(test.pattern, true), test.uid) << test.pattern;
        if (test.line[0] == '\0') {
            EXPECT_EQ(capture.Output().find("Resolving"), std::string::npos) << capture.Output();
        } else {
            EXPECT_EQ(tstest::CountOf(capture.Output(), test.line), 1) << capture.Output();
        }
        capture.Clear();
        // The same question with false must give the same UID but stay silent, also for patterns
        // that fail.
        EXPECT_EQ(SystemTarsel::resolveUID(test.pattern, false), test.uid);
        EXPECT_EQ(capture.Output().find("Resolving"), std::string::npos);
    }
    // A null name is reported even with false, unlike a pattern that finds nothing.
    EXPECT_EQ(SystemTarsel::resolveUID(nullptr, false), 0u);
    EXPECT_EQ(tstest::CountOf(capture.Output(), "Resolving NULL to : 0\n"), 1);
}

TEST_F(BindingTest, TexturesAreFoundByTheirUsedSizeBelowTheBaseFolder) {
    StartWith({"data\\_root.txt", "data\\ui\\Logo_0064_0032.png", "data\\ui\\anim.gif", "data\\ui\\twice_0001_0001.tga",
               "data\\ui\\twice_0002_0002.tga", "ui\\outside_0001_0001.bmp"});
    // The names below are relative to this folder, which is why ui\outside.bmp is not found
    // although an entry ui\outside_0001_0001.bmp exists.
    mApplication.setBasePath(SystemTarsel::getResourceRoot().c_str());
    const std::pair<const char*, bool> cases[] = {
        {"ui\\Logo.PNG", true},     {"ui\\logo.png", true},
        {"ui\\anim.gif", true},     {"ui\\anim_0001_0001.gif", false},
        {"ui\\twice.tga", false},   {"ui\\outside.bmp", false},
        {"ui\\missing.jpg", false},
    };
    const tstest::ReportCapture capture;
    for (const auto& [name, found] : cases) {
        EXPECT_EQ(SystemTarsel::textureExists(name), found) << name;
    }
    // A question whose answer may be no: not finding is no fault to report.
    EXPECT_EQ(capture.Output().find("Resolving"), std::string::npos) << capture.Output();
}

// The archive stores file names, so a folder is known through the names below it. The folder s
// holds two files yet is listed once, before the files, and its content is not listed with them.
TEST_F(BindingTest, ListsFoldersFirstThenFilesWithTheirSizes) {
    StartWith({"_root.txt", "f\\a.txt", "f\\bb.txt", "f\\s\\x.txt", "f\\s\\y.txt", "g\\c.txt"});
    DirFinder finder;
    finder.open("f\\*");
    std::vector<std::string> names;
    std::vector<bool> directories;
    std::vector<std::uint32_t> sizes;
    // next() comes before the getters: it moves to an entry, the first one included, and answers
    // false when none is left.
    while (finder.next()) {
        names.push_back(finder.getName());
        directories.push_back(finder.isDirectory());
        sizes.push_back(finder.getFileSize());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"s", "a.txt", "bb.txt"}));
    EXPECT_EQ(directories, (std::vector<bool>{true, false, false}));
    // Each file holds its own archive name.
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{0, 7, 8}));

    // Opening again on the same finder starts a new listing; nothing remains of the previous one,
    // and a pattern without a match ends at the first next().
    finder.open("nothing\\*");
    EXPECT_FALSE(finder.next());
}

// A path exists when it names a file or when stored names lie below it. So f is a directory
// because of data\f\a.txt, with or without a closing backslash, while g has nothing below it.
TEST_F(BindingTest, PathsExistAtOrBelowThemInTheArchive) {
    StartWith({"data\\_root.txt", "data\\f\\a.txt", "data\\f\\s\\x.txt"});
    mApplication.setBasePath(SystemTarsel::getResourceRoot().c_str());
    struct Case {
        const char* path;
        bool exists;
        bool directory;
    };
    const Case cases[] = {
        {"f\\a.txt", true, false},  {"f", true, true},   {"f\\s\\", true, true},
        {"f\\b.txt", false, false}, {"g", false, false},
    };
    for (const Case& test : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails, also for a path that does not exist.
        bool directory = !test.directory;
        EXPECT_EQ(SystemTarsel::pathExists(test.path, directory), test.exists) << test.path;
        EXPECT_EQ(directory, test.directory) << test.path;
    }
}

// The screen size must be the engine's own raster size, which is read from its parameters here
// instead of being written as a constant. A second init is refused with its own code.
TEST_F(BindingTest, FindsTheMouseAndTheFrameRasterSize) {
    StartWith({"_root.txt"});
    EXPECT_EQ(mSystem->getCtrlIndex(), 1);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ts::core::GetUInt32Param(ts::core::PR_RASTER_WIDTH, &width);
    ts::core::GetUInt32Param(ts::core::PR_RASTER_HEIGHT, &height);
    EXPECT_EQ(mSystem->getScreenSize(), Point2i(int(width), int(height)));
    EXPECT_EQ(mSystem->init(), ERROR_ALREADY_INITIALIZED);
}

// Not acquired while the window is in the background, the mouse is looked for again later.
TEST_F(BindingTest, AMouseAbsentAtInitIsFoundLater) {
    // The engine is started without the usual helper because the focus has to be lost between the
    // start and the manager's init.
    ASSERT_EQ(Start(Build({"_root.txt"})), 0);
    ASSERT_TRUE(win32::InjectWindowEvent(MainWindow(), win32::WindowEvent::FocusLost));
    mSystem = std::make_unique<SystemTarsel>();
    ASSERT_EQ(mSystem->update(), 0);
    tstest::ReportCapture capture;
    // A missing mouse is logged but does not make init fail; the index stays at -1 until one is
    // found.
    ASSERT_EQ(mSystem->init(), 0);
    EXPECT_EQ(mSystem->getCtrlIndex(), -1);
    EXPECT_EQ(tstest::CountOf(capture.Output(), "Impossible de trouver une souris !"), 1);
    ASSERT_TRUE(win32::InjectWindowEvent(MainWindow(), win32::WindowEvent::FocusGained));
    ASSERT_EQ(mSystem->update(), 0);
    // After the focus returns, the mouse must be held by the second update at the latest.
    ASSERT_EQ(mSystem->update(), 0);
    EXPECT_EQ(mSystem->getCtrlIndex(), 1);
}

// Update passes the quit request on as its return code, and the engine goes down with the manager
// object: its destruction clears the name table pointer and leaves all five running flags false.
TEST_F(BindingTest, UpdateStopsOnQuitAndTheManagersEndStopsTheEngine) {
    StartWith({"_root.txt"});
    EXPECT_EQ(mSystem->update(), 0);
    ASSERT_TRUE(win32::InjectQuitRequest());
    EXPECT_EQ(mSystem->update(), ERROR_STOP_RENDERING);
    mSystem.reset();
    EXPECT_EQ(SystemTarsel::getRscUID(), nullptr);
    EXPECT_EQ(Describe(Running()), Describe({false, false, false, false, false}));
    mSystem = std::make_unique<SystemTarsel>();
}

// When loadUIDs answers ERROR_OK the data can be created at once, with no update in between.
TEST_F(BindingTest, LoadsGivenResourcesBeforeReturning) {
    StartWith({"_root.txt", "a.txt"});
    ts::vector<unsigned int> uids;
    uids.push_back(ts::UIDFromName("a.txt"));
    ASSERT_EQ(SystemTarsel::loadUIDs(uids), ERROR_OK);
    TsRawData* const data = TsRawData::Create(ts::UIDFromName("a.txt"));
    ASSERT_NE(data, nullptr);
    // Built from pointer and size, so the comparison covers the exact bytes and needs no
    // terminating zero in the resource.
    EXPECT_EQ(std::string(static_cast<const char*>(data->GetData()), data->GetSize()), "a.txt");
    data->Release();
}

// The loader says on its console that it gave up; the kit reports no failure, in its own loads nor
// in the streams that read the archive through them.
TEST_F(BindingTest, ALoadEndsWhenTheProgramQuitsAndIsNoFailure) {
    StartWith({"_root.txt", "a.txt"});
    EXPECT_FALSE(SystemTarsel::isStopping());
    ASSERT_TRUE(win32::InjectQuitRequest());
    // The stop becomes visible through this update; the loads below must then give up instead of
    // waiting for an engine that is closing.
    ASSERT_EQ(mSystem->update(), ERROR_STOP_RENDERING);
    EXPECT_TRUE(SystemTarsel::isStopping());
    tstest::ReportCapture capture;
    ts::vector<unsigned int> uids;
    uids.push_back(ts::UIDFromName("a.txt"));
    EXPECT_EQ(SystemTarsel::loadUIDs(uids), ERROR_STOP_RENDERING);
    EXPECT_EQ(TsRawData::Create(ts::UIDFromName("a.txt")), nullptr);
    StreamFileR stream("a.txt", 0, false);
    EXPECT_EQ(stream.openAsRead(), ERROR_STOP_RENDERING);
    const std::string& output = capture.Output();
    // Three attempts are made above, and the loader's own line is expected twice. A change in how
    // they reach the loader shows up in this count.
    EXPECT_EQ(tstest::CountOf(output, "Synchronous load given up: the main window is closing"), 2) << output;
    EXPECT_EQ(output.find("[WARN]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[EROR]"), std::string::npos) << output;
}

// Each reading of the engine clock moves it on by half a second: a load's budget covers one step,
// and its time limit comes long before a few hundred resources are read.
TEST_F(BindingTest, ALoadBeingReadAtItsTimeLimitIsLeftToTheManager) {
    std::vector<std::string> names = {"_root.txt"};
    for (int i = 0; i < 300; ++i) {
        names.push_back("r" + std::to_string(i) + ".txt");
    }
    StartWith(names);
    ts::vector<unsigned int> uids;
    // Starts at 1 to leave the marker out; the request holds the 300 resources r0.txt to r299.txt.
    for (std::size_t i = 1; i < names.size(); ++i) {
        uids.push_back(ts::UIDFromName(names[i].c_str()));
    }
    LONGLONG now = 0;
    // The source keeps the address of now, so it must be removed before this function returns.
    // Each reading adds 500,000,000 counts, which makes 1,000,000,000 counts a second.
    win32::SetPerformanceCounterSource(
        [](void* const context) {
            LONGLONG& counter = *static_cast<LONGLONG*>(context);
            counter += 500'000'000;
            return counter;
        },
        &now);
    // The engine clock is reset after each change of source, so that no interval is measured
    // between two unrelated counters.
    tscore_Clock_Reset();
    {
        tstest::ReportCapture capture;
        // These checks are non-fatal on purpose of order: a fatal one would return before the
        // counter source is put back.
        EXPECT_EQ(SystemTarsel::loadUIDs(uids), ERROR_FAILED);
        EXPECT_EQ(tstest::CountOf(capture.Output(), "[WARN]"), 1) << capture.Output();
        EXPECT_NE(capture.Output().find("Chargement des ressources abandonné"), std::string::npos);
    }
    win32::SetPerformanceCounterSource(nullptr, nullptr);
    tscore_Clock_Reset();
    // Shows that the limit struck during the load: the last resource asked for is not there yet.
    EXPECT_FALSE(RscManager::HasRsc(uids[uids.size() - 1]));
    ASSERT_NE(RscManager::GetProgress(nullptr), nullptr) << "the manager goes on with the request";
    // The bound turns a request that never completes into a failed check below instead of an
    // endless loop.
    for (int i = 0; i < 100000 && RscManager::GetProgress(nullptr) != nullptr; ++i) {
        ts::core::Update();
        RscManager::Update(1.0f);
    }
    for (const unsigned int uid : uids) {
        EXPECT_TRUE(RscManager::HasRsc(uid)) << uid;
    }
}

/*
 * Drives the save-slot functions against a real folder on disk and checks both their result codes
 * and the files they leave. A game sets a product code, formats a slot and then makes requests:
 * the return value tells whether a request was accepted, and GetResult gives its outcome. Some
 * requests finish at once, while moving file contents takes several calls of tscore_NVR_Update,
 * during which other requests are refused. Slot folders are relative to the working directory, so
 * the fixture moves into a temporary folder first. A separate test at the end covers how a
 * directory entry becomes a size and local dates.
 */
#include "src/Core/PC/TsCore_NVRamFolder.h"

#include "core/TsCore_Mem.h"
#include "core/TsCore_NVRam.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "win32/File.h"

#include "testing/FixedTimeZone.h"
#include "testing/ReportCapture.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace ts::nvram;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCode = "MAGES-0001";
constexpr int kSlot = 3;
constexpr std::uint32_t kMegabyte = 0x100000;

// Each test gets an empty working directory and freshly started memory and save modules. No
// product code is set, so tests that need a slot call Ready first.
class NVRamTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mCore.Started());
        // The old directory is remembered before the move, since the temporary folder must not
        // remain the process's working directory.
        ASSERT_NE(getcwd(mPrevious, sizeof(mPrevious)), nullptr);
        ASSERT_EQ(chdir(mFolder.Path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(mPrevious), 0); }

    // The code set and the slot formatted, as a game would start.
    void Ready() {
        // The code has to come first, because formatting is refused without one.
        ASSERT_TRUE(SetProductCode(kCode));
        ASSERT_TRUE(FormatSlot(kSlot));
        ASSERT_EQ(ResultNow(), RESULT_OK);
    }

    // For the default slot this is Saves/3/MAGES-0001.
    static fs::path SlotPath(const int slot = kSlot) { return fs::path("Saves") / std::to_string(slot) / kCode; }

    // Reads past the save functions, straight from the disk. A file that cannot be opened gives an
    // empty string.
    static std::string ReadDisk(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteDisk(const fs::path& path, const std::string& bytes) {
        // The stream is a temporary, so it is closed and the bytes are flushed by the end of this
        // statement.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The result of an operation that finishes at once.
    static int ResultNow() {
        int result = 1;
        EXPECT_TRUE(GetResult(&result));
        return result;
    }

    // Steps the pending operation until it is over (a few updates at most); its result.
    static int Settle() {
        // The result is asked for before each update, so a request that finished at once costs
        // none. The bound turns a request that never ends into a failed test instead of a hang.
        for (int update = 0; update < 8; ++update) {
            int result = 1;
            if (GetResult(&result)) {
                return result;
            }
            tscore_NVR_Update();
        }
        ADD_FAILURE() << "the operation never finished";
        return 1;
    }

    // bytes stays alive until Settle has returned, so the data is there for as long as the write
    // is pending.
    static int Create(const char* const name, const std::string& bytes) {
        EXPECT_TRUE(CreateFile(kSlot, name, static_cast<std::uint32_t>(bytes.size()), bytes.data()));
        return Settle();
    }

    static std::map<std::string, std::uint32_t> Listed() {
        std::map<std::string, std::uint32_t> listed;
        char name[kNameSize];
        std::uint32_t size = 0;
        EXPECT_TRUE(FindFirst(kSlot, name, &size));
        // FindFirst and FindNext each set a result, and name and size count as an entry only while
        // it is RESULT_OK. The guard ends a listing that would go on forever.
        for (int guard = 0; guard < 64 && ResultNow() == RESULT_OK; ++guard) {
            EXPECT_TRUE(listed.emplace(name, size).second) << name << " listed twice";
            EXPECT_TRUE(FindNext(name, &size));
        }
        // After the result that ended the loop, no listing is in progress, so one more FindNext
        // has to be refused.
        EXPECT_FALSE(FindNext(name, &size)) << "the listing should have ended";
        return listed;
    }

    // Members are destroyed in reverse order, so the modules go before the folder they worked in.
    tstest::TempFolder mFolder;
    char mPrevious[4096];
    const tstest::CoreModules mCore{tstest::CORE_MEM | tstest::CORE_NVR};
};

} // namespace

TEST_F(NVRamTest, ProductCodeUpToThirtyOneCharactersThatNameAFolder) {
    tstest::ReportCapture capture;
    EXPECT_EQ(GetSlotCount(), kSlotCount);
    const std::string longest(31, 'c');
    EXPECT_TRUE(SetProductCode(longest.c_str()));
    EXPECT_EQ(GetProductCode(), longest);
    EXPECT_TRUE(capture.Boxes().empty());

    EXPECT_FALSE(SetProductCode(std::string(32, 'c').c_str()));
    ASSERT_EQ(capture.Boxes().size(), 1u);
    EXPECT_NE(capture.Boxes()[0].text.find("nvram: The specified product code is too long !"), std::string::npos);
    // The code is used as a folder name, so anything that would step up, stay in place or open a
    // further level is refused.
    for (const char* const code : {"..", ".", "a\\b", "a/b"}) {
        EXPECT_FALSE(SetProductCode(code)) << code;
    }
    // One box for the over-long code and one for each of the four bad names.
    EXPECT_EQ(capture.Boxes().size(), 5u);
    // A refused code leaves the one set before in force.
    EXPECT_EQ(GetProductCode(), longest);
}

TEST_F(NVRamTest, EverySlotOperationIsRefusedWithoutACodeOrWithBadArguments) {
    char name[kNameSize];
    std::uint32_t size = 0;
    char byte = 0;
    // The calls are wrapped so that they run in the loop below, where no code has been set yet.
    // Their arguments are otherwise valid, so the missing code is the one reason to refuse.
    const std::vector<std::pair<const char*, std::function<bool()>>> refused = {
        {"info", [&] { return GetSlotInfo(kSlot, &size, &size, name); }},
        {"format", [&] { return FormatSlot(kSlot); }},
        {"find", [&] { return FindFirst(kSlot, name, &size); }},
        {"create", [&] { return CreateFile(kSlot, "a", 1, &byte); }},
        {"write", [&] { return WriteFile(kSlot, "a", &byte, 1, 0); }},
        {"read", [&] { return ReadFile(kSlot, "a", &byte, 1, 0); }},
        {"delete", [&] { return DeleteFile(kSlot, "a"); }},
    };
    for (const auto& [what, operation] : refused) {
        EXPECT_FALSE(operation()) << what << " without a product code";
    }
    Ready();
    EXPECT_FALSE(FindNext(name, &size)) << "no listing in progress";
    // Here the code is set and the slot formatted, so each refusal comes from the argument named.
    // Valid slots run from 0 to kSlotCount - 1.
    const std::vector<std::pair<const char*, std::function<bool()>>> bad = {
        {"slot 16", [&] { return FormatSlot(kSlotCount); }},
        {"slot -1", [&] { return GetSlotInfo(-1, &size, &size, name); }},
        {"empty name", [&] { return CreateFile(kSlot, "", 1, &byte); }},
        {"zero size", [&] { return CreateFile(kSlot, "a", 0, &byte); }},
        {"null write buffer", [&] { return WriteFile(kSlot, "a", nullptr, 1, 0); }},
        {"null read buffer", [&] { return ReadFile(kSlot, "a", nullptr, 1, 0); }},
        {"parent name", [&] { return DeleteFile(kSlot, ".."); }},
        {"separator", [&] { return DeleteFile(kSlot, "..\\..\\x"); }},
        {"slash", [&] { return CreateFile(kSlot, "../x", 1, &byte); }},
        {"over-long name", [&] { return CreateFile(kSlot, std::string(300, 'n').c_str(), 1, &byte); }},
    };
    for (const auto& [what, operation] : bad) {
        EXPECT_FALSE(operation()) << what;
    }
    // No refused call may count as a pending operation.
    EXPECT_TRUE(GetResult(nullptr));
}

TEST_F(NVRamTest, CreateIsBusyForTwoUpdatesThenDone) {
    Ready();
    const std::string bytes = "saved game";
    ASSERT_TRUE(CreateFile(kSlot, "game.sav", static_cast<std::uint32_t>(bytes.size()), bytes.data()));
    int result = 1;
    // GetResult has to say no after the first and second update. The third completes the
    // operation.
    for (int update = 0; update < 2; ++update) {
        tscore_NVR_Update();
        EXPECT_FALSE(GetResult(&result)) << "update " << update;
    }
    tscore_NVR_Update();
    ASSERT_TRUE(GetResult(&result));
    EXPECT_EQ(result, RESULT_OK);
    EXPECT_EQ(ReadDisk(SlotPath() / "game.sav"), bytes);

    // Without data the file is still made at its full size, filled with the byte 0xCD.
    ASSERT_TRUE(CreateFile(kSlot, "blank.sav", 4, nullptr));
    EXPECT_EQ(Settle(), RESULT_OK);
    EXPECT_EQ(ReadDisk(SlotPath() / "blank.sav"), std::string(4, '\xCD'));
}

TEST_F(NVRamTest, FilesAreWrittenListedReadBackAndDeleted) {
    Ready();
    // Both outputs may be null when the caller just wants to know whether anything is there.
    EXPECT_TRUE(FindFirst(kSlot, nullptr, nullptr));
    EXPECT_EQ(ResultNow(), RESULT_NOT_FOUND) << "an empty slot lists nothing";

    // Names that sort before and after the folder's own entries.
    const std::map<std::string, std::string> files = {{"!first", "1"}, {"-dash", "22"}, {"zzz", "333"}};
    // '!' and '-' sort below '.', so these names can come before the entries \".\" and \"..\". A
    // listing that simply skipped its first two entries would lose them.
    for (const auto& [name, bytes] : files) {
        ASSERT_EQ(Create(name.c_str(), bytes), RESULT_OK) << name;
    }
    EXPECT_EQ(Listed(), (std::map<std::string, std::uint32_t>{{"!first", 1}, {"-dash", 2}, {"zzz", 3}}));

    const std::string patch = "ab";
    // The last argument is the offset: two bytes from position 1 turn 333 into 3ab and leave the
    // length as it was.
    ASSERT_TRUE(WriteFile(kSlot, "zzz", patch.data(), 2, 1));
    EXPECT_EQ(Settle(), RESULT_OK);
    char back[3] = {};
    ASSERT_TRUE(ReadFile(kSlot, "zzz", back, 3, 0));
    EXPECT_EQ(Settle(), RESULT_OK);
    EXPECT_EQ(std::string(back, 3), "3ab");

    std::uint32_t capacity = 0;
    std::uint32_t free = 0;
    char text[8] = "x";
    ASSERT_TRUE(GetSlotInfo(kSlot, &capacity, &free, text));
    EXPECT_EQ(ResultNow(), RESULT_OK);
    EXPECT_EQ(capacity, kSlotCapacity);
    // The three files hold 1 + 2 + 3 = 6 bytes.
    EXPECT_EQ(free, kSlotCapacity - 6);
    // The text is emptied, not left at the caller's old contents.
    EXPECT_STREQ(text, "");

    ASSERT_TRUE(DeleteFile(kSlot, "-dash"));
    EXPECT_EQ(ResultNow(), RESULT_OK);
    // The request is accepted again. That the file is gone shows in the result, not in the return
    // value.
    ASSERT_TRUE(DeleteFile(kSlot, "-dash"));
    EXPECT_EQ(ResultNow(), RESULT_NOT_FOUND);
    EXPECT_EQ(Listed(), (std::map<std::string, std::uint32_t>{{"!first", 1}, {"zzz", 3}}));
}

TEST_F(NVRamTest, FailuresLeaveTheirResultCodes) {
    ASSERT_TRUE(SetProductCode(kCode));
    // The code is set but the slot was never formatted, so its folder does not exist yet.
    ASSERT_TRUE(GetSlotInfo(kSlot, nullptr, nullptr, nullptr));
    EXPECT_EQ(ResultNow(), RESULT_NO_SLOT);
    char byte = 'b';
    ASSERT_TRUE(CreateFile(kSlot, "a", 1, &byte));
    EXPECT_EQ(ResultNow(), RESULT_FAILED) << "the slot's used space cannot be counted";

    Ready();
    ASSERT_EQ(Create("a", "x"), RESULT_OK);
    // Creating does not overwrite: an existing file keeps its contents.
    ASSERT_TRUE(CreateFile(kSlot, "a", 1, &byte));
    EXPECT_EQ(ResultNow(), RESULT_NOT_CREATED);
    EXPECT_EQ(ReadDisk(SlotPath() / "a"), "x");
    ASSERT_TRUE(WriteFile(kSlot, "missing", &byte, 1, 0));
    EXPECT_EQ(ResultNow(), RESULT_NOT_FOUND);
    ASSERT_TRUE(ReadFile(kSlot, "missing", &byte, 1, 0));
    EXPECT_EQ(ResultNow(), RESULT_NOT_FOUND);
    fs::create_directory(SlotPath() / "folder");
    ASSERT_TRUE(DeleteFile(kSlot, "folder"));
    EXPECT_EQ(ResultNow(), RESULT_FAILED) << "a folder is not a file";

    ASSERT_EQ(Create("hundred", std::string(100, 'h')), RESULT_OK);
    char buffer[100];
    // From offset 60 a file of 100 bytes has 40 left, and a short read counts as a failure.
    ASSERT_TRUE(ReadFile(kSlot, "hundred", buffer, 100, 60));
    EXPECT_EQ(Settle(), RESULT_FAILED) << "only 40 bytes are there";
}

TEST_F(NVRamTest, ASlotNeverGrowsToItsCapacity) {
    Ready();
    const std::string sevenMegabytes(7 * kMegabyte, 's');
    ASSERT_EQ(Create("seven", sevenMegabytes), RESULT_OK);
    // A slot has to stay below its capacity. One megabyte on top of seven is too much, and the
    // refusal comes before any file is made.
    ASSERT_TRUE(CreateFile(kSlot, "one", kMegabyte, nullptr));
    EXPECT_EQ(ResultNow(), RESULT_NO_SPACE);
    EXPECT_FALSE(fs::exists(SlotPath() / "one"));

    // Writing inside a file takes no more room; writing past its end does.
    const std::string block(kMegabyte, 'w');
    ASSERT_TRUE(WriteFile(kSlot, "seven", block.data(), kMegabyte, 0));
    EXPECT_EQ(Settle(), RESULT_OK);
    // The offset is the end of the file, so the whole block would be growth. The refusal must
    // leave the file at its old length.
    ASSERT_TRUE(WriteFile(kSlot, "seven", block.data(), kMegabyte, 7 * kMegabyte));
    EXPECT_EQ(ResultNow(), RESULT_NO_SPACE);
    EXPECT_EQ(fs::file_size(SlotPath() / "seven"), 7 * kMegabyte);
    EXPECT_TRUE(GetResult(nullptr)) << "the refused write left nothing pending";

    // A slot filled from outside reports no free space rather than a wrapped-around figure.
    WriteDisk(SlotPath() / "outside", std::string(2 * kMegabyte, 'o'));
    // The slot now holds 9 megabytes, more than it may. Starting from 1 shows that the 0 was
    // really written.
    std::uint32_t free = 1;
    ASSERT_TRUE(GetSlotInfo(kSlot, nullptr, &free, nullptr));
    EXPECT_EQ(free, 0u);
}

TEST_F(NVRamTest, OneOperationAtATime) {
    tstest::ReportCapture capture;
    Ready();
    char byte = 'b';
    ASSERT_TRUE(CreateFile(kSlot, "pending", 1, &byte));
    // A null result pointer still tells whether an operation is pending.
    EXPECT_FALSE(GetResult(nullptr));
    char name[kNameSize];
    std::uint32_t size = 0;
    EXPECT_FALSE(CreateFile(kSlot, "other", 1, &byte));
    EXPECT_FALSE(ReadFile(kSlot, "pending", &byte, 1, 0));
    EXPECT_FALSE(WriteFile(kSlot, "pending", &byte, 1, 0));
    EXPECT_FALSE(DeleteFile(kSlot, "pending"));
    EXPECT_FALSE(FormatSlot(kSlot));
    EXPECT_FALSE(FindFirst(kSlot, name, &size));
    EXPECT_FALSE(GetSlotInfo(kSlot, &size, &size, name));
    EXPECT_FALSE(SetProductCode("OTHER"));
    // Eight calls were refused, yet there is a single report.
    ASSERT_EQ(capture.Boxes().size(), 1u);
    EXPECT_NE(capture.Boxes()[0].text.find("nvram: An async operation is still in progress !"), std::string::npos);
    // The pending create goes on undisturbed by the refused calls, and once it is over requests
    // are accepted again.
    EXPECT_EQ(Settle(), RESULT_OK);
    EXPECT_TRUE(DeleteFile(kSlot, "pending"));
}

TEST_F(NVRamTest, FormatEmptiesTheSlotWithoutFollowingLinksOut) {
    Ready();
    ASSERT_EQ(Create("a", "a"), RESULT_OK);
    fs::create_directories(SlotPath() / "sub" / "deeper");
    WriteDisk(SlotPath() / "sub" / "deeper" / "b", "bb");
    fs::create_directory("elsewhere");
    WriteDisk("elsewhere/kept", "kept");
    // The link targets are absolute, because a relative one would be resolved from the folder that
    // holds the link.
    fs::create_directory_symlink(fs::absolute("elsewhere"), SlotPath() / "link");
    fs::create_symlink(fs::absolute("elsewhere/kept"), SlotPath() / "filelink");

    ASSERT_TRUE(FormatSlot(kSlot));
    EXPECT_EQ(ResultNow(), RESULT_OK);
    // The slot's folder must exist after formatting, since the other operations need it. Only its
    // contents go.
    EXPECT_TRUE(fs::is_directory(SlotPath()));
    EXPECT_TRUE(fs::is_empty(SlotPath()));
    // Formatting has to remove the links themselves. Going through them would have deleted this
    // file outside the slot.
    EXPECT_EQ(ReadDisk("elsewhere/kept"), "kept");

    ASSERT_TRUE(DeleteFile(kSlot, "a"));
    EXPECT_EQ(ResultNow(), RESULT_NOT_FOUND);
}

TEST_F(NVRamTest, LinksLoopingBackDoNotHangTheSpaceCount) {
    Ready();
    // Two ways back at every level: without a bound the walk would visit 2^40 folders.
    fs::create_directory_symlink(fs::absolute(SlotPath()), SlotPath() / "a");
    fs::create_directory_symlink(fs::absolute(SlotPath()), SlotPath() / "b");
    std::uint32_t free = 1;
    ASSERT_TRUE(GetSlotInfo(kSlot, nullptr, &free, nullptr));
    EXPECT_EQ(ResultNow(), RESULT_OK);
    // A count that reaches its bound reports a full slot, so a partial sum is not taken for free
    // space. The request itself still succeeds.
    EXPECT_EQ(free, 0u) << "the count gives up";
    ASSERT_TRUE(FormatSlot(kSlot));
    EXPECT_TRUE(fs::is_empty(SlotPath()));
}

TEST_F(NVRamTest, ACreateThatCannotBeWrittenWholeFailsAndLeavesNoFile) {
    Ready();
    // Writes past this size stop short, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // The default action of SIGXFSZ would end the process. With the signal ignored, the write
    // fails and the code under test can react.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Just the soft limit is lowered. The hard one stays, so the old value can be set again
    // without special rights.
    const rlimit small = {1000, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = Create("big", std::string(4000, 'b'));
    // Restored before any check, since the limit applies to all files the process writes. 1000 of
    // the 4000 bytes fit, and the part already written must not stay behind.
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_EQ(result, RESULT_NO_SPACE);
    EXPECT_FALSE(fs::exists(SlotPath() / "big"));
}

TEST_F(NVRamTest, ShutAbandonsAPendingOperationWithoutLeaking) {
    Ready();
    // Profiling is switched on before the first count, because the test depends on the number of
    // live allocations.
    ts::mem::EnableProfiling();
    const std::size_t before = ts::mem::GetAllocNb();
    ASSERT_TRUE(CreateFile(kSlot, "pending", 64, nullptr));
    // The accepted create holds one allocation while it is pending. Shutting down has to free it
    // and leave nothing to wait for.
    EXPECT_EQ(ts::mem::GetAllocNb(), before + 1);
    tscore_NVR_Shut();
    EXPECT_EQ(ts::mem::GetAllocNb(), before);
    EXPECT_TRUE(GetResult(nullptr));
}

TEST(NVRamFolderTest, AListedFileGivesItsSizeAndItsLocalDates) {
    // Arrays of fields can be compared in one step, and a mismatch prints the values.
    const auto fields = [](const FileDate& d) {
        return std::array<int, 7>{d.year, d.month, d.day, d.hour, d.minute, d.second, d.unused};
    };
    tstest::TempFolder folder;
    const std::string path = folder.Path("save.dat");
    std::ofstream(path, std::ios::binary) << "12345";
    // 2024-02-29 21:34:56 UTC.
    const timespec times[2] = {{1709242496, 0}, {1709242496, 0}};
    // This sets the access and write times. The status change time cannot be chosen, so it is read
    // back with stat and used as the expected creation date.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);

    // Two hours ahead of UTC, 21:34:56 becomes 23:34:56, still on the leap day.
    const tstest::FixedTimeZone zone(2);
    WIN32_FIND_DATAA entry{};
    const HANDLE find = FindFirstFileA(path.c_str(), &entry);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    FileInfo info{};
    EXPECT_EQ(ListedFileSize(entry, &info), 5u);
    EXPECT_EQ(fields(info.lastWrite), (std::array<int, 7>{2024, 2, 29, 23, 34, 56, 0}));
    std::tm created{};
    ASSERT_NE(localtime_r(&status.st_ctime, &created), nullptr);
    EXPECT_EQ(fields(info.creation), (std::array<int, 7>{created.tm_year + 1900, created.tm_mon + 1, created.tm_mday,
                                                         created.tm_hour, created.tm_min, created.tm_sec, 0}));

    // Every field must come out as zero, including those filled by the earlier call.
    entry.ftLastWriteTime = {0xFFFFFFFF, 0xFFFFFFFF};
    ListedFileSize(entry, &info);
    EXPECT_EQ(fields(info.lastWrite), (std::array<int, 7>{})) << "a time no date stands for";
}

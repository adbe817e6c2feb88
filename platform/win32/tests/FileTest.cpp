#include "win32/File.h"
#include "win32/Error.h"
#include "win32/Stdio.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(mPrevious, sizeof(mPrevious)), nullptr);
        ASSERT_EQ(chdir(mFolder.Path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(mPrevious), 0); }

    static void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static HANDLE Open(const char* name, const DWORD access, const DWORD disposition) {
        return CreateFileA(name, access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    tstest::TempFolder mFolder;
    char mPrevious[PATH_MAX] = {};
};

} // namespace

TEST_F(FileTest, BackslashPathsAndLeadingDotFolderReachPosixNames) {
    ASSERT_EQ(mkdir("data", 0777), 0);
    WriteText("data/setup.ini", "intro=1");
    for (const char* name : {"data\\setup.ini", ".\\data\\setup.ini", "data/setup.ini"}) {
        const HANDLE file = Open(name, GENERIC_READ, OPEN_EXISTING);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(GetLastError(), NO_ERROR);
        EXPECT_EQ(GetFileSize(file, nullptr), 7u);
        EXPECT_TRUE(CloseHandle(file));
    }
    EXPECT_EQ(Open("DATA\\setup.ini", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE) << "names are case-sensitive";

    std::FILE* const stream = win32::fopen(".\\data\\out.txt", "wb");
    ASSERT_NE(stream, nullptr);
    std::fputs("saved", stream);
    std::fclose(stream);
    EXPECT_EQ(ReadText("data/out.txt"), "saved");
}

TEST_F(FileTest, BadPathsFailWithTheirError) {
    const std::string tooLong(PATH_MAX + 10, 'a');
    struct Case {
        const char* name;
        DWORD error;
    };
    const Case cases[] = {
        {nullptr, ERROR_PATH_NOT_FOUND},
        {"", ERROR_PATH_NOT_FOUND},
        {tooLong.c_str(), ERROR_FILENAME_EXCED_RANGE},
        {"missing.bin", ERROR_FILE_NOT_FOUND},
        {"missing\\a.bin", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(NO_ERROR);
        EXPECT_EQ(Open(c.name, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error) << (c.name != nullptr ? c.name : "(null)");
    }
    EXPECT_EQ(win32::fopen(nullptr, "rb"), nullptr);
}

TEST_F(FileTest, CreationDispositions) {
    struct Case {
        const char* label;
        bool exists;
        DWORD disposition;
        bool opens;
        DWORD error;
        const char* contentAfter;
    };
    const Case cases[] = {
        {"create new, absent", false, CREATE_NEW, true, NO_ERROR, ""},
        {"create new, present", true, CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
        {"create always, absent", false, CREATE_ALWAYS, true, NO_ERROR, ""},
        {"create always, present", true, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {"open existing, absent", false, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"open existing, present", true, OPEN_EXISTING, true, NO_ERROR, "old"},
        {"open always, absent", false, OPEN_ALWAYS, true, NO_ERROR, ""},
        {"open always, present", true, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
        {"truncate existing, present", true, TRUNCATE_EXISTING, true, NO_ERROR, ""},
        {"truncate existing, absent", false, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
    };
    for (const Case& c : cases) {
        unlink("f.bin");
        if (c.exists) {
            WriteText("f.bin", "old");
        }
        const HANDLE file = Open("f.bin", GENERIC_READ | GENERIC_WRITE, c.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.label;
        EXPECT_EQ(GetLastError(), c.error) << c.label;
        CloseHandle(file);
        struct stat status {};
        EXPECT_EQ(stat("f.bin", &status) == 0, c.contentAfter != nullptr) << c.label;
        if (c.contentAfter != nullptr) {
            EXPECT_EQ(ReadText("f.bin"), c.contentAfter) << c.label;
        }
    }
}

TEST_F(FileTest, FoldersAreNotFiles) {
    ASSERT_EQ(mkdir("folder", 0777), 0);
    EXPECT_EQ(Open("folder", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(DeleteFileA("folder"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    WriteText("gone.txt", "x");
    EXPECT_TRUE(DeleteFileA(".\\gone.txt"));
    EXPECT_FALSE(DeleteFileA("gone.txt"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileTest, ReadsStopAtTheEndAndSucceed) {
    const HANDLE file = Open("r.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    unsigned char bytes[100];
    for (int i = 0; i < 100; ++i) {
        bytes[i] = static_cast<unsigned char>(i);
    }
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, bytes, sizeof(bytes), &written, nullptr));
    EXPECT_EQ(written, 100u);

    EXPECT_EQ(SetFilePointer(file, 40, nullptr, FILE_BEGIN), 40u);
    unsigned char back[128] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, back, sizeof(back), &read, nullptr));
    EXPECT_EQ(read, 60u);
    EXPECT_EQ(back[0], 40);
    EXPECT_EQ(back[59], 99);
    EXPECT_TRUE(ReadFile(file, back, sizeof(back), &read, nullptr));
    EXPECT_EQ(read, 0u) << "at the end";
    EXPECT_TRUE(ReadFile(file, nullptr, 0, &read, nullptr));

    EXPECT_EQ(SetFilePointer(file, -10, nullptr, FILE_END), 90u);
    EXPECT_EQ(SetFilePointer(file, -200, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_TRUE(ReadFile(file, back, sizeof(back), &read, nullptr));
    EXPECT_EQ(read, 10u) << "a refused seek leaves the position where it was";
    EXPECT_EQ(back[0], 90);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, SeeksBeyondThirtyTwoBitsNeedTheHighWord) {
    const HANDLE file = Open("big.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LONG high = 1;
    EXPECT_EQ(SetFilePointer(file, 0x10, &high, FILE_BEGIN), 0x10u);
    EXPECT_EQ(high, 1);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "z", 1, &written, nullptr));
    DWORD sizeHigh = 0;
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 0x11u);
    EXPECT_EQ(sizeHigh, 1u);
    EXPECT_EQ(GetLastError(), NO_ERROR);

    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetFilePointer(file, static_cast<LONG>(0x80000000u), nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER)
        << "without the high word the distance is signed";
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    high = 0;
    EXPECT_EQ(SetFilePointer(file, static_cast<LONG>(0x80000000u), &high, FILE_BEGIN), 0x80000000u)
        << "with a zero high word the low word is unsigned";
    EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_CURRENT), 0x7FFFFFFEu);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, HandlesAreCheckedAndWriteNeedsWriteAccess) {
    WriteText("ro.bin", "abc");
    const HANDLE file = Open("ro.bin", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 7;
    EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(CloseHandle(file));

    EXPECT_FALSE(CloseHandle(file)) << "closed twice";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    DWORD read = 0;
    char byte = 0;
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &byte, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetFileSize(nullptr, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Nothing writes to the FIFO, so a blocking open would never return: the alarm ends the test
// process instead of letting it hang.
TEST_F(FileTest, OnlyRegularFilesOpen) {
    ASSERT_EQ(mkfifo("pipe", 0666), 0);
    ASSERT_EQ(mkdir("folder", 0777), 0);
    WriteText("plain.txt", "text");
    alarm(20);
    for (const char* const name : {"pipe", "folder", "/dev/null"}) {
        EXPECT_EQ(Open(name, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << name;
        EXPECT_EQ(Open(name, GENERIC_WRITE, OPEN_ALWAYS), INVALID_HANDLE_VALUE) << name;
        for (const char* const mode : {"rb", "wb", "a+b"}) {
            EXPECT_EQ(win32::fopen(name, mode), nullptr) << name << " " << mode;
        }
    }
    alarm(0);
    const HANDLE file = Open("plain.txt", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char bytes[4] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, bytes, 4, &read, nullptr)) << "blocking again once kept";
    EXPECT_EQ(read, 4u);
    CloseHandle(file);
    for (const char* const mode : {"rb", "a+b", "wb"}) {
        std::FILE* const stream = win32::fopen("plain.txt", mode);
        ASSERT_NE(stream, nullptr) << mode;
        std::fclose(stream);
    }
}

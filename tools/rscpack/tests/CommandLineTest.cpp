#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int exitCode;
    std::string output; // stdout and stderr
};

ToolRun Rscpack(const std::string& arguments) {
    const std::string command = std::string(TS_RSCPACK_PATH) + " " + arguments + " 2>&1";
    std::FILE* const pipe = popen(command.c_str(), "r");
    ToolRun run = {-1, {}};
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;) {
        run.output.append(buffer, got);
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string kSmallManifest = std::string(TS_RSCPACK_TEST_DATA) + "/small.manifest";

class CommandLineTest : public testing::Test {
protected:
    std::string Toc() const { return mFolder.Path("BIGFILE_DX.TOC"); }
    std::string Dat() const { return mFolder.Path("BIGFILE_DX.DAT"); }

    void BuildSmall() {
        const ToolRun build = Rscpack("build " + kSmallManifest + " " + mFolder.Path());
        ASSERT_EQ(build.exitCode, 0) << build.output;
    }

    tstest::TempFolder mFolder;
};

void Overwrite(const std::string& path, const std::size_t at, const std::string& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(at));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST_F(CommandLineTest, BuildsListsAndVerifiesTheSmallManifest) {
    BuildSmall();
    ASSERT_TRUE(std::filesystem::exists(Toc()));
    EXPECT_EQ(std::filesystem::file_size(Dat()) % 2048, 0u);

    const ToolRun list = Rscpack("list " + Toc());
    ASSERT_EQ(list.exitCode, 0) << list.output;
    for (const char* const name : {"_root.txt", "texts\\hello.txt", "data\\table.csv", "_names.uid"}) {
        EXPECT_NE(list.output.find(name), std::string::npos) << name << " in\n" << list.output;
    }
    // The ini file lists its one dependency.
    EXPECT_NE(list.output.find("     1  config\\game.ini"), std::string::npos) << list.output;

    const ToolRun verify = Rscpack("verify " + Toc());
    EXPECT_EQ(verify.exitCode, 0) << verify.output;
    EXPECT_NE(verify.output.find("5 resources verified"), std::string::npos) << verify.output;
}

TEST_F(CommandLineTest, VerifyFailsOnADamagedArchive) {
    struct Case {
        const char* what;
        void (*damage)(const std::string& toc, const std::string& dat);
        const char* expected;
    };
    const Case cases[] = {
        {"truncated .DAT", [](const std::string&, const std::string& dat) { std::filesystem::resize_file(dat, 100); },
         "Invalid .TOC"},
        {"entry count beyond the table",
         [](const std::string& toc, const std::string&) { Overwrite(toc, 0, std::string("\xFF\x00\x00\x00", 4)); },
         "Invalid .TOC"},
        {"name table tag", [](const std::string&, const std::string& dat) { Overwrite(dat, 0, "XXXX"); },
         "no readable name table"},
    };
    for (const Case& c : cases) {
        BuildSmall();
        c.damage(Toc(), Dat());
        const ToolRun verify = Rscpack("verify " + Toc());
        EXPECT_EQ(verify.exitCode, 1) << c.what << "\n" << verify.output;
        EXPECT_NE(verify.output.find(c.expected), std::string::npos) << c.what << "\n" << verify.output;
    }
}

TEST_F(CommandLineTest, VerifyFailsOnAClassTheEngineDoesNotRead) {
    std::ofstream(mFolder.Path("_root.txt")) << "r";
    std::ofstream(mFolder.Path("blob.bin")) << "bytes";
    std::ofstream(mFolder.Path("a.manifest")) << "raw _root.txt _root.txt\nraw blob.bin blob.bin\n";
    ASSERT_EQ(Rscpack("build " + mFolder.Path("a.manifest") + " " + mFolder.Path()).exitCode, 0);
    const ToolRun verify = Rscpack("verify " + Toc());
    EXPECT_EQ(verify.exitCode, 1) << verify.output;
    EXPECT_NE(verify.output.find("(blob.bin): does not load through the engine"), std::string::npos) << verify.output;
    EXPECT_NE(verify.output.find("no factory for its class"), std::string::npos) << verify.output;
}

TEST_F(CommandLineTest, BuildRefusesABadManifestWithItsLine) {
    struct Case {
        const char* manifest;
        const char* expected;
    };
    const Case cases[] = {
        {"raw _root.txt _root.txt\nsprite a.spr a.spr\n", "a.manifest:2: unknown kind sprite"},
        {"raw _root.txt _root.txt\n\n# comment\nraw a.txt\n", "a.manifest:4: expected KIND ARCHIVE-NAME SOURCE-FILE"},
        {"raw _root.txt _root.txt squash\n", "a.manifest:1: unknown option squash"},
        {"raw _root.txt missing.txt\n", "a.manifest:1: cannot read"},
        {"raw _root.txt _root.txt\nraw noext _root.txt\n", "a.manifest:2: noext: a raw file needs an extension"},
        {"raw _root.txt _root.txt\nraw b.txt _root.txt dep=c.txt\n", "b.txt: depends on c.txt"},
        {"raw a.txt _root.txt\n", "exactly one resource named like *_root.txt, not 0"},
    };
    std::ofstream(mFolder.Path("_root.txt")) << "r";
    for (const Case& c : cases) {
        std::ofstream(mFolder.Path("a.manifest")) << c.manifest;
        const ToolRun build = Rscpack("build " + mFolder.Path("a.manifest") + " " + mFolder.Path("out"));
        EXPECT_EQ(build.exitCode, 1) << c.manifest;
        EXPECT_NE(build.output.find(c.expected), std::string::npos) << c.manifest << "\n" << build.output;
    }
}

TEST(CommandLineUsageTest, UnknownCommandsShowTheUsage) {
    for (const char* const arguments : {"", "pack x y", "list", "verify a b"}) {
        const ToolRun run = Rscpack(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_NE(run.output.find("usage: rscpack"), std::string::npos) << arguments;
    }
}

#include "resources/TsRscArchive.h"
#include "resources/TsRscUID.h"
#include "resources/TsUIDImage.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Word(const std::uint32_t value) {
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// The .TOC entry of the archive name; the offset of its first byte in the file is optional.
ts::rsc::TocEntry TocEntryOf(const std::string& toc, const char* const name, std::size_t* const at = nullptr) {
    const std::string bytes = ReadAll(toc);
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t offset = ts::rsc::kTocCountBSize + i * sizeof(ts::rsc::TocEntry);
        ts::rsc::TocEntry entry = {};
        std::memcpy(&entry, bytes.data() + offset, sizeof(entry));
        if (entry.uid == ts::UIDFromName(name)) {
            if (at != nullptr) {
                *at = offset;
            }
            return entry;
        }
    }
    ADD_FAILURE() << name << " is not in " << toc;
    return {};
}

// The name table is the first image; its entries follow the names' order of the manifest, after
// its own.
std::size_t NameTableEntryAt(const std::uint32_t index) {
    return sizeof(ts::rsc::NameTableHeader) + index * sizeof(ts::rsc::NameTableEntry);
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

TEST_F(CommandLineTest, VerifyChecksTheArchiveAsAWhole) {
    struct Case {
        const char* what;
        void (*damage)(const std::string& toc, const std::string& dat);
        const char* expected;
    };
    const Case cases[] = {
        {"name-table UID not its name's CRC",
         [](const std::string&, const std::string& dat) {
             Overwrite(dat, NameTableEntryAt(2), Word(ts::UIDFromName("texts\\other.txt")));
         },
         "texts\\hello.txt: UID 0x"},
        {"name-table class differs",
         [](const std::string&, const std::string& dat) { Overwrite(dat, NameTableEntryAt(2) + 4, Word(0x7E57)); },
         "texts\\hello.txt: class 0x00007E57 differs from its entry's"},
        {"dependency missing",
         [](const std::string& toc, const std::string&) {
             std::size_t at = 0;
             const ts::rsc::TocEntry ini = TocEntryOf(toc, "config\\game.ini", &at);
             const std::size_t dependencies = ts::rsc::kTocCountBSize + 5 * sizeof(ts::rsc::TocEntry);
             Overwrite(toc, dependencies + ini.depFirst * 4, Word(ts::UIDFromName("texts\\gone.txt")));
         },
         "which is not in the archive"},
        {"images overlap",
         [](const std::string& toc, const std::string&) {
             std::size_t at = 0;
             TocEntryOf(toc, "texts\\hello.txt", &at);
             Overwrite(toc, at + offsetof(ts::rsc::TocEntry, datOffset),
                       Word(TocEntryOf(toc, "data\\table.csv").datOffset + 8));
         },
         "overlap"},
        {"no root marker",
         [](const std::string&, const std::string& dat) {
             Overwrite(dat, ReadAll(dat).find("_root.txt"), "_roo7.txt");
         },
         "the archive has 0 root markers"},
    };
    for (const Case& c : cases) {
        BuildSmall();
        c.damage(Toc(), Dat());
        const ToolRun verify = Rscpack("verify " + Toc());
        EXPECT_EQ(verify.exitCode, 1) << c.what << "\n" << verify.output;
        EXPECT_NE(verify.output.find(c.expected), std::string::npos) << c.what << "\n" << verify.output;
    }
}

// The tool runs without anyone to answer: a corrupt packed image must be left out with its reason
// and the run end as a failed verify, not through the fault exit.
TEST_F(CommandLineTest, VerifyLeavesOutACorruptPackedImageWithItsReason) {
    struct Case {
        const char* what;
        std::size_t at; // from the packed image's first byte
        std::string bytes;
        const char* expected;
        const char* reason;
    };
    const Case cases[] = {
        {"unpacked size 0xFFFFFFFF", 4, Word(0xFFFFFFFFu), "left out: its packed block claims more bytes",
         "than it can unpack to"},
        {"garbled stream", 8, std::string(16, '\xFF'), "left out: Rsc unpack has failed", "libc::Unpack: "},
    };
    for (const Case& c : cases) {
        BuildSmall();
        const ts::rsc::TocEntry table = TocEntryOf(Toc(), "data\\table.csv");
        ASSERT_LT(table.datBSsize, table.unpackedBSize) << "stored packed";
        Overwrite(Dat(), table.datOffset + c.at, c.bytes);
        const ToolRun verify = Rscpack("verify " + Toc());
        EXPECT_EQ(verify.exitCode, 1) << c.what << "\n" << verify.output;
        EXPECT_NE(verify.output.find(c.expected), std::string::npos) << c.what << "\n" << verify.output;
        EXPECT_NE(verify.output.find(c.reason), std::string::npos) << c.what << "\n" << verify.output;
        EXPECT_NE(verify.output.find("(data\\table.csv): does not load through the engine"), std::string::npos)
            << c.what << "\n"
            << verify.output;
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

TEST_F(CommandLineTest, BuildTakesSeveralManifestsEachFromItsOwnFolder) {
    std::filesystem::create_directories(mFolder.Path("extra"));
    std::ofstream(mFolder.Path("extra/note.txt")) << "n";
    std::ofstream(mFolder.Path("extra/b.manifest")) << "raw extra\\note.txt note.txt\n";
    const ToolRun build =
        Rscpack("build " + kSmallManifest + " " + mFolder.Path("extra/b.manifest") + " " + mFolder.Path());
    ASSERT_EQ(build.exitCode, 0) << build.output;
    const ToolRun list = Rscpack("list " + Toc());
    for (const char* const name : {"texts\\hello.txt", "extra\\note.txt"}) {
        EXPECT_NE(list.output.find(name), std::string::npos) << name << " in\n" << list.output;
    }
    EXPECT_EQ(Rscpack("verify " + Toc()).exitCode, 0);

    // One bad manifest fails the whole build.
    std::ofstream(mFolder.Path("extra/c.manifest")) << "raw missing.txt missing.txt\n";
    const ToolRun bad =
        Rscpack("build " + kSmallManifest + " " + mFolder.Path("extra/c.manifest") + " " + mFolder.Path("out"));
    EXPECT_EQ(bad.exitCode, 1) << bad.output;
    EXPECT_NE(bad.output.find("c.manifest:1"), std::string::npos) << bad.output;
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

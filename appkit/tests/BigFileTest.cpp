#include "io/BigFile.h"
#include "io/StreamMemoryRBF.h"

#include "ArchiveFixture.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

class BigFileTest : public ArchiveFixture {
protected:
    // src\sub\ten.bin (10 bytes) and src\five.bin (5 bytes), packed under data\pak.
    void CreateSmallTree(const char* const iStartPath = "data\\pak") {
        WriteLocal("src/sub/ten.bin", "0123456789");
        WriteLocal("src/five.bin", "abcde");
        BigFile bigFile;
        ASSERT_EQ(bigFile.create("out\\pak.big", "src\\", iStartPath, {}), ERROR_OK);
    }
    std::string FileText(const BigFile& iBigFile, const char* const iPath) {
        const std::unique_ptr<MemoryFile> file(iBigFile.getFile(iPath));
        return file ? std::string(reinterpret_cast<const char*>(file->getData()), file->getSize()) : "<none>";
    }
};

const std::string kSmallTree("\x08\x00"
                             "data\\pak"
                             "\x01\x00"
                             "\x03\x00"
                             "sub"
                             "\x00\x00"
                             "\x01\x00"
                             "\x07\x00"
                             "ten.bin"
                             "\x00\x00\x00\x00"
                             "\x0A\x00\x00\x00"
                             "\x01\x00"
                             "\x08\x00"
                             "five.bin"
                             "\x0A\x00\x00\x00"
                             "\x05\x00\x00\x00"
                             "0123456789abcde",
                             73);

} // namespace

TEST_F(BigFileTest, LayoutIsTheTreeDepthFirstThenTheBytes) {
    CreateSmallTree("data\\pak\\");
    EXPECT_EQ(ReadLocal("out/pak.big"), kSmallTree);

    BigFile bigFile;
    ASSERT_EQ(bigFile.open("out\\pak.big"), ERROR_OK);
    EXPECT_EQ(bigFile.getHeaderSize(), 58u);
    const Directory* const root = bigFile.getDirectory("data\\pak");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "data\\pak");
    EXPECT_EQ(root->getDirectories()[0]->getFiles()[0]->getOffset(), 0u);
    EXPECT_EQ(root->getFiles()[0]->getOffset(), 10u);
    EXPECT_EQ(FileText(bigFile, "data\\pak\\sub\\ten.bin"), "0123456789");
    EXPECT_EQ(FileText(bigFile, "data\\pak\\five.bin"), "abcde");
    EXPECT_TRUE(bigFile.isExclusive());
}

TEST_F(BigFileTest, AnEmptyFileIsPackedAndReadBackEmpty) {
    WriteLocal("src/empty.bin", "");
    WriteLocal("src/five.bin", "abcde");
    {
        BigFile bigFile;
        ASSERT_EQ(bigFile.create("out\\pak.big", "src\\", "data\\pak", {}), ERROR_OK);
    }
    BigFile bigFile;
    ASSERT_EQ(bigFile.open("out\\pak.big"), ERROR_OK);
    EXPECT_EQ(FileText(bigFile, "data\\pak\\empty.bin"), "");
    EXPECT_EQ(FileText(bigFile, "data\\pak\\five.bin"), "abcde");
}

TEST_F(BigFileTest, LookupsAreByteExactBelowTheStartPath) {
    CreateSmallTree();
    BigFile bigFile;
    ASSERT_EQ(bigFile.open("out\\pak.big"), ERROR_OK);
    struct Case {
        const char* path;
        bool inside;
        bool file;
        bool directory;
    };
    const Case cases[] = {
        {"data\\pak", false, false, true},
        {"data\\pak\\", true, false, true},
        {"data\\pak\\sub", true, false, true},
        {"data\\pak\\sub\\", true, false, true},
        {"data\\pak\\five.bin", true, true, false},
        {"data\\pak\\sub\\ten.bin", true, true, false},
        {"data\\pakx\\five.bin", false, false, false},
        {"data\\pakx", false, false, false},
        {"data\\PAK\\five.bin", false, false, false},
        {"data\\pak\\SUB\\ten.bin", true, false, false},
        {"data\\pak\\Five.bin", true, false, false},
        {"data\\pak\\sub\\ten.bin\\", true, false, false},
        {"data\\pak\\\\five.bin", true, false, false},
        {"data/pak/five.bin", false, false, false},
        {"", false, false, false},
    };
    tstest::ReportCapture capture;
    for (const Case& c : cases) {
        EXPECT_EQ(bigFile.isPathInside(c.path), c.inside) << c.path;
        EXPECT_EQ(bigFile.fileExists(c.path), c.file) << c.path;
        EXPECT_EQ(bigFile.directoryExists(c.path), c.directory) << c.path;
        EXPECT_EQ(std::unique_ptr<MemoryFile>(bigFile.getFile(c.path)) != nullptr, c.file) << c.path;
    }
    EXPECT_NE(capture.Output().find("!fi"), std::string::npos);
}

TEST_F(BigFileTest, ALargeFileComesBackWholeAndReadsAsAStream) {
    std::string large(40000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>(i * 7 + i / 251);
    }
    WriteLocal("src/large.dat", large);
    WriteLocal("src/text.txt", "un\r\ndeux");
    {
        BigFile bigFile;
        ASSERT_EQ(bigFile.create("pak.big", "src", "p", {}), ERROR_OK);
    }
    BigFile bigFile;
    ASSERT_EQ(bigFile.open("pak.big"), ERROR_OK);
    EXPECT_EQ(FileText(bigFile, "p\\large.dat"), large);

    StreamMemoryRBF stream(bigFile.getFile("p\\text.txt"), 0, true);
    StringBase<char> line;
    EXPECT_EQ(stream.readLine(line), ERROR_OK);
    EXPECT_EQ(line, "un");
    EXPECT_EQ(stream.readLine(line), ERROR_OK);
    EXPECT_EQ(line, "deux");
    EXPECT_EQ(stream.readLine(line), ERROR_FILEIO_EOF);
}

TEST_F(BigFileTest, FiltersLeaveOutTheirExtensionWithItsCase) {
    for (const char* const name : {"a.tmp", "a.TMP", "a", "b.png", "dir.tmp/c.txt"}) {
        WriteLocal(std::string("src/") + name, name);
    }
    {
        BigFile bigFile;
        ASSERT_EQ(bigFile.create("pak.big", "src", "p", {"*.tmp", "*.png"}), ERROR_OK);
    }
    BigFile bigFile;
    ASSERT_EQ(bigFile.open("pak.big"), ERROR_OK);
    EXPECT_FALSE(bigFile.fileExists("p\\a.tmp"));
    EXPECT_FALSE(bigFile.fileExists("p\\b.png"));
    EXPECT_EQ(FileText(bigFile, "p\\a.TMP"), "a.TMP");
    EXPECT_EQ(FileText(bigFile, "p\\a"), "a");
    EXPECT_EQ(FileText(bigFile, "p\\dir.tmp\\c.txt"), "dir.tmp/c.txt") << "filters apply to files only";
}

TEST_F(BigFileTest, AMissingSourceFolderFailsTheCreation) {
    tstest::ReportCapture capture;
    BigFile bigFile;
    EXPECT_EQ(bigFile.create("pak.big", "nowhere", "p", {}), ERROR_FILEIO_FILENOTFOUND);
    EXPECT_NE(capture.Output().find("in function BigFile::create"), std::string::npos);
}

// A link back to a folder on the way would be walked for ever; a link elsewhere is packed.
TEST_F(BigFileTest, LinksToAFolderOnTheWayAreLeftOutWithAReport) {
    WriteLocal("src/five.bin", "abcde");
    WriteLocal("src/sub/deep/ten.bin", "0123456789");
    WriteLocal("other/three.bin", "xyz");
    std::filesystem::create_directory_symlink("../../other", mFolder.Path("src/sub/elsewhere"));
    // Each link in the source folder, as the kit spells it, and its target.
    const struct {
        const char* link;
        std::string target;
    } cases[] = {
        {"sub\\up", ".."},
        {"sub\\here", "."},
        {"sub\\deep\\top", "../.."},
        {"sub\\deep\\root", mFolder.Path("src")},
    };
    for (const auto& c : cases) {
        std::string local = std::string("src/") + c.link;
        std::replace(local.begin(), local.end(), '\\', '/');
        std::filesystem::create_directory_symlink(c.target, mFolder.Path(local));
        tstest::ReportCapture capture;
        {
            BigFile bigFile;
            ASSERT_EQ(bigFile.create("pak.big", "src", "p", {}), ERROR_OK) << c.link;
        }
        EXPECT_NE(capture.Output().find(std::string("src\\") + c.link), std::string::npos) << capture.Output();

        BigFile bigFile;
        ASSERT_EQ(bigFile.open("pak.big"), ERROR_OK);
        EXPECT_FALSE(bigFile.directoryExists((std::string("p\\") + c.link).c_str())) << c.link;
        EXPECT_EQ(FileText(bigFile, "p\\five.bin"), "abcde") << c.link;
        EXPECT_EQ(FileText(bigFile, "p\\sub\\deep\\ten.bin"), "0123456789") << c.link;
        EXPECT_EQ(FileText(bigFile, "p\\sub\\elsewhere\\three.bin"), "xyz") << c.link;
        std::filesystem::remove(mFolder.Path(local));
    }
}

TEST_F(BigFileTest, OpensFromTheResourceArchive) {
    CreateSmallTree();
    OpenArchive({{"data\\pak.dat", ReadLocal("out/pak.big")}});
    BigFile bigFile;
    ASSERT_EQ(bigFile.open("data\\pak.dat"), ERROR_OK);
    EXPECT_EQ(FileText(bigFile, "data\\pak\\sub\\ten.bin"), "0123456789");
}

TEST_F(BigFileTest, HeadersThatLieAreReportedErrors) {
    const auto withByte = [](std::string bytes, const std::size_t at, const char value) {
        bytes[at] = value;
        return bytes;
    };
    // A well-formed tree 301 directories deep, refused for its depth alone: 300 levels of a 1-byte
    // name and one subdirectory, the innermost empty, then the 300 levels' file counts, 0.
    std::string deep;
    for (int i = 0; i < 300; ++i) {
        deep += std::string("\x01\x00"
                            "d"
                            "\x01\x00",
                            5);
    }
    deep += std::string("\x01\x00"
                        "d"
                        "\x00\x00"
                        "\x00\x00",
                        7);
    deep += std::string(2 * 300, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
    };
    const Case cases[] = {
        {"cut inside the header", kSmallTree.substr(0, 40), false},
        {"a name longer than the file", withByte(kSmallTree, 1, '\x7F'), false},
        {"65535 subdirectories announced", withByte(withByte(kSmallTree, 10, '\xFF'), 11, '\xFF'), false},
        {"nested too deep", deep, false},
        {"a size past the end", withByte(kSmallTree, 54, '\x06'), true},
        {"an offset past the end", withByte(kSmallTree, 50, '\xFF'), true},
        {"an offset that wraps", withByte(withByte(kSmallTree, 53, '\xFF'), 57, '\xFF'), true},
    };
    for (const Case& c : cases) {
        WriteLocal("bad.big", c.bytes);
        tstest::ReportCapture capture;
        BigFile bigFile;
        EXPECT_EQ(bigFile.open("bad.big") == ERROR_OK, c.opens) << c.what;
        EXPECT_EQ(std::unique_ptr<MemoryFile>(bigFile.getFile("data\\pak\\five.bin")), nullptr) << c.what;
        EXPECT_NE(capture.Output().find("EROR"), std::string::npos) << c.what;
    }
}

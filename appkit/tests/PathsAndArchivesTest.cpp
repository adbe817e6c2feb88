#include "io/BigFile.h"
#include "io/StreamGenericR.h"
#include "main/ApplicationGeneric.h"

#include "ArchiveFixture.h"
#include "AssertCatcher.h"
#include "TestApplication.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <memory>

namespace {

// A tool-built resource archive holding a big file of data\pak (sub\ten.bin, five.bin) and a
// plain file, with an application that registered the big file.
class PathsAndArchivesTest : public ArchiveFixture {
protected:
    void SetUp() override {
        ArchiveFixture::SetUp();
        WriteLocal("src/sub/ten.bin", "0123456789");
        WriteLocal("src/five.bin", "abcde");
        {
            BigFile bigFile;
            ASSERT_EQ(bigFile.create("out\\pak.big", "src\\", "data\\pak", {}), ERROR_OK);
        }
        OpenArchive({{"data\\pak.dat", ReadLocal("out/pak.big")}, {"data\\plain.txt", "plain bytes"}});
        ASSERT_EQ(mApplication->addBigFile("data\\pak.dat"), ERROR_OK);
    }
    // The big file reads through the archive, which goes with the fixture.
    void TearDown() override {
        mApplication.reset();
        ArchiveFixture::TearDown();
    }

    // The whole stream, or "<error N>".
    std::string StreamText(const char* const iPath) const {
        StreamGenericR* stream = reinterpret_cast<StreamGenericR*>(1);
        const int err = mApplication->createStreamRead(iPath, stream, 0, false);
        const std::unique_ptr<StreamGenericR> owned(stream);
        if (err != ERROR_OK) {
            EXPECT_EQ(stream, nullptr) << iPath;
            return "<error " + std::to_string(err) + ">";
        }
        std::string bytes(stream->getSize(), '\0');
        EXPECT_EQ(stream->readPrimitiveBuffer(bytes.data(), static_cast<std::uint32_t>(bytes.size())), ERROR_OK);
        return bytes;
    }

    std::unique_ptr<TestApplication> mApplication = std::make_unique<TestApplication>();
};

} // namespace

TEST(PathsTest, CompletePathsAndExtensions) {
    const std::pair<const char*, bool> completes[] = {
        {"c:\\x.txt", true},  {"\\\\server\\x", true},
        {"ui\\a.txt", false}, {"\\a", false},
        {"c", false},         {":", false},
        {"c:", true},         {"", false},
    };
    for (const auto& [path, complete] : completes) {
        EXPECT_EQ(ApplicationGeneric::isCompletePath(path), complete) << path;
    }

    const std::pair<const char*, const char*> extensions[] = {
        {"a\\b.png", ".png"}, {"a.tar.gz", ".gz"}, {"noext", ""}, {"trailing.", "."}, {"", ""},
    };
    for (const auto& [path, extension] : extensions) {
        StringBase<char> out("stale");
        ApplicationGeneric::getExtension(path, out);
        EXPECT_EQ(out, extension) << path;
    }
}

TEST_F(PathsAndArchivesTest, StreamsComeFromTheBigFileThenTheFiles) {
    WriteLocal("data/saved.txt", "saved bytes");
    EXPECT_EQ(StreamText("data\\pak\\sub\\ten.bin"), "0123456789");
    EXPECT_EQ(StreamText("data\\pak\\five.bin"), "abcde");
    EXPECT_EQ(StreamText("data\\plain.txt"), "plain bytes") << "outside the big file: the resource archive";
    EXPECT_EQ(StreamText("data\\saved.txt"), "saved bytes") << "outside the big file: the working folder";
    EXPECT_EQ(StreamText("data\\pakette\\x.bin"), "<error 17>") << "a sibling folder is not inside";
    EXPECT_EQ(StreamText("data\\none.txt"), "<error 17>");
}

TEST_F(PathsAndArchivesTest, TheBigFileIsExclusiveBelowItsRoot) {
    WriteLocal("data/pak/missing.bin", "on disk");
    const tstest::ReportCapture capture;
    EXPECT_EQ(StreamText("data\\pak\\missing.bin"), "<error 11>") << "the working folder is not tried";
    EXPECT_NE(capture.Output().find(" : data\\pak\\missing.bin"), std::string::npos) << capture.Output();
    EXPECT_NE(capture.Output().find("in function ApplicationGeneric::createStreamRead"), std::string::npos);
}

TEST_F(PathsAndArchivesTest, FileExistsFollowsTheSameOrder) {
    WriteLocal("data/pak/missing.bin", "on disk");
    WriteLocal("data/saved.txt", "saved bytes");
    const std::pair<const char*, bool> cases[] = {
        {"data\\pak\\sub\\ten.bin", true}, {"data\\pak\\missing.bin", false}, {"data\\pak\\sub", false},
        {"data\\plain.txt", true},         {"data\\saved.txt", true},         {"data\\none.txt", false},
    };
    for (const auto& [path, exists] : cases) {
        EXPECT_EQ(mApplication->fileExists(path), exists) << path;
    }
}

TEST_F(PathsAndArchivesTest, ABigFileThatCannotBeOpenedIsNotRegistered) {
    const tstest::ReportCapture capture;
    EXPECT_EQ(mApplication->addBigFile("data\\absent.dat"), ERROR_FILEIO_FILENOTFOUND);
    EXPECT_NE(capture.Output().find("in function ApplicationGeneric::addBigFile"), std::string::npos)
        << capture.Output();
    EXPECT_EQ(StreamText("data\\pak\\five.bin"), "abcde") << "the registered one still serves";
}

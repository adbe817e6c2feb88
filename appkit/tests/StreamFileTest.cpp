#include "io/StreamFileR.h"
#include "io/StreamFileW.h"

#include "ArchiveFixture.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <filesystem>

namespace {

using StreamFileTest = ArchiveFixture;

std::string ReadAll(StreamFileR& ioStream) {
    std::string bytes(ioStream.getSize() - ioStream.getOffset(), '\0');
    EXPECT_EQ(ioStream.readPrimitiveBuffer(bytes.data(), static_cast<std::uint32_t>(bytes.size())), ERROR_OK);
    return bytes;
}

} // namespace

TEST_F(StreamFileTest, ReadsTheArchiveFileUnlessTheWorkingFolderHoldsOne) {
    OpenArchive({{"data\\setup.ini", "Skin = archive\r\n"}, {"data\\only.txt", "from the archive"}});
    WriteLocal("data/setup.ini", "Skin = saved\r\n");

    StreamFileR saved("data\\setup.ini", 0, true);
    ASSERT_EQ(saved.openAsRead(), ERROR_OK);
    StringBase<char> line;
    EXPECT_EQ(saved.readLine(line), ERROR_OK);
    EXPECT_EQ(line, "Skin = saved");

    StreamFileR archived("DATA\\Only.TXT", 0, false);
    ASSERT_EQ(archived.openAsRead(), ERROR_OK) << "the archive's names ignore letter case";
    EXPECT_EQ(ReadAll(archived), "from the archive");
    EXPECT_EQ(archived.openAsRead(), ERROR_FILEIO_ALREADY_OPEN);
    EXPECT_EQ(archived.close(), ERROR_OK);
    ASSERT_EQ(archived.openAsRead(), ERROR_OK) << "a closed stream opens again";
    EXPECT_EQ(ReadAll(archived), "from the archive");
}

TEST_F(StreamFileTest, MissingFilesAreReportedAsNotFound) {
    OpenArchive({{"data\\setup.ini", "x"}});
    std::filesystem::create_directories(mFolder.Path("data/folder.ini"));
    for (const char* const path : {"data\\missing.ini", "data\\folder.ini"}) {
        tstest::ReportCapture capture;
        StreamFileR stream(path, 0, true);
        EXPECT_EQ(stream.openAsRead(), ERROR_FILEIO_FILENOTFOUND) << path;
        EXPECT_NE(capture.Output().find(std::string("Fichier introuvable : ") + path), std::string::npos)
            << capture.Output();
    }
}

TEST_F(StreamFileTest, ReadsPastTheEndFailWithoutTouchingMemory) {
    OpenArchive({{"data\\four.dat", "abcd"}});
    StreamFileR stream("data\\four.dat", 0, false);
    ASSERT_EQ(stream.openAsRead(), ERROR_OK);
    EXPECT_EQ(stream.getSize(), 4u);
    std::uint32_t value = 0;
    EXPECT_EQ(stream & value, ERROR_OK);
    EXPECT_TRUE(stream.isEnd());
    EXPECT_EQ(stream & value, ERROR_FILEIO_READERROR);
    for (const std::uint32_t offset : {5u, 0xFFFFFFFEu}) {
        EXPECT_EQ(stream.seek(offset), ERROR_OK);
        EXPECT_EQ(stream & value, ERROR_FILEIO_READERROR) << offset;
        StringBase<char> text = "kept";
        EXPECT_EQ(stream.serializeString(text), ERROR_FILEIO_READERROR);
        EXPECT_EQ(text, "kept");
    }
}

TEST_F(StreamFileTest, WritesCreateTheirFoldersAndReadBackAsText) {
    OpenArchive({});
    for (const int type : {FILE_TYPE_TEXT, FILE_TYPE_UTF16_LE}) {
        {
            StreamFileW out("saves\\slot 1\\notes.txt", 0, type);
            ASSERT_EQ(out.openAsWrite(), ERROR_OK);
            EXPECT_EQ(out.openAsWrite(), ERROR_FILEIO_ALREADY_OPEN);
            EXPECT_EQ(out.writeLine(StringBase<char>("première")), ERROR_OK);
            EXPECT_EQ(out.writeLine(StringBase<char>("")), ERROR_OK);
            EXPECT_EQ(out.close(), ERROR_OK);
        }
        StreamFileR in("saves\\slot 1\\notes.txt", 0, true);
        ASSERT_EQ(in.openAsRead(), ERROR_OK);
        EXPECT_EQ(in.getFileType(), type);
        StringBase<char> line;
        EXPECT_EQ(in.readLine(line), ERROR_OK);
        EXPECT_EQ(line, "première");
        EXPECT_EQ(in.readLine(line), ERROR_OK);
        EXPECT_EQ(line, "");
        EXPECT_EQ(in.readLine(line), ERROR_FILEIO_EOF);
    }
}

TEST_F(StreamFileTest, AppendingWritesTheMarkOnlyIntoAnEmptyFile) {
    for (const char* const text : {"a", "b"}) {
        StreamFileW out("log.txt", 0, FILE_TYPE_UTF16_LE);
        ASSERT_EQ(out.openAsAppend(), ERROR_OK);
        EXPECT_EQ(out.writeLine(StringBase<char>(text)), ERROR_OK);
    }
    EXPECT_EQ(ReadLocal("log.txt"), std::string("\xFF\xFE"
                                                "a\0\r\0\n\0"
                                                "b\0\r\0\n\0",
                                                14));
}

TEST_F(StreamFileTest, UnwritableAndClosedFilesAreReportedErrors) {
    std::filesystem::create_directories(mFolder.Path("taken"));
    tstest::ReportCapture capture;
    StreamFileW blocked("taken", 0, FILE_TYPE_TEXT);
    EXPECT_EQ(blocked.openAsWrite(), ERROR_FILEIO_INVALIDFILE);
    EXPECT_NE(capture.Output().find("Fichier inécrivable : taken"), std::string::npos) << capture.Output();
    WriteLocal("plain", "x");
    StreamFileW underFile("plain\\inside.txt", 0, FILE_TYPE_TEXT);
    EXPECT_EQ(underFile.openAsWrite(), ERROR_FILEIO_INVALIDFILE) << "a file where a folder must be";

    StreamFileW closed("closed.txt", 0, FILE_TYPE_TEXT);
    std::uint32_t value = 7;
    EXPECT_EQ(closed & value, ERROR_FILEIO_WRITEERROR);
    EXPECT_EQ(closed.writeLine(StringBase<char>("x")), ERROR_FILEIO_WRITEERROR);
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path("closed.txt")));
}

#include "io/StreamMemoryR.h"
#include "io/StreamMemoryS.h"
#include "io/StreamMemoryW.h"

#include "AssertCatcher.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Written(const StreamMemoryW& iStream) {
    return std::string(reinterpret_cast<const char*>(iStream.getData()), iStream.getOffset());
}

StreamMemoryR Reader(const std::string& iBytes, const bool iDetect = true) {
    return StreamMemoryR(iBytes.data(), static_cast<std::uint32_t>(iBytes.size()), 0, iDetect);
}

// Every line until readLine fails, and the code of that failure.
template <typename C> std::pair<std::vector<StringBase<C>>, int> AllLines(StreamGenericR& ioStream) {
    std::vector<StringBase<C>> lines;
    StringBase<C> line;
    int err = ERROR_OK;
    for (int guard = 0; guard < 100 && (err = ioStream.readLine(line)) == ERROR_OK; ++guard) {
        lines.push_back(line);
    }
    return {lines, err};
}

} // namespace

TEST(StreamMemoryTest, TextTypeComesFromTheFirstBytesPresent) {
    struct Case {
        std::string bytes;
        int type;
        std::uint32_t offset;
        int lineCode;
    };
    const Case cases[] = {
        {"", FILE_TYPE_TEXT, 0, ERROR_FILEIO_EOF},
        {"a", FILE_TYPE_TEXT, 0, ERROR_OK},
        {"\xFF", FILE_TYPE_TEXT, 0, ERROR_OK},
        {"\xEF\xBB", FILE_TYPE_TEXT, 0, ERROR_OK},
        {"\xFF\xFE", FILE_TYPE_UTF16_LE, 2, ERROR_FILEIO_EOF},
        {"\xFE\xFF", FILE_TYPE_UTF16_BE, 2, ERROR_NOT_YET_IMPLEMENTED},
        {"\xEF\xBB\xBFx", FILE_TYPE_UTF8, 3, ERROR_NOT_YET_IMPLEMENTED},
        {"{\\rtf", FILE_TYPE_RICH_TEXT, 3, ERROR_NOT_YET_IMPLEMENTED},
        {"\xD0\xCF\x11\xE0", FILE_TYPE_COMPOUND, 3, ERROR_NOT_YET_IMPLEMENTED},
    };
    for (const Case& c : cases) {
        tstest::ReportCapture capture;
        StreamMemoryR stream = Reader(c.bytes);
        EXPECT_EQ(stream.getFileType(), c.type) << c.bytes;
        EXPECT_EQ(stream.getOffset(), c.offset) << c.bytes;
        StringBase<char> line;
        EXPECT_EQ(stream.readLine(line), c.lineCode) << c.bytes;
        const bool unreadable = c.lineCode == ERROR_NOT_YET_IMPLEMENTED;
        EXPECT_EQ(capture.Output().find("Non implémenté") != std::string::npos ||
                      capture.Output().find("ERROR_NOT_YET_IMPLEMENTED") != std::string::npos,
                  unreadable)
            << "an unreadable type is reported, not fatal: " << capture.Output();
    }
}

TEST(StreamMemoryTest, WithoutDetectionTheMarkIsData) {
    const std::string bytes = "\xEF\xBB\xBFx";
    StreamMemoryR stream = Reader(bytes, false);
    EXPECT_EQ(stream.getOffset(), 0u);
    StringBase<char> line;
    EXPECT_EQ(stream.readLine(line), ERROR_OK);
    EXPECT_EQ(line, "\xEF\xBB\xBFx");
}

TEST(StreamMemoryTest, LinesLoseTheirEndsAndNoEmptyLastLineIsInvented) {
    struct Case {
        std::string bytes;
        std::vector<StringBase<char>> lines;
    };
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"\r\nx\r\n", {"", "x"}},
        {"a\rb\r\n", {"ab"}},
        {"\n\n", {"", ""}},
        // The same in UTF-16 with its mark; Latin-1 letters survive the narrowing.
        {std::string("\xFF\xFE"
                     "a\0\r\0\n\0\xE9\0",
                     10),
         {"a", "\xE9"}},
        {std::string("\xFF\xFE\r\0\n\0", 6), {""}},
    };
    for (const Case& c : cases) {
        StreamMemoryR stream = Reader(c.bytes);
        const auto [lines, err] = AllLines<char>(stream);
        EXPECT_EQ(lines, c.lines) << c.bytes;
        EXPECT_EQ(err, ERROR_FILEIO_EOF) << c.bytes;
    }
}

TEST(StreamMemoryTest, WideLinesFromBothTextTypes) {
    for (const std::string& bytes : {std::string("h\xE9\r\nz"), std::string("\xFF\xFEh\0\xE9\0\r\0\n\0z\0", 12)}) {
        StreamMemoryR stream = Reader(bytes);
        const auto [lines, err] = AllLines<char16_t>(stream);
        EXPECT_EQ(lines, (std::vector<StringBase<char16_t>>{u"h\u00E9", u"z"}));
        EXPECT_EQ(err, ERROR_FILEIO_EOF);
    }
}

TEST(StreamMemoryTest, TruncatedUtf16EndsWithAReadErrorInsteadOfLoopingForever) {
    const std::string bytes("\xFF\xFE"
                            "a\0b",
                            5);
    StreamMemoryR stream = Reader(bytes);
    const auto [lines, err] = AllLines<char>(stream);
    EXPECT_EQ(lines, (std::vector<StringBase<char>>{"a"}));
    EXPECT_EQ(err, ERROR_INVALID) << "a cut unit is no clean end";
}

TEST(StreamMemoryTest, WritesMarksAndLineEndsByTextType) {
    StreamMemoryW utf16(64, 0, FILE_TYPE_UTF16_LE);
    EXPECT_EQ(utf16.writeLine(StringBase<char>("a\xE9")), ERROR_OK);
    EXPECT_EQ(utf16.writeLine(StringBase<char16_t>(u"b")), ERROR_OK);
    EXPECT_EQ(Written(utf16), std::string("\xFF\xFE"
                                          "a\0\xE9\0\r\0\n\0"
                                          "b\0\r\0\n\0",
                                          16));

    StreamMemoryW text(64, 0, FILE_TYPE_TEXT);
    EXPECT_EQ(text.writeLine(StringBase<char16_t>(u"x\u00E9")), ERROR_OK);
    EXPECT_EQ(Written(text), "x\xE9\r\n");

    tstest::ReportCapture capture;
    StreamMemoryW utf8(64, 0, FILE_TYPE_UTF8);
    EXPECT_EQ(utf8.writeLine(StringBase<char>("x")), ERROR_NOT_YET_IMPLEMENTED);
    EXPECT_EQ(utf8.getOffset(), 0u);

    StreamMemoryS size(0, FILE_TYPE_UTF16_LE);
    EXPECT_EQ(size.getOffset(), 2u) << "a UTF-16 size stream counts its mark";
    EXPECT_EQ(size.writeLine(StringBase<char>("ab")), ERROR_OK);
    EXPECT_EQ(size.getOffset(), 10u);
    EXPECT_TRUE(size.isSizeOnly());
    EXPECT_FALSE(size.isEnd());
}

TEST(StreamMemoryTest, StringsCarryTheirLengthAndNoTerminator) {
    StringBase<char> empty;
    StringBase<char> abc = "abc";
    StringBase<char16_t> wide = u"\u00E9z";
    StreamMemoryW out(64, 0, FILE_TYPE_TEXT);
    ASSERT_EQ(out.serializeString(empty), ERROR_OK);
    ASSERT_EQ(out.serializeStringWordLengthImpl(empty), ERROR_OK);
    ASSERT_EQ(out.serializeString(abc), ERROR_OK);
    ASSERT_EQ(out.serializeStringWordLengthImpl(wide), ERROR_OK);
    const std::string bytes = Written(out);
    EXPECT_EQ(bytes, std::string("\0\0\0\0"
                                 "\0\0"
                                 "\3\0\0\0abc"
                                 "\2\0\xE9\0z\0",
                                 19));

    StreamMemoryR in = Reader(bytes, false);
    StringBase<char> readEmpty = "was here";
    StringBase<char> readWordEmpty = "was here";
    StringBase<char> readAbc;
    StringBase<char16_t> readWide;
    EXPECT_EQ(in.serializeString(readEmpty), ERROR_OK);
    EXPECT_EQ(in.serializeStringWordLengthImpl(readWordEmpty), ERROR_OK);
    EXPECT_EQ(in.serializeString(readAbc), ERROR_OK);
    EXPECT_EQ(in.serializeStringWordLengthImpl(readWide), ERROR_OK);
    EXPECT_EQ(readEmpty, "");
    EXPECT_EQ(readWordEmpty, "");
    EXPECT_EQ(readAbc, "abc");
    EXPECT_EQ(readWide, u"\u00E9z");
    EXPECT_TRUE(in.isEnd());
}

TEST(StreamMemoryTest, LongStringsKeepEveryCharacterOrAreRefused) {
    StringBase<char> longText;
    longText.assign(70000, 'q');
    longText.back() = 'z';
    StreamMemoryW out(80000, 0, FILE_TYPE_TEXT);
    ASSERT_EQ(out.serializeString(longText), ERROR_OK);
    StreamMemoryR in(out.getData(), out.getOffset(), 0, false);
    StringBase<char> read;
    EXPECT_EQ(in.serializeString(read), ERROR_OK);
    EXPECT_EQ(read, longText);

    tstest::ReportCapture capture;
    StreamMemoryW word(80000, 0, FILE_TYPE_TEXT);
    EXPECT_EQ(word.serializeStringWordLengthImpl(longText), ERROR_INVALID);
    EXPECT_EQ(word.getOffset(), 0u) << "nothing of a string its length cannot hold";
    StringBase<char16_t> longWide;
    longWide.assign(65536, u'w');
    EXPECT_EQ(word.serializeStringWordLengthImpl(longWide), ERROR_INVALID);
    EXPECT_NE(capture.Output().find("StreamGenericW::serializeStringWordLengthImpl"), std::string::npos);
}

TEST(StreamMemoryTest, LengthsLargerThanTheDataAreRefusedBeforeAllocating) {
    const std::string huge("\xFF\xFF\xFF\xFF"
                           "abc",
                           7);
    const std::string wideHalf("\x00\x00\x00\x80"
                               "ab",
                               6);
    const std::string wordShort("\x05\x00"
                                "ab",
                                4);
    tstest::ReportCapture capture;
    StringBase<char> narrow = "kept";
    StringBase<char16_t> wide = u"kept";
    StreamMemoryR a = Reader(huge, false);
    EXPECT_EQ(a.serializeString(narrow), ERROR_FILEIO_READERROR);
    StreamMemoryR b = Reader(wideHalf, false);
    EXPECT_EQ(b.serializeString(wide), ERROR_FILEIO_READERROR);
    StreamMemoryR c = Reader(wordShort, false);
    EXPECT_EQ(c.serializeStringWordLengthImpl(narrow), ERROR_FILEIO_READERROR);
    EXPECT_EQ(narrow, "kept");
    EXPECT_EQ(wide, u"kept");
    EXPECT_NE(capture.Output().find("Call returned "), std::string::npos);
    EXPECT_NE(capture.Output().find("StreamGenericR::serializeString"), std::string::npos);
}

TEST(StreamMemoryTest, ValuesInPlainAndSwappedOrder) {
    std::uint8_t byte = 0xAB;
    std::uint16_t word = 0x1234;
    std::int32_t dword = -2;
    std::uint64_t qword = 0x0102030405060708;
    float real = 1.5f;
    std::uint16_t words[2] = {0xA1A2, 0xB1B2};
    const auto writeAll = [&](StreamGeneric& ioStream) {
        EXPECT_EQ(ioStream & byte, ERROR_OK);
        EXPECT_EQ(ioStream & word, ERROR_OK);
        EXPECT_EQ(ioStream & dword, ERROR_OK);
        EXPECT_EQ(ioStream & qword, ERROR_OK);
        EXPECT_EQ(ioStream & real, ERROR_OK);
        EXPECT_EQ(ioStream & words, ERROR_OK);
    };
    const std::string plain("\xAB"
                            "\x34\x12"
                            "\xFE\xFF\xFF\xFF"
                            "\x08\x07\x06\x05\x04\x03\x02\x01"
                            "\x00\x00\xC0\x3F"
                            "\xA2\xA1\xB2\xB1",
                            23);
    const std::string swapped("\xAB"
                              "\x12\x34"
                              "\xFF\xFF\xFF\xFE"
                              "\x01\x02\x03\x04\x05\x06\x07\x08"
                              "\x3F\xC0\x00\x00"
                              "\xA1\xA2\xB1\xB2",
                              23);
    for (const bool swap : {false, true}) {
        StreamMemoryW out(64, 0, FILE_TYPE_TEXT);
        out.setByteOrder(swap);
        writeAll(out);
        EXPECT_EQ(Written(out), swap ? swapped : plain);
        EXPECT_EQ(word, 0x1234) << "a swapping writer leaves the variable as it was";

        StreamMemoryR in(out.getData(), out.getOffset(), 0, false);
        in.setByteOrder(swap);
        byte = 0;
        word = 0;
        dword = 0;
        qword = 0;
        real = 0;
        words[0] = words[1] = 0;
        writeAll(in);
        EXPECT_EQ(byte, 0xAB);
        EXPECT_EQ(word, 0x1234);
        EXPECT_EQ(dword, -2);
        EXPECT_EQ(qword, 0x0102030405060708u);
        EXPECT_EQ(real, 1.5f);
        EXPECT_EQ(words[0], 0xA1A2);
        EXPECT_EQ(words[1], 0xB1B2);
    }
}

TEST(StreamMemoryTest, BoundsOfMemoryStreams) {
    const std::string bytes = "abcd";
    StreamMemoryR in = Reader(bytes, false);
    EXPECT_EQ(in.seek(4), ERROR_OK);
    EXPECT_TRUE(in.isEnd());
    EXPECT_EQ(in.seek(5), ERROR_INVALID);
    EXPECT_EQ(in.getOffset(), 4u);
    std::uint16_t word = 0;
    EXPECT_EQ(in.seek(3), ERROR_OK);
    EXPECT_EQ(in & word, ERROR_INVALID);
    EXPECT_EQ(in.getOffset(), 3u) << "a failed read leaves the position";

    StreamMemoryW out(3, 0, FILE_TYPE_TEXT);
    EXPECT_EQ(out & word, ERROR_OK);
    EXPECT_EQ(out & word, ERROR_INVALID);
    EXPECT_EQ(out.seek(3), ERROR_OK);
    EXPECT_TRUE(out.isEnd());
    EXPECT_EQ(out.seek(4), ERROR_INVALID);
}

TEST(StreamMemoryTest, ObjectsSerializedOnceByIndexWithTheNullObjectFirst) {
    StreamMemoryS stream(0, FILE_TYPE_TEXT);
    int a = 0;
    int b = 0;
    EXPECT_EQ(stream.isAlreadySerialized(&a), -1);
    stream.setSerializeObjectsOnce(true);
    EXPECT_TRUE(stream.isSerializeObjectsOnce());
    EXPECT_EQ(stream.getSerialized(0), nullptr);
    EXPECT_EQ(stream.isAlreadySerialized(nullptr), 0);
    EXPECT_EQ(stream.addSerialized(&a), 1);
    EXPECT_EQ(stream.addSerialized(&b), 2);
    EXPECT_EQ(stream.isAlreadySerialized(&b), 2);
    EXPECT_EQ(stream.getSerialized(1), &a);
    EXPECT_EQ(stream.getSerialized(3), nullptr);
    stream.setSerialized(5, &b);
    EXPECT_EQ(stream.getSerialized(4), nullptr);
    EXPECT_EQ(stream.getSerialized(5), &b);
    stream.setSerializeObjectsOnce(false);
    stream.setSerializeObjectsOnce(true);
    EXPECT_EQ(stream.getSerialized(1), &a) << "turning the mode on again keeps the table";

    tstest::ReportCapture capture;
    EXPECT_EQ(AssertionOf([&] { stream.addSerialized(&a); }), "isAlreadySerialized(iObject) == -1");
}

TEST(StreamMemoryTest, TheTableHoldsAtMost65535Entries) {
    StreamMemoryS stream(0, FILE_TYPE_TEXT);
    stream.setSerializeObjectsOnce(true);
    char objects[3] = {};
    stream.setSerialized(65533, &objects[0]);
    EXPECT_EQ(stream.addSerialized(&objects[1]), 65534);
    tstest::ReportCapture capture;
    EXPECT_NE(AssertionOf([&] { stream.addSerialized(&objects[2]); }).find("65535"), std::string::npos);
}

#include "engine2d/PoliceBitmapData.h"

#include "ArchiveFixture.h"
#include "TestApplication.h"
#include "TestArchive.h"
#include "testing/BuildFolder.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

// The bytes of a font file from its 32-bit values and coverage runs.
class FontFile {
public:
    FontFile& values(const std::initializer_list<std::int64_t> iValues) {
        for (const std::int64_t value : iValues) {
            for (int shift = 0; shift < 32; shift += 8) {
                mBytes.push_back(static_cast<char>((value >> shift) & 0xFF));
            }
        }
        return *this;
    }
    FontFile& coverage(const std::size_t iCount, const char iByte) {
        mBytes.append(iCount, iByte);
        return *this;
    }
    const std::string& bytes() const { return mBytes; }

private:
    std::string mBytes;
};

class PoliceBitmapDataTest : public ArchiveFixture {
protected:
    int Load(const std::string& iBytes, PoliceBitmapData& oData) {
        WriteLocal("font.fnt", iBytes);
        return oData.load("font.fnt");
    }

    TestApplication mApplication;
};

std::vector<std::uint8_t> Ramp(const std::size_t iCount, const std::uint8_t iFirst) {
    std::vector<std::uint8_t> bytes(iCount);
    for (std::size_t i = 0; i < iCount; ++i) {
        bytes[i] = static_cast<std::uint8_t>(iFirst + i * 7);
    }
    return bytes;
}

} // namespace

TEST_F(PoliceBitmapDataTest, SavedFontLoadsBackThroughTheArchiveWithItsGlyphs) {
    PoliceBitmapData saved(3, -2, 1);
    saved.setCharInfo('A', 2, Ramp(6, 10));
    saved.setCharInfo(0xE9, 4, Ramp(12, 100));
    saved.setCharInfo(0, 1, Ramp(3, 200));
    ASSERT_EQ(saved.save("out\\font.fnt"), ERROR_OK);

    // Table size 0, then the header; the record of 0xE9 comes before those of 0 and 'A'.
    const std::string file = ReadLocal("out/font.fnt");
    EXPECT_EQ(file.substr(0, 24), FontFile().values({0, -2, 1, 3, 3, 0xE9}).bytes());
    EXPECT_EQ(file.size(), 20u + 3 * 8 + 6 + 12 + 3);

    OpenArchive({{"Fonts\\Arial Narrow 32.fnt", file}});
    PoliceBitmapData loaded;
    ASSERT_EQ(loaded.load("Fonts\\Arial Narrow 32.fnt"), ERROR_OK);
    EXPECT_EQ(loaded.getHeight(), 3);
    EXPECT_EQ(loaded.getLineSpacing(), -2);
    EXPECT_EQ(loaded.getCharSpacing(), 1);
    ASSERT_EQ(loaded.getChars().size(), 3u);
    for (const auto& [code, info] : saved.getChars()) {
        const std::uint8_t* coverage = nullptr;
        ASSERT_EQ(loaded.getCharInfo(static_cast<unsigned char>(code), coverage), info.mWidth);
        EXPECT_EQ(std::vector<std::uint8_t>(coverage, coverage + info.mCoverage.size()), info.mCoverage);
    }
    const std::uint8_t* coverage = reinterpret_cast<const std::uint8_t*>(1);
    EXPECT_EQ(loaded.getCharInfo('B', coverage), 0);
    EXPECT_EQ(coverage, nullptr);
}

TEST_F(PoliceBitmapDataTest, SpacingsUpToTheLargestGlyphSideEitherWayAreKept) {
    for (const std::int64_t spacing : {-256, 256}) {
        PoliceBitmapData data;
        ASSERT_EQ(Load(FontFile().values({0, spacing, -spacing, 0, 8}).bytes(), data), ERROR_OK);
        EXPECT_EQ(data.getLineSpacing(), spacing);
        EXPECT_EQ(data.getCharSpacing(), -spacing);
    }
}

TEST_F(PoliceBitmapDataTest, TableOf256AndCode256AsTheFallbackGlyph) {
    PoliceBitmapData data;
    ASSERT_EQ(Load(FontFile().values({256, 0, 0, 1, 2, 256, 1}).coverage(2, '\x7F').bytes(), data), ERROR_OK);
    const std::uint8_t* coverage = nullptr;
    ASSERT_EQ(data.getCharInfo(0, coverage), 1);
    EXPECT_EQ(coverage[1], 0x7F);
}

TEST_F(PoliceBitmapDataTest, HostileFilesAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        std::string bytes;
        int result;
        const char* logged;
    };
    const auto header = [](const std::int64_t iCount, const std::int64_t iHeight) {
        return FontFile().values({0, 0, 0, iCount, iHeight});
    };
    const Case cases[] = {
        {"table 128", FontFile().values({128, 0, 0, 0, 8}).bytes(), ERROR_FILEIO_INVALIDFILE,
         "Table de caractère invalide"},
        {"line spacing 2^31", FontFile().values({0, 0x80000000, 0, 0, 8}).bytes(), ERROR_FILEIO_INVALIDFILE,
         "Interligne invalide -2147483648"},
        {"line spacing 257", FontFile().values({0, 257, 0, 0, 8}).bytes(), ERROR_FILEIO_INVALIDFILE,
         "Interligne invalide 257"},
        {"character spacing -257", FontFile().values({0, 0, -257, 0, 8}).bytes(), ERROR_FILEIO_INVALIDFILE,
         "Espacement de caractère invalide -257"},
        {"character spacing 2^31-1", FontFile().values({0, 0, 0x7FFFFFFF, 0, 8}).bytes(), ERROR_FILEIO_INVALIDFILE,
         "Espacement de caractère invalide 2147483647"},
        {"count -1", header(-1, 8).bytes(), ERROR_FILEIO_INVALIDFILE, "Nombre de caractères invalide -1"},
        {"count 257", header(257, 8).bytes(), ERROR_FILEIO_INVALIDFILE, "Nombre de caractères invalide 257"},
        {"height 0", header(1, 0).bytes(), ERROR_FILEIO_INVALIDFILE, "Hauteur de caractère invalide 0"},
        {"height 257", header(1, 257).bytes(), ERROR_FILEIO_INVALIDFILE, "Hauteur de caractère invalide 257"},
        {"code 300", header(1, 1).values({300, 1}).coverage(1, 'x').bytes(), ERROR_FILEIO_INVALIDFILE,
         "Indice de caractère invalide 300"},
        {"code -1", header(1, 1).values({-1, 1}).coverage(1, 'x').bytes(), ERROR_FILEIO_INVALIDFILE,
         "Indice de caractère invalide -1"},
        {"width 0", header(1, 1).values({65, 0}).bytes(), ERROR_FILEIO_INVALIDFILE, "Largeur de caractère invalide 0"},
        {"width -4", header(1, 1).values({65, -4}).bytes(), ERROR_FILEIO_INVALIDFILE,
         "Largeur de caractère invalide -4"},
        {"width 2^31-1", header(1, 256).values({65, 0x7FFFFFFF}).bytes(), ERROR_FILEIO_INVALIDFILE,
         "Largeur de caractère invalide 2147483647"},
        {"codes 0 and 256", header(2, 1).values({0, 1}).coverage(1, 'x').values({256, 1}).coverage(1, 'y').bytes(),
         ERROR_FILEIO_INVALIDFILE, "Caractère en double 256"},
        {"coverage cut short", header(1, 4).values({65, 4}).coverage(15, 'x').bytes(), ERROR_FILEIO_INVALIDFILE,
         "Données de caractère tronquées 65"},
        {"count past the records", header(2, 1).values({65, 1}).coverage(1, 'x').bytes(), ERROR_FILEIO_READERROR,
         "in function PoliceBitmapData::load"},
        {"header cut short", FontFile().values({0, 0, 0, 1}).bytes(), ERROR_FILEIO_READERROR,
         "in function PoliceBitmapData::load"},
        {"empty file", "", ERROR_FILEIO_READERROR, "in function PoliceBitmapData::load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tstest::ReportCapture capture;
        PoliceBitmapData data;
        EXPECT_EQ(Load(c.bytes, data), c.result);
        EXPECT_NE(capture.Output().find(c.logged), std::string::npos) << capture.Output();
    }
}

TEST_F(PoliceBitmapDataTest, MissingFileAndUnwritablePathFail) {
    const tstest::ReportCapture capture;
    PoliceBitmapData data;
    EXPECT_EQ(data.load("Fonts\\none.fnt"), ERROR_FILEIO_FILENOTFOUND);
    WriteLocal("taken", "a file, not a folder");
    EXPECT_NE(data.save("taken\\font.fnt"), ERROR_OK);
    EXPECT_NE(capture.Output().find("in function PoliceBitmapData::save"), std::string::npos);
}

TEST_F(PoliceBitmapDataTest, TheGameDataFontLoadsFromTheArchive) {
    const std::string base = (tstest::ShippedGameData() / "BIGFILE_DX").string();
    ASSERT_TRUE(kittest::OpenTestArchive(base.c_str()));
    PoliceBitmapData data;
    ASSERT_EQ(data.load("Fonts\\Arial Narrow 32.fnt"), ERROR_OK);
    EXPECT_EQ(data.getHeight(), 32);
    EXPECT_EQ(data.getChars().size(), 192u);
    const std::uint8_t* coverage = nullptr;
    EXPECT_GT(data.getCharInfo(0, coverage), 0);
    EXPECT_GT(data.getCharInfo(0xE9, coverage), 0);
}

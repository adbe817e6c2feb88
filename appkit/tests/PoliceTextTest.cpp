// Fonts from font data files and the texts they draw, over the recording 2D engine.

#include "engine2d/PoliceBitmapData.h"
#include "engine2d/PoliceThumbs.h"
#include "engine2d/TextThumbs.h"
#include "engine2d/TextureRecording.h"

#include "ArchiveFixture.h"
#include "AssertCatcher.h"
#include "TestApplication.h"
#include "TestArchive.h"
#include "engine2d/Image2D.h"
#include "engine2d/TextureFormat.h"
#include "testing/BuildFolder.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <memory>

namespace {

// Row count of the hand-made glyphs. With widths up to 5, the largest coverage byte is 16 * 3 + 4
// = 52, so values fit a byte, and no two pixels of a glyph share one.
constexpr int kHeight = 4;

// Coverage bytes of a glyph: column c of row r is 16 * r + c.
std::vector<std::uint8_t> Coverage(const int iWidth) {
    std::vector<std::uint8_t> bytes;
    for (int r = 0; r < kHeight; ++r) {
        for (int c = 0; c < iWidth; ++c) {
            bytes.push_back(static_cast<std::uint8_t>(16 * r + c));
        }
    }
    return bytes;
}

// Memory textures of 16-bit pixels, into which no glyph can be drawn.
class SixteenBitTexture : public TextureRecording {
public:
    using TextureRecording::TextureRecording;
    int createTexture(const int iWidth, const int iHeight, const int iFormat, const int iOption1, const int iOption2,
                      const int iOption3) override {
        // The base class creates its storage with the requested format, and only then is the
        // format overwritten. The creation itself therefore succeeds, and the glyph load is what
        // fails later, on finding 16-bit pixels.
        const int err = TextureRecording::createTexture(iWidth, iHeight, iFormat, iOption1, iOption2, iOption3);
        mFormat = TEXTURE_FORMAT_A1R5G5B5;
        return err;
    }
};

class SixteenBitEngine : public Engine2DRecording {
public:
    // This override hides the base class's other createTexture overloads, which the using
    // declaration below brings back.
    Texture* createTexture(const int iWidth, const int iHeight, const std::uint16_t iFlags,
                           TextureLoader* const iLoader, const int iLoaderValue) override {
        return new SixteenBitTexture(iWidth, iHeight, iFlags, iLoader, iLoaderValue);
    }
    using Engine2DRecording::createTexture;
};

class PoliceTextTest : public ArchiveFixture {
protected:
    // The engine must be installed before a font loads or a text renders. The fixture keeps a
    // plain pointer to read the recording and does not delete the engine itself.
    void SetUp() override {
        ArchiveFixture::SetUp();
        mEngine = new Engine2DRecording;
        mApplication.setManager(mEngine);
    }

    // Glyphs a (3 wide), b (5 wide) and, unless left out, the fallback (2 wide); 2 pixels between
    // lines and 1 between characters.
    std::unique_ptr<PoliceThumbs> Font(const bool iWithFallback = true) {
        // The font goes through a real file: it is saved here, then read back by the PoliceThumbs
        // constructor. Glyphs are not textures yet at that point. Code 0 holds the fallback, so
        // leaving it out gives a font in which unknown characters have nothing to stand in for
        // them.
        PoliceBitmapData data(kHeight, 2, 1);
        data.setCharInfo('a', 3, Coverage(3));
        data.setCharInfo('b', 5, Coverage(5));
        if (iWithFallback) {
            data.setCharInfo(0, 2, Coverage(2));
        }
        EXPECT_EQ(data.save("small.fnt"), ERROR_OK);
        return std::make_unique<PoliceThumbs>("small.fnt");
    }

    // Texts are placed at (10, 20), the origin the expected coordinates below start from. The
    // caller owns the result. Tests declare the font first, so that the text, which draws with its
    // glyphs, is destroyed before it.
    std::unique_ptr<TextThumbs> Write(PoliceThumbs& iFont, const char* const iText, const int iSize = 0,
                                      const int iFlags = 0, const int iWidth = 100) {
        return std::unique_ptr<TextThumbs>(
            static_cast<TextThumbs*>(iFont.createText(10, 20, iWidth, iText, gColorWhite, iSize, iFlags)));
    }

    // The images one render of the text draws.
    std::vector<Record2D> Draw(Text& iText) {
        // Clearing first limits the recording to this render. It stays available afterwards, so a
        // test can still look at records that are not images.
        mEngine->clearRecording();
        EXPECT_EQ(iText.render(), ERROR_OK);
        std::vector<Record2D> drawn;
        for (const Record2D& record : mEngine->getRecording()) {
            if (record.kind == RECORD2D_IMAGE_DRAWN) {
                drawn.push_back(record);
            }
        }
        return drawn;
    }

    TestApplication mApplication;
    Engine2DRecording* mEngine = nullptr;
};

} // namespace

TEST_F(PoliceTextTest, GlyphsBecomeWhiteTexturesWhoseAlphaIsTheCoverage) {
    const std::unique_ptr<PoliceThumbs> font = Font();
    EXPECT_EQ(font->getSize(), kHeight);
    EXPECT_EQ(font->getMaxCharWidth(), 5);
    // hasChar tells whether the font has an entry of its own for the code. It stays false for 'z'
    // even though getGlyph later answers with the fallback.
    EXPECT_TRUE(font->hasChar('a'));
    EXPECT_FALSE(font->hasChar('z'));
    EXPECT_FALSE(font->isLoaded());
    EXPECT_EQ(font->getGlyph('a'), nullptr);

    ASSERT_EQ(font->load(), ERROR_OK);
    EXPECT_TRUE(font->isLoaded());
    const auto* const glyph = static_cast<const TextureRecording*>(font->getGlyph('b'));
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->getSize(), Point2i(5, kHeight));
    // The glyph is 5 pixels wide but its storage is 8, so rows are 8 pixels apart in getPixels.
    // Pixel (r, c) is at r * 8 + c: for row 2, column 3, that is index 19, holding coverage 35
    // (0x23), hence 0x23FFFFFF.
    EXPECT_EQ(glyph->getTextureWidth(), 8);
    EXPECT_EQ(glyph->getLoadedCount(), 1);
    for (int r = 0; r < kHeight; ++r) {
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(glyph->getPixels()[static_cast<std::size_t>(r * 8 + c)],
                      static_cast<std::uint32_t>(16 * r + c) << 24 | 0xFFFFFF)
                << r << ", " << c;
        }
    }
    // Any other character is drawn with the glyph of code 0.
    EXPECT_EQ(font->getGlyph('z'), font->getGlyph(0));
}

TEST_F(PoliceTextTest, TextsMeasureTheirGlyphsScaledToTheirSize) {
    const std::unique_ptr<PoliceThumbs> font = Font();
    struct Case {
        int size;
        int width; // "abz": 3 + 5 + 2 and a spacing after each
        int lineHeight;
    };
    // Glyph widths and spacing are scaled separately and cut to whole pixels before they are
    // added. At size 2 the widths 3, 5 and 2 become 1, 2 and 1 and the spacing of 1 becomes 0,
    // giving 4, where halving the total of 13 would give 6. The line height is 4 + 2 = 6 at the
    // font's own size and 2 + 1 = 3 here.
    for (const Case c : {Case{0, 13, 6}, Case{kHeight, 13, 6}, Case{8, 26, 12}, Case{2, 4, 3}}) {
        SCOPED_TRACE(c.size);
        const std::unique_ptr<TextThumbs> text = Write(*font, "abz", c.size);
        // A size of 0 asks for the font's own height.
        EXPECT_EQ(text->getSize(), c.size == 0 ? kHeight : c.size);
        EXPECT_EQ(text->getTextWidth(), c.width);
        EXPECT_EQ(text->getHeight(), c.lineHeight);
    }
}

TEST_F(PoliceTextTest, EachCharacterIsOneImageOfItsGlyphInItsColour) {
    const std::unique_ptr<PoliceThumbs> font = Font();
    const std::unique_ptr<TextThumbs> text = Write(*font, "", 0, TEXT_FLAG_MULTILINE);
    // The byte A4 followed by eight hex digits changes the colour of what comes after; the digits
    // are in alpha, red, green, blue order, so FFFF0000 is opaque red. The literal is split
    // because a hex escape takes in as many hex digits as follow it, and would swallow the F's.
    text->setColoredText("a\n\xA4"
                         "FFFF0000b");
    const std::vector<Record2D> drawn = Draw(*text);
    // The line feed ending the first line is not drawn.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].texture, font->getGlyph('a'));
    EXPECT_FLOAT_EQ(drawn[0].vertices[0].x, 10.0f);
    EXPECT_FLOAT_EQ(drawn[0].vertices[0].y, 20.0f);
    // Vertex 3 lies on the right edge: 10 plus the glyph's width of 3. The spacing of 1 after the
    // character is not part of the image.
    EXPECT_FLOAT_EQ(drawn[0].vertices[3].x, 13.0f);
    EXPECT_EQ(drawn[0].vertices[0].color, gColorWhite);
    EXPECT_EQ(drawn[1].texture, font->getGlyph('b'));
    // The second line starts one line height lower, at 20 + 4 + 2 = 26.
    EXPECT_FLOAT_EQ(drawn[1].vertices[0].y, 26.0f);
    EXPECT_EQ(drawn[1].vertices[0].color, Color(255, 0, 0, 255));

    // Moving a text that was already drawn must move its images too. The second line is now at 0 +
    // 6, and keeps its offset from the first.
    text->setPosition(30, 0);
    const std::vector<Record2D> moved = Draw(*text);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_FLOAT_EQ(moved[1].vertices[0].x, 30.0f);
    EXPECT_FLOAT_EQ(moved[1].vertices[0].y, 6.0f);
    // A new string replaces the images of the old one instead of adding to them.
    text->setText("b");
    EXPECT_EQ(Draw(*text).size(), 1u);
    // The recording engine notes the text after its images.
    ASSERT_FALSE(mEngine->getRecording().empty());
    const Record2D& last = mEngine->getRecording().back();
    EXPECT_EQ(last.kind, RECORD2D_TEXT_DRAWN);
    EXPECT_EQ(last.text, text.get());
    EXPECT_EQ(last.string, "b");
}

TEST_F(PoliceTextTest, ACharacterWithoutAnyGlyphTakesNoRoomAndIsNotDrawn) {
    const std::unique_ptr<PoliceThumbs> font = Font(false);
    const std::unique_ptr<TextThumbs> text = Write(*font, "azb");
    // 'a' advances 3 + 1 and 'b' 5 + 1, while 'z' adds neither a width nor a spacing.
    EXPECT_EQ(text->getTextWidth(), 4 + 6);
    const std::vector<Record2D> drawn = Draw(*text);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[1].vertices[0].x, 14.0f);
    int x = 0;
    int y = 0;
    // The cursor before character 2 is where 'b' is drawn, 10 + 4 = 14, so the skipped 'z' still
    // counts as an index but not as a distance.
    text->getCursorCoordinates(2, x, y);
    EXPECT_EQ(x, 14);

    // The character without an entry gave code 0 an empty one, which a load leaves empty.
    EXPECT_TRUE(font->hasChar(0));
    EXPECT_EQ(font->load(), ERROR_OK);
    EXPECT_EQ(font->getGlyph(0), nullptr);
}

TEST_F(PoliceTextTest, GlyphsThatFailTheirLoadAreDroppedAndTheFontStillGoes) {
    // The replacement has to be in place before the font loads, since the glyph textures come from
    // the current engine. mEngine is changed as well because Draw reads the recording through it.
    mEngine = new SixteenBitEngine;
    mApplication.setManager(mEngine);
    std::unique_ptr<PoliceThumbs> font = Font();
    const tstest::ReportCapture capture;
    EXPECT_EQ(font->load(), ERROR_FAILED);
    EXPECT_EQ(font->getGlyph('a'), nullptr);
    // Failing to load drops the texture but keeps the character's entry, so hasChar stays true
    // while getGlyph gives null.
    EXPECT_TRUE(font->hasChar('a'));
    // An empty result means no assertion was raised while measuring and drawing with a font whose
    // glyphs are gone.
    EXPECT_EQ(AssertionOf([&] {
                  const std::unique_ptr<TextThumbs> text = Write(*font, "ab");
                  EXPECT_EQ(text->getTextWidth(), 0) << "characters without a glyph take no room";
                  EXPECT_TRUE(Draw(*text).empty());
              }),
              "");
    // The font is destroyed inside the check, so that giving up glyphs that were dropped earlier
    // is covered too.
    EXPECT_EQ(AssertionOf([&] { font.reset(); }), "");
}

TEST_F(PoliceTextTest, AFontFileThatCannotBeReadIsAFatalError) {
    // The capture must exist before the font, because the constructor is what reads the file and
    // reports the error.
    const tstest::ReportCapture capture;
    const PoliceThumbs font("Fonts\\none.fnt");
    EXPECT_NE(capture.Output().find("Func MsgBox : Erreur fatale ERROR_FILEIO_FILENOTFOUND : Police introuvable : "
                                    "Fonts\\none.fnt (mPoliceData->load(mFilename))"),
              std::string::npos)
        << capture.Output();
    EXPECT_TRUE(mApplication.quitRequested());
    // The font object remains usable for queries after the failure and answers as an empty one.
    EXPECT_EQ(font.getSize(), 0);
    EXPECT_FALSE(font.hasChar(0));
}

TEST_F(PoliceTextTest, TheGameFontMeasuresTheSumOfItsGlyphAdvances) {
    const std::string base = (tstest::ShippedGameData() / "BIGFILE_DX").string();
    ASSERT_TRUE(kittest::OpenTestArchive(base.c_str()));
    PoliceThumbs font("Fonts\\Arial Narrow 32.fnt");
    ASSERT_EQ(font.getSize(), 32);
    // The same file is read a second time as plain data, which gives widths to add up without
    // going through the text's own measuring.
    PoliceBitmapData data;
    ASSERT_EQ(data.load("Fonts\\Arial Narrow 32.fnt"), ERROR_OK);

    // Accented letters are one glyph each.
    const StringBase<char> words = "Été à l'île, maître";
    int expected = 0;
    for (const char c : words) {
        const std::uint8_t* coverage = nullptr;
        // The cast matters for accented letters: their codes are above 127 and would become
        // negative where char is signed.
        const int width = data.getCharInfo(static_cast<unsigned char>(c), coverage);
        ASSERT_GT(width, 0) << int(static_cast<unsigned char>(c));
        expected += width + data.getCharSpacing();
    }
    // The width of 1000 replaces the default 100, giving the long string room.
    const std::unique_ptr<TextThumbs> text = Write(font, words.c_str(), 0, 0, 1000);
    EXPECT_EQ(text->getTextWidth(), expected);
    EXPECT_EQ(text->getHeight(), 32);
    // Spaces count as well: they have a glyph with a width, so they are drawn as images like the
    // letters.
    EXPECT_EQ(Draw(*text).size(), words.size());
}

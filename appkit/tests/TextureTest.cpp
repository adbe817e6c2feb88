/*
 * Checks how a picture's stored name gives its used size, and how a texture's memory is laid out,
 * filled and given back. The textures come from an engine that keeps their pixels in memory, so
 * single pixels can be compared. A loader writes a value made from each pixel's coordinates, which
 * shows where a copied pixel came from. Each texture is created, loaded by raising its load count,
 * inspected, then unloaded and released, in that order.
 */
#include "AssertCatcher.h"
#include "PixelLoader.h"
#include "TestApplication.h"

#include "engine2d/ArchivePicture.h"
#include "engine2d/Engine2DRecording.h"
#include "engine2d/TextureFormat.h"
#include "engine2d/TextureRecording.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>


namespace {

// Writes a distinct value into every pixel of the used area: 0xFF000000 | y << 12 | x.
std::uint32_t CoordinatePixel(const int iX, const int iY) {
    // Row 3, column 99 gives 0xFF003063. The parts stay apart as long as both coordinates are
    // below 4096.
    return 0xFF000000u | std::uint32_t(iY) << 12 | std::uint32_t(iX);
}

class TextureTest : public testing::Test {
protected:
    void SetUp() override {
        mEngine = new Engine2DRecording;
        mApplication.setManager(mEngine);
    }

    // Rows are as long as the allocated width, not the used one: in a 100 x 60 texture stored as
    // 128 x 64, pixel (99, 3) is at 3 * 128 + 99 = 483. The cast is unchecked, so the texture must
    // come from mEngine and be loaded.
    std::uint32_t Pixel(const Texture* const iTexture, const int iX, const int iY) const {
        const auto* const recording = static_cast<const TextureRecording*>(iTexture);
        return recording->getPixels()[std::size_t(iY) * std::size_t(iTexture->getTextureWidth()) + std::size_t(iX)];
    }

    TestApplication mApplication;
    Engine2DRecording* mEngine = nullptr;
    PixelLoader mLoader{CoordinatePixel};
};

} // namespace

// The size part goes in front of the last dot, so earlier dots stay in the name. A name without a
// dot is refused, since there is no extension to keep.
TEST(ArchivePictureTest, TheSizedPatternUsesTheLastDot) {
    const struct {
        const char* name;
        const char* pattern;
    } cases[] = {
        {"menu\\fond.png", "menu\\fond_????_????.png"},
        {"a.b.png", "a.b_????_????.png"},
        {".png", "_????_????.png"},
    };
    for (const auto& c : cases) {
        StringBase<char> pattern;
        ASSERT_TRUE(ArchivePicture::makeSizedPattern(c.name, pattern)) << c.name;
        EXPECT_EQ(pattern, c.pattern);
    }
    StringBase<char> pattern;
    EXPECT_FALSE(ArchivePicture::makeSizedPattern("noextension", pattern));
}

// The size is read from the fixed layout _WWWW_HHHH in front of the extension. A wrong separator,
// a character that is no digit, a missing extension or a null name falls back to the whole bitmap.
// Each side is limited on its own: 2000 x 34 in 1024 x 512 gives 1024 x 34.
TEST(ArchivePictureTest, TheUsedSizeComesFromTheStoredName) {
    const Point2i bitmap(1024, 512);
    const struct {
        const char* name;
        Point2i size;
    } cases[] = {
        {"fond_0640_0480.png", {640, 480}},  {"x_0012_0034.png", {12, 34}},
        {"menu\\x_0012_0034.tga", {12, 34}}, {"x.png", bitmap},
        {"_0012_0034.png", bitmap}, // the dot must lie beyond index 10
        {"ab_0012x0034.png", bitmap},        {"ab_00a2_0034.png", bitmap},
        {"noextension_0012_0034", bitmap},
        // A stored size beyond the bitmap is cut to it, side by side.
        {"x_2000_0034.png", {1024, 34}},     {"x_0012_0999.png", {12, 512}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArchivePicture::usedSizeOf(c.name, bitmap), c.size) << c.name;
    }
    EXPECT_EQ(ArchivePicture::usedSizeOf(nullptr, bitmap), bitmap);
}

// Each side is rounded up separately: 65 becomes 128 while 64 stays. A side of 0 still gets 1, and
// getSize() keeps answering the size asked for.
TEST_F(TextureTest, MemoryTexturesAllocatePowersOfTwo) {
    const struct {
        Point2i used;
        Point2i allocated;
    } cases[] = {{{100, 60}, {128, 64}}, {{1, 1}, {1, 1}}, {{0, 3}, {1, 4}}, {{64, 65}, {64, 128}}};
    for (const auto& c : cases) {
        Texture* const texture = mEngine->createTexture(c.used.x, c.used.y, 0, nullptr, 0);
        ASSERT_EQ(texture->incLoadedCount(), ERROR_OK);
        EXPECT_EQ(texture->getSize(), c.used);
        EXPECT_EQ(Point2i(texture->getTextureWidth(), texture->getTextureHeight()), c.allocated);
        EXPECT_EQ(texture->getFormat(), TEXTURE_FORMAT_A8R8G8B8_IMAGE);
        texture->decLoadedCount();
        texture->release();
    }
}

// The first reference runs the loader and later ones only count; the pixels go when the last is
// given back. One more decrement is an assertion, not a negative count.
TEST_F(TextureTest, LoadReferencesLoadOnceAndUnloadAtTheLast) {
    Texture* const texture = mEngine->createTexture(8, 8, 0, &mLoader, 0);
    EXPECT_FALSE(texture->isLoaded());
    EXPECT_EQ(texture->incLoadedCount(), ERROR_OK);
    EXPECT_EQ(texture->incLoadedCount(), ERROR_OK);
    EXPECT_EQ(mLoader.mCalls, 1);
    EXPECT_EQ(texture->decLoadedCount(), ERROR_OK);
    EXPECT_TRUE(texture->isLoaded());
    // Ignored while the texture is loaded, since its memory already has the other format.
    texture->setFormat(TEXTURE_FORMAT_A8);
    EXPECT_EQ(texture->getFormat(), TEXTURE_FORMAT_A8R8G8B8_IMAGE);
    EXPECT_EQ(texture->decLoadedCount(), ERROR_OK);
    EXPECT_FALSE(texture->isLoaded());
    EXPECT_EQ(AssertionOf([&] { texture->decLoadedCount(); }), "mLoadedCount >= 1");
    texture->release();
}

// One extra column and row repeat the edge, so that reading just past the picture finds its own
// colour.
TEST_F(TextureTest, UnlockRepeatsTheLastColumnAndRowBeyondThePicture) {
    Texture* const texture = mEngine->createTexture(100, 60, 0, &mLoader, 0);
    ASSERT_EQ(texture->incLoadedCount(), ERROR_OK);
    for (int y = 0; y < 60; ++y) {
        EXPECT_EQ(Pixel(texture, 100, y), Pixel(texture, 99, y)) << y;
    }
    // Runs to 100 inclusive to take in the corner, where the repeated column and row meet.
    for (int x = 0; x <= 100; ++x) {
        EXPECT_EQ(Pixel(texture, x, 60), Pixel(texture, x, 59)) << x;
    }
    // The copy is one pixel deep; what lies further out stays 0.
    EXPECT_EQ(Pixel(texture, 101, 0), 0u);
    EXPECT_EQ(Pixel(texture, 0, 61), 0u);
    texture->decLoadedCount();
    texture->release();
}

// Without a column or row there is nothing to repeat. Each side is allocated with at least 1, so
// the loop below does have pixels to look at.
TEST_F(TextureTest, SmoothingAnEmptyPictureTouchesNothing) {
    for (const Point2i size : {Point2i(0, 5), Point2i(5, 0), Point2i(0, 0)}) {
        Texture* const texture = mEngine->createTexture(size.x, size.y, 0, &mLoader, 0);
        ASSERT_EQ(texture->incLoadedCount(), ERROR_OK);
        const auto& pixels = static_cast<TextureRecording*>(texture)->getPixels();
        for (const std::uint32_t pixel : pixels) {
            EXPECT_EQ(pixel, 0u);
        }
        texture->decLoadedCount();
        texture->release();
    }
}

// The 3 x 3 picture lies in 4 x 4, so column 3 exists and would otherwise repeat column 2.
TEST_F(TextureTest, NoSmoothingFlagLeavesTheBorderAlone) {
    Texture* const texture = mEngine->createTexture(3, 3, TF_NO_BORDER_SMOOTHING, &mLoader, 0);
    ASSERT_EQ(texture->incLoadedCount(), ERROR_OK);
    EXPECT_EQ(Pixel(texture, 3, 0), 0u);
    texture->decLoadedCount();
    texture->release();
}

TEST_F(TextureTest, FillCoversTheUsedOrTheWholeArea) {
    // Smoothing is off so that it cannot colour column 3 and hide the difference between the two
    // kinds of fill.
    Texture* const texture = mEngine->createTexture(3, 2, TF_NO_BORDER_SMOOTHING, nullptr, 0);
    ASSERT_EQ(texture->incLoadedCount(), ERROR_OK);
    ASSERT_EQ(texture->fill(Color(0x11, 0x22, 0x33, 0x44), false), ERROR_OK);
    // Colours are given as red, green, blue, alpha but stored with alpha in the highest byte.
    EXPECT_EQ(Pixel(texture, 2, 1), 0x44112233u);
    EXPECT_EQ(Pixel(texture, 3, 1), 0u);
    ASSERT_EQ(texture->fill(gColorWhite, true), ERROR_OK);
    EXPECT_EQ(Pixel(texture, 3, 1), 0xFFFFFFFFu);
    texture->decLoadedCount();
    texture->release();
}

/*
 * Textures drawn from rows of text are turned into Region objects, whose run lists and point
 * answers are compared with values worked out by hand. The region loads the texture, which calls
 * the loader to fill the pixels, then locks it and reads the alpha of the wanted rectangle.
 * Whatever the outcome, the texture's load count must be back at 0 afterwards, so the tests check
 * it on success and on both kinds of failure. The engine has to be installed before textures are
 * made.
 */
#include "TestApplication.h"

#include "engine2d/Engine2DRecording.h"
#include "engine2d/Region.h"
#include "engine2d/TextureFormat.h"
#include "engine2d/TextureRecording.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Draws rows given as text: '#' opaque, '.' transparent.
class RowsLoader : public TextureLoader {
public:
    explicit RowsLoader(std::vector<std::string> iRows) : mRows(std::move(iRows)) {}
    int loadDataOf(Texture* const iTexture, int) override {
        LockedData locked;
        // The lock is for writing. If it fails there is nothing to unlock, so the error is
        // returned at once.
        const int err = locked.lock(iTexture, true);
        if (err != ERROR_OK) {
            return err;
        }
        for (std::size_t y = 0; y < mRows.size(); ++y) {
            for (std::size_t x = 0; x < mRows[y].size(); ++x) {
                // The transparent value has white colour bits, so it differs from an empty pixel
                // by everything but its alpha, which is what must decide.
                const std::uint32_t value = mRows[y][x] == '#' ? 0xFF102030u : 0x00FFFFFFu;
                // Rows are stepped by the pitch, since the storage can be wider than the picture.
                // Nothing here checks bounds, so the rows must fit the texture.
                std::memcpy(locked.mData + y * std::size_t(locked.mPitch) + x * 4, &value, 4);
            }
        }
        return locked.unlock();
    }

private:
    std::vector<std::string> mRows;
};

// A memory texture whose lock reports a pixel format the region cannot read.
class OddFormatTexture : public TextureRecording {
public:
    using TextureRecording::TextureRecording;
    int lock(LockedData& oLockedData, const bool iWrite) override {
        // The real lock is taken first, so the region meets the odd format while it holds both a
        // lock and a load reference that it has to give back.
        const int err = TextureRecording::lock(oLockedData, iWrite);
        mFormat = TEXTURE_FORMAT_NONE_2;
        return err;
    }
};

class RegionTest : public testing::Test {
protected:
    void SetUp() override {
        mEngine = new Engine2DRecording;
        mApplication.setManager(mEngine);
    }

    TestApplication mApplication;
    Engine2DRecording* mEngine = nullptr;
};

} // namespace

TEST_F(RegionTest, RowsBecomeRunsFromTheLeftStartingTransparent) {
    RowsLoader loader({"..###.", "##....", "######", "......"});
    Texture* const texture = mEngine->createTexture(6, 4, 0, &loader, 0);
    Region region;
    ASSERT_EQ(region.initFromTexture(texture, nullptr), ERROR_OK);
    EXPECT_EQ(region.getSize(), Point2i(6, 4));
    // Runs alternate between transparent and opaque, and the one reaching the right edge is left
    // out. "..###." gives 2, 3 without its last 1; "##...." needs a leading 0; "######" is that 0
    // alone, and an entirely transparent row has no entry.
    const std::vector<std::vector<std::uint16_t>> runs = {{2, 3}, {0, 2}, {0}, {}};
    EXPECT_EQ(region.getLines(), runs);
    const struct {
        Point2i point;
        bool inside;
    } cases[] = {{{1, 0}, false}, {{2, 0}, true},   {{4, 0}, true}, {{5, 0}, false}, {{0, 1}, true},
                 {{2, 1}, false}, {{0, 2}, true},   {{5, 2}, true}, {{3, 3}, false}, {{-1, 2}, false},
                 {{6, 2}, false}, {{0, -1}, false}, {{0, 4}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(region.contains(c.point), c.inside) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(texture->getLoadedCount(), 0);
    EXPECT_FALSE(texture->isLoaded());
    texture->release();
}

TEST_F(RegionTest, ARectangleIsReadAtTheTexturesFullPitch) {
    std::vector<std::string> rows(3, std::string(300, '.'));
    rows[2][299] = '#';
    rows[1][10] = '#';
    RowsLoader loader(rows);
    Texture* const texture = mEngine->createTexture(300, 3, 0, &loader, 0);
    Region region;
    // Columns 5 to 299 of rows 1 and 2. The '#' at column 10 follows 5 transparent pixels; the one
    // at column 299 follows 294 and touches the edge, so its own run is not stored.
    const Rect2i rect(5, 1, 295, 2);
    ASSERT_EQ(region.initFromTexture(texture, &rect), ERROR_OK);
    const std::vector<std::vector<std::uint16_t>> runs = {{5, 1}, {294}};
    EXPECT_EQ(region.getLines(), runs);
    // Points are relative to the rectangle: (294, 1) is texture pixel (299, 2).
    EXPECT_TRUE(region.contains({294, 1}));
    texture->release();
}

TEST_F(RegionTest, AnUnreadableFormatGivesBackTheLoadReference) {
    Texture* const texture = new OddFormatTexture(4, 2, 0, nullptr, 0);
    Region region;
    EXPECT_EQ(region.initFromTexture(texture, nullptr), ERROR_NOT_YET_IMPLEMENTED);
    // The size and the lines are set up before the format is rejected, and lines without runs
    // count as transparent.
    EXPECT_EQ(region.getSize(), Point2i(4, 2));
    EXPECT_EQ(region.getLines().size(), 2u);
    EXPECT_FALSE(region.contains({0, 0}));
    EXPECT_EQ(texture->getLoadedCount(), 0);
    texture->release();
}

// The lock holds the texture's pixels only: a rectangle reaching out of its 6x4 pixels (its
// storage is 8x4) is refused and leaves an empty region.
TEST_F(RegionTest, ARectangleOutsideTheTextureIsRefused) {
    RowsLoader loader({"######", "######", "######", "######"});
    Texture* const texture = mEngine->createTexture(6, 4, 0, &loader, 0);
    // An empty rectangle on the far corner is accepted. 7x4 would fit the 8-pixel storage but not
    // the picture. The INT_MAX entries make x + w overflow, so they are refused only if the limits
    // are compared without that sum.
    const struct {
        Rect2i rect;
        bool inside;
    } cases[] = {
        {{0, 0, 6, 4}, true},        {{5, 3, 1, 1}, true},        {{6, 4, 0, 0}, true},   {{0, 0, 7, 4}, false},
        {{0, 0, 6, 5}, false},       {{0, 0, 64, 64}, false},     {{-1, 0, 2, 2}, false}, {{0, -1, 2, 2}, false},
        {{5, 0, 2, 1}, false},       {{0, 0, -1, 1}, false},      {{0, 0, 1, -1}, false}, {{INT_MAX, 0, 1, 1}, false},
        {{1, 1, INT_MAX, 1}, false}, {{0, INT_MIN, 1, 1}, false},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.rect.x) + "," + std::to_string(c.rect.y) + " " +
                                 std::to_string(c.rect.w) + "x" + std::to_string(c.rect.h);
        tstest::ReportCapture capture;
        Region region;
        EXPECT_EQ(region.initFromTexture(texture, &c.rect), c.inside ? ERROR_OK : ERROR_INVALID) << what;
        // The texture is shared by the cases, so a reference kept by one would show up in those
        // after it.
        EXPECT_EQ(texture->getLoadedCount(), 0) << what;
        if (c.inside) {
            EXPECT_EQ(region.getSize(), c.rect.getSize()) << what;
            EXPECT_EQ(region.contains({0, 0}), c.rect.w > 0 && c.rect.h > 0) << what;
        } else {
            EXPECT_EQ(region.getSize(), Point2i(0, 0)) << what;
            EXPECT_TRUE(region.getLines().empty()) << what;
            EXPECT_NE(capture.Output().find("Rectangle hors de la texture"), std::string::npos) << what;
        }
    }
    texture->release();
}

// Sheet moves: the default controller's grid from the source to the destination rectangle, its
// delayed and eased progress, and what a sheet move does without a controller.

#include "GuiFixture.h"

#include "engine2d/SheetMove.h"
#include "engine2d/SheetMoveControler.h"
#include "utils/ErrorCode.h"

#include <memory>

namespace {

// Keeps the last grid it was given.
class GridProbe : public SheetMove {
public:
    int drawGrid(const std::vector<SheetVertex>& iVertices) override {
        mGrid = iVertices;
        return mResult;
    }
    std::vector<SheetVertex> mGrid;
    int mResult = ERROR_OK;
};

constexpr int kCells = SheetMoveControlerDefault::kGridCells;

class SheetMoveTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        mEngine->setDepth2D(7.0f);
        ASSERT_EQ(mSheet.setDefaultController(kSource, kDestination, 3), ERROR_OK);
    }
    const SheetVertex& At(const int iRow, const int iColumn) const {
        return mSheet.mGrid.at(std::size_t(iRow * (kCells + 1) + iColumn));
    }
    // Where the vertex is when it has gone that share of the way.
    static Point2f Between(const int iRow, const int iColumn, const float iMoved) {
        const float sx = float(kSource.x) + float(kSource.w) * float(iColumn) / kCells;
        const float sy = float(kSource.y) + float(kSource.h) * float(iRow) / kCells;
        const float dx = float(kDestination.x) + float(kDestination.w) * float(iColumn) / kCells;
        const float dy = float(kDestination.y) + float(kDestination.h) * float(iRow) / kCells;
        return {sx + (dx - sx) * iMoved, sy + (dy - sy) * iMoved};
    }

    static constexpr Rect2i kSource{10, 20, 100, 50};
    static constexpr Rect2i kDestination{300, 200, 40, 80};
    GridProbe mSheet;
};

TEST_F(SheetMoveTest, TheGridCoversTheSourceAtTheStartAndTheDestinationAtTheEnd) {
    EXPECT_EQ(mSheet.getValue(), 3);
    EXPECT_EQ(mSheet.getController()->getGridSize(), Point2i(kCells, kCells));
    for (const float progress : {0.0f, 1.0f}) {
        ASSERT_EQ(mSheet.animate(progress), ERROR_OK);
        ASSERT_EQ(mSheet.mGrid.size(), std::size_t((kCells + 1) * (kCells + 1)));
        for (int i = 0; i <= kCells; ++i) {
            for (int j = 0; j <= kCells; ++j) {
                const Point2f expected = Between(i, j, progress);
                EXPECT_FLOAT_EQ(At(i, j).x, expected.x) << progress << " row " << i << " column " << j;
                EXPECT_FLOAT_EQ(At(i, j).y, expected.y) << progress << " row " << i << " column " << j;
                EXPECT_EQ(At(i, j).z, 7.0f);
                EXPECT_EQ(At(i, j).color, gColorWhite);
            }
        }
    }
}

TEST_F(SheetMoveTest, TheFirstCornerMovesFirstAndTheOppositeCornerLast) {
    const struct {
        float progress;
        float delay;
        float moved;
    } cases[] = {
        {0.25f, 0.0f, 0.375f}, {0.25f, 1.0f, 0.125f}, {0.5f, 0.0f, 0.75f},
        {0.5f, 1.0f, 0.25f},   {0.75f, 1.0f, 0.625f}, {0.6f, 0.2f, 0.8f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(SheetMoveControlerDefault::getMoved(c.progress, c.delay), c.moved, 1e-6f)
            << c.progress << " delayed " << c.delay;
    }
    ASSERT_EQ(mSheet.animate(0.25f), ERROR_OK);
    for (const auto& [row, column, moved] : {std::tuple{0, 0, 0.375f}, std::tuple{kCells, kCells, 0.125f}}) {
        const Point2f expected = Between(row, column, moved);
        EXPECT_NEAR(At(row, column).x, expected.x, 1e-3f) << row;
        EXPECT_NEAR(At(row, column).y, expected.y, 1e-3f) << row;
    }
}

TEST_F(SheetMoveTest, AnimatingPassesOnTheDrawingsResultAndNeedsAController) {
    mSheet.mResult = ERROR_FAILED;
    EXPECT_EQ(mSheet.animate(0.5f), ERROR_FAILED);
    GridProbe bare;
    EXPECT_EQ(bare.animate(0.5f), ERROR_INVALID);
    EXPECT_TRUE(bare.mGrid.empty());

    const std::unique_ptr<SheetMove> engines(mEngine->createSheetMove());
    ASSERT_EQ(engines->setDefaultController(kSource, kDestination, 0), ERROR_OK);
    EXPECT_EQ(engines->animate(0.5f), ERROR_OK) << "it draws nothing";
}

} // namespace

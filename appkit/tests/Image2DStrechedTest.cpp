// The corner-block image: the texture's load reference it holds, the refreshes its changes ask
// for, and what the back-ends make of it.

#include "RecordingEngineFixture.h"

#include "engine2d/Image2DStreched.h"
#include "engine2d/Texture.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// Counts its refreshes and answers them with the result chosen.
class CountingStreched : public Image2DStreched {
public:
    using Image2DStreched::Image2DStreched;
    // Answers without drawing, so the tests on this class can rest on the counter and the load
    // counts.
    int render() override { return ERROR_OK; }
    // The comma counts the call first and then answers mRefreshResult, so a refresh told to fail
    // is still counted.
    int refresh() override { return ++mRefreshes, mRefreshResult; }

    int mRefreshes = 0;
    int mRefreshResult = ERROR_OK;
};

// A memory texture's loader that always fails.
class FailingLoader : public TextureLoader {
public:
    int loadDataOf(Texture*, int) override { return ERROR_FAILED; }
};

using Image2DStrechedTest = RecordingEngineTest;

} // namespace

// The refresh count follows the changes: 1 after the first texture, still 1 when it is given
// again, 2 after the second and 3 after null.
TEST_F(Image2DStrechedTest, HoldsOneLoadReferenceOfItsTextureUntilItGoes) {
    Texture* const first = MemoryTexture(8, 8);
    Texture* const second = MemoryTexture(8, 8);
    {
        CountingStreched image(nullptr, 0);
        EXPECT_EQ(image.setTexture(first), ERROR_OK);
        EXPECT_EQ(image.getTexture(), first);
        EXPECT_EQ(first->getLoadedCount(), 1);
        EXPECT_EQ(image.mRefreshes, 1);

        EXPECT_EQ(image.setTexture(first), ERROR_OK);
        EXPECT_EQ(first->getLoadedCount(), 1) << "the same texture again takes no second reference";
        EXPECT_EQ(image.mRefreshes, 1);

        EXPECT_EQ(image.setTexture(second), ERROR_OK);
        EXPECT_EQ(first->getLoadedCount(), 0);
        // The image held the one reference there was, so letting it go also unloads the texture.
        EXPECT_FALSE(first->isLoaded());
        EXPECT_EQ(second->getLoadedCount(), 1);

        EXPECT_EQ(image.setTexture(nullptr), ERROR_OK);
        EXPECT_EQ(second->getLoadedCount(), 0);
        EXPECT_EQ(image.mRefreshes, 3);
        // Takes a reference again just before the block ends, so that the destructor has one to
        // give back.
        EXPECT_EQ(image.setTexture(second), ERROR_OK);
    }
    EXPECT_EQ(second->getLoadedCount(), 0) << "given back when the image goes";
}

TEST_F(Image2DStrechedTest, ATextureThatCannotLoadIsNotKeptAndTheFailureIsLogged) {
    FailingLoader loader;
    Texture* const broken = MemoryTexture(8, 8, 0, &loader);
    Texture* const kept = MemoryTexture(8, 8);
    CountingStreched image(nullptr, 0);
    ASSERT_EQ(image.setTexture(kept), ERROR_OK);
    // Starts after the working texture is set, so the output it holds comes from the failing call.
    const tstest::ReportCapture capture;
    EXPECT_EQ(image.setTexture(broken), ERROR_FAILED);
    // The image ends up with no texture at all: it neither keeps the broken one nor goes back to
    // the one it had.
    EXPECT_EQ(image.getTexture(), nullptr);
    EXPECT_EQ(broken->getLoadedCount(), 0);
    EXPECT_EQ(kept->getLoadedCount(), 0) << "the old texture was let go first";
    // The picture went from a texture to none, yet a failed load returns its error without asking
    // for a refresh.
    EXPECT_EQ(image.mRefreshes, 1) << "only the first texture's";
    EXPECT_NE(capture.Output().find("Image2DStreched::setTexture"), std::string::npos) << capture.Output();
}

TEST_F(Image2DStrechedTest, CornersAndFlipsRefreshAndARefreshFailureIsAnswered) {
    std::array<float, 12> corners{};
    CountingStreched image(corners.data(), 0);
    corners.fill(3.0f);
    // Setting corners asks for a refresh, and the flips below go on counting from this 1.
    EXPECT_EQ(image.setCorners(corners.data()), ERROR_OK);
    EXPECT_EQ(image.mRefreshes, 1);
    // A flip refreshes when it changes something, whichever way.
    const struct {
        bool horizontal;
        bool flip;
        int refreshes;
    } flips[] = {{true, false, 1}, {true, true, 2},   {true, true, 2},  {false, true, 3},
                 {true, false, 4}, {false, false, 5}, {false, false, 5}};
    // The rows build on each other, so their order matters. Both flips start off: the first row
    // changes nothing and the count stays at 1, while the second turns the horizontal flip on and
    // makes it 2.
    for (const auto& f : flips) {
        if (f.horizontal) {
            image.setFlipH(f.flip);
        } else {
            image.setFlipV(f.flip);
        }
        EXPECT_EQ(image.mRefreshes, f.refreshes) << (f.horizontal ? "H " : "V ") << f.flip;
    }
    // From here each refresh fails, and both setters hand that result to their caller.
    image.mRefreshResult = ERROR_FAILED;
    EXPECT_EQ(image.setCorners(corners.data()), ERROR_FAILED);
    EXPECT_EQ(image.setTexture(MemoryTexture(8, 8)), ERROR_FAILED);
}

TEST_F(Image2DStrechedTest, ATextureIsFullWhenItsPictureFillsItsAllocation) {
    // Allocations have power-of-two sides: 16 by 4 fills its own, while 6 by 8 and 8 by 5 each
    // leave part of an 8 by 8 one unused.
    const struct {
        int width;
        int height;
        bool full;
    } cases[] = {{8, 8, true}, {16, 4, true}, {6, 8, false}, {8, 5, false}};
    for (const auto& c : cases) {
        CountingStreched image(nullptr, 0);
        // With no texture there is no unused part, so the answer is true.
        EXPECT_TRUE(image.isTextureFull()) << "without a texture";
        ASSERT_EQ(image.setTexture(MemoryTexture(c.width, c.height)), ERROR_OK);
        EXPECT_EQ(image.isTextureFull(), c.full) << c.width << " by " << c.height;
    }
}

TEST_F(Image2DStrechedTest, TheBackEndsKeepTheValueGivenAndDrawNothing) {
    const std::array<float, 12> corners{};
    const std::unique_ptr<Image2DStreched> image(mEngine->createImage2DStreched(corners.data(), 0, 7, 0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getValue(), 7);
    Texture* const texture = MemoryTexture(8, 8);
    // Cleared once the image and the texture exist, so anything recorded afterwards would come
    // from the three calls below.
    mEngine->clearRecording();
    EXPECT_EQ(image->setTexture(texture), ERROR_OK);
    EXPECT_EQ(image->render(), ERROR_OK);
    EXPECT_EQ(image->refresh(), ERROR_OK);
    EXPECT_TRUE(mEngine->getRecording().empty());
}

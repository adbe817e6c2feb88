/*
 * Draws 2D images through an engine that records quads instead of showing them, and compares the
 * corners, texture coordinates and flags of what was recorded. A test creates an image with the
 * fixture's helper, changes it, renders it once and checks the resulting list, where an empty list
 * means that nothing was drawn. The tests cover how each mode maps the texture, when filtering is
 * on, and how a clip group cuts a quad. Others follow the bond between images and clip groups,
 * which must hold whichever of the two is destroyed first and must stay cheap when thousands of
 * images leave.
 */
#include "AssertCatcher.h"
#include "RecordingEngineFixture.h"

#include "engine2d/ClipGroup2D.h"
#include "engine2d/Engine2DRecording.h"
#include "engine2d/Texture.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

class Image2DTest : public RecordingEngineTest {
protected:
    // The caller owns the image. A clip group is optional and is not owned by the image, which
    // joins it on creation and leaves it on destruction.
    std::unique_ptr<Image2D> Image(const float iX, const float iY, Texture* const iTexture, const int iMode,
                                   const float iWidth, const float iHeight, ClipGroup2D* const iClip = nullptr) {
        return std::unique_ptr<Image2D>(
            mEngine->createImage2D(iX, iY, iTexture, iMode, iWidth, iHeight, gColorWhite, iClip));
    }

    // The quads drawn by one render of the image.
    std::vector<Record2D> Draw(Image2D& iImage) {
        // Emptied first, so the answer holds the quads of this one render. It is empty for an
        // image without a texture or clipped out, which is why callers check the size before they
        // index it.
        mEngine->clearRecording();
        iImage.render();
        return mEngine->getRecording();
    }
};

// Expects the corners in the order top left, top right, bottom left, bottom right. The left
// coordinate may be greater than the right one, and the top greater than the bottom: that is how a
// flipped image looks. Depth and colour are not compared here.
void ExpectCorners(const Record2D& iRecord, const float iLeft, const float iTop, const float iRight,
                   const float iBottom, const float iUL, const float iVT, const float iUR, const float iVB) {
    const Vertex2D expected[4] = {{iLeft, iTop, 0, iUL, iVT, {}},
                                  {iRight, iTop, 0, iUR, iVT, {}},
                                  {iLeft, iBottom, 0, iUL, iVB, {}},
                                  {iRight, iBottom, 0, iUR, iVB, {}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(iRecord.vertices[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(iRecord.vertices[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(iRecord.vertices[i].u, expected[i].u) << i;
        EXPECT_FLOAT_EQ(iRecord.vertices[i].v, expected[i].v) << i;
    }
}

} // namespace

TEST_F(Image2DTest, TextureSizeModeTakesTheUsedSizeAndItsShareOfTheAllocation) {
    Texture* const texture = MemoryTexture(50, 30);
    // The 64 by 32 asked for is ignored in this mode: the image takes the texture's 50 by 30.
    const auto image = Image(10, 20, texture, IMAGE2D_MODE_TEXTURE_SIZE, 64, 32);
    EXPECT_EQ(texture->getLoadedCount(), 1);
    EXPECT_EQ(image->getWidth(), 50);
    EXPECT_EQ(image->getHeight(), 30);
    const std::vector<Record2D> drawn = Draw(*image);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, RECORD2D_IMAGE_DRAWN);
    EXPECT_EQ(drawn[0].texture, texture);
    EXPECT_EQ(drawn[0].image, image.get());
    EXPECT_EQ(drawn[0].vertices[0].z, mEngine->getDepth2D());
    EXPECT_EQ(drawn[0].vertices[3].color, gColorWhite);
    EXPECT_FALSE(drawn[0].wrapped);
    EXPECT_FALSE(drawn[0].smoothed);
    // The right and bottom edges are 10 + 50 = 60 and 20 + 30 = 50. The picture lies in a 64 by 32
    // allocation, so the coordinates stop at 50/64 and 30/32 instead of 1, which would show the
    // unused border.
    ExpectCorners(drawn[0], 10, 20, 60, 50, 0, 0, 50.0f / 64, 30.0f / 32);
}

TEST_F(Image2DTest, TheOtherModesMapTheirTextureArea) {
    Texture* const full = MemoryTexture(64, 32);
    const auto repeat = Image(0, 0, full, IMAGE2D_MODE_REPEAT, 128, 16);
    std::vector<Record2D> drawn = Draw(*repeat);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(drawn[0].wrapped);
    // Repeating counts how often the texture fits: 128 / 64 = 2 times across and 16 / 32 = 0.5
    // times down.
    ExpectCorners(drawn[0], 0, 0, 128, 16, 0, 0, 2, 0.5f);

    const auto source = Image(0, 0, full, IMAGE2D_MODE_STRETCH, 10, 10);
    // The rectangle is x, y, width, height in texels: across it runs from 16/64 = 0.25 to (16 +
    // 32)/64 = 0.75, down from 8/32 = 0.25 to (8 + 16)/32 = 0.75.
    source->setSourceRect({16, 8, 32, 16});
    drawn = Draw(*source);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(drawn[0].wrapped);
    EXPECT_TRUE(drawn[0].smoothed);
    ExpectCorners(drawn[0], 0, 0, 10, 10, 0.25f, 0.25f, 0.75f, 0.75f);

    // Flips swap the ends of the texture coordinates and leave the corners on the screen where
    // they are.
    source->setFlipH(true);
    source->setFlipV(true);
    drawn = Draw(*source);
    ASSERT_EQ(drawn.size(), 1u);
    ExpectCorners(drawn[0], 0, 0, 10, 10, 0.75f, 0.75f, 0.25f, 0.25f);
}

TEST_F(Image2DTest, StretchIsFilteredWhenTheSizeDiffers) {
    // The texture is 50 by 30. Without the flag one differing side, 60 against 50, is enough for
    // filtering; with it a height still at 30 keeps filtering off until that differs too.
    const struct {
        std::uint16_t flags;
        float width;
        float height;
        bool smoothed;
    } cases[] = {
        {0, 50, 30, false},
        {0, 60, 30, true},
        {TF_FILTER_WHEN_BOTH_SIDES_DIFFER, 60, 30, false},
        {TF_FILTER_WHEN_BOTH_SIDES_DIFFER, 60, 40, true},
    };
    for (const auto& c : cases) {
        const auto image = Image(0, 0, MemoryTexture(50, 30, c.flags), IMAGE2D_MODE_STRETCH, c.width, c.height);
        const std::vector<Record2D> drawn = Draw(*image);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].smoothed, c.smoothed) << c.flags << " " << c.width << "x" << c.height;
    }
}

TEST_F(Image2DTest, RepeatingATextureThatIsNotFullAnswers12AndDrawsIt) {
    Texture* const full = MemoryTexture(64, 32);
    Texture* const texture = MemoryTexture(100, 60);
    const auto image = Image(0, 0, full, IMAGE2D_MODE_REPEAT, 128, 16);
    // Draws once with the full texture, so the quad checked further down must have been worked out
    // anew after the change.
    ASSERT_EQ(Draw(*image).size(), 1u);
    // The error does not mean that nothing happened: the image holds the new texture and its load
    // reference, as the next two checks show.
    EXPECT_EQ(image->setTexture(texture), ERROR_TEXTURE_NOT_POWER_OF_2);
    EXPECT_EQ(image->getTexture(), texture);
    EXPECT_EQ(texture->getLoadedCount(), 1);
    // The next draw takes up the texture kept, with its own allocation's coordinates.
    const std::vector<Record2D> drawn = Draw(*image);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texture, texture);
    // 100 by 60 lies in a 128 by 64 allocation, so the coordinates end at 128/128 = 1 and 16/64 =
    // 0.25.
    ExpectCorners(drawn[0], 0, 0, 128, 16, 0, 0, 1, 0.25f);
    EXPECT_EQ(image->setTexture(nullptr), ERROR_OK);
    EXPECT_EQ(texture->getLoadedCount(), 0);
}

TEST_F(Image2DTest, AClipGroupCutsTheQuadAndItsCoordinates) {
    Texture* const texture = MemoryTexture(64, 64);
    ClipGroup2D clip({0, 0, 100, 100});
    const auto image = Image(50, 10, texture, IMAGE2D_MODE_STRETCH, 100, 20, &clip);
    std::vector<Record2D> drawn = Draw(*image);
    ASSERT_EQ(drawn.size(), 1u);
    // The image spans 50 to 150 across and the clip ends at 100, so half the width is left and the
    // coordinate stops at 0.5. Its height, 10 to 30, lies wholly inside.
    ExpectCorners(drawn[0], 50, 10, 100, 30, 0, 0, 0.5f, 1);

    // Starting at 150, the image lies wholly right of the clip.
    image->setPosition(150, 10);
    EXPECT_TRUE(Draw(*image).empty());
    EXPECT_TRUE(image->isClippedOut());
    // Now it spans -50 to 50 and 90 to 110: the left half and the lower half are cut, so the
    // coordinates start at 0.5 across and end at 0.5 down.
    image->setPosition(-50, 90);
    drawn = Draw(*image);
    ASSERT_EQ(drawn.size(), 1u);
    ExpectCorners(drawn[0], 0, 90, 50, 100, 0.5f, 0, 1, 0.5f);
}

TEST_F(Image2DTest, ClipRectangleChangesMarkTheMembers) {
    ClipGroup2D clip({0, 0, 10, 10});
    const auto image = Image(0, 0, MemoryTexture(8, 8), IMAGE2D_MODE_TEXTURE_SIZE, 0, 0, &clip);
    // A render clears the marks left by the creation, so those seen below come from the clip
    // group.
    image->render();
    // Setting the same rectangle again marks nothing and so costs the members no new quad.
    clip.setRect(0, 0, 10, 10);
    EXPECT_EQ(image->getDirty(), 0);
    clip.setRect(0, 0, 4, 10);
    EXPECT_EQ(image->getDirty(), IMAGE2D_DIRTY_CLIP);
    const std::vector<Record2D> drawn = Draw(*image);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].vertices[1].x, 4);
}

TEST_F(Image2DTest, ImagesAndGroupsLeaveEachOther) {
    // Held by a pointer so that the group can be destroyed while one of its images lives on.
    auto group = std::make_unique<ClipGroup2D>(Rect2i{0, 0, 4, 4});
    const auto kept = Image(0, 0, MemoryTexture(8, 8), IMAGE2D_MODE_TEXTURE_SIZE, 0, 0, group.get());
    {
        const auto leaving = Image(0, 0, nullptr, IMAGE2D_MODE_STRETCH, 8, 8, group.get());
        EXPECT_EQ(group->getImages().size(), 2u);
    }
    EXPECT_EQ(group->getImages().size(), 1u);
    // Renders while still clipped to 4 pixels. Once the group has gone the next draw must reach
    // the full width of 8 again, so a quad kept from this render would show.
    kept->render();
    group.reset();
    EXPECT_EQ(kept->getClipGroup(), nullptr);
    const std::vector<Record2D> drawn = Draw(*kept);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].vertices[3].x, 8);
}

// A screen's texts go one image at a time, in the order the images joined (or any other): each
// removal may move only a few of the others in the group's list, or a long text takes minutes.
TEST_F(Image2DTest, ImagesLeaveTheirGroupMovingFewOfTheOthers) {
    constexpr int kCount = 2000;
    // Each order must name every index from 0 to 1999 once, or an image would be reset twice and
    // the size check would fail. For the evens, n = 999 gives 1998; then n = 1000 gives 1 and the
    // odds begin.
    const struct {
        const char* order;
        std::function<int(int)> nth; // the index of the n-th image to go
    } cases[] = {
        {"first joined first", [](const int n) { return n; }},
        {"last joined first", [](const int n) { return kCount - 1 - n; }},
        {"evens, then odds", [](const int n) { return n < kCount / 2 ? 2 * n : 2 * (n - kCount / 2) + 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        ClipGroup2D group({0, 0, 4, 4});
        std::vector<std::unique_ptr<Image2D>> images;
        for (int i = 0; i < kCount; ++i) {
            images.push_back(Image(0, 0, nullptr, IMAGE2D_MODE_STRETCH, 8, 8, &group));
        }
        // Every entry of the list that a removal rewrites is a step of work.
        std::size_t steps = 0;
        // A copy, since the group's own list changes with each removal.
        std::vector<Image2D*> before = group.getImages();
        for (int n = 0; n < kCount; ++n) {
            images[std::size_t(c.nth(n))].reset();
            const std::vector<Image2D*>& after = group.getImages();
            ASSERT_EQ(after.size(), before.size() - 1);
            // Compares position by position. Erasing the front entry would shift all the others,
            // 1999 steps for the first removal and 1,999,000 for the whole run, while filling the
            // gap with the last entry costs one step at most.
            for (std::size_t i = 0; i < after.size(); ++i) {
                steps += after[i] != before[i] ? 1 : 0;
            }
            before = after;
            if (n == kCount / 2 - 1) {
                // Half gone: the others are all still members, each once, and still clipped.
                std::vector<Image2D*> expected;
                for (int m = kCount / 2; m < kCount; ++m) {
                    expected.push_back(images[std::size_t(c.nth(m))].get());
                }
                std::vector<Image2D*> members = after;
                // Sorted on both sides because a removal may change the order of the list; what
                // counts is who is in it.
                std::sort(members.begin(), members.end());
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(members, expected);
                const Image2D& kept = *images[std::size_t(c.nth(kCount - 1))];
                EXPECT_EQ(kept.getClipGroup(), &group);
                // The last image to go is still a member here, so a smaller rectangle must reach
                // it and mark it.
                group.setRect(0, 0, 2, 2);
                EXPECT_NE(kept.getDirty() & IMAGE2D_DIRTY_CLIP, 0);
            }
        }
        // Allows an average of one moved entry for each removal.
        EXPECT_LE(steps, std::size_t(kCount));
        EXPECT_TRUE(group.getImages().empty());
    }
}

TEST_F(Image2DTest, CenteringOffKeepsTheOtherFlags) {
    const auto image = Image(0, 0, MemoryTexture(8, 8), IMAGE2D_MODE_STRETCH, 8, 8);
    image->setFlipH(true);
    // Centering was never on. Mode, flip and centering share one flag word, so switching it off
    // must clear its own bit and leave the rest.
    image->setCentered(false);
    EXPECT_EQ(image->getFlags(), std::uint32_t(IMAGE2D_MODE_STRETCH) | IMAGE2D_FLIP_H);
    image->setCentered(true);
    EXPECT_EQ(image->getFlags(), (std::uint32_t(IMAGE2D_MODE_STRETCH) | IMAGE2D_FLIP_H | IMAGE2D_CENTERED));
}

TEST_F(Image2DTest, AnImageWithoutTextureDrawsNothing) {
    const auto image = Image(0, 0, nullptr, IMAGE2D_MODE_STRETCH, 8, 8);
    EXPECT_TRUE(Draw(*image).empty());
    EXPECT_TRUE(image->isTextureFull());
}

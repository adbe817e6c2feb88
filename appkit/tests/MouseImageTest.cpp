#include "input/Mouse.h"

#include "TestApplication.h"
#include "engine2d/Engine2DRecording.h"
#include "engine2d/Texture.h"
#include "input/InputManager.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

namespace {

class MouseImageTest : public testing::Test {
protected:
    void SetUp() override {
        mApplication.setManager(mEngine);
        mApplication.setManager(mInput);
        mArrow = mEngine->createTexture(16, 16, 0, nullptr, 0);
        mShadow = mEngine->createTexture(8, 8, 0, nullptr, 0);
    }
    void TearDown() override {
        // The mouse's images go before the textures they draw, which go before the engine.
        mApplication.setManager(new InputManager);
        mArrow->release();
        mShadow->release();
    }

    // The left top corner of each image drawn by one render of the mouse, with its texture.
    std::vector<std::pair<const Texture*, Point2i>> Draw() {
        mEngine->clearRecording();
        EXPECT_EQ(mMouse.render(), ERROR_OK);
        std::vector<std::pair<const Texture*, Point2i>> drawn;
        for (const Record2D& record : mEngine->getRecording()) {
            if (record.kind == RECORD2D_IMAGE_DRAWN) {
                drawn.emplace_back(record.image->getTexture(),
                                   Point2i(int(record.vertices[0].x), int(record.vertices[0].y)));
            }
        }
        return drawn;
    }
    using Drawn = std::vector<std::pair<const Texture*, Point2i>>;

    TestApplication mApplication;
    Engine2DRecording* const mEngine = new Engine2DRecording;
    InputManager* const mInput = new InputManager;
    Mouse& mMouse = mInput->getMouse();
    Texture* mArrow = nullptr;
    Texture* mShadow = nullptr;
};

} // namespace

TEST_F(MouseImageTest, ImagesSitOnThePositionByTheirHotSpot) {
    ASSERT_EQ(mMouse.refreshAll(), ERROR_OK);
    EXPECT_EQ(Draw().size(), 0u) << "the default picture has no texture";

    MouseCursorImages pictures;
    pictures.emplace_back(mArrow, Point2i(2, 3), false);
    pictures.emplace_back(mShadow, Point2i(-4, -4), false);
    mMouse.setCursorImages(&pictures, 0);
    mMouse.setPosition({100, 50}, 0);
    EXPECT_EQ(Draw(), Drawn({{mArrow, {98, 47}}, {mShadow, {104, 54}}}));

    // A shorter list keeps both images and draws the first only.
    MouseCursorImages one;
    one.emplace_back(mShadow, Point2i(0, 0), false);
    mMouse.setCursorImages(&one, 0);
    EXPECT_EQ(mMouse.getCursor(0).mImages.size(), 2u);
    EXPECT_EQ(Draw(), Drawn({{mShadow, {100, 50}}}));
}

TEST_F(MouseImageTest, HiddenOrNotShownCursorsDrawNothing) {
    mMouse.setCursorTexture(mArrow, 1);
    mMouse.setCursorTexture(mShadow, 2);
    mMouse.setPosition({10, 10}, 2);
    EXPECT_EQ(Draw(), Drawn({{mArrow, {0, 0}}, {mShadow, {10, 10}}}));
    mMouse.setCursorVisible(false, 1);
    EXPECT_EQ(Draw(), Drawn({{mShadow, {10, 10}}}));

    // While hidden the images do not follow; they are placed again when shown.
    mMouse.setHidden(true);
    mMouse.setPosition({30, 40}, 2);
    EXPECT_EQ(Draw(), Drawn());
    mMouse.setHidden(false);
    EXPECT_EQ(Draw(), Drawn({{mShadow, {30, 40}}}));

    mMouse.setCursorImages(nullptr, 2);
    EXPECT_EQ(Draw(), Drawn()) << "back to the default picture, without texture";
}

TEST_F(MouseImageTest, LockedOrDisabledCursorsDrawNothing) {
    mMouse.setCursorTexture(mArrow, 0);
    mMouse.setCursorTexture(mShadow, 3);
    mMouse.setCursorEnabled(false, 3);
    EXPECT_EQ(Draw(), Drawn({{mArrow, {0, 0}}})) << "a disabled cursor, though shown";

    // While locked the images do not follow; they are placed again when unlocked.
    mMouse.setLocked(true);
    EXPECT_TRUE(mMouse.isLocked());
    mMouse.setPosition({5, 6}, 0);
    EXPECT_EQ(Draw(), Drawn());
    mMouse.setLocked(false);
    mMouse.setCursorEnabled(true, 3);
    EXPECT_EQ(Draw(), Drawn({{mArrow, {5, 6}}, {mShadow, {0, 0}}}));
}

TEST_F(MouseImageTest, AnOwnedPictureGivesItsTextureReferenceBack) {
    mArrow->incReferenceCount();
    {
        MouseCursorImages pictures;
        pictures.emplace_back(mArrow, Point2i(0, 0), true);
        MouseCursorImage moved = std::move(pictures[0]);
        EXPECT_EQ(pictures[0].getTexture(), nullptr);
        moved.setTexture(mShadow, false);
    }
    // Only the fixture's reference is left: one release deletes the texture.
    mArrow->release();
    mArrow = mEngine->createTexture(16, 16, 0, nullptr, 0);
    EXPECT_EQ(mEngine->getTextures().size(), 2u);
}

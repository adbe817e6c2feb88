// The main menu's map component: hover areas choose which of the group's pictures is shown.

#include "front/QD_MapComponent.h"
#include "front/SelectionGroup.h"

#include "FrontFixture.h"

#include "gui/Button.h"

#include <vector>

namespace {

// A button that notes its deletion.
class CountedButton : public Button {
public:
    CountedButton(const Rect2i& iRect, int* const ioDeleted)
        : Button(iRect, "", CGS_BUTTON_INVISIBLE, ""), mDeleted(ioDeleted) {}
    ~CountedButton() override { ++*mDeleted; }

private:
    int* mDeleted;
};

// Six hover areas of 100 x 50 down the left of the screen, six full-screen pictures, all on a
// window whose first child is a background.
class MapComponentTest : public FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        mWindow->addComponent(new ProbeComponent("background", Rect2i(0, 0, 640, 480), &mLog));
        mMap = new QD_MapComponent(mWindow);
        for (int i = 0; i < 6; ++i) {
            mPictures.push_back(new CountedButton(Rect2i(0, 0, 640, 480), &mDeletedPictures));
            mMap->get_group().add(mPictures.back());
            mMap->add_button(new CountedButton(Rect2i(10, 10 + i * 60, 100, 50), &mDeletedButtons));
        }
        mWindow->addComponent(mMap);
    }

    // The centre of hover area i, 1-based.
    void MoveOnto(const int iEntry) { Move(60, 35 + (iEntry - 1) * 60); }
    // The picture under the background's successor, 1-based; 0 when that child is no picture.
    int Shown() const {
        for (std::size_t i = 0; i < mPictures.size(); ++i) {
            if (mWindow->getComponent(1) == mPictures[i]) {
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    }
    int PicturesInWindow() const {
        int count = 0;
        for (const Button* const picture : mPictures) {
            count += mWindow->find(picture) != -1 ? 1 : 0;
        }
        return count;
    }

    QD_MapComponent* mMap = nullptr;
    std::vector<Button*> mPictures;
    int mDeletedPictures = 0;
    int mDeletedButtons = 0;
};

} // namespace

TEST_F(MapComponentTest, TheFirstPictureIsShownAboveTheBackgroundFromTheStart) {
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(PicturesInWindow(), 1);
    EXPECT_EQ(mMap->get_group().get_current(), 1);
}

TEST_F(MapComponentTest, MovingOntoAHoverAreaShowsItsPictureAndKeepsTheOthers) {
    MoveOnto(2);
    EXPECT_EQ(Shown(), 2);
    MoveOnto(5);
    EXPECT_EQ(Shown(), 5);
    EXPECT_EQ(PicturesInWindow(), 1);
    EXPECT_EQ(mPictures[1]->getParent(), nullptr) << "picture 2 is the group's again";
    EXPECT_EQ(mDeletedPictures, 0);

    Move(400, 400);
    EXPECT_EQ(Shown(), 5) << "outside every area the last picture stays";
}

TEST_F(MapComponentTest, OnlyAMoveStrictlyInsideAnArmedAreaSelects) {
    // Area 3 spans x 10-110 and y 130-180.
    for (const Point2i edge : {Point2i(10, 150), Point2i(110, 150), Point2i(60, 130), Point2i(60, 180)}) {
        Move(edge.x, edge.y);
        EXPECT_EQ(Shown(), 1) << edge.x << "," << edge.y;
    }
    Move(11, 131);
    EXPECT_EQ(Shown(), 3);

    // The selecting move disarmed area 3: the next move re-arms it, the one after selects again.
    mMap->get_group().select(1);
    Move(12, 131);
    EXPECT_EQ(Shown(), 1);
    Move(13, 131);
    EXPECT_EQ(Shown(), 3);
}

TEST_F(MapComponentTest, TheGroupShowsOneEntryOrNone) {
    SelectionGroup& group = mMap->get_group();
    group.select(0);
    EXPECT_EQ(PicturesInWindow(), 0);
    EXPECT_EQ(group.get_current(), 0);
    group.select(4);
    group.select(4);
    EXPECT_EQ(Shown(), 4);
    EXPECT_EQ(PicturesInWindow(), 1);
    group.select(7);
    group.select(-1);
    EXPECT_EQ(Shown(), 4) << "no such entry";
}

TEST_F(MapComponentTest, ReleasingDeletesEveryPictureAndHoverButton) {
    MoveOnto(4);
    ASSERT_EQ(Shown(), 4);
    mMap->release();
    EXPECT_EQ(mDeletedPictures, 6);
    EXPECT_EQ(mDeletedButtons, 6);
    EXPECT_EQ(mWindow->getComponentCount(), 2) << "the background and the map component";
    mWindow->deleteComponent(mMap);
}

TEST_F(MapComponentTest, AMapComponentDeletedWithItsWindowLeavesNothingBehind) {
    MoveOnto(2);
    Windows()->deleteComponent(mWindow);
    EXPECT_EQ(mDeletedPictures, 6) << "the shown one by the window, the others by the group";
    EXPECT_EQ(mDeletedButtons, 6);
}

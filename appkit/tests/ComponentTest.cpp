// Components, their hit shapes and the default mouse handling.

#include "AssertCatcher.h"
#include "GuiFixture.h"
#include "PixelLoader.h"

#include "engine2d/Engine2D.h"
#include "engine2d/Texture.h"
#include "gui/ComponentDelimiter.h"
#include "gui/Container.h"
#include "utils/ErrorCode.h"

#include <memory>

namespace {

// Opaque only at one pixel.
PixelLoader DotLoader(const Point2i& iDot) {
    // The dot is captured by value because the loader is used after this function has returned. A
    // dot outside the picture, such as (-1, -1), gives a wholly clear one.
    return PixelLoader([iDot](const int iX, const int iY) { return Point2i(iX, iY) == iDot ? 0xFF000000u : 0u; });
}

class ComponentTest : public GuiTest {};

} // namespace

// A relative position counts from inside the parent's margins: 100 + 4 + 10 is 114 and 200 + 6 + 5
// is 211. Adding the child keeps its relative position and shifts its absolute one.
TEST_F(ComponentTest, RelativePositionAndInheritedColourFollowTheParent) {
    const Rect2i margins(4, 6, 4, 6);
    Container container(Rect2i(100, 200, 300, 300), CGS_CONTAINER_INVISIBLE, &margins);
    auto* const child = new ProbeComponent("c", Rect2i(10, 5, 20, 20), &mLog);
    EXPECT_EQ(child->getRelativePosition(), Point2i(10, 5)) << "absolute without a parent";
    container.addComponent(child);
    EXPECT_EQ(child->getPosition(), Point2i(114, 211));
    EXPECT_EQ(child->getRelativePosition(), Point2i(10, 5));
    child->setRelativePosition({0, 0});
    EXPECT_EQ(child->getPosition(), Point2i(104, 206));

    container.setColor(Color(128, 128, 128, 255));
    // Until inheritance is turned on, the child reports its own white whatever the colour of the
    // parent.
    EXPECT_EQ(child->getColor(), gColorWhite);
    child->setInheritColor(true);
    EXPECT_EQ(child->getColor(), Color(128, 128, 128, 255));
    EXPECT_EQ(child->getWindow(), nullptr) << "not under the window container";
}

// Setting the value it already has runs no hook, so four calls leave two entries.
TEST_F(ComponentTest, RollOverHooksRunOnChangesOnly) {
    ProbeComponent component("c", Rect2i(0, 0, 10, 10), &mLog);
    component.setRolledOver(true);
    component.setRolledOver(true);
    component.setRolledOver(false);
    component.setRolledOver(false);
    EXPECT_EQ(mLog, (CallLog{"c:rollOver", "c:rollOut"}));
}

TEST_F(ComponentTest, OnlyMovesOfCursorZeroOfferRollOverAndInfoTips) {
    auto* const window = new ProbeWindow("w", Rect2i(0, 0, 200, 200), &mLog);
    auto* const button = new ProbeComponent("b", Rect2i(10, 10, 50, 50), &mLog);
    button->mInfoTip = "tip";
    window->addComponent(button);
    window->open();
    mInterface->update();
    // Drops what opening the window may have logged.
    mLog.clear();

    // Neither a move of cursor 1 over the button nor a press sets the roll-over.
    Move(20, 20, 1);
    Press();
    EXPECT_EQ(mInterface->getRolledOver(), nullptr);
    Move(20, 20);
    EXPECT_EQ(mInterface->getRolledOver(), button);
    EXPECT_EQ(mInterface->getNextInfoTip().mText, "tip");
    EXPECT_EQ(mInterface->getNextInfoTip().mDelay, Time(500)) << "the default delay";
    EXPECT_EQ(mInterface->getNextInfoTip().mRect.x, 10);

    mInterface->setInfoTipEnabled(false);
    // One pixel further is still on the button. The tip is now empty, but the roll-over must go on
    // working without it.
    Move(21, 20);
    EXPECT_EQ(mInterface->getNextInfoTip().mText, "");
    EXPECT_EQ(mInterface->getRolledOver(), button);
}

// The right and bottom edges are excluded: x runs from 10 to 10 + 30 - 1 = 39 and y from 20 to 59,
// so neighbours sharing an edge never both claim a point.
TEST_F(ComponentTest, TheRectangleHoldsItsLeftAndTopEdgesOnly) {
    ProbeComponent component("c", Rect2i(10, 20, 30, 40), &mLog);
    const struct {
        Point2i point;
        bool inside;
    } cases[] = {
        {{10, 20}, true}, {{39, 59}, true}, {{40, 20}, false}, {{10, 60}, false}, {{9, 30}, false}, {{20, 19}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(component.contains(c.point), c.inside) << c.point.x << "," << c.point.y;
    }
}

TEST_F(ComponentTest, AnInvisibleComponentIsNeverHit) {
    auto* const window = new ProbeWindow("w", Rect2i(0, 0, 100, 100), &mLog);
    // It covers the whole window, so (5, 5) lies in its rectangle and only its visibility keeps it
    // from being hit.
    auto* const hidden = new ProbeComponent("h", Rect2i(0, 0, 100, 100), &mLog);
    hidden->setVisible(false);
    window->addComponent(hidden);
    window->open();
    mInterface->update();
    Move(5, 5);
    Press();
    EXPECT_EQ(mLog, (CallLog{"w:activated"}));
}

TEST_F(ComponentTest, AScaledRegionIsStretchedOverTheComponent) {
    PixelLoader loader = DotLoader({5, 5});
    Texture* const texture = mEngine->createTexture(64, 32, 0, &loader, 0);
    auto* const shape = new ComponentDelimiterTexture(texture);
    // The shape holds its own reference to the texture, so the creator's can go. The same holds
    // for the shape once the button has it, which is why it can still be used after its release
    // below.
    texture->release();
    ProbeComponent button("b", Rect2i(100, 100, 128, 64), &mLog);
    button.setComponentDelimiter(shape);
    shape->release();
    // The 64 x 32 region is stretched over 128 x 64, a factor of 2. The point is 10 pixels in from
    // the corner, so it reads region point 5; 8 pixels in reads 4.
    EXPECT_TRUE(button.contains({110, 110})) << "region point (5, 5)";
    EXPECT_FALSE(button.contains({108, 110})) << "region point (4, 5)";
    shape->setScaled(false);
    // Unscaled, the offset from the corner is the region point itself: 5 pixels in is (5, 5).
    EXPECT_TRUE(button.contains({105, 105}));

    // A clear picture leaves nothing to hit.
    PixelLoader clear = DotLoader({-1, -1});
    Texture* const clearTexture = mEngine->createTexture(8, 8, 0, &clear, 0);
    auto* const clearShape = new ComponentDelimiterTexture(clearTexture);
    clearTexture->release();
    // The first shape is not touched after this, since the button's reference was what kept it
    // alive.
    button.setComponentDelimiter(clearShape);
    clearShape->release();
    bool anyHit = false;
    // Visits every pixel of the button, x 100 to 227 and y 100 to 163, as one point would not
    // prove that nothing can be hit.
    for (int y = 100; y < 164; ++y) {
        for (int x = 100; x < 228; ++x) {
            anyHit = anyHit || button.contains({x, y});
        }
    }
    EXPECT_FALSE(anyHit);
}

// The ellipse fills the rectangle: centre (10, 5), half-axes 10 and 5. Its edge counts as inside,
// so (0, 5) is in. For (1, 1), 0.9 squared plus 0.8 squared is 1.45, more than 1, so it is out.
TEST_F(ComponentTest, EllipseAndShapePreconditions) {
    ProbeComponent component("c", Rect2i(0, 0, 20, 10), &mLog);
    EXPECT_TRUE(isInEllipse(component, {10, 5}));
    EXPECT_TRUE(isInEllipse(component, {0, 5}));
    EXPECT_FALSE(isInEllipse(component, {1, 1}));
    EXPECT_EQ(AssertionOf([&] { component.setComponentDelimiter(nullptr); }),
              "iComponentDelimiter && mComponentDelimiter");
    // Installing the shape already held keeps it alive.
    component.setComponentDelimiter(component.getComponentDelimiter());
    // This corner point is outside the ellipse but inside the rectangle, so the component still
    // uses its default rectangular shape.
    EXPECT_TRUE(component.contains({1, 1}));
}

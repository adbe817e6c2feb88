// Containers: placement through the margins, removal, the walks over the children and the order
// in which children are offered mouse events.

#include "AssertCatcher.h"
#include "GuiFixture.h"

#include "gui/Container.h"
#include "gui/ContainerGS.h"
#include "utils/ErrorCode.h"

namespace {

class ContainerTest : public GuiTest {
protected:
    // A container of three probes a, b, c overlapping at (5, 5).
    Container* Three(Container* const ioContainer) {
        // The probes overlap completely, so one mouse position is over all three and the log shows
        // the order in which they are asked.
        for (const char* const name : {"a", "b", "c"}) {
            ioContainer->addComponent(new ProbeComponent(name, Rect2i(0, 0, 10, 10), &mLog));
        }
        return ioContainer;
    }
    // The cast holds because the tests that use it add nothing but ProbeComponents to their
    // containers.
    ProbeComponent* Child(const Container& iContainer, const int i) const {
        return static_cast<ProbeComponent*>(iContainer.getComponent(i));
    }
};

// Margins that differ between the two sets, as a frame thicker than the client inset.
class SplitMarginsGS : public ContainerGSInvisible {
public:
    // The eight values all differ, so a test can tell from one number which set and which side it
    // came from.
    SplitMarginsGS() {
        mMarginComponent = Rect2i(1, 2, 3, 4);
        mMarginGraphics = Rect2i(5, 6, 7, 8);
    }
};

} // namespace

TEST_F(ContainerTest, ChildrenMoveWithTheContainerAndItsMargins) {
    Container container(Rect2i(100, 200, 50, 50), CGS_CONTAINER_INVISIBLE);
    auto* const child = new ProbeComponent("c", Rect2i(10, 5, 4, 4), &mLog);
    container.addComponent(child);
    // The rectangle given to the child is relative to the client area. Once added, it reports
    // screen coordinates: 100 + 10 and 200 + 5.
    EXPECT_EQ(child->getPosition(), Point2i(110, 205));
    container.setPosition(0, 0, true);
    EXPECT_EQ(child->getPosition(), Point2i(10, 5));
    container.setMargins(Rect2i(3, 4, 0, 0));
    // The left and top margins shift the client origin, and the child with it, by 3 and 4.
    EXPECT_EQ(child->getPosition(), Point2i(13, 9));
    // The margins come off the size: 50 - 3 and 50 - 4, as the right and bottom ones are 0.
    EXPECT_EQ(container.getClientSize(), Point2i(47, 46));
    container.setSize(200, 200, true);
    EXPECT_EQ(child->getPosition(), Point2i(13, 9)) << "a new size moves no child";

    Component* const removed = container.removeComponent(child);
    EXPECT_EQ(removed->getParent(), nullptr);
    // Removal clears the parent but leaves the child where it was on screen.
    EXPECT_EQ(removed->getPosition(), Point2i(13, 9));
    EXPECT_EQ(container.find(removed), -1);
    EXPECT_EQ(AssertionOf([&] { container.removeComponent(removed); }), "iComp && iComp->getParent() == this");
    // The container is empty again, so even index 0 is out of range.
    for (const int index : {0, -1}) {
        EXPECT_EQ(AssertionOf([&] { container.getComponent(index); }), "iIndex >= 0 && iIndex < getComponentCount()");
    }
    // removeComponent() hands the child back to the caller, so the container will not delete it.
    delete removed;
}

TEST_F(ContainerTest, ExplicitMarginsOverrideTheStyles) {
    mStyles->reserveStyles(CGS_FIRST_FREE + 1);
    mStyles->setComponentGS(CGS_FIRST_FREE, new SplitMarginsGS);
    const Container fromStyle(Rect2i(0, 0, 50, 50), CGS_FIRST_FREE);
    // One style fills both sets of margins, each from its own rectangle.
    EXPECT_EQ(fromStyle.getMargins().w, 3);
    EXPECT_EQ(fromStyle.getGraphicMargins().w, 7);
    const Rect2i margins(9, 9, 9, 9);
    // The margins passed by pointer replace the style's two sets together, as the checks on x and
    // h show.
    const Container explicitOnes(Rect2i(0, 0, 50, 50), CGS_FIRST_FREE, &margins);
    EXPECT_EQ(explicitOnes.getMargins().x, 9);
    EXPECT_EQ(explicitOnes.getGraphicMargins().h, 9);

    const ContainerGS* const style = mStyles->getContainerGS(CGS_FIRST_FREE);
    // getMargin() answers for both sets at once, so it asserts when they differ, as they do in
    // this style.
    EXPECT_EQ(AssertionOf([&] { style->getMargin(); }), "mMarginGraphics == mMarginComponent");
    // No style is registered under this index here, and asking for it asserts instead of returning
    // null.
    EXPECT_EQ(AssertionOf([&] { mStyles->getContainerGS(CGS_CONTAINER_BORDERS_DEFAULT); }),
              "iStyle >= 0 && iStyle < getStyleCount() && mStyles[iStyle]");
}

TEST_F(ContainerTest, InvisibleChildrenAreUpdatedButNotRendered) {
    Container container(Rect2i(0, 0, 50, 50), CGS_CONTAINER_INVISIBLE);
    Three(&container);
    // b is hidden in the middle, so the log also shows that the walk goes on past it to c.
    Child(container, 1)->setVisible(false);
    container.update();
    EXPECT_EQ(container.render(), 0);
    container.refresh();
    EXPECT_EQ(mLog, (CallLog{"a:update", "b:update", "c:update", "a:render", "c:render"}));
    // A refresh reaches hidden children as an update does. Rendering is the walk that leaves them
    // out.
    EXPECT_EQ(Child(container, 1)->mRefreshCount, 2) << "once when added, once by the container";
}

TEST_F(ContainerTest, ARenderErrorStopsTheWalkAndIsReturned) {
    Container container(Rect2i(0, 0, 50, 50), CGS_CONTAINER_INVISIBLE);
    Three(&container);
    // b fails between two children that would succeed, so that c missing from the log proves the
    // walk stopped there.
    Child(container, 1)->mRenderResult = ERROR_FAILED;
    EXPECT_EQ(container.render(), ERROR_FAILED);
    EXPECT_EQ(mLog, (CallLog{"a:render", "b:render"}));
}

TEST_F(ContainerTest, PlainContainersOfferEventsFirstToLastAndTheWindowContainerLastToFirst) {
    auto* const window = new ProbeWindow("w", Rect2i(0, 0, 50, 50), &mLog);
    Three(window);
    window->open();
    mInterface->update();
    // Takes the mouse off the probes first, so that the next move enters them and brings a
    // rollOver.
    Move(100, 100);
    mLog.clear();
    Move(5, 5);
    // No probe answers 1, so the walk goes through all three and c, the last one asked, gets the
    // rollOver.
    EXPECT_EQ(mLog, (CallLog{"a:move", "b:move", "c:move", "c:rollOver"})) << "the last candidate wins";

    mLog.clear();
    // From here on b takes the events it is offered, which ends the walk before c.
    Child(*window, 1)->mMouseResult = 1;
    Press();
    EXPECT_EQ(mLog, (CallLog{"a:press", "b:press"}));

    // Two windows over the point: only the topmost sees it, as it swallows the event.
    auto* const top = new ProbeWindow("top", Rect2i(0, 0, 50, 50), &mLog);
    top->addComponent(new ProbeComponent("t", Rect2i(0, 0, 10, 10), &mLog));
    top->open();
    mInterface->update();
    mLog.clear();
    Press();
    // The window opened last is asked first. Its probe t takes nothing itself, yet the press does
    // not go on to a and b below.
    EXPECT_EQ(mLog, (CallLog{"t:press"}));
}

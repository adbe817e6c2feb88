/*
 * Keeps the children in one vector whose order serves both drawing and input, and passes each call
 * down the tree, nested containers doing the same for their own children. Children hold absolute
 * positions, so a move of the container or a change of its margins shifts each of them by the
 * difference. The plain add, delete and remove calls change the vector at once; the Safe variants
 * queue the change when the container hangs in the interface tree.
 */
#include "Container.h"

#include "ComponentGSManager.h"
#include "ContainerG.h"
#include "ContainerGS.h"
#include "ContainerWindow.h"
#include "InterfaceManager.h"
#include "KeyEvent.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>

namespace {

InterfaceManager* Interface() {
    return getApplicationGeneric()->getInterfaceManager();
}

} // namespace

Container::Container(const Rect2i& iRect, const int iStyle, const Rect2i* const iMargins)
    : Component(iRect), mContainerG(nullptr) {
    const ContainerGS* const style = getApplicationGeneric()->getComponentGSManager()->getContainerGS(iStyle);
    mContainerG = style->createG(this);
    mMargins = iMargins != nullptr ? *iMargins : style->getMarginComponent();
    mGraphicMargins = iMargins != nullptr ? *iMargins : style->getMarginGraphics();
    // Comes last, when the graphics object exists and both sets of margins are filled in.
    ReportRefreshFailure(mContainerG->refresh());
}

Container::~Container() {
    while (!mComponents.empty()) {
        // Each deletion takes the child out of the vector before destroying it, which is what ends
        // this loop. Holding an iterator across the deletions would not work, since every erase at
        // the front shifts the rest.
        deleteComponent(mComponents.front());
    }
    delete mContainerG;
}

void Container::place(Component* const iComp) {
    iComp->setParent(this);
    // The child arrives with a position relative to the client origin and leaves with an absolute
    // one: in a container at x 100 with a left margin of 5, a child at x 10 ends at 115. A child
    // that was removed keeps its absolute position, so it needs a relative one again before it is
    // added back.
    iComp->setPosition(iComp->getX() + getClientX(), iComp->getY() + getClientY(), true);
    if (mClipGroup != nullptr) {
        iComp->setClipGroup(mClipGroup);
    }
}

void Container::addComponent(Component* const iComp) {
    KIT_ASSERT(iComp);
    mComponents.push_back(iComp);
    place(iComp);
}

void Container::insertComponent(Component* const iComp, const int iIndex) {
    KIT_ASSERT(iComp);
    // Out-of-range indexes are pulled to the nearest end: with 3 children, -1 inserts at 0 and 10
    // inserts at 3, on top of the others.
    const auto index = static_cast<std::ptrdiff_t>(std::clamp(iIndex, 0, getComponentCount()));
    mComponents.insert(mComponents.begin() + index, iComp);
    place(iComp);
}

Component* Container::removeComponent(Component* const iComp) {
    KIT_ASSERT(iComp && iComp->getParent() == this);
    const auto found = std::find(mComponents.begin(), mComponents.end(), iComp);
    const bool ret = found != mComponents.end();
    KIT_ASSERT(ret == true);
    mComponents.erase(found);
    iComp->setParent(nullptr);
    // The container gives up the child here, so the caller has to delete it or add it elsewhere.
    return iComp;
}

void Container::deleteComponent(Component* const iComp) {
    delete removeComponent(iComp);
}

void Container::deleteAllComponents() {
    for (Component* const& i : mComponents) {
        KIT_ASSERT(i);
    }
    // Taken first: each child's destructor may still look at the list through its parent.
    std::vector<Component*> children;
    children.swap(mComponents);
    for (Component* const child : children) {
        child->setParent(nullptr);
        delete child;
    }
}

Component* Container::getComponent(const int iIndex) const {
    KIT_ASSERT(iIndex >= 0 && iIndex < getComponentCount());
    return mComponents[static_cast<std::size_t>(iIndex)];
}

int Container::find(const Component* const iComp) const {
    const auto found = std::find(mComponents.begin(), mComponents.end(), iComp);
    return found != mComponents.end() ? static_cast<int>(found - mComponents.begin()) : -1;
}

bool Container::isInInterface() const {
    const Component* top = this;
    // Climbs to the root of the tree. A container without a parent is its own root, so the window
    // container itself counts as inside.
    while (top->getParent() != nullptr) {
        top = top->getParent();
    }
    return top == Interface()->getWindowContainer();
}

void Container::addComponentSafe(Component* const iComp) {
    // An event handler may run while a container up the tree is looping over its children, and
    // changing that vector would invalidate the loop's iterators. Outside the interface tree the
    // change is made directly.
    if (isInInterface()) {
        Interface()->pushAction(iComp, ACTION_ADD, this);
    } else {
        addComponent(iComp);
    }
}

void Container::deleteComponentSafe(Component* const iComp) {
    if (isInInterface()) {
        Interface()->pushAction(iComp, ACTION_DELETE);
    } else {
        deleteComponent(iComp);
    }
}

void Container::removeComponentSafe(Component* const iComp) {
    if (!isInInterface()) {
        removeComponent(iComp);
        return;
    }
    // Checked now, while the caller is still on the stack, because the queued removal runs later.
    // The direct path above gets the same checks from removeComponent.
    KIT_ASSERT(iComp && iComp->getParent() == this);
    KIT_ASSERT(find(iComp) != -1);
    Interface()->pushAction(iComp, ACTION_REMOVE);
}

void Container::setMargins(const Rect2i& iMargins) {
    // The differences are taken before mMargins is overwritten. A left margin going from 5 to 8
    // moves each child 3 to the right; the right and bottom margins move nothing and only change
    // the client size.
    const int dx = iMargins.x - mMargins.x;
    const int dy = iMargins.y - mMargins.y;
    for (Component* const child : mComponents) {
        child->setPosition(child->getX() + dx, child->getY() + dy, false);
    }
    mMargins = iMargins;
    refresh();
}

void Container::setGraphicMargins(const Rect2i& iMargins) {
    mGraphicMargins = iMargins;
    mContainerG->refresh();
}

void Container::rollOverChildren() {
    for (Component* const child : mComponents) {
        // Hidden children are left as they are, so a child hidden while rolled over keeps that
        // state when rollOutChildren runs.
        if (child->isVisible()) {
            child->setRolledOver(true);
        }
    }
}

void Container::rollOutChildren() {
    for (Component* const child : mComponents) {
        if (child->isVisible()) {
            child->setRolledOver(false);
        }
    }
}

template <typename F> int Container::walkChildren(F iCall, const char* const iFunction) {
    for (Component* const child : mComponents) {
        const int err = iCall(*child);
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, iFunction);
            // The children after the failing one are not called, and the caller gets that child's
            // code.
            return err;
        }
    }
    return ERROR_OK;
}

int Container::render() {
    // The background goes first so that the children are drawn over it; if it fails, no child is
    // drawn.
    const int err = mContainerG->render();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Container::render");
        return err;
    }
    return walkChildren([](Component& iChild) { return iChild.isVisible() ? iChild.render() : ERROR_OK; },
                        "Container::render");
}

void Container::refresh() {
    mContainerG->refresh();
    for (Component* const child : mComponents) {
        child->refresh();
    }
}

void Container::refreshDelimiter() {
    for (Component* const child : mComponents) {
        child->refreshDelimiter();
    }
}

void Container::update() {
    for (Component* const child : mComponents) {
        child->update();
    }
}

void Container::setClipGroup(ClipGroup2D* const iClipGroup) {
    Component::setClipGroup(iClipGroup);
    mContainerG->setClipGroup(iClipGroup);
    for (Component* const child : mComponents) {
        child->setClipGroup(iClipGroup);
    }
}

int Container::onMouseEvent(const MouseEvent& iEvent) {
    // The result of the component's own handling is dropped, so it cannot keep the event from the
    // children. Among the children, the first to return non-zero ends the walk and its result is
    // passed up.
    Component::onMouseEvent(iEvent);
    for (Component* const child : mComponents) {
        if (child->isHit(iEvent)) {
            const int result = child->onMouseEvent(iEvent);
            if (result != 0) {
                return result;
            }
        }
    }
    return 0;
}

int Container::onKeyEvent(const KeyEvent& iEvent) {
    const Component* const tried = Interface()->getKeyComponentTried();
    for (auto child = mComponents.rbegin(); child != mComponents.rend(); ++child) {
        // Skipping the component already tried keeps it from getting the same key twice. The
        // comparison covers direct children only; a nested container makes its own when its turn
        // comes.
        if ((*child)->isVisible() && *child != tried) {
            const int result = (*child)->onKeyEvent(iEvent);
            if (result != 0) {
                return result;
            }
        }
    }
    return 0;
}

void Container::setPosition(const int iX, const int iY, const bool iRefresh) {
    // The deltas have to be read before the base class moves the rectangle. Going from (10, 20) to
    // (15, 18) shifts each child by (5, -2), and the children are told not to refresh because the
    // single refresh below reaches them all.
    const int dx = iX - mRect.x;
    const int dy = iY - mRect.y;
    Component::setPosition(iX, iY, false);
    for (Component* const child : mComponents) {
        child->setPosition(child->getX() + dx, child->getY() + dy, false);
    }
    if (iRefresh) {
        refresh();
    }
}

int Container::preReload() {
    return walkChildren([](Component& iChild) { return iChild.preReload(); }, "Container::preReload");
}

int Container::postReload() {
    return walkChildren([](Component& iChild) { return iChild.postReload(); }, "Container::postReload");
}

/*
 * Gives GUI elements their shared behaviour: position, inherited colour, hit testing and
 * roll-over. Hit tests go through a reference-counted shape that several components may share.
 * Mouse moves do not change the roll-over here; they offer this component to the interface manager
 * as a candidate, and setRolledOver later applies a change and calls the hooks. The manager must
 * exist before a component is built and until it is destroyed.
 */
#include "Component.h"

#include "ComponentDelimiter.h"
#include "Container.h"
#include "ContainerWindow.h"
#include "InfoTipData.h"
#include "InterfaceManager.h"
#include "input/Mouse.h"
#include "input/MouseEvent.h"
#include "main/ApplicationGeneric.h"
#include "main/Lang.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/MsgBox.h"

namespace {

constexpr int kLangErrorString = 9;

// The cast relies on the rule that a parent is a container.
Point2i ClientOriginOf(const Component* const iParent) {
    const Container* const container = static_cast<const Container*>(iParent);
    return {container->getClientX(), container->getClientY()};
}

} // namespace

Point2i getEventPosition(const MouseEvent& iEvent) {
    return iEvent.getCursor().mPosition;
}

void ReportRefreshFailure(const int iError) {
    if (iError != ERROR_OK && iError != ERROR_STOP_RENDERING) {
        MsgBox(getLangCText(kLangErrorString), GetErrorText(iError));
    }
}

Component::Component(const int iX, const int iY, const int iWidth, const int iHeight)
    : Component(Rect2i(iX, iY, iWidth, iHeight)) {}

Component::Component(const Rect2i& iRect)
    : mRect(iRect), mComponentDelimiter(getApplicationGeneric()->getInterfaceManager()->getDefaultDelimiter()) {
    mComponentDelimiter->incReferenceCount();
}

// The manager refers to components by plain pointer, the mouse receiver for one, and must drop
// this one before it dangles. The release balances the reference taken by the constructor or by
// setComponentDelimiter.
Component::~Component() {
    getApplicationGeneric()->getInterfaceManager()->forget(this);
    mComponentDelimiter->release();
}

void Component::setColor(const Color iColor) {
    mColor = iColor;
    refresh();
}

int Component::onMouseEvent(const MouseEvent& iEvent) {
    if (iEvent.getType() != MOUSEEVENT_MOVE || iEvent.getCursorIndex() != 0) {
        return 0;
    }
    // A component that holds the mouse makes no offer while the cursor is outside it, so dragging
    // off it does not keep it rolled over.
    if (isMouseReceiver() && !contains(getEventPosition(iEvent))) {
        return 0;
    }
    InterfaceManager* const manager = getApplicationGeneric()->getInterfaceManager();
    if (acceptsRollOver()) {
        manager->setNextRolledOver(this);
    }
    if (!manager->isInfoTipEnabled()) {
        return 0;
    }
    const StringBase<char> text = getInfoTipText();
    Component* const data = getInfoTipData();
    // A tip needs a text or a component to show; either one is enough.
    if (text.empty() && data == nullptr) {
        return 0;
    }
    manager->setNextInfoTip(InfoTipData(mRect, Time(-1), text, data, getInfoTipStyle()));
    return 0;
}

// Without iRefresh the graphics may lag behind the rectangle, which lets a caller move and resize
// with a single refresh at the end.
void Component::setPosition(const int iX, const int iY, const bool iRefresh) {
    mRect.x = iX;
    mRect.y = iY;
    if (iRefresh) {
        refresh();
    }
}

void Component::setSize(const int iWidth, const int iHeight, const bool iRefresh) {
    mRect.w = iWidth;
    mRect.h = iHeight;
    if (iRefresh) {
        refresh();
    }
}

bool Component::isHit(const MouseEvent& iEvent) const {
    return mVisible && contains(getEventPosition(iEvent));
}

// With the parent's client origin at (100, 50), a component at (130, 70) is at (30, 20);
// setRelativePosition adds the origin back.
Point2i Component::getRelativePosition() const {
    return mParent != nullptr ? getPosition() - ClientOriginOf(mParent) : getPosition();
}

void Component::setRelativePosition(const Point2i& iPosition) {
    const Point2i position = mParent != nullptr ? iPosition + ClientOriginOf(mParent) : iPosition;
    setPosition(position.x, position.y, true);
}

// The parent's colour is worked out the same way, so the product runs up the tree until a
// component that does not inherit or has no parent.
Color Component::getColor() const {
    return mInheritColor && mParent != nullptr ? mParent->getColor() * mColor : mColor;
}

void Component::setRolledOver(const bool iRolledOver) {
    if (iRolledOver == mRolledOver) {
        return;
    }
    // Stored before the hooks run, because a hook that refreshes reads the flag to choose its
    // picture.
    mRolledOver = iRolledOver;
    if (iRolledOver) {
        rollOver();
    } else {
        rollOut();
    }
}

bool Component::contains(const Point2i& iPoint) const {
    KIT_ASSERT(mComponentDelimiter);
    return mComponentDelimiter->contains(*this, iPoint);
}

void Component::setComponentDelimiter(ComponentDelimiter* const iComponentDelimiter) {
    KIT_ASSERT(iComponentDelimiter && mComponentDelimiter);
    // Taken before the old one goes, so installing the current shape again keeps it alive.
    iComponentDelimiter->incReferenceCount();
    mComponentDelimiter->release();
    mComponentDelimiter = iComponentDelimiter;
}

// Climbs until the parent is the window container. The container itself, and a component whose
// chain of parents never meets it, give null.
Component* Component::getWindow() {
    const Component* const windowContainer = getApplicationGeneric()->getInterfaceManager()->getWindowContainer();
    if (windowContainer == nullptr) {
        return nullptr;
    }
    for (Component* component = this; component != nullptr && component != windowContainer;
         component = component->mParent) {
        if (component->mParent == windowContainer) {
            return component;
        }
    }
    return nullptr;
}

bool Component::isMouseReceiver() const {
    return getApplicationGeneric()->getInterfaceManager()->getMouseReceiver() == this;
}

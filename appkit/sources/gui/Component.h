#pragma once
// The base of every GUI element: a rectangle in absolute screen pixels with a parent, a colour,
// an optional clip group, the visible and rolled-over flags and a shared hit-test shape. The
// interface manager renders, updates and feeds input to the tree through its virtual operations.

#include "utils/Color.h"
#include "utils/Point2i.h"
#include "utils/Rect2i.h"
#include "utils/StringBase.h"

class ClipGroup2D;
class ComponentDelimiter;
class KeyEvent;
class MouseEvent;

// Where the event's cursor stands.
Point2i getEventPosition(const MouseEvent& iEvent);
// Tells the user, with the error's text, that a component's graphics could not be made; nothing for
// 0 or ERROR_STOP_RENDERING (their pictures were given up because the program is stopping).
void ReportRefreshFailure(int iError);

class Component {
public:
    // Takes a reference of the interface manager's default shape.
    Component(int iX, int iY, int iWidth, int iHeight);
    explicit Component(const Rect2i& iRect);
    // The interface manager forgets the component first.
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual int render() { return 0; }
    // After any change of appearance.
    virtual void refresh() {}
    // Rebuilds the hit shape from the graphics, after a change of skin.
    virtual void refreshDelimiter() {}
    virtual void update() {}
    virtual void setClipGroup(ClipGroup2D* const iClipGroup) { mClipGroup = iClipGroup; }
    // Stores, then refreshes.
    virtual void setColor(Color iColor);
    virtual StringBase<char> getInfoTipText() const { return {}; }
    // A component to show inside the info tip.
    virtual Component* getInfoTipData() const { return nullptr; }
    // The info tip's placement kind.
    virtual int getInfoTipStyle() const { return 0; }
    // Offers roll-over and info-tip candidates on moves of cursor 0; never consumes the event.
    virtual int onMouseEvent(const MouseEvent& iEvent);
    virtual int onKeyEvent(const KeyEvent&) { return 0; }
    virtual void mouseReceiverLost() {}
    virtual void focusLost() {}
    virtual void focusGained() {}
    virtual bool acceptsRollOver() const { return true; }
    // A candidate that keeps the roll-over is not displaced by a later one of the same event.
    virtual bool keepsRollOver() const { return false; }
    virtual void rollOver() {}
    virtual void rollOut() {}
    virtual void setPosition(int iX, int iY, bool iRefresh);
    virtual void setSize(int iWidth, int iHeight, bool iRefresh);
    virtual const Rect2i& getRect() const { return mRect; }
    // Visible and over the shape.
    virtual bool isHit(const MouseEvent& iEvent) const;
    // Around a reset of the graphics device.
    virtual int preReload() { return 0; }
    virtual int postReload() { return 0; }

    int getX() const { return mRect.x; }
    int getY() const { return mRect.y; }
    int getWidth() const { return mRect.w; }
    int getHeight() const { return mRect.h; }
    Point2i getPosition() const { return mRect.getPosition(); }
    Point2i getSize() const { return mRect.getSize(); }
    void setPosition(const Point2i& iPosition) { setPosition(iPosition.x, iPosition.y, true); }
    void setSize(const Point2i& iSize) { setSize(iSize.x, iSize.y, true); }
    // Relative to the parent's client origin; absolute without a parent.
    Point2i getRelativePosition() const;
    void setRelativePosition(const Point2i& iPosition);

    // Always a container.
    Component* getParent() const { return mParent; }
    // For containers only.
    void setParent(Component* const iParent) { mParent = iParent; }
    bool isVisible() const { return mVisible; }
    void setVisible(const bool iVisible) { mVisible = iVisible; }
    // Multiplied by the parent's effective colour when inherited.
    Color getColor() const;
    void setInheritColor(const bool iInherit) { mInheritColor = iInherit; }
    ClipGroup2D* getClipGroup() const { return mClipGroup; }

    bool isRolledOver() const { return mRolledOver; }
    // Calls rollOver or rollOut on a change only.
    void setRolledOver(bool iRolledOver);

    bool contains(const Point2i& iPoint) const;
    // Gives back one reference of the current shape and takes one of the new.
    void setComponentDelimiter(ComponentDelimiter* iComponentDelimiter);
    ComponentDelimiter* getComponentDelimiter() const { return mComponentDelimiter; }

    // The top-level window holding the component; null outside the window container.
    Component* getWindow();
    bool isMouseReceiver() const;

protected:
    Rect2i mRect;
    Component* mParent = nullptr;
    Color mColor = gColorWhite;
    ClipGroup2D* mClipGroup = nullptr;
    bool mVisible = true;
    bool mRolledOver = false;
    bool mInheritColor = false;
    ComponentDelimiter* mComponentDelimiter;
};

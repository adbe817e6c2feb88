#pragma once
// The scroll bar: a container of two arrow buttons that draws a track and a caret between them,
// showing an integer value between a minimum and a maximum. Dragging the caret, the arrows (one
// step each) and, as the style says, a click on the track change the value; each change by the
// user calls the change callback. Coordinates are absolute; "along" is y for a vertical lift and
// x for a horizontal one.

#include "ComponentCallback.h"
#include "Container.h"

class Button;
class LiftG;
class LiftGS;

enum LiftOrientation : int {
    LIFT_VERTICAL = 0,
    LIFT_HORIZONTAL = 1,
};

class Lift : public Container {
public:
    // Any orientation but 0 is horizontal. The style id must name a lift style. Starts on [0, 10]
    // by steps of 1, at 0. Every user change snaps to the step grid.
    Lift(const Rect2i& iRect, int iOrientation, int iStyle);
    ~Lift() override;

    // iValueSize is the fraction of the track the caret covers; above 1 counts as 1. The step
    // must be at least 1. The caret picture moves at the next refresh.
    void setRange(int iValueMin, int iValueMax, int iStep, float iValueSize, int iValue);
    // No callback.
    void setValue(int iValue);
    int getValue() const { return mValue; }
    int getValueMin() const { return mValueMin; }
    int getValueMax() const { return mValueMax; }
    int getStep() const { return mStep; }
    // Called with the lift after each change by the user.
    ComponentCallback& getCallback() { return mCallback; }

    bool isVertical() const { return mOrientation == LIFT_VERTICAL; }
    const LiftG* getLiftG() const { return mLiftG; }
    Button* getFirstButton() const { return mFirstButton; }
    Button* getSecondButton() const { return mSecondButton; }
    const Rect2i& getTrackRect() const { return mTrackRect; }
    int getCaretPosition() const { return mCaretPosition; }
    int getCaretLength() const { return mCaretLength; }
    const Point2i& getCaretOrigin() const { return mCaretOrigin; }
    const Point2i& getCaretSize() const { return mCaretSize; }
    // Across inside the lift and along on the caret.
    bool isOnCaret(const Point2i& iPoint) const;

    int render() override;
    void refresh() override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    int onMouseEvent(const MouseEvent& iEvent) override;
    void mouseReceiverLost() override { updateCaret(); }
    bool acceptsRollOver() const override { return true; }
    void rollOver() override { updateCaret(); }
    void rollOut() override { updateCaret(); }
    // Lays out the track again; the buttons only move.
    void setPosition(int iX, int iY, bool iRefresh) override;
    using Container::setPosition;

private:
    static void onArrow(Component* iSender, void* iLift);
    void layout();
    void placeButtons();
    void sizeCaret(float iValueSize);
    void updateCaret();
    int getAlong(const Point2i& iPoint) const { return isVertical() ? iPoint.y : iPoint.x; }
    // The value whose caret starts at that along coordinate.
    int getValueAt(int iAlong) const;
    // Snapped, clamped, set and reported.
    void changeByUser(int iValue);
    int getValueOfPress(int iAlong) const;

    int mOrientation;
    const LiftGS* mStyle;
    LiftG* mLiftG = nullptr;
    ComponentCallback mCallback;
    int mValueMin = 0;
    int mValueMax = 0;
    int mValue = 0;
    int mStep = 1;
    int mTrackStart = 0;
    int mTrackEnd = 0;
    int mCaretLength = 0;
    int mCaretPosition = 0;
    Point2i mCaretSize;
    Point2i mCaretOrigin;
    int mDragOffset = 0;
    Button* mSecondButton = nullptr;
    Button* mFirstButton = nullptr;
    Point2i mFirstSize;
    Point2i mSecondSize;
    Rect2i mTrackRect;
};

#pragma once
// Lift styles: the button styles and sizes of the four arrows, the caret picture's size and
// margins, whether the caret shows the visible fraction, whether the arrows always scale to the
// lift's width, and what a click on the track does. LiftGSStretched draws track and caret from
// single stretched pictures, LiftGSSimple from three-part pictures (up or left end, middle, down
// or right end).

#include "ComponentGS.h"
#include "utils/Point2i.h"
#include "utils/Rect2i.h"

class Lift;
class LiftG;

enum LiftCaretState : int {
    LIFT_CARET_RELEASED = 0,
    LIFT_CARET_PRESSED = 1,
    LIFT_CARET_ROLLED_OVER = 2,
    LIFT_CARET_STATE_COUNT = 3,
};

enum LiftPageMode : int {
    LIFT_PAGE_NONE = 0,
    LIFT_PAGE_STEP = 1,
    LIFT_PAGE_JUMP = 2,
};

class LiftGS : public ComponentGS {
public:
    LiftGS(int iCountTex, const int* iSkinTextures, int iUpStyle, int iDownStyle, int iLeftStyle, int iRightStyle);

    int getType() const override { return CGS_TYPE_LIFT; }
    // Owned by the caller.
    virtual LiftG* createG(Lift* iLift) const = 0;

    int getUpStyle() const { return mUpStyle; }
    int getDownStyle() const { return mDownStyle; }
    int getLeftStyle() const { return mLeftStyle; }
    int getRightStyle() const { return mRightStyle; }
    const Point2i& getUpSize() const { return mUpSize; }
    const Point2i& getDownSize() const { return mDownSize; }
    const Point2i& getLeftSize() const { return mLeftSize; }
    const Point2i& getRightSize() const { return mRightSize; }
    // Left, top, right, bottom, in caret-picture pixels.
    const Rect2i& getCaretMargins() const { return mCaretMargins; }
    // Without the margins.
    const Point2i& getCaretSize() const { return mCaretSize; }
    bool isCaretProportional() const { return mCaretProportional; }
    bool isAlwaysScalingButtons() const { return mAlwaysScaleButtons; }
    int getPageMode() const { return mPageMode; }

    void setCaretProportional(const bool iProportional) { mCaretProportional = iProportional; }
    void setPageMode(const int iPageMode) { mPageMode = iPageMode; }

private:
    int mUpStyle;
    int mDownStyle;
    int mLeftStyle;
    int mRightStyle;
    Point2i mUpSize{32, 32};
    Point2i mDownSize{32, 32};
    Point2i mLeftSize{32, 32};
    Point2i mRightSize{32, 32};
    Rect2i mCaretMargins{0, 0, 0, 0};
    Point2i mCaretSize{32, 32};
    bool mCaretProportional = true;
    bool mAlwaysScaleButtons = true;
    int mPageMode = LIFT_PAGE_NONE;
};

class LiftGSStretched : public LiftGS {
public:
    static constexpr int kTextureCount = 8;
    // Background vertical 0, horizontal 1; caret vertical 2 + state, horizontal 5 + state.
    static int getBackgroundSlot(const bool iVertical) { return iVertical ? 0 : 1; }
    static int getCaretSlot(const bool iVertical, const int iState) { return (iVertical ? 2 : 5) + iState; }

    LiftGSStretched(const int (&iSkinTextures)[kTextureCount], int iUpStyle, int iDownStyle, int iLeftStyle,
                    int iRightStyle);
    // Each slot's picture is the pattern with "%s" replaced by its word ("CarretPressed"...).
    LiftGSStretched(const char* iKeyName, const char* iPattern, int iUpStyle, int iDownStyle, int iLeftStyle,
                    int iRightStyle);
    LiftG* createG(Lift* iLift) const override;
};

class LiftGSSimple : public LiftGS {
public:
    static constexpr int kTextureCount = 24;
    // Parts 0 up or left end, 1 middle, 2 down or right end.
    static int getBackgroundSlot(const bool iVertical, const int iPart) { return (iVertical ? 0 : 3) + iPart; }
    static int getCaretSlot(const bool iVertical, const int iState, const int iPart) {
        return (iVertical ? 6 : 15) + 3 * iState + iPart;
    }

    LiftGSSimple(const int (&iSkinTextures)[kTextureCount], int iUpStyle, int iDownStyle, int iLeftStyle,
                 int iRightStyle);
    // Each slot's picture is the pattern with "%s" replaced by its word ("VerticalCarretUpPressed"...).
    LiftGSSimple(const char* iKeyName, const char* iPattern, int iUpStyle, int iDownStyle, int iLeftStyle,
                 int iRightStyle);
    LiftG* createG(Lift* iLift) const override;
};

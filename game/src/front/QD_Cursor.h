#pragma once
// A player's pointer as the other machines see it: a button showing the player's cursor picture
// that glides towards the position last reported for that player, one pixel per axis and step.

#include "gui/Button.h"

class QD_Cursor : public Button {
public:
    QD_Cursor(const Rect2i& iRect, const StringBase<char>& iCaption, int iStyle, const StringBase<char>& iInfoTipText,
              int iPolice);

    // Restarts the glide from where the cursor stands.
    void setTarget(const Point2i& iTarget);
    const Point2i& get_target() const { return mTarget; }
    bool has_arrived() const { return mArrived; }
    // One pixel closer on each axis that differs; the first step that finds the cursor on its
    // target marks it arrived.
    void step();

private:
    Point2i mTarget;
    bool mArrived = true;
};

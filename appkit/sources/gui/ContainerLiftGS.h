#pragma once
// The scrolling-list style: the inner container's style, the lift's style, the lift's width and
// the scroll step.

#include "ComponentGS.h"

class ContainerLiftGS : public ComponentGS {
public:
    ContainerLiftGS(const int iContainerStyle, const int iLiftStyle)
        : ComponentGS(0, 0), mContainerStyle(iContainerStyle), mLiftStyle(iLiftStyle) {}

    int getType() const override { return CGS_TYPE_CONTAINER_LIFT; }
    int getContainerStyle() const { return mContainerStyle; }
    int getLiftStyle() const { return mLiftStyle; }
    int getLiftWidth() const { return mLiftWidth; }
    int getScrollStep() const { return mScrollStep; }

private:
    int mContainerStyle;
    int mLiftStyle;
    int mLiftWidth = 32;
    int mScrollStep = 10;
};

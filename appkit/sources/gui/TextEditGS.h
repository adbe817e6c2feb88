#pragma once
// The text-edit style: only the container style of the edit's background.

#include "ComponentGS.h"

class TextEditGS : public ComponentGS {
public:
    explicit TextEditGS(const int iContainerStyle) : ComponentGS(0, 0), mContainerStyle(iContainerStyle) {}

    int getType() const override { return CGS_TYPE_TEXT_EDIT; }
    int getContainerStyle() const { return mContainerStyle; }

private:
    int mContainerStyle;
};

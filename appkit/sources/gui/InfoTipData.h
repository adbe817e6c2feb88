#pragma once
// An info-tip request, and the info tip's current content: the asking component's rectangle, the
// delay before showing (-1 for the default), the text, a component to show and the placement.

#include "utils/Rect2i.h"
#include "utils/StringBase.h"
#include "utils/Time.h"

class Component;

struct InfoTipData {
    InfoTipData() = default;
    InfoTipData(const Rect2i& iRect, const Time iDelay, const StringBase<char>& iText, Component* const iData,
                const int iPlacement)
        : mRect(iRect), mDelay(iDelay), mText(iText), mData(iData), mPlacement(iPlacement) {}

    // The placement is not compared.
    bool operator==(const InfoTipData& iOther) const {
        return mRect.x == iOther.mRect.x && mRect.y == iOther.mRect.y && mRect.w == iOther.mRect.w &&
               mRect.h == iOther.mRect.h && mDelay == iOther.mDelay && mText == iOther.mText && mData == iOther.mData;
    }
    void reset() {
        mText.clear();
        mData = nullptr;
    }

    Rect2i mRect{0, 0, 16, 16};
    Time mDelay;
    StringBase<char> mText;
    Component* mData = nullptr;
    int mPlacement = 0;
};

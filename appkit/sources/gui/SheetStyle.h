#pragma once
// The style of a sheet's button items: the button style id and the caption's label style.
// SheetStyleEx adds the check-box style of its bool selectors.

#include "LabelGS.h"

class SheetStyle {
public:
    // Button style 0; font 0, opaque black, left and multi-line, top.
    SheetStyle();

    void setKind(const int iKind) { mKind = iKind; }
    void setLabelPolice(const int iPolice) { mLabelStyle.setPolice(iPolice); }
    void setLabelColor(const Color iColor) { mLabelStyle.setColor(iColor); }
    int getKind() const { return mKind; }
    const LabelGS& getLabelStyle() const { return mLabelStyle; }

private:
    int mKind = 0;
    LabelGS mLabelStyle;
};

class SheetStyleEx : public SheetStyle {
public:
    // Button style 3, check-box style 5.
    SheetStyleEx();
    // The sheet style's part; the check-box style stays.
    SheetStyleEx& operator=(const SheetStyle& iStyle) {
        SheetStyle::operator=(iStyle);
        return *this;
    }

    void setCheckBoxStyle(const int iStyle) { mCheckBoxStyle = iStyle; }
    int getCheckBoxStyle() const { return mCheckBoxStyle; }

private:
    int mCheckBoxStyle = 5;
};

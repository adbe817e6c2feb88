#pragma once
// The label style: font, text colour (or a colour of the current skin), shadow colour and offset,
// alignment flags and vertical alignment. Also the caption style of buttons.

#include "ComponentGS.h"
#include "utils/Color.h"
#include "utils/Point2i.h"

class Police;

enum LabelAlignV : int {
    LABEL_ALIGN_V_TOP = 0,
    LABEL_ALIGN_V_CENTER = 1,
    LABEL_ALIGN_V_BOTTOM = 2,
};

class LabelGS : public ComponentGS {
public:
    // The flags are those of a text: bits 0-1 the horizontal alignment, bit 2 multi-line.
    LabelGS(const char* iName, int iPolice, Color iColor, int iFlags, int iAlignV);

    int getType() const override { return CGS_TYPE_LABEL; }

    // The application's font of the style's index.
    Police* getPolice() const;
    int getPoliceIndex() const { return mPolice; }
    int getPoliceSize() const;
    int getFlags() const { return mFlags; }
    // 0, 1 or 2; another value is a programming error.
    int getAlignH() const;
    bool isMultiline() const { return (mFlags & 4) != 0; }
    int getAlignV() const { return mAlignV; }
    const Point2i& getShadowOffset() const { return mShadowOffset; }
    // The skin's colour when a skin index is set.
    Color getColor() const;
    Color getShadowColor() const;

    void setPolice(const int iPolice) { mPolice = iPolice; }
    // Leaves the skin's colour.
    void setColor(Color iColor);
    void setColorSkinIndex(const int iIndex) { mColorSkinIndex = iIndex; }
    void setShadowColor(const Color iColor) { mShadowColor = iColor; }
    void setShadowColorSkinIndex(const int iIndex) { mShadowColorSkinIndex = iIndex; }
    void setFlags(const int iFlags) { mFlags = iFlags; }
    void setAlignV(const int iAlignV) { mAlignV = iAlignV; }
    void setShadowOffset(const Point2i& iOffset) { mShadowOffset = iOffset; }

private:
    int mPolice;
    Color mColor;
    int mColorSkinIndex = -1;
    Color mShadowColor = gColorZero;
    int mShadowColorSkinIndex = -1;
    int mFlags;
    int mAlignV;
    Point2i mShadowOffset;
};

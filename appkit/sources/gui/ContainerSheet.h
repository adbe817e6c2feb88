#pragma once
// A container that lays out its items like words in a paragraph: left to right on the current
// line, wrapping to a new line when an item does not fit; a centred or right-aligned item ends
// its line.

#include "Container.h"

class BoolSelector;
class Button;
class Label;
class LabelGS;
class SheetStyle;
class SheetStyleEx;
class TextEdit;

enum SheetAlignH : int {
    ALIGN_H_LEFT = 0,
    ALIGN_H_CENTER = 1,
    ALIGN_H_RIGHT = 2,
};

// Inside a line of fixed height.
enum SheetAlignV : int {
    ALIGN_V_TOP = 0,
    ALIGN_V_CENTER = 1,
    ALIGN_V_BOTTOM = 2,
};

class ContainerSheet : public Container {
public:
    // The style's margins.
    ContainerSheet(const Rect2i& iRect, int iStyle) : Container(iRect, iStyle) {}

    // Sized to its text; starts a new line when none of this one is left.
    Label* addText(const StringBase<char>& iText, const LabelGS& iStyle, int iAlign);
    // Sized to its caption and the style's text margins.
    Button* addButton(const StringBase<char>& iText, const SheetStyle& iStyle, int iAlign);
    // A box and the texts in the style's fonts, sized to its preferred width.
    BoolSelector* addBoolSelector(const StringBase<char>& iText, const StringBase<char>& iSecondText,
                                  const SheetStyleEx& iStyle, bool iValue, int iAlign);
    // An edit of iCount characters after the gap, behind an optional left-aligned pre-text; a
    // width of 0 fits iCount of the font's widest character.
    TextEdit* addTextEdit(const LabelGS& iStyle, const StringBase<char>& iPreText, int iCount, int iGap, int iWidth,
                          int iAlign);
    void newLine();
    // Ends a line that holds items, then takes the height of the lines.
    void fitHeight();

    void setLineSpacing(const int iSpacing) { mLineSpacing = iSpacing; }
    void setItemSpacing(const int iSpacing) { mItemSpacing = iSpacing; }
    // 0: each line is as tall as its tallest item.
    void setFixedLineHeight(const int iHeight) { mFixedLineHeight = iHeight; }
    // Only with a fixed line height.
    void setComponentAlignV(const int iAlignV) { mComponentAlignV = iAlignV; }

private:
    void checkAlignments(int iAlign) const;
    // The width left on the line, after a new line when none is left.
    int getWidthLeft();
    void place(Component* iItem, int iAlign);

    // In client coordinates.
    int mCursorY = 0;
    int mCursorX = 0;
    int mLineHeight = 0;
    int mLineSpacing = 0;
    int mItemSpacing = 0;
    int mFixedLineHeight = 0;
    int mComponentAlignV = ALIGN_V_TOP;
};

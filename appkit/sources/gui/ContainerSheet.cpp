/*
 * Places items along a cursor that runs through the client area. The add methods check the
 * alignment, create the item with the width left on the line, fit it to its content and pass it to
 * place(), which wraps if needed, adds it and moves the cursor. mLineHeight collects the tallest
 * item of the current line until newLine() consumes and clears it. fitHeight() belongs after the
 * last item, since it sizes the container from the cursor.
 */
#include "ContainerSheet.h"

#include "BoolSelector.h"
#include "Button.h"
#include "ButtonGS.h"
#include "ComponentGSManager.h"
#include "Label.h"
#include "LabelGS.h"
#include "SheetStyle.h"
#include "TextEdit.h"
#include "engine2d/Police.h"
#include "engine2d/Text.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"

#include <algorithm>

// Checked before an item is made, so a wrong call leaves nothing behind.
void ContainerSheet::checkAlignments(const int iAlign) const {
    if (iAlign != ALIGN_H_LEFT && iAlign != ALIGN_H_CENTER) {
        KIT_ASSERT(iAlign == ALIGN_H_RIGHT);
    }
    if (mFixedLineHeight == 0) {
        KIT_ASSERT(mComponentAlignV == ALIGN_V_TOP);
    }
}

int ContainerSheet::getWidthLeft() {
    const int widthLeft = getClientWidth() - mCursorX;
    // Item spacing can push the cursor past the edge: in a width of 100, an item of 98 with
    // spacing 5 leaves -3, which starts a new line.
    if (widthLeft >= 0) {
        return widthLeft;
    }
    newLine();
    return getClientWidth();
}

Label* ContainerSheet::addText(const StringBase<char>& iText, const LabelGS& iStyle, const int iAlign) {
    checkAlignments(iAlign);
    const int tx = getWidthLeft();
    // Created at the full remaining width so that the text can be measured, then cut to the
    // measured size.
    auto* const label = new Label(Rect2i(0, 0, tx, iStyle.getPoliceSize()), iText, iStyle);
    const Text* const text = label->getText();
    const int effTx = text->getTextWidth();
    KIT_ASSERT(!label->getText()->isMultiline() || tx >= effTx);
    label->setSize(effTx, text->getHeight(), true);
    place(label, iAlign);
    return label;
}

Button* ContainerSheet::addButton(const StringBase<char>& iText, const SheetStyle& iStyle, const int iAlign) {
    checkAlignments(iAlign);
    auto* const button =
        new Button(Rect2i(0, 0, getWidthLeft(), iStyle.getLabelStyle().getPoliceSize()), iText, iStyle, "");
    const Rect2i& margins =
        getApplicationGeneric()->getComponentGSManager()->getButtonGS(iStyle.getKind())->getMargins();
    const Text* const caption = button->getLabel()->getText();
    // Only the left and right margins are added: a caption of 60 with margins of 8 and 8 gives 76.
    // The height is the caption's alone.
    button->setSize(caption->getTextWidth() + margins.x + margins.w, caption->getHeight(), true);
    place(button, iAlign);
    return button;
}

BoolSelector* ContainerSheet::addBoolSelector(const StringBase<char>& iText, const StringBase<char>& iSecondText,
                                              const SheetStyleEx& iStyle, const bool iValue, const int iAlign) {
    checkAlignments(iAlign);
    const LabelGS& label = iStyle.getLabelStyle();
    auto* const selector = new BoolSelector(Rect2i(0, 0, getWidthLeft(), label.getPoliceSize()), iText, "", iValue,
                                            iStyle.getCheckBoxStyle(), iStyle.getKind(), label.getPoliceIndex(),
                                            label.getPoliceSize(), 0, iSecondText);
    selector->setSize(selector->getPreferredWidth(), selector->getHeight(), true);
    place(selector, iAlign);
    return selector;
}

TextEdit* ContainerSheet::addTextEdit(const LabelGS& iStyle, const StringBase<char>& iPreText, const int iCount,
                                      const int iGap, int iWidth, const int iAlign) {
    KIT_ASSERT(iAlign == ALIGN_H_LEFT || iPreText.empty());
    checkAlignments(iAlign);
    if (!iPreText.empty()) {
        // Left alignment keeps the line open, so the edit can follow the pre-text.
        addText(iPreText, iStyle, ALIGN_H_LEFT);
    }
    // Comes on top of the item spacing that place() adds after the pre-text.
    mCursorX += iGap;
    Police* const police = iStyle.getPolice();
    const int size = iStyle.getPoliceSize();
    auto* const edit =
        new TextEdit(Rect2i(0, 0, getWidthLeft(), size), "", iCount, iStyle.getColor(), police, size, CGS_TEXT_EDIT);
    if (iWidth == 0) {
        const int mLargestChar = police->getMaxCharWidth();
        KIT_ASSERT(mLargestChar != 0);
        // Scales the widest character from the font's own size to the style's: 24 at size 32
        // becomes 12 at size 16, so ten characters take 120.
        iWidth = iCount * (size * mLargestChar / police->getSize());
    }
    // The width is only ever reduced; a request beyond the space left keeps that space.
    if (iWidth < edit->getWidth()) {
        edit->setSize(iWidth, edit->getHeight(), true);
    }
    place(edit, iAlign);
    return edit;
}

void ContainerSheet::newLine() {
    mCursorX = 0;
    mCursorY += (mFixedLineHeight != 0 ? mFixedLineHeight : mLineHeight) + mLineSpacing;
    mLineHeight = 0;
}

void ContainerSheet::fitHeight() {
    // A centred or right-aligned item has already ended its line, and ending it again would add an
    // empty one.
    if (mCursorX != 0) {
        newLine();
    }
    setSize(getWidth(), mCursorY + mMargins.y + mMargins.h, true);
}

void ContainerSheet::place(Component* const iItem, const int iAlign) {
    const int clientWidth = getClientWidth();
    const int width = iItem->getWidth();
    const int height = iItem->getHeight();
    // An item wider than the client area stays on an empty line, as wrapping would gain no room.
    if (mCursorX != 0 && mCursorX + width > clientWidth) {
        newLine();
    }
    // Must follow the wrap, because newLine() clears the height and the item counts for the new
    // line.
    mLineHeight = std::max(mLineHeight, height);
    int y = mCursorY;
    if (mFixedLineHeight != 0) {
        if (mComponentAlignV == ALIGN_V_CENTER) {
            y += (mFixedLineHeight - height) / 2;
        } else if (mComponentAlignV == ALIGN_V_BOTTOM) {
            y += mFixedLineHeight - height;
        }
    }
    int x = mCursorX;
    bool endsLine = true;
    if (iAlign == ALIGN_H_LEFT) {
        mCursorX += width + mItemSpacing;
        endsLine = false;
    } else if (iAlign == ALIGN_H_CENTER) {
        // Centres in the space right of the cursor: client width 200, cursor 40 and item width 60
        // give 40 + 50 = 90.
        x += (clientWidth - mCursorX - width) / 2;
    } else {
        x = clientWidth - width;
    }
    iItem->setPosition(x, y, true);
    addComponent(iItem);
    if (endsLine) {
        newLine();
    }
}

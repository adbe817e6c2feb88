/*
 * Lays out a check box, an optional second text and a main text from left to right, and merges
 * their clicks into one callback. The parts share one static handler, which tells them apart by
 * the sender and changes the box, where needed, before it fires the callback. The second button
 * stays null without a second text, so the methods that measure or enable the parts test it first.
 */
#include "BoolSelector.h"

#include "Button.h"
#include "CheckBox.h"
#include "ComponentGSManager.h"
#include "Label.h"
#include "engine2d/Text.h"

BoolSelector::BoolSelector(const Rect2i& iRect, const StringBase<char>& iText, const StringBase<char>& iInfoTipText,
                           const bool iValue, const int iCheckBoxStyle, const int iButtonStyle, const int iPolice,
                           const int iTextHeight, const int iBoxSize, const StringBase<char>& iSecondText)
    : Container(iRect, CGS_CONTAINER_INVISIBLE), mInfoTipText(iInfoTipText) {
    const int w = iRect.w;
    const int h = iRect.h;
    const int box = iBoxSize != 0 ? iBoxSize : h;
    const int textHeight = iTextHeight != 0 ? iTextHeight : h;
    mCheckBox = new CheckBox(0, 0, box, box, iCheckBoxStyle);
    mCheckBox->setChecked(iValue);
    mCheckBox->getCallback().set(onToggle, this);
    addComponent(mCheckBox);
    int x = box;
    if (!iSecondText.empty()) {
        mSecondButton = newTextButton(Rect2i(box, 0, w - box, h), iSecondText, iButtonStyle, iPolice);
        // The button is created with all the room after the box, then narrowed to its text,
        // measured on the label it now has. The main text starts where it ends: a box of 20 and a
        // second text of 50 put it at 70.
        mSecondButton->setSize(mSecondButton->getLabel()->getText()->getTextWidth(), h, true);
        x += mSecondButton->getWidth();
    }
    mMainButton = newTextButton(Rect2i(x, (h - textHeight) / 2, w - x, textHeight), iText, iButtonStyle, iPolice);
    mMainButton->getLabel()->setMultiline(false);
}

Button* BoolSelector::newTextButton(const Rect2i& iRect, const StringBase<char>& iText, const int iStyle,
                                    const int iPolice) {
    auto* const button = new Button(iRect, iText, iStyle, mInfoTipText, iPolice);
    button->getLabel()->setAlignH(TEXT_FLAG_ALIGN_H_LEFT);
    button->getCallback().set(onToggle, this);
    addComponent(button);
    return button;
}

void BoolSelector::onToggle(Component* const iSender, void* const iSelector) {
    BoolSelector* const selector = static_cast<BoolSelector*>(iSelector);
    const bool mainEnabled = selector->mMainButton->isEnabled();
    // A box toggled while the main text is disabled is put back.
    if (iSender == selector->mMainButton || !mainEnabled) {
        selector->mCheckBox->setChecked(!selector->mCheckBox->isChecked());
    }
    if (mainEnabled) {
        selector->mCallback.fire(selector);
    }
}

void BoolSelector::setEnabled(const bool iEnabled) {
    mCheckBox->setEnabled(iEnabled);
    mMainButton->setEnabled(iEnabled);
    if (mSecondButton != nullptr) {
        mSecondButton->setEnabled(iEnabled);
    }
}

int BoolSelector::getPreferredWidth() const {
    const int second = mSecondButton != nullptr ? mSecondButton->getWidth() : 0;
    return second + mCheckBox->getWidth() + mMainButton->getLabel()->getText()->getTextWidth();
}

int BoolSelector::getTextHeight() const {
    return mMainButton->getLabel()->getText()->getHeight();
}

// The base is resized without a refresh, so that the one asked for runs after the main text has
// its new width. At 200 wide, a box of 20 and a second text of 50 leave it 130.
void BoolSelector::setSize(const int iWidth, const int iHeight, const bool iRefresh) {
    Component::setSize(iWidth, iHeight, false);
    const int second = mSecondButton != nullptr ? mSecondButton->getWidth() : 0;
    mMainButton->setSize(iWidth - mCheckBox->getWidth() - second, mMainButton->getHeight(), true);
    if (iRefresh) {
        refresh();
    }
}

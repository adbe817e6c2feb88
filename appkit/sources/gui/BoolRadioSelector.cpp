/*
 * Builds two check boxes and a text inside an invisible container. Both boxes report to one static
 * handler, which gets the selector back as its second argument. It gives the box that was not
 * clicked the opposite value before firing the selector's callback, so a listener finds the pair
 * already settled.
 */
#include "BoolRadioSelector.h"

#include "CheckBox.h"
#include "ComponentGSManager.h"
#include "Label.h"
#include "engine2d/Text.h"

BoolRadioSelector::BoolRadioSelector(const Rect2i& iRect, const StringBase<char>& iText,
                                     const StringBase<char>& iInfoTipText, const bool iValue)
    : Container(iRect, CGS_CONTAINER_INVISIBLE), mInfoTipText(iInfoTipText) {
    const int h = iRect.h;
    // Each box is square: a first box over the whole selector would take the second one's clicks.
    mFirst = new CheckBox(0, 0, h, h, CGS_CHECKBOX_DEFAULT);
    // With a height of 20 the second box starts at 30 and ends at 50, and the text starts at 60.
    mSecond = new CheckBox(h * 3 / 2, 0, h, h, CGS_CHECKBOX_DEFAULT);
    mFirst->setChecked(iValue);
    mSecond->setChecked(!iValue);
    for (CheckBox* const box : {mFirst, mSecond}) {
        box->getCallback().set(onRadio, this);
        addComponent(box);
    }
    addComponent(new Label(3 * h, 0, iRect.w - 3 * h, h, iText, gColorBlack, TEXT_FLAG_MULTILINE));
}

void BoolRadioSelector::onRadio(Component* const iSender, void* const iSelector) {
    BoolRadioSelector* const selector = static_cast<BoolRadioSelector*>(iSelector);
    const CheckBox* const clicked = static_cast<const CheckBox*>(iSender);
    CheckBox* const other = clicked == selector->mFirst ? selector->mSecond : selector->mFirst;
    other->setChecked(!clicked->isChecked());
    selector->mCallback.fire(selector);
}

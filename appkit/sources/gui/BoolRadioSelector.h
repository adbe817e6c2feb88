#pragma once
// A pair of mutually exclusive check boxes followed by a text: clicking either box sets both
// and calls the selector's callback.

#include "ComponentCallback.h"
#include "Container.h"

class CheckBox;

class BoolRadioSelector : public Container {
public:
    // The first box shows the value, the second its opposite, both in the default check-box style.
    BoolRadioSelector(const Rect2i& iRect, const StringBase<char>& iText, const StringBase<char>& iInfoTipText,
                      bool iValue);

    StringBase<char> getInfoTipText() const override { return mInfoTipText; }
    // Called with the selector after each click on a box.
    ComponentCallback& getCallback() { return mCallback; }

private:
    static void onRadio(Component* iSender, void* iSelector);

    CheckBox* mFirst;
    CheckBox* mSecond;
    StringBase<char> mInfoTipText;
    ComponentCallback mCallback;
};

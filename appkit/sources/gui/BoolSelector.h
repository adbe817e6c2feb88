#pragma once
// A check box followed by one or two text buttons: clicking the box or the main text toggles the
// box, a click on the second text only reports; each report calls the selector's callback.

#include "ComponentCallback.h"
#include "Container.h"

class Button;
class CheckBox;

class BoolSelector : public Container {
public:
    // A text height or box size of 0 is the selector's height; without a second text the main
    // text follows the box. The font is an index of the application's fonts, -1 for the style's.
    BoolSelector(const Rect2i& iRect, const StringBase<char>& iText, const StringBase<char>& iInfoTipText, bool iValue,
                 int iCheckBoxStyle, int iButtonStyle, int iPolice, int iTextHeight, int iBoxSize,
                 const StringBase<char>& iSecondText);

    void setEnabled(bool iEnabled);
    // The box, the second text and the main text's own width.
    int getPreferredWidth() const;
    int getTextHeight() const;
    CheckBox* getCheckBox() const { return mCheckBox; }
    Button* getMainButton() const { return mMainButton; }
    Button* getSecondButton() const { return mSecondButton; }
    // Called with the selector after each report.
    ComponentCallback& getCallback() { return mCallback; }

    StringBase<char> getInfoTipText() const override { return mInfoTipText; }
    // The main text takes the width left.
    void setSize(int iWidth, int iHeight, bool iRefresh) override;
    using Container::setSize;

private:
    static void onToggle(Component* iSender, void* iSelector);
    Button* newTextButton(const Rect2i& iRect, const StringBase<char>& iText, int iStyle, int iPolice);

    CheckBox* mCheckBox;
    Button* mMainButton;
    Button* mSecondButton = nullptr;
    StringBase<char> mInfoTipText;
    ComponentCallback mCallback;
};

#pragma once
// A two-state picture that a left click toggles, playing its style's sound and calling its
// callback. Its look comes from a check-box style.

#include "Component.h"
#include "ComponentCallback.h"

class CheckBoxG;
class CheckBoxGS;

class CheckBox : public Component {
public:
    // The style id must name a check-box style.
    CheckBox(int iX, int iY, int iWidth, int iHeight, int iStyle);
    CheckBox(const Rect2i& iRect, int iStyle);
    ~CheckBox() override;

    // Neither calls the callback.
    void setChecked(bool iChecked);
    bool isChecked() const { return mChecked; }
    void setEnabled(bool iEnabled);
    bool isEnabled() const { return mEnabled; }
    // Called with the box after each toggle by the mouse.
    ComponentCallback& getCallback() { return mCallback; }
    const CheckBoxG* getCheckBoxG() const { return mCheckBoxG; }

    int render() override;
    void refresh() override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    // A press of the left button captures the mouse; its release over the box toggles it.
    int onMouseEvent(const MouseEvent& iEvent) override;
    void mouseReceiverLost() override { refresh(); }
    void rollOver() override { refresh(); }
    void rollOut() override { refresh(); }

private:
    ComponentCallback mCallback;
    const CheckBoxGS* mStyle;
    CheckBoxG* mCheckBoxG;
    bool mChecked = false;
    bool mEnabled = true;
};

#pragma once
// Check-box styles: they create each box's graphics object and name the sound of a toggle.
// CheckBoxGSSimple shows one picture per state and checked flag, in slot 2 x state + checked.

#include "ComponentGS.h"

class CheckBox;
class CheckBoxG;

// The check box's own state order.
enum CheckBoxState : int {
    CHECKBOX_PRESSED = 0,
    CHECKBOX_RELEASED = 1,
    CHECKBOX_ROLLED_OVER = 2,
    CHECKBOX_DISABLED = 3,
    CHECKBOX_STATE_COUNT = 4,
};

class CheckBoxGS : public ComponentGS {
public:
    using ComponentGS::ComponentGS;

    int getType() const override { return CGS_TYPE_CHECKBOX; }
    virtual int getSound() const = 0;
    // Owned by the caller.
    virtual CheckBoxG* createG(CheckBox* iCheckBox) const = 0;
};

class CheckBoxGSSimple : public CheckBoxGS {
public:
    static constexpr int kTextureCount = 2 * CHECKBOX_STATE_COUNT;
    static int getSlot(const int iState, const bool iChecked) { return 2 * iState + (iChecked ? 1 : 0); }

    // Pressed, released and rolled-over pictures; the disabled ones are the released.
    CheckBoxGSSimple(const int (&iSkinTextures)[6], int iSound);
    // Each slot's picture is the pattern with "%s" replaced by its word ("CheckedPressed"...);
    // without disabled pictures the released ones stand in.
    CheckBoxGSSimple(const char* iKeyName, const char* iPattern, int iSound, bool iWithDisabled);

    int getSound() const override { return mSound; }
    CheckBoxG* createG(CheckBox* iCheckBox) const override;

private:
    int mSound;
};

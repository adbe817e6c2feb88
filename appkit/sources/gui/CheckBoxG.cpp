/*
 * Draws a check box as one stretched image whose texture follows the box's state. refresh copies
 * the box's rectangle and picks the texture from the style; render then draws what the last
 * refresh set.
 */
#include "CheckBoxG.h"

#include "CheckBox.h"
#include "CheckBoxGS.h"
#include "engine2d/Engine2D.h"
#include "engine2d/Image2D.h"
#include "main/ApplicationGeneric.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

// The image starts with no size and no texture, so refresh has to run before it can show the box.
CheckBoxGSimple::CheckBoxGSimple(const CheckBoxGSSimple* const iStyle, CheckBox* const iCheckBox)
    : CheckBoxG(iStyle, iCheckBox),
      mImage(getApplicationGeneric()->getEngine2D()->createImage2D(0.0f, 0.0f, nullptr, IMAGE2D_MODE_STRETCH, 0.0f, 0.0f,
                                                                   gColorWhite, iCheckBox->getClipGroup())) {}

CheckBoxGSimple::~CheckBoxGSimple() {
    delete mImage;
}

// Disabled wins over the rest. Roll-over is tested before the capture, so a held box shows
// released while the cursor is off it and pressed again when it returns.
int CheckBoxGSimple::getState() const {
    if (!mCheckBox->isEnabled()) {
        return CHECKBOX_DISABLED;
    }
    if (!mCheckBox->isRolledOver()) {
        return CHECKBOX_RELEASED;
    }
    return mCheckBox->isMouseReceiver() ? CHECKBOX_PRESSED : CHECKBOX_ROLLED_OVER;
}

int CheckBoxGSimple::render() {
    const int err = mImage->render();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "CheckBoxGSimple::render");
    }
    return err;
}

int CheckBoxGSimple::refresh() {
    mImage->setPosition(mCheckBox->getX(), mCheckBox->getY());
    int err = mImage->setSize(mCheckBox->getWidth(), mCheckBox->getHeight(), IMAGE2D_MODE_STRETCH);
    // If sizing fails, the texture is not changed and the sizing error is returned.
    if (err == ERROR_OK) {
        err = mImage->setTexture(mStyle->getTexture(CheckBoxGSSimple::getSlot(getState(), mCheckBox->isChecked())));
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "CheckBoxGSimple::refresh");
    }
    return err;
}

Texture* CheckBoxGSimple::getDefaultTexture() const {
    return mStyle->getTexture(CheckBoxGSSimple::getSlot(CHECKBOX_RELEASED, true));
}

void CheckBoxGSimple::setClipGroup(ClipGroup2D* const iClipGroup) {
    mImage->setClipGroup(iClipGroup);
}

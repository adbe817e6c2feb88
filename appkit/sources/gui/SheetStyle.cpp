/*
 * Sets the defaults; the derived constructor replaces the base's button style through setKind.
 */
#include "SheetStyle.h"

#include "ComponentGSManager.h"
#include "engine2d/Text.h"

SheetStyle::SheetStyle()
    : mLabelStyle("", 0, gColorBlack, TEXT_FLAG_ALIGN_H_LEFT | TEXT_FLAG_MULTILINE, LABEL_ALIGN_V_TOP) {}

SheetStyleEx::SheetStyleEx() {
    setKind(CGS_BUTTON_CHECKBOX_DEFAULT);
}

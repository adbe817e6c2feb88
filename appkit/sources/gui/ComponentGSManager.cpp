/*
 * Holds the styles in a vector indexed by style id, where a null entry means that nothing is
 * installed under that id. The table has to be grown before a style is set, and a style set before
 * it can be fetched. The typed getters fetch through getComponentGS and check the style's type
 * before casting.
 */
#include "ComponentGSManager.h"

#include "ButtonGS.h"
#include "ContainerGS.h"
#include "ContainerLiftGS.h"
#include "LabelGS.h"
#include "TextEditGS.h"
#include "WindowModalGS.h"
#include "utils/Assert.h"
#include "utils/Log.h"

ComponentGSManager::~ComponentGSManager() {
    for (ComponentGS* const style : mStyles) {
        delete style;
    }
}

void ComponentGSManager::createDefaultStyles() {
    // Makes slots for ids 0 to 14, 14 being the highest id set below. setComponentGS asserts that
    // the id is inside the table and does not grow it, so a style with an id of 15 or more needs
    // another reserveStyles first.
    reserveStyles(15);
    setComponentGS(CGS_LABEL_DEFAULT, new LabelGS("CGS_LABEL_DEFAULT", 0, gColorBlack, 4, LABEL_ALIGN_V_TOP));
    // Before the button styles, which copy it into their per-state captions.
    setComponentGS(CGS_LABEL_BUTTON_DEFAULT,
                   new LabelGS("CGS_LABEL_BUTTON_DEFAULT", 0, gColorBlack, 5, LABEL_ALIGN_V_CENTER));
    setComponentGS(CGS_BUTTON_INVISIBLE, new ButtonGSInvisible(0));
    setComponentGS(CGS_BUTTON_DYNAMIC, new ButtonGSSimpleDynamic(0));
    setComponentGS(CGS_CONTAINER_LIFT, new ContainerLiftGS(CGS_CONTAINER_BORDERS_DEFAULT, CGS_LIFT_DEFAULT));
    setComponentGS(CGS_CONTAINER_INVISIBLE, new ContainerGSInvisible);
    setComponentGS(CGS_WINDOW_MODAL_SIMPLE, new WindowModalGSSimple);
    setComponentGS(CGS_TEXT_EDIT, new TextEditGS(CGS_CONTAINER_BORDERS_DEFAULT));
}

void ComponentGSManager::reserveStyles(const int iCount) {
    if (iCount > getStyleCount()) {
        mStyles.resize(static_cast<std::size_t>(iCount), nullptr);
    }
}

void ComponentGSManager::setComponentGS(const int iId, ComponentGS* const iStyle) {
    KIT_ASSERT(iStyle);
    KIT_ASSERT(iId >= 0 && iId < getStyleCount());
    ComponentGS*& entry = mStyles[static_cast<std::size_t>(iId)];
    // Setting the style already held must not delete it, or the entry would point to freed memory.
    // When a different style replaces it, pointers fetched earlier for this id become invalid.
    if (entry != iStyle) {
        delete entry;
        entry = iStyle;
    }
}

ComponentGS* ComponentGSManager::getComponentGS(const int iStyle) const {
    // An id inside the table is not enough: reserveStyles fills new entries with null, so an empty
    // slot is checked for as well.
    KIT_ASSERT(iStyle >= 0 && iStyle < getStyleCount() && mStyles[iStyle]);
    return mStyles[static_cast<std::size_t>(iStyle)];
}

ButtonGS* ComponentGSManager::getButtonGS(const int iStyle) const {
    // static_cast checks nothing at run time, so the style's type number has to vouch for the
    // class. The typed getters below follow the same rule.
    KIT_ASSERT(getComponentGS(iStyle)->isButtonGS());
    return static_cast<ButtonGS*>(getComponentGS(iStyle));
}

ContainerGS* ComponentGSManager::getContainerGS(const int iStyle) const {
    KIT_ASSERT(getComponentGS(iStyle)->isContainerGS());
    return static_cast<ContainerGS*>(getComponentGS(iStyle));
}

LabelGS* ComponentGSManager::getLabelGS(const int iStyle) const {
    KIT_ASSERT(getComponentGS(iStyle)->isLabelGS());
    return static_cast<LabelGS*>(getComponentGS(iStyle));
}

WindowModalGS* ComponentGSManager::getWindowModalGS(const int iStyle) const {
    KIT_ASSERT(getComponentGS(iStyle)->isWindowModalGS());
    return static_cast<WindowModalGS*>(getComponentGS(iStyle));
}

void ComponentGSManager::checkDefaultStyles() const {
    static const struct {
        int id;
        const char* message;
    } kWarned[] = {
        {CGS_BUTTON_DEFAULT, "Le style CGS_BUTTON_DEFAULT n'a pas été défini"},
        {CGS_BUTTON_CHECKBOX_DEFAULT, "Le style CGS_BUTTON_CHECKBOX_DEFAULT n'a pas été défini"},
        {CGS_BUTTON_COMBO_BOX_DEFAULT, "Le style CGS_BUTTON_COMBO_BOX_DEFAULT n'a pas été défini"},
        {CGS_CHECKBOX_DEFAULT, "Le style CGS_CHECKBOX_DEFAULT n'a pas été défini"},
        {CGS_CONTAINER_WINDOW_DEFAULT, "Le style CGS_CONTAINER_WINDOW_DEFAULT n'a pas été défini"},
        {CGS_CONTAINER_BORDERS_DEFAULT, "Le style CGS_CONTAINER_BORDERS_DEFAULT n'a pas été défini"},
    };
    for (const auto& warned : kWarned) {
        // The size test comes first because the table may be shorter than the id, as when no slots
        // were reserved yet. A missing style is only logged here, while fetching it would fail the
        // assertion in getComponentGS.
        if (warned.id >= getStyleCount() || mStyles[static_cast<std::size_t>(warned.id)] == nullptr) {
            KIT_LOG(LOG_KIND_WARNING, "ComponentGSManager::checkDefaultStyles", warned.message);
        }
    }
}

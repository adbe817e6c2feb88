#pragma once
// The table of graphic styles by the numeric id widgets name; it owns every style it holds.

#include "utils/Manager.h"

#include <vector>

class ButtonGS;
class ComponentGS;
class ContainerGS;
class LabelGS;
class WindowModalGS;

enum ComponentGSId : int {
    CGS_BUTTON_DEFAULT = 0,
    CGS_BUTTON_INVISIBLE = 1,
    CGS_BUTTON_DYNAMIC = 2,
    CGS_BUTTON_CHECKBOX_DEFAULT = 3,
    CGS_BUTTON_COMBO_BOX_DEFAULT = 4,
    CGS_CHECKBOX_DEFAULT = 5,
    CGS_CONTAINER_WINDOW_DEFAULT = 6,
    CGS_CONTAINER_INVISIBLE = 7,
    CGS_CONTAINER_BORDERS_DEFAULT = 8,
    CGS_WINDOW_MODAL_SIMPLE = 9,
    CGS_CONTAINER_LIFT = 10,
    CGS_LIFT_DEFAULT = 11,
    CGS_LABEL_BUTTON_DEFAULT = 12,
    CGS_LABEL_DEFAULT = 13,
    CGS_TEXT_EDIT = 14,
    CGS_CONTAINER_INFOTIP_DEFAULT = 15,
    CGS_BUTTON_LIFT_UP_DEFAULT = 16,
    CGS_BUTTON_LIFT_DOWN_DEFAULT = 17,
    CGS_BUTTON_LIFT_LEFT_DEFAULT = 18,
    CGS_BUTTON_LIFT_RIGHT_DEFAULT = 19,
    CGS_CONTAINER_CONTAINERLIFT_BG = 20,
    // The first id free for the application.
    CGS_FIRST_FREE = 21,
};

class ComponentGSManager : public Manager {
public:
    ComponentGSManager() = default;
    ~ComponentGSManager() override;

    ManagerId getId() const override { return MANAGER_COMPONENTGS; }
    int init() override { return 0; }

    // The kit's defaults, in the order 13, 12, 1, 2, 10, 7, 9, 14: the button styles copy style 12.
    void createDefaultStyles();
    // Grows the table to at least that many entries; never shrinks it.
    void reserveStyles(int iCount);
    // Deletes the style held at the id.
    void setComponentGS(int iId, ComponentGS* iStyle);
    ComponentGS* getComponentGS(int iStyle) const;
    ButtonGS* getButtonGS(int iStyle) const;
    ContainerGS* getContainerGS(int iStyle) const;
    LabelGS* getLabelGS(int iStyle) const;
    WindowModalGS* getWindowModalGS(int iStyle) const;
    int getStyleCount() const { return static_cast<int>(mStyles.size()); }
    // Warns about each default the front end should have installed.
    void checkDefaultStyles() const;

private:
    std::vector<ComponentGS*> mStyles;
};

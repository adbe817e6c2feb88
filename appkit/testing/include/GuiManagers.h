#pragma once

#include "TestApplication.h"

#include "engine2d/Engine2D.h"
#include "gui/ComponentGSManager.h"
#include "gui/InterfaceManager.h"
#include "gui/SkinManager.h"
#include "input/InputManager.h"

// The GUI's managers given to the application over the 2D engine given: the input manager whose mouse
// the events read, the skin manager (no skins loaded), the style manager with the kit's defaults, and
// the interface manager, which the test initialises over the screen once its skins are ready.
struct GuiManagers {
    GuiManagers(TestApplication& ioApplication, Engine2D* const iEngine) {
        ioApplication.setManager(iEngine);
        ioApplication.setManager(input);
        ioApplication.setManager(skins);
        ioApplication.setManager(styles);
        styles->createDefaultStyles();
        ioApplication.setManager(interface);
    }

    InputManager* const input = new InputManager;
    SkinManager* const skins = new SkinManager;
    ComponentGSManager* const styles = new ComponentGSManager;
    InterfaceManager* const interface = new InterfaceManager;
};

#pragma once
// The game's application with only the managers its style registration needs, registered.

#include "front/Application.h"

#include "gui/ComponentGSManager.h"
#include "gui/SkinManager.h"

#include <string>
#include <vector>

class StyleApplication : public Application {
public:
    StyleApplication() : Application(WithoutManagers{}) {
        mManagers[MANAGER_SKIN] = new SkinManager;
        auto* const styles = new ComponentGSManager;
        mManagers[MANAGER_COMPONENTGS] = styles;
        styles->createDefaultStyles();
        registerStyles();
    }

    // Every picture a skin must hold: the skin slots', then the styles' in registration order.
    std::vector<std::string> skinPictures() const {
        const SkinManager& skins = *getSkinManager();
        std::vector<std::string> names;
        for (int i = 0; i < skins.getSkinTexCount(); ++i) {
            names.emplace_back(skins.getSkinTex(i).c_str());
        }
        for (int i = 0; i < skins.getRegisteredTextureCount(); ++i) {
            names.emplace_back(skins.getRegisteredTexture(i).c_str());
        }
        return names;
    }
};

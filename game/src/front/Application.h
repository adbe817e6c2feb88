#pragma once
// The game's application over the kit's: for now the graphic styles the game's screens name by
// slot.

#include "main/ApplicationGeneric.h"

class ComponentGSManager;

class Application : public ApplicationGeneric {
public:
    // The slots the style table holds once the game's styles are in: 0 to 184.
    static constexpr int kStyleCount = 185;

    Application() = default;

    // Fills the game's slots of the style manager, replacing what they held.
    void registerStyles();

protected:
    // For hosts that give the application only the managers they use.
    explicit Application(const WithoutManagers iTag) : ApplicationGeneric(iTag) {}
};

// The game's styles into a style table; their pictures are registered with the running
// application's skins.
void RegisterGameStyles(ComponentGSManager& ioStyles);

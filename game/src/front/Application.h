#pragma once
// The game's application over the kit's: for now the graphic styles the game's screens name by
// slot.

#include "main/ApplicationGeneric.h"

class Application : public ApplicationGeneric {
public:
    // The slots the style table holds once the game's styles are in: 0 to 184.
    static constexpr int kStyleCount = 185;

    // Fills the game's slots of the style manager, replacing what they held.
    void registerStyles();
};

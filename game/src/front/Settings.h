#pragma once
// The game's sound settings, kept in "data\settings.dat".

#include "main/SettingsGeneric.h"

class Settings : public SettingsGeneric {
public:
    Settings();

    // The kit's, with a failure also logged under the game's name.
    int serialize(StreamGeneric& ioStream) override;
};

#pragma once
// A resource a capsule names: resolved through the name table when named, loaded before its
// first use.

#include "resources/TsRscUID.h"

class RhNamedResource {
public:
    // A name without one resource is a data fault, reported under the function, and leaves no UID.
    void setName(const char* inName, const char* inFunction);
    RscUID getUID() const { return mUID; }
    // Loads the resource before returning; false without a UID, said on the debug console as
    // "Attention, le nom du <what> n'a pas été spécifié".
    bool load(const char* inWhat) const;

private:
    RscUID mUID = 0;
};

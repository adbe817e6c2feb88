#pragma once
// The kit's application as the scene demos run it: it owns the system binding they start.

#include "main/ApplicationGeneric.h"
#include "system/SystemTarsel.h"

class DemoApplication final : public ApplicationGeneric {
public:
    DemoApplication() : ApplicationGeneric(WithoutManagers{}) {}
    // Takes ownership.
    SystemTarsel& adoptSystem(SystemTarsel* const iSystem) {
        mManagers[MANAGER_SYSTEM] = iSystem;
        return *iSystem;
    }
};

/*
 * Keeps one factory per model kind in a static slot, shared by registration and deletion. Deletion
 * runs in the reverse order of creation.
 */
#include "RhModelFactories.h"

#include "RhBodyMdl.h"
#include "RhCameraMdl.h"
#include "RhFactory.h"
#include "RhFont.h"
#include "RhGeometryMdl.h"
#include "RhLightMdl.h"
#include "RhSceneMdl.h"

#include "managers/TsRscManager.h"

namespace rh::model {

namespace {

template <typename T> struct Slot {
    static inline RhFactory<T>* factory = nullptr;

    static bool Register() {
        if (factory != nullptr) {
            return true;
        }
        factory = static_cast<RhFactory<T>*>(ts::NewRscFactory<RhFactory<T>>());
        // The global pointer is set only after registration succeeds; on failure Delete clears the
        // slot, so a later call can try again.
        if (factory == nullptr || !RscManager::RegisterFactory(factory)) {
            Delete();
            return false;
        }
        RhFactory<T>::SetGlobal(factory);
        return true;
    }

    static void Delete() {
        // The global pointer is cleared first, so it never refers to a deleted factory.
        RhFactory<T>::SetGlobal(nullptr);
        ts::DeleteRscFactory(factory);
        factory = nullptr;
    }
};

} // namespace

bool RegisterFactories() {
    // The && chain stops at the first failure; a repeated call passes over the slots already
    // filled.
    return Slot<RhBodyMdl>::Register() && Slot<RhCameraMdl>::Register() && Slot<RhLightMdl>::Register() &&
           Slot<RhGeometryMdl>::Register() && Slot<RhSceneMdl>::Register() && Slot<RhFont>::Register();
}

void DeleteFactories() {
    Slot<RhFont>::Delete();
    Slot<RhSceneMdl>::Delete();
    Slot<RhGeometryMdl>::Delete();
    Slot<RhLightMdl>::Delete();
    Slot<RhCameraMdl>::Delete();
    Slot<RhBodyMdl>::Delete();
}

} // namespace rh::model

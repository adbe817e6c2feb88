#pragma once
// The common start of the CreateFromUID functions: the model of a UID, loaded synchronously when
// it is not loaded yet, turned into a scene object by the class's LoadFromModel.

#include "RhLoad.h"
#include "model/RhFactory.h"

#include "resources/TsRscUID.h"

// Null for 0, and whatever the load gives for a model that cannot be loaded (null).
template <typename Object, typename Model> Object* CreateFromModelUID(const RscUID inUID,
                                                                      Object* (*const inLoad)(const Model*)) {
    if (inUID == 0) {
        return nullptr;
    }
    Model* model = RhFactory<Model>::getInstance(inUID);
    if (model == nullptr && RhLoad::LoadNow(inUID)) {
        model = RhFactory<Model>::getInstance(inUID);
    }
    Object* const object = inLoad(model);
    ts::SafeRelease(&model);
    return object;
}

/*
 * Resolves a resource's name once, when it is set, and later loads by the UID kept.
 */
#include "RhNamedResource.h"

#include "RhLoader.h"
#include "RhNameTable.h"
#include "core/RhReport.h"

#include "core/TsCore_STL_I.h"
#include "core/TsLibC_Printf.h"

#include <string>

void RhNamedResource::setName(const char* const inName, const char* const inFunction) {
    mUID = rh::load::ResolveUID(inName, true);
    if (mUID == 0) {
        // A null name is replaced by empty text, since a null pointer must not be appended to a
        // std::string.
        const std::string text = std::string("Erreur lors du chargement de ") + (inName != nullptr ? inName : "");
        rh::report::DataFault(inFunction, text.c_str());
    }
}

bool RhNamedResource::load(const char* const inWhat) const {
    if (mUID == 0) {
        ts::libc::Printf("Attention, le nom du %s n'a pas été spécifié\n",
                         inWhat);
        return false;
    }
    ts::vector<unsigned int> uids;
    uids.push_back(mUID);
    // The outcome is not passed on: true means that there was a UID to load.
    rh::load::LoadUIDs(uids);
    return true;
}

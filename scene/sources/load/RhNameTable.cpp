/*
 * Turns name patterns into UIDs through one held table and remembers each result until another
 * table is set. OpenNameTable loads a table and passes it to SetNameTable, which swaps the
 * references and forgets the old results. ResolveUID accepts a single match and answers 0 for
 * anything else.
 */
#include "RhNameTable.h"

#include "RhLoader.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_STL_I.h"
#include "core/TsLibC_Printf.h"
#include "kernel/TsInterface.h"
#include "resources/TsUID.h"

#include <string>
#include <unordered_map>

namespace rh::load {

namespace {

TsUID* gNameTable = nullptr;

// What a pattern found in the held table: each search walks all of its names, and a picture or a
// model is looked up again at every load.
struct Resolution {
    RscUID uid;
    std::size_t matches;
};
std::unordered_map<std::string, Resolution> gResolutions;

// Needs a held table. Failures are remembered like successes, so a pattern without a match is not
// searched again either.
Resolution Resolve(const char* const inPattern) {
    const auto known = gResolutions.find(inPattern);
    if (known != gResolutions.end()) {
        return known->second;
    }
    ts::vector<unsigned int> found;
    gNameTable->FindUIDByName(found, inPattern, TsUIDBase::kMatchFlags);
    // The count is kept beside the UID so that a remembered failure can still be worded: three
    // matches give {0, 3}, none gives {0, 0}.
    const Resolution resolution{found.size() == 1 ? found[0] : 0, found.size()};
    gResolutions.emplace(inPattern, resolution);
    return resolution;
}

} // namespace

bool OpenNameTable(const RscUID inTable) {
    ts::vector<unsigned int> uids;
    uids.push_back(inTable);
    LoadUIDs(uids);
    TsUID* table = TsUID::Create(inTable);
    SetNameTable(table);
    // SetNameTable took its own reference, so the one from Create is dropped here.
    ts::SafeRelease(&table);
    return GetNameTable() != nullptr;
}

void SetNameTable(TsUID* const inTable) {
    if (inTable == gNameTable) {
        return;
    }
    if (inTable != nullptr) {
        inTable->AddRef();
    }
    ts::SafeRelease(&gNameTable);
    gNameTable = inTable;
    // The remembered UIDs came from the former table's names and may not hold for the new one.
    gResolutions.clear();
}

TsUID* GetNameTable() {
    return gNameTable;
}

RscUID ResolveUID(const char* const inPattern, const bool inVerbose) {
    if (!TS_CHECK(gNameTable != nullptr)) {
        return 0;
    }
    if (inPattern == nullptr) {
        ts::libc::Printf("Resolving NULL to : %i\n", 0);
        return 0;
    }
    const Resolution resolution = Resolve(inPattern);
    if (resolution.matches == 1) {
        return resolution.uid;
    }
    if (inVerbose) {
        ts::libc::Printf(resolution.matches == 0 ? "Resolving %s to %i (no files found)\n"
                                                 : "Resolving %s to %i (Multiple files matching pattern found)\n",
                         inPattern, 0);
    }
    return 0;
}

} // namespace rh::load

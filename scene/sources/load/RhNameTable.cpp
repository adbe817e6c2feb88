#include "RhNameTable.h"

#include "RhLoader.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_STL_I.h"
#include "core/TsLibC_Printf.h"
#include "kernel/TsInterface.h"
#include "resources/TsUID.h"

namespace rh::load {

namespace {

TsUID* gNameTable = nullptr;

} // namespace

bool OpenNameTable(const RscUID inTable) {
    ts::vector<unsigned int> uids;
    uids.push_back(inTable);
    LoadUIDs(uids);
    TsUID* table = TsUID::Create(inTable);
    SetNameTable(table);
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
    ts::vector<unsigned int> found;
    gNameTable->FindUIDByName(found, inPattern, TsUIDBase::kMatchFlags);
    if (found.size() == 1) {
        return found[0];
    }
    if (inVerbose) {
        ts::libc::Printf(found.size() == 0 ? "Resolving %s to %i (no files found)\n"
                                           : "Resolving %s to %i (Multiple files matching pattern found)\n",
                         inPattern, 0);
    }
    return 0;
}

} // namespace rh::load

#pragma once
// The archive's name table, held for the whole program: resource names and patterns resolve to
// UIDs through it.

#include "resources/TsRscUID.h"

class TsUID;

namespace rh::load {

// Loads the table of that UID before returning and holds it in place of the one held; false, with
// none held, when it cannot be loaded.
bool OpenNameTable(RscUID inTable);
// Holds a reference of the table in place of the one held; null lets go.
void SetNameTable(TsUID* inTable);
// Null while none is held.
TsUID* GetNameTable();
// The one UID whose name matches the pattern (letter case ignored, '*' crossing '\'); 0 for none
// or several, said on the debug console when verbose. A null pattern is said on the console too.
RscUID ResolveUID(const char* inPattern, bool inVerbose);

} // namespace rh::load

#pragma once
// Registry values for tests: DWORD values under HKEY_LOCAL_MACHINE.

#include "Types.h"

namespace win32 {

void SetRegistryDword(const char* subKey, const char* valueName, DWORD value);
void ClearRegistry();

} // namespace win32

#pragma once
// Registry look-ups. This system has no registry: every key reads as absent unless a test sets
// values (win32/RegistryTestHooks.h).

#include "Types.h"

#include <cstdint>

using HKEY = struct HKEY__*;
using REGSAM = DWORD;
using LSTATUS = LONG;

inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});

constexpr REGSAM KEY_READ = 0x00020019;
constexpr DWORD REG_DWORD = 4;

// ERROR_SUCCESS, or ERROR_FILE_NOT_FOUND for an absent key or value.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, HKEY* result);
// A buffer too small for the value gives ERROR_MORE_DATA.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
LSTATUS RegCloseKey(HKEY key);

#pragma once
// The COM basics shared by the layers that stand in for COM interfaces: result codes with the
// values Windows documents, the success tests and identifiers.

#include "Types.h"

using HRESULT = LONG;
using ULONG = DWORD;

constexpr bool SUCCEEDED(const HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(const HRESULT hr) {
    return hr < 0;
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];

    bool operator==(const GUID&) const = default;
};
static_assert(sizeof(GUID) == 16);

using REFGUID = const GUID&;
using REFIID = const GUID&;
using LPGUID = GUID*;
using LPCGUID = const GUID*;

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

#pragma once
// The image of the archive's name table (class kUIDTableFormat): for every resource its UID, its
// class and the name it was built from. Little endian; offsets from the image's first byte.
//
//   NameTableHeader, then count NameTableEntry records at entriesOffset, then the names,
//   NUL-terminated, with backslash separators.

#include "TsRscUID.h"

#include <cstdint>

namespace ts::rsc {

struct NameTableHeader {
    std::uint32_t tag;
    std::uint32_t variant;
    std::uint32_t checked; // written 0; the engine sets 1 once it has checked the image
    std::uint32_t count;
    std::uint32_t entriesOffset;
};
static_assert(sizeof(NameTableHeader) == 20);

struct NameTableEntry {
    RscUID uid;
    RscClassUID classUID;
    std::uint32_t nameOffset; // 0: no name
};
static_assert(sizeof(NameTableEntry) == 12);

} // namespace ts::rsc

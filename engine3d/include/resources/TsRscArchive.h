#pragma once
// The resource archive: a base name with ".TOC" (the table of contents) and ".DAT" (the images)
// appended. Little endian.
//
// .TOC: u32 count; count entries sorted by UID ascending (unsigned); then the dependency table,
// u32 UIDs that each entry's range [depFirst, depFirst + depCount) indexes.
// .DAT: each entry's image at its offset and size, either a resource image or a packed block
// (ts::libc packer) that unpacks to one.

#include "TsRscUID.h"

#include <cstdint>

namespace ts::rsc {

inline constexpr const char* kTocExtension = ".TOC";
inline constexpr const char* kDatExtension = ".DAT";

struct TocEntry {
    RscUID uid;
    RscClassUID classUID;
    std::uint32_t datBSsize; // stored bytes, packed or not; above 0
    std::uint32_t datOffset;
    std::uint32_t unpackedBSize; // written by the packer tool for listings; the engine does not read it
    std::uint32_t unused[2];
    std::uint32_t depCount;
    std::uint32_t depFirst; // in UIDs from the start of the dependency table
};
static_assert(sizeof(TocEntry) == 36);

inline constexpr std::uint32_t kTocCountBSize = 4;

// Where the packer tool puts images: each one starts on a kDatImageAlignment boundary, and the
// file is padded to a multiple of kDatEndAlignment so that the loader's aligned and rounded
// reads (default parameters) stay inside it.
inline constexpr std::uint32_t kDatImageAlignment = 16;
inline constexpr std::uint32_t kDatEndAlignment = 2048;

struct TocView {
    std::uint32_t count;
    const TocEntry* entries;
    const std::uint32_t* deps;
    std::uint32_t depCount;
};

struct TocFault {
    const char* reason;
    std::uint32_t entry; // index of the offending entry, when the reason names one
};

// Checks a whole table of contents of tocBSize bytes against itself and a .DAT of datBSize
// bytes: the entries fit, their UIDs are non-zero and strictly ascending, every image has a size
// and lies inside the .DAT, every dependency range lies inside the dependency table. The table
// must be 4-byte aligned. On success fills out; else fault.
bool ValidateToc(const void* inToc, std::uint32_t inTocBSize, std::uint32_t inDatBSize, TocView* outView,
                 TocFault* outFault);

} // namespace ts::rsc

/*
 * Checks a written archive as a whole, reading its table of contents from disk anew rather than
 * through the resource manager. The table is loaded and validated first, because the later passes
 * index its entries and dependencies without bounds checks of their own. Three passes then go over
 * the names, the dependencies and the image ranges, print the faults to stderr and return how many
 * they found. No pass stops at its first fault, so one run can report many, and the archive passes
 * only with a total of zero.
 */
#include "ArchiveCheck.h"

#include "core/TsLibC_Wildcard.h"
#include "resources/TsRscArchive.h"
#include "resources/TsUID.h"
#include "rscpack/Archive.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace rscpack {

namespace {

// The table of contents as the engine checks it at opening; words keep it aligned.
struct TocFile {
    std::vector<std::uint32_t> words;
    ts::rsc::TocView view = {};
};

// Of the .DAT file only the size is taken, to be handed to the validator; its content is not read
// here.
bool ReadToc(const std::string& basePath, TocFile* const out) {
    const std::string tocPath = basePath + ts::rsc::kTocExtension;
    std::error_code tocError;
    std::error_code datError;
    const std::uintmax_t tocBSize = std::filesystem::file_size(tocPath, tocError);
    const std::uintmax_t datBSize = std::filesystem::file_size(basePath + ts::rsc::kDatExtension, datError);
    // Both sizes are narrowed to 32 bits below, so anything larger is refused here instead of
    // being cut off.
    if (tocError || datError || tocBSize > 0xFFFFFFFFu || datBSize > 0xFFFFFFFFu) {
        return false;
    }
    // Rounds up to whole words: 10 bytes need 3 words, and the 2 bytes left over stay zero.
    out->words.resize((tocBSize + 3) / 4);
    std::ifstream stream(tocPath, std::ios::binary);
    stream.read(reinterpret_cast<char*>(out->words.data()), static_cast<std::streamsize>(tocBSize));
    ts::rsc::TocFault fault = {};
    return stream && ts::rsc::ValidateToc(out->words.data(), static_cast<std::uint32_t>(tocBSize),
                                          static_cast<std::uint32_t>(datBSize), &out->view, &fault);
}

// A binary search, which works only while the entries are in ascending UID order; null when the
// UID is absent.
const ts::rsc::TocEntry* FindEntry(const ts::rsc::TocView& toc, const RscUID uid) {
    const ts::rsc::TocEntry* const end = toc.entries + toc.count;
    const ts::rsc::TocEntry* const at =
        std::lower_bound(toc.entries, end, uid, [](const ts::rsc::TocEntry& e, const RscUID u) { return e.uid < u; });
    return at != end && at->uid == uid ? at : nullptr;
}

std::uint32_t CheckNames(const ts::rsc::TocView& toc, const TsUID& nameTable) {
    std::uint32_t faults = 0;
    std::uint32_t roots = 0;
    for (std::uint32_t i = 0; i < nameTable.GetNbEntries(); ++i) {
        const char* name = nullptr;
        RscUID uid = 0;
        RscClassUID classUID = 0;
        nameTable.GetEntry(i, &name, &uid, &classUID);
        if (name == nullptr) {
            std::fprintf(stderr, "rscpack: name-table entry %u (0x%08X) has no name\n", i, uid);
            ++faults;
            continue;
        }
        const ts::rsc::TocEntry* const entry = FindEntry(toc, uid);
        // The tests form one chain, so a name adds at most one fault here; the null test has to
        // come before the class comparison, which reads the entry.
        if (ts::UIDFromName(name) != uid) {
            std::fprintf(stderr, "rscpack: name-table entry %s: UID 0x%08X is not the CRC of its name (0x%08X)\n", name,
                         uid, ts::UIDFromName(name));
            ++faults;
        } else if (entry == nullptr) {
            std::fprintf(stderr, "rscpack: name-table entry %s: UID 0x%08X names no entry\n", name, uid);
            ++faults;
        } else if (entry->classUID != classUID) {
            std::fprintf(stderr, "rscpack: name-table entry %s: class 0x%08X differs from its entry's 0x%08X\n", name,
                         classUID, entry->classUID);
            ++faults;
        }
        // Counted even for a name that just failed a test; only nameless entries are left out.
        if (ts::libc::WildcardMatch(kRootPattern, name, TsUIDBase::kMatchFlags)) {
            ++roots;
        }
    }
    if (roots != 1) {
        std::fprintf(stderr, "rscpack: the archive has %u root markers (names like %s), not one\n", roots,
                     kRootPattern);
        ++faults;
    }
    return faults;
}

std::uint32_t CheckDependencies(const ts::rsc::TocView& toc) {
    std::uint32_t faults = 0;
    for (std::uint32_t i = 0; i < toc.count; ++i) {
        const ts::rsc::TocEntry& entry = toc.entries[i];
        for (std::uint32_t d = entry.depFirst; d < entry.depFirst + entry.depCount; ++d) {
            if (FindEntry(toc, toc.deps[d]) == nullptr) {
                std::fprintf(stderr, "rscpack: entry 0x%08X depends on 0x%08X, which is not in the archive\n",
                             entry.uid, toc.deps[d]);
                ++faults;
            }
        }
    }
    return faults;
}

// Added in 64 bits, since offset and size can together pass 32: 0xFFFFFFF0 + 0x20 is 0x100000010,
// where a 32-bit sum would wrap to 0x10.
std::uint64_t EndOf(const ts::rsc::TocEntry& entry) {
    return std::uint64_t{entry.datOffset} + entry.datBSsize;
}

// Sorting by offset lets one pass find the overlaps. Comparing neighbours alone would not do: with
// images at 0 to 100, 10 to 20 and 50 to 60, the third clears the second but lies inside the
// first, which is still the one reaching farthest.
std::uint32_t CheckOverlaps(const ts::rsc::TocView& toc) {
    std::vector<const ts::rsc::TocEntry*> byOffset;
    for (std::uint32_t i = 0; i < toc.count; ++i) {
        byOffset.push_back(&toc.entries[i]);
    }
    std::sort(byOffset.begin(), byOffset.end(),
              [](const ts::rsc::TocEntry* a, const ts::rsc::TocEntry* b) { return a->datOffset < b->datOffset; });
    // The image reaching farthest so far: any later image starting before its end overlaps it.
    const ts::rsc::TocEntry* reaching = nullptr;
    std::uint32_t faults = 0;
    for (const ts::rsc::TocEntry* const entry : byOffset) {
        // Strictly greater, so an image may start exactly where an earlier one ends.
        if (reaching != nullptr && EndOf(*reaching) > entry->datOffset) {
            std::fprintf(stderr, "rscpack: the images of entries 0x%08X and 0x%08X overlap\n", reaching->uid,
                         entry->uid);
            ++faults;
        }
        if (reaching == nullptr || EndOf(*entry) > EndOf(*reaching)) {
            reaching = entry;
        }
    }
    return faults;
}

} // namespace

bool CheckWholeArchive(const std::string& basePath, const TsUID& nameTable) {
    TocFile toc;
    if (!ReadToc(basePath, &toc)) {
        std::fprintf(stderr, "rscpack: cannot read the table of contents of %s\n", basePath.c_str());
        return false;
    }
    // Adding the counts, rather than joining results with &&, makes all three passes run.
    const std::uint32_t faults =
        CheckNames(toc.view, nameTable) + CheckDependencies(toc.view) + CheckOverlaps(toc.view);
    return faults == 0;
}

} // namespace rscpack

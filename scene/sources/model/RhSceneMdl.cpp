/*
 * Checks that a scene image is a whole number of entries and finds entries by the UID of their
 * name.
 */
#include "RhSceneMdl.h"

#include "RhModelCheck.h"

using rh::mdl::SceneMdlEntry;

bool RhSceneMdl::CheckImage(const void* /*inImage*/, const std::uint32_t inBSize, char* const outReason,
                            const std::uint32_t inReasonBSize) {
    // An empty image passes as a scene of no entries; 264 bytes make two entries of 132, and 265
    // are refused.
    if (inBSize % sizeof(SceneMdlEntry) != 0) {
        return rh::mdl::Refuse(outReason, inReasonBSize, "scene model of %u bytes, not a multiple of %u", inBSize,
                               static_cast<std::uint32_t>(sizeof(SceneMdlEntry)));
    }
    return true;
}

int RhSceneMdl::FindEntry(const char* const inName) const {
    if (inName == nullptr) {
        return -1;
    }
    const RscUID uid = ts::UIDFromName(inName);
    for (std::uint32_t i = 0; i < GetNbEntries(); ++i) {
        // Only UIDs are compared, so the first of several equal ones wins.
        if (GetEntries()[i].nameUID == uid) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

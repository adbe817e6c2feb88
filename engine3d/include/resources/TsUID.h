#pragma once
// The archive's name table as a resource: for every resource its UID, its class and the name it
// was built from, so names and wildcard patterns resolve to UIDs and UIDs back to names. One
// shared instance per table.

#include "TsResource.h"
#include "TsRscImage.h"
#include "core/TsCore_STL_I.h"

#include <cstdint>

class RscFactory;

class TsUIDBase : public TsResource {
public:
    static constexpr RscClassUID kClassUID = ts::rsc::kUIDTableFormat.classUID;

    // The match flags every look-up uses: no escape character, only '/' separates path
    // components, letter case ignored.
    static constexpr int kMatchFlags = 0x13;

    // Empties outUIDs, then appends, in table order, the UID of each entry whose name matches
    // the pattern (ts::libc::WildcardMatch with the flags). Nothing for a null or empty pattern.
    // This and every look-up below skip an entry without a name, and log it.
    void FindUIDByName(ts::vector<unsigned int>& outUIDs, const char* inPattern, int inFlags) const;

protected:
    virtual ~TsUIDBase() = default;
};

class TsUID : public TsUIDBase {
public:
    // The name-table factory's instance of a loaded table; null when it is not loaded.
    static TsUID* Create(RscUID inUID);
    // Creates the name-table factory; the resource manager registers and owns it.
    static RscFactory* CreateFactory();

    std::uint32_t GetNbEntries() const;
    // False when index >= count; each output is optional. The name is null for an entry without one.
    bool GetEntry(std::uint32_t inIndex, const char** outName, RscUID* outUID, RscClassUID* outClass) const;
    // Linear search in table order; null for UID 0 or no match.
    const char* FindNameByUID(RscUID inUID) const;
    // Looks for the text as a case-blind substring of each name in table order; at the first hit
    // copies the name, cut right after the hit, into the buffer when one is given. False for a
    // null or empty text, no hit, or a buffer of bufferBSize bytes too small for the cut name.
    bool FindPath(char* outBuffer, std::uint32_t inBufferBSize, const char* inText) const;

protected:
    ~TsUID() override = default;
};

/*
 * Answers look-ups between resource names and UIDs from a name table used directly in its loaded
 * image. The factory first checks that the entry array fits, then that the name texts do, and the
 * instances rely on those checks when they turn offsets into pointers. Searches walk the table
 * from the start, so their cost grows with the number of entries and the first suitable entry wins
 * where a single answer is wanted. Returned names point into the image and stay valid only as long
 * as it does.
 */
#include "resources/TsUID.h"

#include "core/TsLibC_Memory.h"
#include "core/TsLibC_Printf.h"
#include "core/TsLibC_String.h"
#include "core/TsLibC_Wildcard.h"
#include "managers/TsRscManager.h"
#include "resources/TsRscFactory_SHR.h"
#include "resources/TsUIDImage.h"

#include <cstddef>

namespace {

using ts::rsc::NameTableEntry;
using ts::rsc::NameTableHeader;

class UIDInstance final : public RscInstance<TsUID> {
public:
    const NameTableHeader& Header() const { return *static_cast<const NameTableHeader*>(data); }
    // The factory checked every entry and name when it took the image.
    const NameTableEntry* Entries() const {
        // Must not be dereferenced for an empty table: CheckFormat accepts a count of 0 without
        // looking at entriesOffset. The loops below respect this by testing the count first.
        return ts::rsc::ImageAt<NameTableEntry>(data, size, Header().entriesOffset, Header().count);
    }
    // Null for an entry without a name.
    const char* NameOf(const NameTableEntry& entry) const {
        // Offset 0 can stand for "no name" because the header occupies the start of the image.
        return entry.nameOffset != 0 ? static_cast<const char*>(data) + entry.nameOffset : nullptr;
    }
    // The entry's name for a look-up, which skips an entry without one: a fault of the archive, said
    // each time so that it is seen, while the other names stay usable.
    const char* LookUpName(const std::uint32_t index) const {
        const NameTableEntry& entry = Entries()[index];
        const char* const name = NameOf(entry);
        if (name == nullptr) {
            ts::libc::Printf("<Tarsel> TsUID: entry %u (UID 0x%08X) has no name !\n", index, entry.uid);
        }
        return name;
    }
};

// Steps down through TsUID, since UIDInstance derives from TsUIDBase by way of it. UIDFactory
// makes no other kind of object for this class.
const UIDInstance& InstanceOf(const TsUIDBase* const inItf) {
    return *static_cast<const UIDInstance*>(static_cast<const TsUID*>(inItf));
}

class UIDFactory final : public RscFactory_SHR {
public:
    RscClassUID GetClassUID() const override { return TsUID::kClassUID; }

    bool CheckFormat(const void* const inImage, const std::uint32_t inBSize) const override {
        if (!ts::rsc::CheckImageHeader(inImage, inBSize, ts::rsc::kUIDTableFormat)) {
            return false;
        }
        const auto& header = *static_cast<const NameTableHeader*>(inImage);
        // An empty table is valid whatever its entriesOffset says.
        return header.count == 0 ||
               ts::rsc::ImageAt<NameTableEntry>(inImage, inBSize, header.entriesOffset, header.count) != nullptr;
    }

    // Every name must end inside the image; an entry without a name is left to the look-ups.
    bool TranslateRsc(void* const inImage, const std::uint32_t inBSize) override {
        auto& header = *static_cast<NameTableHeader*>(inImage);
        const NameTableEntry* const entries =
            ts::rsc::ImageAt<NameTableEntry>(inImage, inBSize, header.entriesOffset, header.count);
        // Relies on CheckFormat having accepted the entry array. With a count of 0 the body does
        // not run, so entries may be null then.
        for (std::uint32_t i = 0; i < header.count; ++i) {
            if (entries[i].nameOffset != 0 &&
                ts::rsc::ImageTextAt(inImage, inBSize, entries[i].nameOffset) == nullptr) {
                return false;
            }
        }
        // Written into the loaded image itself, which therefore has to be writable.
        header.checked = 1;
        return true;
    }

    std::uint32_t GetInstanceMode(const void* /*inImage*/, std::uint32_t /*inBSize*/) const override {
        return MODE_SHARED;
    }

    TsResource* GetInterface(RscInstHeader* const inInst) const override { return static_cast<UIDInstance*>(inInst); }

    RscInstHeader* CreateInstanceObject(const Desc* const inDesc, void* const inImage,
                                        const std::uint32_t inBSize) override {
        return NewInstanceObject<UIDInstance>(inDesc, inImage, inBSize);
    }

    void DestroyInstanceObject(const Desc* /*inDesc*/, RscInstHeader* const inInst) override {
        DeleteInstanceObject<UIDInstance>(inInst);
    }
};

} // namespace

// Collects the UID of each entry whose name matches, in table order and without removing
// duplicates. The list is emptied first, so a null or empty pattern yields no results, not stale
// ones.
void TsUIDBase::FindUIDByName(ts::vector<unsigned int>& outUIDs, const char* const inPattern, const int inFlags) const {
    outUIDs.clear();
    if (inPattern == nullptr || inPattern[0] == '\0') {
        return;
    }
    const UIDInstance& instance = InstanceOf(this);
    const NameTableEntry* const entries = instance.Entries();
    // Built once outside the loop, so the pattern and flags are not processed again for each
    // entry.
    const ts::libc::WildcardPattern pattern(inPattern, inFlags);
    for (std::uint32_t i = 0; i < instance.Header().count; ++i) {
        const char* const name = instance.LookUpName(i);
        if (name != nullptr && pattern.Matches(name)) {
            outUIDs.push_back(entries[i].uid);
        }
    }
}

TsUID* TsUID::Create(const RscUID inUID) {
    RscFactory* const factory = RscManager::FindFactory(kClassUID);
    return factory != nullptr ? static_cast<TsUID*>(factory->CreateInstance(inUID)) : nullptr;
}

RscFactory* TsUID::CreateFactory() {
    return ts::NewRscFactory<UIDFactory>();
}

std::uint32_t TsUID::GetNbEntries() const {
    return InstanceOf(this).Header().count;
}

// Meant for walking the table by index. An entry without a name still succeeds and gives a null
// name, without the message LookUpName prints, so callers must test the name.
bool TsUID::GetEntry(const std::uint32_t inIndex, const char** const outName, RscUID* const outUID,
                     RscClassUID* const outClass) const {
    const UIDInstance& instance = InstanceOf(this);
    if (inIndex >= instance.Header().count) {
        return false;
    }
    const NameTableEntry& entry = instance.Entries()[inIndex];
    if (outName != nullptr) {
        *outName = instance.NameOf(entry);
    }
    if (outUID != nullptr) {
        *outUID = entry.uid;
    }
    if (outClass != nullptr) {
        *outClass = entry.classUID;
    }
    return true;
}

// UID 0 is refused outright, so it cannot match an entry that holds 0.
const char* TsUID::FindNameByUID(const RscUID inUID) const {
    if (inUID == 0) {
        return nullptr;
    }
    const UIDInstance& instance = InstanceOf(this);
    const NameTableEntry* const entries = instance.Entries();
    for (std::uint32_t i = 0; i < instance.Header().count; ++i) {
        // The UID is compared first, so a missing name is reported only for an entry that matches.
        // The search then goes on, and a later entry with the same UID can still supply a name.
        const char* const name = entries[i].uid == inUID ? instance.LookUpName(i) : nullptr;
        if (name != nullptr) {
            return name;
        }
    }
    return nullptr;
}

// Finds the first name containing the text, ignoring case, and returns that name cut right after
// the match. With "data/Level1/map.bin" and the text "level1", the match is at 5, the cut at 5 + 6
// = 11, and the result "data/Level1" keeps the table's spelling.
bool TsUID::FindPath(char* const outBuffer, const std::uint32_t inBufferBSize, const char* const inText) const {
    if (inText == nullptr || inText[0] == '\0') {
        return false;
    }
    const std::size_t textLength = ts::libc::Strlen(inText);
    const UIDInstance& instance = InstanceOf(this);
    for (std::uint32_t i = 0; i < instance.Header().count; ++i) {
        const char* const name = instance.LookUpName(i);
        if (name == nullptr) {
            continue;
        }
        const std::size_t nameLength = ts::libc::Strlen(name);
        // Written as a sum because nameLength - textLength would wrap when the text is longer than
        // the name.
        for (std::size_t at = 0; at + textLength <= nameLength; ++at) {
            if (ts::libc::Strnicmp(name + at, inText, textLength) != 0) {
                continue;
            }
            const std::size_t cutLength = at + textLength;
            // A null buffer turns the call into a plain test for existence.
            if (outBuffer == nullptr) {
                return true;
            }
            // The terminator needs one byte more: a cut of 11 takes a buffer of 12. If it does not
            // fit, the result is emptied and the search ends without trying later names.
            if (cutLength >= inBufferBSize) {
                if (inBufferBSize > 0) {
                    outBuffer[0] = '\0';
                }
                return false;
            }
            ts::libc::Memcpy(outBuffer, name, cutLength);
            outBuffer[cutLength] = '\0';
            return true;
        }
    }
    return false;
}

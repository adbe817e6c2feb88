/*
 * Checks and reads a table of notes in a resource image: a run of records at an offset, each
 * giving its name as the offset of a text in the same image. AreNotesInImage tests the table and
 * all its names; NotesAt and NoteNameAt look them up anew at each call and return null for nothing
 * found.
 */
#include "resources/TsAnimNote.h"

#include "resources/TsRscImage.h"

namespace ts::rsc {

bool AreNotesInImage(const void* const inImage, const std::uint32_t inBSize, const std::uint32_t inCount,
                     const std::uint32_t inOffset) {
    // Without notes the offset is not looked at, so it may hold anything.
    if (inCount == 0) {
        return true;
    }
    const TsAnimNote* const notes = ImageAt<TsAnimNote>(inImage, inBSize, inOffset, inCount);
    if (notes == nullptr) {
        return false;
    }
    for (std::uint32_t i = 0; i < inCount; ++i) {
        if (ImageTextAt(inImage, inBSize, notes[i].nameOffset) == nullptr) {
            return false;
        }
    }
    return true;
}

const TsAnimNote* NotesAt(const void* const inImage, const std::uint32_t inBSize, const std::uint32_t inCount,
                          const std::uint32_t inOffset) {
    return inCount != 0 ? ImageAt<TsAnimNote>(inImage, inBSize, inOffset, inCount) : nullptr;
}

const char* NoteNameAt(const void* const inImage, const std::uint32_t inBSize, const std::uint32_t inCount,
                       const std::uint32_t inOffset, const std::uint32_t inIndex) {
    const TsAnimNote* const notes = NotesAt(inImage, inBSize, inCount, inOffset);
    // The index is tested before the record is read: with inCount 3, index 2 is the last one
    // accepted.
    return notes != nullptr && inIndex < inCount ? ImageTextAt(inImage, inBSize, notes[inIndex].nameOffset) : nullptr;
}

} // namespace ts::rsc

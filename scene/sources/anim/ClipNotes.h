#pragma once
// The bounds of a clip named N inside an animation's notes: from the note "N.debut" to the note
// "N.fin", names compared exactly, a later note of a name overriding an earlier one.

#include <cstdint>
#include <cstring>

enum class ClipNotes { kFound, kNone, kNoStart, kNoEnd, kInverted };

// The error text a result gives, without a line end (the report adds it); null for a found clip
// or for no note at all.
const char* ClipNotesError(ClipNotes inResult);

// Start and end are -1 where their note is missing. Works over any animation with a note table.
template <typename Anim>
ClipNotes FindClipNotes(const Anim& inAnim, const char* const inName, float* const outStart, float* const outEnd) {
    *outStart = -1.0f;
    *outEnd = -1.0f;
    const std::size_t length = std::strlen(inName);
    const std::uint32_t count = inAnim.GetNbNotes();
    const auto* const notes = inAnim.GetNotes();
    for (std::uint32_t k = 0; k < count; ++k) {
        const char* const note = inAnim.GetNoteName(k);
        if (note == nullptr || std::strncmp(note, inName, length) != 0) {
            continue;
        }
        if (std::strcmp(note + length, ".debut") == 0) {
            *outStart = notes[k].time;
        } else if (std::strcmp(note + length, ".fin") == 0) {
            *outEnd = notes[k].time;
        }
    }
    if (*outStart == -1.0f || *outEnd == -1.0f) {
        return *outStart != -1.0f ? ClipNotes::kNoEnd : (*outEnd != -1.0f ? ClipNotes::kNoStart : ClipNotes::kNone);
    }
    return *outStart > *outEnd ? ClipNotes::kInverted : ClipNotes::kFound;
}

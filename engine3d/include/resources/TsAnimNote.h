#pragma once
// Notes: named time markers of an animation. A clip named N runs from the note "N.debut" to the
// note "N.fin". The name stays an offset in the image; read it through the animation.

#include <cstdint>

struct TsAnimNote {
    float time;
    std::uint32_t unused;
    std::uint32_t nameOffset;
};
static_assert(sizeof(TsAnimNote) == 12);

namespace ts::rsc {

// count notes at offset inside the image, each with a name that ends inside it; count 0 needs
// no table.
bool AreNotesInImage(const void* image, std::uint32_t bsize, std::uint32_t count, std::uint32_t offset);

// The notes of a checked image; null when there are none.
const TsAnimNote* NotesAt(const void* image, std::uint32_t bsize, std::uint32_t count, std::uint32_t offset);

// The name of note index of a checked image; null past the count.
const char* NoteNameAt(const void* image, std::uint32_t bsize, std::uint32_t count, std::uint32_t offset,
                       std::uint32_t index);

} // namespace ts::rsc

#pragma once
// Controllers and notes laid out in an image under construction.

#include "ImageBuilder.h"

#include "rscpack/AnimCtrlSource.h"

#include <cstdint>
#include <vector>

namespace rscpack {

// The controller, checked with CheckCtrl, on a 4-byte boundary; its offset.
std::uint32_t AppendCtrl(ImageBuilder& image, const CtrlSource& ctrl);

// The note table and the names; the table's offset, 0 for no notes.
std::uint32_t AppendNotes(ImageBuilder& image, const std::vector<NoteSource>& notes);

} // namespace rscpack

#pragma once
// Keyframe animation images (resources/TsAnimImage.h) from a text source:
//     start TIME                  optional; the earliest first key by default
//     end TIME                    optional; the latest last key by default
//     loc linear|cubic [MODE]     then its keys (see rscpack/AnimCtrlSource.h)
//     rot slerp|axis [MODE]
//     scl linear|cubic [MODE]
//     float linear|cubic [MODE]
//     rgb linear|cubic [MODE]
//     note TIME NAME              any number
// Each channel at most once; the channel mask gets bit (1 << channel) for each one given, in the
// order loc, rot, scl, float, rgb.

#include "AnimCtrlSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rscpack {

struct AnimSource {
    std::optional<float> start;
    std::optional<float> end;
    std::vector<CtrlSource> ctrls; // one per channel at most
    std::vector<NoteSource> notes;
};

bool ParseAnim(const std::vector<SourceLine>& lines, AnimSource* out, std::string* error);

// False, with the reason, for a controller CheckCtrl refuses or a channel given twice.
bool MakeAnimImage(const AnimSource& source, std::vector<std::uint8_t>* out, std::string* error);

bool MakeAnimImageFromSource(const std::vector<SourceLine>& lines, std::vector<std::uint8_t>* out, std::string* error);

// The manifest's "anim" kind.
bool ReadAnim(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);

} // namespace rscpack

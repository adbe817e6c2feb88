#pragma once
// Morph animation images (resources/TsMorphAnimImage.h) from a text source:
//     start TIME                                      optional; the earliest first key by default
//     end TIME                                        optional; the latest last key by default
//     target ID linear|cubic [MODE] [range MIN MAX]   then the weight's keys: key TIME V [IN OUT]
// (controllers and modes as in rscpack/AnimCtrlSource.h); range clamps the weight.

#include "AnimCtrlSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rscpack {

struct MorphAnimTargetSource {
    std::uint32_t targetId = 0;
    std::optional<std::pair<float, float>> range;
    CtrlSource weight;
};

struct MorphAnimSource {
    std::optional<float> start;
    std::optional<float> end;
    std::vector<MorphAnimTargetSource> targets;
};

bool ParseMorphAnim(const std::vector<SourceLine>& lines, MorphAnimSource* out, std::string* error);

// False, with the reason, for a controller CheckCtrl refuses.
bool MakeMorphAnimImage(const MorphAnimSource& source, std::vector<std::uint8_t>* out, std::string* error);

bool MakeMorphAnimImageFromSource(const std::vector<SourceLine>& lines, std::vector<std::uint8_t>* out,
                                  std::string* error);

// The manifest's "morphanim" kind.
bool ReadMorphAnim(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);

} // namespace rscpack

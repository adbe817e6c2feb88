#pragma once
// Morph target images (resources/TsMorphTargetImage.h) from a text source:
//     id TARGET-ID
//     delta VERTEX DX DY DZ      (any number of lines)

#include "SourceText.h"
#include "resources/TsMorphTargetImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rscpack {

struct MorphTargetSource {
    std::uint32_t targetId = 0;
    std::vector<ts::rsc::MorphDelta> deltas;
};

bool ParseMorphTarget(const std::vector<SourceLine>& lines, MorphTargetSource* out, std::string* error);

std::vector<std::uint8_t> MakeMorphTargetImage(const MorphTargetSource& source);

bool MakeMorphTargetImageFromSource(const std::vector<SourceLine>& lines, std::vector<std::uint8_t>* out,
                                    std::string* error);

// The manifest's "morphtarget" kind.
bool ReadMorphTarget(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);

} // namespace rscpack

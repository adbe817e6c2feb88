#pragma once
// What the model writers share: references to other resources and the reading of a model's
// source file.

#include "rscpack/ModelTransform.h"
#include "rscpack/SourceFields.h"

#include "rscpack/Archive.h"
#include "rscpack/SourceText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rscpack {

// The UID of the named resource, which becomes a dependency of the model (once).
RscUID Reference(const std::string& name, Resource* model);

using ModelMaker = bool (*)(const std::vector<SourceLine>& lines, Resource* out, std::string* error);

// The resource the maker makes from the source file, under its archive name; false, with
// "SOURCE-FILE: reason".
bool ReadModel(const std::string& name, const std::string& sourcePath, ModelMaker make, Resource* out,
               std::string* error);

template <typename T> void AppendRecord(std::vector<std::uint8_t>* image, const T& record) {
    const auto* const bytes = reinterpret_cast<const std::uint8_t*>(&record);
    image->insert(image->end(), bytes, bytes + sizeof(T));
}

} // namespace rscpack

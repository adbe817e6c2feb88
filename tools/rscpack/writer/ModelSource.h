#pragma once
// What the model writers share: references to other resources, transforms, and the reading of a
// model's source file.

#include "SourceFields.h"

#include "rscpack/Archive.h"
#include "rscpack/SourceText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rscpack {

// The UID of the named resource, which becomes a dependency of the model (once).
RscUID Reference(const std::string& name, Resource* model);

// Location, rotation and scale as the models store them.
struct ModelTransform {
    float location[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    float scale[3] = {1, 1, 1};
};

// Reads "at", "rot" or "scale" and its numbers when the option is one of those; false, with the
// reason, for missing numbers or a zero rotation. Rotations are normalised.
bool ReadTransformOption(const std::string& option, Fields& fields, ModelTransform* transform, bool* known,
                         std::string* error);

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

#pragma once
// A model source's placement options: "at X Y Z", "rot X Y Z W" and "scale X Y Z".

#include "rscpack/SourceFields.h"

#include <string>

namespace rscpack {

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

} // namespace rscpack

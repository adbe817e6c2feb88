/*
 * Builds a light resource from lines that each set a colour, an intensity or one of two number
 * pairs. Lines overwrite a record of defaults, so a repeated key keeps its last values, and the
 * image is written after all lines have parsed.
 */
#include "ModelSource.h"

#include "rscpack/ModelWriters.h"

#include "model/RhLightMdlImage.h"

namespace rscpack {

bool MakeLightMdl(const std::vector<SourceLine>& lines, Resource* const out, std::string* const error) {
    // Keys missing from the source keep these values. No key sets the leading 0.
    rh::mdl::LightMdl light = {0, {1, 1, 1}, 1, {0.0f, 0.5f}, {8.0f, 10.0f}};
    for (const SourceLine& line : lines) {
        const std::string& key = line.fields[0];
        const auto numbers = [&](float* const values, const std::size_t count) {
            return ParseFloats(line, 1, count, values, error);
        };
        const bool known = key == "color" || key == "intensity" || key == "first" || key == "second";
        // Has to come before the parsing: the conditional chain below treats whatever is not one
        // of the first three keys as second.
        if (!known) {
            *error = LineError(line, "expected color, intensity, first or second");
            return false;
        }
        const bool read = key == "color"       ? numbers(light.color, 3)
                          : key == "intensity" ? numbers(&light.intensity, 1)
                          : key == "first"     ? numbers(light.firstPair, 2)
                                               : numbers(light.secondPair, 2);
        if (!read) {
            return false;
        }
    }
    out->classUID = rh::mdl::kLightMdlClassUID;
    out->image.clear();
    AppendRecord(&out->image, light);
    return true;
}

bool ReadLightMdl(const std::string& name, const std::string& sourcePath, Resource* const out,
                  std::string* const error) {
    return ReadModel(name, sourcePath, &MakeLightMdl, out, error);
}

} // namespace rscpack

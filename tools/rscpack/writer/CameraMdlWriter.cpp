/*
 * Builds a camera resource from parsed source lines. The parser starts from a record of defaults,
 * lets each line overwrite one projection value or one controller slot, and checks the projection
 * values only after the last line, so near and far may come in either order. The class UID and the
 * image are set once that check has passed. ReadCameraMdl hands this parser to ReadModel as a
 * callback.
 */
#include "ModelSource.h"

#include "rscpack/ModelWriters.h"

#include "model/RhCameraMdlImage.h"

namespace rscpack {

bool MakeCameraMdl(const std::vector<SourceLine>& lines, Resource* const out, std::string* const error) {
    rh::mdl::CameraMdl camera = {};
    // These defaults stand for each key the source leaves out, and they pass the final check by
    // themselves (0 < 1 < 500).
    camera.fov = 0.7853982f;
    camera.aspect = 1.0f;
    camera.nearPlane = 1.0f;
    camera.farPlane = 500.0f;
    for (const SourceLine& line : lines) {
        const std::string& key = line.fields[0];
        if (key == "controller") {
            std::uint32_t k = 0;
            if (line.fields.size() != 3 || !ParseUInt32(line.fields[1], &k) || k >= rh::mdl::kCameraControllerCount) {
                *error = LineError(line, "expected controller K ANIM-NAME, K from 0 to 7");
                return false;
            }
            camera.animUIDs[rh::mdl::CameraAnimSlot(k)] = Reference(line.fields[2], out);
            continue;
        }
        float* const field = key == "fov"      ? &camera.fov
                             : key == "aspect" ? &camera.aspect
                             : key == "near"   ? &camera.nearPlane
                             : key == "far"    ? &camera.farPlane
                                               : nullptr;
        if (field == nullptr) {
            *error = LineError(line, "expected fov, aspect, near, far or controller");
            return false;
        }
        if (!ParseFloats(line, 1, 1, field, error)) {
            return false;
        }
    }
    // Written as negated comparisons so that a NaN, which compares false with everything, is
    // refused too.
    if (!(camera.nearPlane > 0.0f && camera.nearPlane < camera.farPlane) || !(camera.fov > 0.0f)) {
        *error = "a camera needs 0 < near < far and a positive fov";
        return false;
    }
    out->classUID = rh::mdl::kCameraMdlClassUID;
    out->image.clear();
    AppendRecord(&out->image, camera);
    return true;
}

bool ReadCameraMdl(const std::string& name, const std::string& sourcePath, Resource* const out,
                   std::string* const error) {
    return ReadModel(name, sourcePath, &MakeCameraMdl, out, error);
}

} // namespace rscpack

#include "ModelSource.h"

#include <algorithm>
#include <cmath>

namespace rscpack {

RscUID Reference(const std::string& name, Resource* const model) {
    const std::string archiveName = ArchiveName(name);
    if (std::find(model->dependencies.begin(), model->dependencies.end(), archiveName) == model->dependencies.end()) {
        model->dependencies.push_back(archiveName);
    }
    return ts::UIDFromName(archiveName.c_str());
}

bool ReadTransformOption(const std::string& option, Fields& fields, ModelTransform* const transform, bool* const known,
                         std::string* const error) {
    *known = true;
    if (option == "at") {
        if (!fields.Floats(transform->location, 3)) {
            *error = "at needs X Y Z";
            return false;
        }
    } else if (option == "scale") {
        if (!fields.Floats(transform->scale, 3)) {
            *error = "scale needs X Y Z";
            return false;
        }
    } else if (option == "rot") {
        float* const q = transform->rotation;
        if (!fields.Floats(q, 4)) {
            *error = "rot needs X Y Z W";
            return false;
        }
        const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        if (length == 0.0f) {
            *error = "zero rotation";
            return false;
        }
        std::for_each(q, q + 4, [length](float& v) { v /= length; });
    } else {
        *known = false;
    }
    return true;
}

bool ReadModel(const std::string& name, const std::string& sourcePath, const ModelMaker make, Resource* const out,
               std::string* const error) {
    std::vector<SourceLine> lines;
    if (!ReadSourceFile(sourcePath, &lines)) {
        *error = "cannot read " + sourcePath;
        return false;
    }
    std::string reason;
    if (!make(lines, out, &reason)) {
        *error = sourcePath + ": " + reason;
        return false;
    }
    out->name = ArchiveName(name);
    return true;
}

} // namespace rscpack

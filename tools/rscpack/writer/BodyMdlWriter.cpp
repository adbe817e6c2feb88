#include "ModelSource.h"

#include "rscpack/ModelWriters.h"

#include "model/RhBodyMdlImage.h"

#include <cstring>

namespace rscpack {

namespace {

using rh::mdl::BodyMdlGeom;

bool ReadGeom(const SourceLine& line, Resource* const model, BodyMdlGeom* const geom, std::string* const error) {
    Fields fields(line);
    std::string word;
    std::string name;
    fields.Word(&word);
    if (!fields.Word(&name)) {
        *error = "geom needs a geometry model";
        return false;
    }
    *geom = {};
    geom->geomMdlUID = Reference(name, model);
    ModelTransform transform;
    for (std::string option; fields.Word(&option);) {
        bool known = false;
        if (!ReadTransformOption(option, fields, &transform, &known, error)) {
            return false;
        }
        std::string value;
        if (known) {
            continue;
        }
        if (!fields.Word(&value) || (option != "bone" && option != "anim")) {
            *error = "unknown or incomplete option " + option;
            return false;
        }
        if (option == "bone") {
            geom->boneNameUID = ts::UIDFromName(value.c_str());
        } else {
            geom->animUID = Reference(value, model);
        }
    }
    std::memcpy(geom->location, transform.location, sizeof(geom->location));
    std::memcpy(geom->rotation, transform.rotation, sizeof(geom->rotation));
    std::memcpy(geom->scale, transform.scale, sizeof(geom->scale));
    return true;
}

} // namespace

bool MakeBodyMdl(const std::vector<SourceLine>& lines, Resource* const out, std::string* const error) {
    rh::mdl::BodyMdlHeader header = {};
    std::vector<RscUID> anims;
    std::vector<BodyMdlGeom> geoms;
    for (const SourceLine& line : lines) {
        const std::string& key = line.fields[0];
        std::string reason;
        if (key == "geom") {
            BodyMdlGeom geom;
            if (!ReadGeom(line, out, &geom, &reason)) {
                *error = LineError(line, reason);
                return false;
            }
            geoms.push_back(geom);
        } else if ((key == "skeleton" || key == "anim") && line.fields.size() == 2) {
            if (key == "skeleton" && header.skeletonUID != 0) {
                *error = LineError(line, "a second skeleton");
                return false;
            }
            const RscUID uid = Reference(line.fields[1], out);
            if (key == "skeleton") {
                header.skeletonUID = uid;
            } else {
                anims.push_back(uid);
            }
        } else {
            *error = LineError(line, "expected skeleton NAME, anim NAME or geom NAME [options]");
            return false;
        }
    }
    header.animCount = static_cast<std::uint32_t>(anims.size());
    header.geomCount = static_cast<std::uint32_t>(geoms.size());
    out->classUID = rh::mdl::kBodyMdlClassUID;
    out->image.clear();
    AppendRecord(&out->image, header);
    for (const RscUID uid : anims) {
        AppendRecord(&out->image, uid);
    }
    for (const BodyMdlGeom& geom : geoms) {
        AppendRecord(&out->image, geom);
    }
    return true;
}

bool ReadBodyMdl(const std::string& name, const std::string& sourcePath, Resource* const out,
                 std::string* const error) {
    return ReadModel(name, sourcePath, &MakeBodyMdl, out, error);
}

} // namespace rscpack

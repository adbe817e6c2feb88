/*
 * Builds a geometry resource that names one mesh and any number of morph targets and morph
 * animations. The lines are sorted into the header and two lists, which are written out after the
 * loop because the header in front of them needs their counts.
 */
#include "ModelSource.h"

#include "rscpack/ModelWriters.h"

#include "model/RhGeometryMdlImage.h"

namespace rscpack {

bool MakeGeometryMdl(const std::vector<SourceLine>& lines, Resource* const out, std::string* const error) {
    rh::mdl::GeometryMdlHeader header = {};
    std::vector<RscUID> targets;
    std::vector<RscUID> anims;
    for (const SourceLine& line : lines) {
        const std::string& key = line.fields[0];
        if (line.fields.size() != 2 || (key != "mesh" && key != "morphtarget" && key != "morphanim")) {
            *error = LineError(line, "expected mesh NAME, morphtarget NAME or morphanim NAME");
            return false;
        }
        // A non-zero meshUID doubles as the mark that a mesh line was already read.
        if (key == "mesh" && header.meshUID != 0) {
            *error = LineError(line, "a second mesh");
            return false;
        }
        const RscUID uid = Reference(line.fields[1], out);
        if (key == "mesh") {
            header.meshUID = uid;
        } else {
            (key == "morphtarget" ? targets : anims).push_back(uid);
        }
    }
    header.morphTargetCount = static_cast<std::uint32_t>(targets.size());
    header.morphAnimCount = static_cast<std::uint32_t>(anims.size());
    out->classUID = rh::mdl::kGeometryMdlClassUID;
    out->image.clear();
    AppendRecord(&out->image, header);
    // The lists follow the header without a separator, so the order is fixed and the counts tell
    // them apart: with 2 targets and 1 animation, the third UID is the animation's.
    for (const RscUID uid : targets) {
        AppendRecord(&out->image, uid);
    }
    for (const RscUID uid : anims) {
        AppendRecord(&out->image, uid);
    }
    return true;
}

bool ReadGeometryMdl(const std::string& name, const std::string& sourcePath, Resource* const out,
                     std::string* const error) {
    return ReadModel(name, sourcePath, &MakeGeometryMdl, out, error);
}

} // namespace rscpack

#include "rscpack/MorphTargetWriter.h"

#include "ImageBuilder.h"

#include "resources/TsRscImage.h"

namespace rscpack {

bool ParseMorphTarget(const std::vector<SourceLine>& lines, MorphTargetSource* out, std::string* error) {
    MorphTargetSource source;
    bool hasId = false;
    for (const SourceLine& line : lines) {
        const std::string& keyword = line.fields[0];
        if (keyword == "id" && line.fields.size() == 2 && ParseUInt32(line.fields[1], &source.targetId)) {
            hasId = true;
            continue;
        }
        if (keyword == "delta" && line.fields.size() == 5) {
            ts::rsc::MorphDelta delta = {};
            float values[3];
            if (!ParseUInt32(line.fields[1], &delta.index)) {
                *error = LineError(line, "not a vertex index: " + line.fields[1]);
                return false;
            }
            if (!ParseFloats(line, 2, 3, values, error)) {
                return false;
            }
            delta.delta = {values[0], values[1], values[2]};
            source.deltas.push_back(delta);
            continue;
        }
        *error = LineError(line, "expected id TARGET-ID or delta VERTEX DX DY DZ");
        return false;
    }
    if (!hasId) {
        *error = "a morph target needs an id";
        return false;
    }
    *out = std::move(source);
    return true;
}

std::vector<std::uint8_t> MakeMorphTargetImage(const MorphTargetSource& source) {
    ImageBuilder image(sizeof(ts::rsc::MorphTargetHeader));
    ts::rsc::MorphTargetHeader header = {};
    header.tag = ts::rsc::kMorphTargetFormat.tag;
    header.variant = ts::rsc::kMorphTargetFormat.variant;
    header.targetId = source.targetId;
    header.deltaCount = static_cast<std::uint32_t>(source.deltas.size());
    header.deltasOffset = source.deltas.empty() ? 0 : image.Append(source.deltas, 16);
    // The engine's minimum image size lies past the header.
    image.Align(16);
    image.Put(0, header);
    return image.Take();
}

bool MakeMorphTargetImageFromSource(const std::vector<SourceLine>& lines, std::vector<std::uint8_t>* out,
                                    std::string* error) {
    MorphTargetSource source;
    if (!ParseMorphTarget(lines, &source, error)) {
        return false;
    }
    *out = MakeMorphTargetImage(source);
    return true;
}

bool ReadMorphTarget(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error) {
    return ReadTextResource(name, sourcePath, ts::rsc::kMorphTargetFormat.classUID, &MakeMorphTargetImageFromSource,
                            out, error);
}

} // namespace rscpack

#include "rscpack/MorphAnimWriter.h"

#include "AnimCtrlImage.h"

#include "resources/TsMorphAnimImage.h"
#include "resources/TsRscImage.h"

#include <algorithm>

namespace rscpack {

namespace {

constexpr const char* kRange = "range";

bool ParseTarget(const SourceLine& line, MorphAnimTargetSource* out, std::string* error) {
    MorphAnimTargetSource target;
    if (line.fields.size() < 3 || !ParseUInt32(line.fields[1], &target.targetId)) {
        *error = LineError(line, "expected target ID linear|cubic [MODE] [range MIN MAX]");
        return false;
    }
    SourceLine kind = line;
    const auto range = std::find(kind.fields.begin(), kind.fields.end(), kRange);
    if (range != kind.fields.end()) {
        float limits[2];
        const SourceLine rangeLine = {line.number, {range, kind.fields.end()}};
        if (!ParseFloats(rangeLine, 1, 2, limits, error)) {
            return false;
        }
        target.range = {limits[0], limits[1]};
        kind.fields.erase(range, kind.fields.end());
    }
    if (!ParseCtrlKind(kind, 2, ts::anim::CHANNEL_FLOAT, &target.weight, error)) {
        return false;
    }
    if (kind.fields.size() > 4) {
        *error = LineError(line, "unexpected " + kind.fields[4]);
        return false;
    }
    *out = std::move(target);
    return true;
}

} // namespace

bool ParseMorphAnim(const std::vector<SourceLine>& lines, MorphAnimSource* out, std::string* error) {
    MorphAnimSource source;
    for (const SourceLine& line : lines) {
        const std::string& keyword = line.fields[0];
        bool parsed = false;
        if (keyword == "start") {
            parsed = ParseTime(line, &source.start, error);
        } else if (keyword == "end") {
            parsed = ParseTime(line, &source.end, error);
        } else if (keyword == "target") {
            MorphAnimTargetSource target;
            parsed = ParseTarget(line, &target, error);
            source.targets.push_back(std::move(target));
        } else if (keyword == "key" && !source.targets.empty()) {
            parsed = ParseCtrlKey(line, &source.targets.back().weight, error);
        } else {
            *error = LineError(line, keyword == "key" ? "a key before any target" : "unknown record " + keyword);
        }
        if (!parsed) {
            return false;
        }
    }
    *out = std::move(source);
    return true;
}

bool MakeMorphAnimImage(const MorphAnimSource& source, std::vector<std::uint8_t>* out, std::string* error) {
    ImageBuilder image(sizeof(ts::rsc::MorphAnimHeader));
    ts::rsc::MorphAnimHeader header = {};
    header.tag = ts::rsc::kMorphAnimFormat.tag;
    header.variant = ts::rsc::kMorphAnimFormat.variant;
    header.targetCount = static_cast<std::uint32_t>(source.targets.size());
    std::vector<ts::rsc::MorphAnimTarget> entries(source.targets.size());
    header.targetsOffset = entries.empty() ? 0 : image.Append(entries);
    float start = 0.0f;
    float end = 0.0f;
    for (std::size_t i = 0; i < source.targets.size(); ++i) {
        const MorphAnimTargetSource& target = source.targets[i];
        if (!CheckCtrl(target.weight, error)) {
            *error = "target " + std::to_string(target.targetId) + ": " + *error;
            return false;
        }
        const std::vector<std::vector<float>>& keys = target.weight.keys;
        start = i == 0 ? keys.front()[0] : std::min(start, keys.front()[0]);
        end = i == 0 ? keys.back()[0] : std::max(end, keys.back()[0]);
        entries[i] = {target.targetId, target.range ? 1u : 0u, target.range ? target.range->first : 0.0f,
                      target.range ? target.range->second : 0.0f, AppendCtrl(image, target.weight)};
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        image.Put(header.targetsOffset + i * sizeof(ts::rsc::MorphAnimTarget), entries[i]);
    }
    header.startTime = source.start.value_or(start);
    header.endTime = source.end.value_or(end);
    image.Put(0, header);
    *out = image.Take();
    return true;
}

bool MakeMorphAnimImageFromSource(const std::vector<SourceLine>& lines, std::vector<std::uint8_t>* out,
                                  std::string* error) {
    MorphAnimSource source;
    return ParseMorphAnim(lines, &source, error) && MakeMorphAnimImage(source, out, error);
}

bool ReadMorphAnim(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error) {
    return ReadTextResource(name, sourcePath, ts::rsc::kMorphAnimFormat.classUID, &MakeMorphAnimImageFromSource, out,
                            error);
}

} // namespace rscpack

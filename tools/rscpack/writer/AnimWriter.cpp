#include "rscpack/AnimWriter.h"

#include "AnimCtrlImage.h"

#include "resources/TsAnimImage.h"
#include "resources/TsRscImage.h"

#include <algorithm>

namespace rscpack {

namespace {

constexpr const char* kChannelNames[ts::anim::CHANNEL_COUNT] = {"loc", "rot", "scl", "float", "rgb"};

bool FindChannel(const std::string& name, ts::anim::Channel* out) {
    for (std::uint32_t i = 0; i < ts::anim::CHANNEL_COUNT; ++i) {
        if (name == kChannelNames[i]) {
            *out = static_cast<ts::anim::Channel>(i);
            return true;
        }
    }
    return false;
}

} // namespace

bool ParseAnim(const std::vector<SourceLine>& lines, AnimSource* out, std::string* error) {
    AnimSource source;
    for (const SourceLine& line : lines) {
        const std::string& keyword = line.fields[0];
        ts::anim::Channel channel = ts::anim::CHANNEL_LOC;
        bool parsed = false;
        if (keyword == "start") {
            parsed = ParseTime(line, &source.start, error);
        } else if (keyword == "end") {
            parsed = ParseTime(line, &source.end, error);
        } else if (keyword == "note") {
            NoteSource note;
            parsed = ParseNote(line, &note, error);
            source.notes.push_back(note);
        } else if (keyword == "key") {
            if (source.ctrls.empty()) {
                *error = LineError(line, "a key before any channel");
                return false;
            }
            parsed = ParseCtrlKey(line, &source.ctrls.back(), error);
        } else if (FindChannel(keyword, &channel)) {
            CtrlSource ctrl;
            parsed = ParseCtrlKind(line, 1, channel, &ctrl, error);
            source.ctrls.push_back(std::move(ctrl));
        } else {
            *error = LineError(line, "unknown record " + keyword);
        }
        if (!parsed) {
            return false;
        }
    }
    *out = std::move(source);
    return true;
}

bool MakeAnimImage(const AnimSource& source, std::vector<std::uint8_t>* out, std::string* error) {
    ImageBuilder image(sizeof(ts::rsc::AnimHeader));
    ts::rsc::AnimHeader header = {};
    header.tag = ts::rsc::kAnimFormat.tag;
    header.variant = ts::rsc::kAnimFormat.variant;
    float start = 0.0f;
    float end = 0.0f;
    for (const CtrlSource& ctrl : source.ctrls) {
        const std::uint32_t bit = 1u << ctrl.channel;
        if ((header.channels & bit) != 0) {
            *error = std::string("channel ") + kChannelNames[ctrl.channel] + " given twice";
            return false;
        }
        if (!CheckCtrl(ctrl, error)) {
            *error = std::string(kChannelNames[ctrl.channel]) + ": " + *error;
            return false;
        }
        header.channels |= bit;
        header.ctrlOffsets[ctrl.channel] = AppendCtrl(image, ctrl);
        const bool first = header.channels == bit;
        start = first ? ctrl.keys.front()[0] : std::min(start, ctrl.keys.front()[0]);
        end = first ? ctrl.keys.back()[0] : std::max(end, ctrl.keys.back()[0]);
    }
    header.startTime = source.start.value_or(start);
    header.endTime = source.end.value_or(end);
    header.noteCount = static_cast<std::uint32_t>(source.notes.size());
    header.notesOffset = AppendNotes(image, source.notes);
    image.Put(0, header);
    *out = image.Take();
    return true;
}

bool MakeAnimImageFromSource(const std::vector<SourceLine>& lines, std::vector<std::uint8_t>* out, std::string* error) {
    AnimSource source;
    return ParseAnim(lines, &source, error) && MakeAnimImage(source, out, error);
}

bool ReadAnim(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error) {
    return ReadTextResource(name, sourcePath, ts::rsc::kAnimFormat.classUID, &MakeAnimImageFromSource, out, error);
}

} // namespace rscpack

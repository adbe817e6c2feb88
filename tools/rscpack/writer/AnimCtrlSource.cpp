#include "rscpack/AnimCtrlSource.h"

namespace rscpack {

namespace {

// The floats after the time on a source key line.
std::size_t SourceValues(const ts::anim::Channel channel, const bool linear) {
    switch (channel) {
    case ts::anim::CHANNEL_ROT:
        return 4;
    case ts::anim::CHANNEL_FLOAT:
        return linear ? 1 : 3;
    default:
        return linear ? 3 : 9;
    }
}

} // namespace

bool ParseCtrlKind(const SourceLine& line, const std::size_t kindField, const ts::anim::Channel channel,
                   CtrlSource* out, std::string* error) {
    CtrlSource ctrl;
    ctrl.channel = channel;
    const bool rotation = channel == ts::anim::CHANNEL_ROT;
    const std::string kind = kindField < line.fields.size() ? line.fields[kindField] : "";
    if (kind == (rotation ? "slerp" : "linear")) {
        ctrl.linear = true;
    } else if (kind == (rotation ? "axis" : "cubic")) {
        ctrl.linear = false;
    } else {
        *error = LineError(line, rotation ? "expected slerp or axis" : "expected linear or cubic");
        return false;
    }
    if (kindField + 1 < line.fields.size()) {
        const std::string& mode = line.fields[kindField + 1];
        if (mode == "loop") {
            ctrl.mode = ts::anim::MODE_LOOP;
        } else if (mode == "pingpong") {
            ctrl.mode = ts::anim::MODE_PING_PONG;
        } else if (mode != "clamp") {
            *error = LineError(line, "expected clamp, loop or pingpong, not " + mode);
            return false;
        }
    }
    *out = std::move(ctrl);
    return true;
}

bool ParseCtrlKey(const SourceLine& line, CtrlSource* ioCtrl, std::string* error) {
    std::vector<float> key(1 + SourceValues(ioCtrl->channel, ioCtrl->linear));
    if (!ParseFloats(line, 1, key.size(), key.data(), error)) {
        return false;
    }
    ioCtrl->keys.push_back(std::move(key));
    return true;
}

bool ParseNote(const SourceLine& line, NoteSource* out, std::string* error) {
    if (line.fields.size() != 3 || !ParseFloat(line.fields[1], &out->time)) {
        *error = LineError(line, "expected note TIME NAME");
        return false;
    }
    out->name = line.fields[2];
    return true;
}

bool ParseTime(const SourceLine& line, std::optional<float>* out, std::string* error) {
    float time = 0.0f;
    if (line.fields.size() != 2 || !ParseFloat(line.fields[1], &time)) {
        *error = LineError(line, "expected " + line.fields[0] + " TIME");
        return false;
    }
    *out = time;
    return true;
}

bool CheckCtrl(const CtrlSource& ctrl, std::string* error) {
    if (ctrl.keys.size() < 2) {
        *error = "a controller needs two keys at least";
        return false;
    }
    for (std::size_t i = 1; i < ctrl.keys.size(); ++i) {
        if (!(ctrl.keys[i][0] > ctrl.keys[i - 1][0])) {
            *error = "key times must strictly increase";
            return false;
        }
    }
    if (ctrl.channel == ts::anim::CHANNEL_ROT) {
        for (const std::vector<float>& key : ctrl.keys) {
            if (key[1] == 0.0f && key[2] == 0.0f && key[3] == 0.0f && (ctrl.linear ? key[4] == 0.0f : true)) {
                *error = ctrl.linear ? "zero quaternion" : "zero rotation axis";
                return false;
            }
        }
    }
    return true;
}

} // namespace rscpack

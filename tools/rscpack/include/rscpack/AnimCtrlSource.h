#pragma once
// What the packer's animation sources share: keyed controllers and notes.
//
// A controller opens with a line naming its kind and mode, its keys follow, one a line:
//     key TIME VALUES...
// with, after the time: location, scale and colour: X Y Z (linear) or X Y Z IX IY IZ OX OY OZ
// (cubic, value, in and out tangents for the unit interval, the in tangent pointing backwards:
// a straight line has in = -out); rotation: QX QY QZ QW (slerp) or
// AX AY AZ ANGLE (axis-angle steps, radians, each key's rotation applied after the previous
// key's); float: V (linear) or V IN OUT (cubic). Modes: clamp (default), loop, pingpong.
// Times strictly increase; a controller needs two keys at least.
//     note TIME NAME

#include "SourceText.h"
#include "resources/TsAnimCtrl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rscpack {

struct CtrlSource {
    ts::anim::Channel channel = ts::anim::CHANNEL_LOC;
    bool linear = true;
    std::uint8_t mode = ts::anim::MODE_CLAMP;
    std::vector<std::vector<float>> keys; // the time, then the values of the source line
};

struct NoteSource {
    float time;
    std::string name;
};

// The kind ("linear", "cubic", "slerp" or "axis" as the channel allows) and the optional mode.
bool ParseCtrlKind(const SourceLine& line, std::size_t kindField, ts::anim::Channel channel, CtrlSource* out,
                   std::string* error);
// A "key" line of the controller.
bool ParseCtrlKey(const SourceLine& line, CtrlSource* ioCtrl, std::string* error);
// A "note" line.
bool ParseNote(const SourceLine& line, NoteSource* out, std::string* error);
// A "start TIME" or "end TIME" line.
bool ParseTime(const SourceLine& line, std::optional<float>* out, std::string* error);
// Two keys at least, in strictly increasing times, no zero rotation.
bool CheckCtrl(const CtrlSource& ctrl, std::string* error);

} // namespace rscpack

#pragma once
// Keyframe controllers: timed keys of one channel (location, rotation, scale, a float or a colour)
// and their evaluation at any time, with clamp, loop or ping-pong outside the keys' range. They
// live inside resource images (keyframe animations, morph animations), 4-byte aligned.
//
//   TsAnimCtrl, then keyCpt keys of stride floats each, the first float of each its time; the
//   axis-angle rotation keys are followed by keyCpt quaternions, the absolute rotation at each key.
//
// Key layouts (floats after the time), by channel and interpolation code:
//   location, scale, colour  linear (0, 4, 8): value(3)      other codes, cubic: value(3) in(3) out(3)
//   rotation                 slerp (2): quaternion(4)        other codes, axis-angle steps: axis(3) angle 3 unread
//   float                    linear (6): value               other codes, cubic: value in out
// Cubic tangents are for the unit interval between two keys; in tangents point backwards, so a
// straight line has in = -out.

#include "core/TsCore_MathTypes.h"

#include <cstdint>

struct TsAnimCtrl {
    float bT; // time of the first key
    float eT; // time of the last key
    std::uint8_t mode;
    std::uint8_t unused;
    std::uint8_t interpolation;
    std::uint8_t stride; // key size in floats
    std::int32_t keyCpt;
};
static_assert(sizeof(TsAnimCtrl) == 16);

namespace ts::anim {

enum Channel : std::uint32_t {
    CHANNEL_LOC = 0,
    CHANNEL_ROT = 1,
    CHANNEL_SCL = 2,
    CHANNEL_FLOAT = 3,
    CHANNEL_RGB = 4,
    CHANNEL_COUNT = 5,
};

// Out-of-range modes; any other value clamps.
enum Mode : std::uint8_t {
    MODE_CLAMP = 0,
    MODE_LOOP = 2,
    MODE_PING_PONG = 3,
};

// The linear code of each channel; the packer writes the next code for the other kind.
enum Interpolation : std::uint8_t {
    INTERP_LOC_LINEAR = 0,
    INTERP_LOC_CUBIC = 1,
    INTERP_ROT_SLERP = 2,
    INTERP_ROT_AXIS_ANGLE = 3,
    INTERP_SCL_LINEAR = 4,
    INTERP_SCL_CUBIC = 5,
    INTERP_FLOAT_LINEAR = 6,
    INTERP_FLOAT_CUBIC = 7,
    INTERP_RGB_LINEAR = 8,
    INTERP_RGB_CUBIC = 9,
};

// The last key pair a sampler used, so that steadily increasing times cost no search. Zeroed, it
// holds no pair.
struct KeyCache {
    std::int32_t i0;
    std::int32_t i1;
};

// The linear code of a channel, and the floats of one key (time included) of each kind.
std::uint8_t LinearCode(Channel channel);
std::uint32_t KeyFloats(Channel channel, bool linear);

// True when a controller of the channel lies at offset inside the image: 4-aligned, at least two
// keys of at least the channel's key size, the keys (and the axis-angle rotations) inside the
// image, key times finite and strictly increasing from bT to eT.
bool IsCtrlInImage(const void* image, std::uint32_t bsize, std::uint32_t offset, Channel channel);

// The controller's value at t, through the sampler's key cache. The controller must be one that
// IsCtrlInImage accepted. A null or misaligned controller or a null cache is reported and gives
// false, the output untouched.
bool GetLocCtrlValue(const TsAnimCtrl* ctrl, KeyCache* cache, float t, ts::math::Vec3* out);
bool GetRotCtrlValue(const TsAnimCtrl* ctrl, KeyCache* cache, float t, ts::math::Quat* out);
bool GetSclCtrlValue(const TsAnimCtrl* ctrl, KeyCache* cache, float t, ts::math::Vec3* out);
bool GetFpCtrlValue(const TsAnimCtrl* ctrl, KeyCache* cache, float t, float* out);
bool GetRGBCtrlValue(const TsAnimCtrl* ctrl, KeyCache* cache, float t, ts::math::Vec3* out);
// Prints nothing: only reports a null or misaligned controller, as the samplers do.
void PrintCtrlKeys(const TsAnimCtrl* ctrl);

} // namespace ts::anim

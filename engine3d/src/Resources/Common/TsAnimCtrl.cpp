/*
 * Evaluates keyframe controllers: given a time, it returns a vector, a rotation or a single float.
 * Each getter checks its pointers, lets FindKey bring the time into range and pick two
 * neighbouring keys with a fraction, then blends them. The keys lie directly behind the controller
 * as rows of stride floats that begin with the key's time. IsCtrlInImage checks the layout and the
 * rising times that the getters rely on. The caller's KeyCache keeps the last pair, which saves
 * the search while playback stays between the same keys.
 */
#include "resources/TsAnimCtrl.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Math.h"
#include "core/TsCore_Report.h"
#include "resources/TsRscImage.h"

#include <cmath>
#include <cstdint>

namespace ts::anim {

namespace {

using math::Quat;
using math::Vec3;

// Equal indices mean that one key is taken as it stands. Otherwise i1 is i0 + 1 and u runs from 0
// to 1 between them.
struct KeyPair {
    std::uint32_t i0;
    std::uint32_t i1;
    float u;
};

bool IsVec3Channel(const Channel inChannel) {
    return inChannel == CHANNEL_LOC || inChannel == CHANNEL_SCL || inChannel == CHANNEL_RGB;
}

bool IsLinear(const TsAnimCtrl* const inCtrl, const Channel inChannel) {
    return inCtrl->interpolation == LinearCode(inChannel);
}

const float* Keys(const TsAnimCtrl* const inCtrl) {
    return reinterpret_cast<const float*>(inCtrl + 1);
}

const float* Key(const TsAnimCtrl* const inCtrl, const std::uint32_t inIndex) {
    TS_ASSERT(inIndex < static_cast<std::uint32_t>(inCtrl->keyCpt));
    // The stride counts floats, not bytes: with a stride of 4, key 3 starts at float 12.
    return Keys(inCtrl) + std::size_t{inIndex} * inCtrl->stride;
}

float KeyTime(const TsAnimCtrl* const inCtrl, const std::uint32_t inIndex) {
    return Key(inCtrl, inIndex)[0];
}

// The absolute rotation of each key, after the keys of an axis-angle controller.
Quat AbsoluteRotation(const TsAnimCtrl* const inCtrl, const std::uint32_t inIndex) {
    // With 10 keys of stride 8 the table starts at float 80, and the rotation of key 2 at float
    // 88.
    const float* const q = Keys(inCtrl) + std::size_t{static_cast<std::uint32_t>(inCtrl->keyCpt)} * inCtrl->stride +
                           std::size_t{inIndex} * 4;
    return {q[0], q[1], q[2], q[3]};
}

// FIRST and LAST stand for a time that resolves to an end key, where nothing is interpolated.
enum class Reduced { IN_RANGE, FIRST, LAST };

// Brings t into [bT, eT) by the controller's mode. The reduction is one fmod in double, so it
// costs the same at any absolute time; a ping-pong that reflects onto eT is the last key.
Reduced ReduceTime(const TsAnimCtrl* const inCtrl, float* const ioT) {
    const float bT = inCtrl->bT;
    const float eT = inCtrl->eT;
    // NaN fails both comparisons and goes on to the reduction below.
    if (*ioT >= bT && *ioT < eT) {
        return Reduced::IN_RANGE;
    }
    // Above zero, because FindKey returns earlier for an empty range; fmod by zero would give NaN.
    const double d = static_cast<double>(eT) - bT;
    const double x = std::isnan(*ioT) ? 0.0 : static_cast<double>(*ioT) - bT;
    double y = 0.0;
    switch (inCtrl->mode) {
    case MODE_LOOP:
        // fmod keeps the sign of x. For a range of 0 to 10, time 23 gives 3, and -3 stays -3 until
        // 10 is added, giving 7.
        y = std::fmod(x, d);
        if (y < 0.0) {
            y += d;
        }
        *ioT = static_cast<float>(bT + y);
        // Rounding to float can land on eT, and an infinite time makes y NaN. The negated test
        // catches both and restarts at bT.
        if (!(*ioT >= bT && *ioT < eT)) {
            *ioT = bT;
        }
        return Reduced::IN_RANGE;
    case MODE_PING_PONG:
        // One period is there and back. For 0 to 10, time 13 stays 13 and is mirrored to 7, while
        // -3 becomes 17 and then 3.
        y = std::fmod(x, 2.0 * d);
        if (y < 0.0) {
            y += 2.0 * d;
        }
        if (y >= d) {
            y = 2.0 * d - y;
        }
        *ioT = static_cast<float>(bT + y);
        if (*ioT >= eT) {
            return Reduced::LAST;
        }
        if (*ioT < bT) {
            *ioT = bT;
        }
        return Reduced::IN_RANGE;
    default:
        return *ioT < bT ? Reduced::FIRST : Reduced::LAST;
    }
}

// Returns the keys around the time and updates the cache, except when an end key is returned,
// which leaves the cache as it was.
KeyPair FindKey(const TsAnimCtrl* const inCtrl, KeyCache* const ioCache, float inT) {
    TS_ASSERT(inCtrl->eT >= inCtrl->bT);
    TS_ASSERT(inCtrl->keyCpt > 1);
    // Written as a negation so that NaN bounds also end at key 0.
    if (inCtrl->keyCpt < 2 || !(inCtrl->eT > inCtrl->bT)) {
        return {0, 0, 0.0f};
    }
    const std::uint32_t last = static_cast<std::uint32_t>(inCtrl->keyCpt) - 1;
    switch (ReduceTime(inCtrl, &inT)) {
    case Reduced::FIRST:
        return {0, 0, 0.0f};
    case Reduced::LAST:
        return {last, last, 1.0f};
    case Reduced::IN_RANGE:
        break;
    }
    TS_ASSERT(inT >= inCtrl->bT);
    TS_ASSERT(inT < inCtrl->eT);

    std::uint32_t i0 = static_cast<std::uint32_t>(ioCache->i0);
    std::uint32_t i1 = static_cast<std::uint32_t>(ioCache->i1);
    float t0 = 0.0f;
    float t1 = 0.0f;
    bool cached = false;
    // The cache may be empty or come from another controller, so the pair must be adjacent and
    // within this one before its times are read. A zeroed cache fails, as 0 is not 0 + 1.
    if (ioCache->i0 >= 0 && i1 == i0 + 1 && i1 <= last) {
        t0 = KeyTime(inCtrl, i0);
        t1 = KeyTime(inCtrl, i1);
        cached = t0 <= inT && inT <= t1;
    }
    if (!cached) {
        i0 = 0;
        i1 = last;
        t0 = KeyTime(inCtrl, i0);
        t1 = KeyTime(inCtrl, i1);
        // Halves the span while keeping t0 <= inT < t1. With keys at 0, 1, 2, 3, 4 and time 2.5,
        // the pair goes from (0, 4) to (2, 4) to (2, 3), and u becomes 0.5.
        while (i0 + 1 < i1) {
            const std::uint32_t mid = (i0 + i1) / 2;
            const float tMid = KeyTime(inCtrl, mid);
            if (inT < tMid) {
                i1 = mid;
                t1 = tMid;
            } else {
                i0 = mid;
                t0 = tMid;
            }
            TS_ASSERT(t1 > t0);
        }
    }
    TS_ASSERT(t0 <= inT && t1 >= inT);
    TS_ASSERT(t1 > t0);
    TS_ASSERT(i1 == i0 + 1);
    ioCache->i0 = static_cast<std::int32_t>(i0);
    ioCache->i1 = static_cast<std::int32_t>(i1);
    const float u = (inT - t0) / (t1 - t0);
    TS_ASSERT(u >= 0.0f);
    TS_ASSERT(u <= 1.0f);
    return {i0, i1, u};
}

// On the unit interval, tangents as stored.
float Hermite(const float inP0, const float inT0, const float inP1, const float inT1, const float inU) {
    // The end tangent is stored pointing back, so the curve reaches inP1 with slope -inT1. With
    // values 0 and 1 and tangents 1 and -1, both a and b are 0 and the result is the straight line
    // u.
    const float a = 2.0f * inP0 - 2.0f * inP1 + inT0 - inT1;
    const float b = 3.0f * inP1 - 3.0f * inP0 - 2.0f * inT0 + inT1;
    return inP0 + inU * (inT0 + inU * (b + inU * a));
}

// The keys are read as floats straight from the data, hence the 4-byte alignment. The caller's
// name is passed in so that the report shows the public function.
bool IsUsable(const TsAnimCtrl* const inCtrl, const KeyCache* const inCache, const char* const inFunction) {
    if (inCtrl == nullptr || inCache == nullptr || reinterpret_cast<std::uintptr_t>(inCtrl) % 4 != 0) {
        core::Report(core::REPORT_WARNING, "Data must be aligned on a 4 bytes boundary and not NULL !", __FILE__,
                     inFunction, __LINE__);
        return false;
    }
    return true;
}

// Location, scale and colour: linear, or cubic with value, in and out tangents.
bool GetVec3Value(const TsAnimCtrl* const inCtrl, KeyCache* const ioCache, const float inT, Vec3* const outValue,
                  const Channel inChannel, const char* const inFunction) {
    if (!IsUsable(inCtrl, ioCache, inFunction)) {
        return false;
    }
    const KeyPair pair = FindKey(inCtrl, ioCache, inT);
    const float* const k0 = Key(inCtrl, pair.i0);
    if (pair.i0 == pair.i1) {
        *outValue = {k0[1], k0[2], k0[3]};
        return true;
    }
    const float* const k1 = Key(inCtrl, pair.i1);
    float value[3];
    for (int c = 0; c < 3; ++c) {
        // A cubic key holds its time, value (1 to 3), in tangent (4 to 6) and out tangent (7 to
        // 9). The segment leaves k0 by its out tangent and reaches k1 by its in tangent.
        value[c] = IsLinear(inCtrl, inChannel) ? k0[1 + c] + pair.u * (k1[1 + c] - k0[1 + c])
                                               : Hermite(k0[1 + c], k0[7 + c], k1[1 + c], k1[4 + c], pair.u);
    }
    *outValue = {value[0], value[1], value[2]};
    return true;
}

} // namespace

// Each channel has its own linear code, twice its number; any other code selects the cubic or
// axis-angle form.
std::uint8_t LinearCode(const Channel inChannel) {
    return static_cast<std::uint8_t>(2 * inChannel);
}

// The count includes the time: a linear vector takes 1 + 3 = 4 floats, a cubic one 1 + 3 * 3 = 10.
// This is the least stride IsCtrlInImage accepts; a larger one is allowed.
std::uint32_t KeyFloats(const Channel inChannel, const bool inLinear) {
    if (IsVec3Channel(inChannel)) {
        return inLinear ? 4 : 10;
    }
    if (inChannel == CHANNEL_ROT) {
        return inLinear ? 5 : 8;
    }
    return inLinear ? 2 : 4;
}

bool IsCtrlInImage(const void* const inImage, const std::uint32_t inBSize, const std::uint32_t inOffset,
                   const Channel inChannel) {
    const TsAnimCtrl* const ctrl = rsc::ImageAt<TsAnimCtrl>(inImage, inBSize, inOffset);
    if (ctrl == nullptr || ctrl->keyCpt < 2 || ctrl->stride < KeyFloats(inChannel, IsLinear(ctrl, inChannel))) {
        return false;
    }
    const auto count = static_cast<std::uint32_t>(ctrl->keyCpt);
    const bool axisAngle = inChannel == CHANNEL_ROT && !IsLinear(ctrl, inChannel);
    // Axis-angle controllers carry one more quaternion per key behind the keys. With stride 8 that
    // is 32 + 16 = 48 bytes a key. The sum is made in 64 bits so that large counts from the data
    // do not wrap before the bounds check.
    const std::uint64_t keyBSize = std::uint64_t{ctrl->stride} * 4 + (axisAngle ? sizeof(Quat) : 0);
    if (!rsc::IsInImage(inBSize, inOffset, sizeof(TsAnimCtrl) + keyBSize * count, 1, 4)) {
        return false;
    }
    float previous = KeyTime(ctrl, 0);
    // The first time must equal bT, and the last eT, so that any time in range lies between two
    // keys when FindKey starts its search.
    if (!std::isfinite(previous) || previous != ctrl->bT) {
        return false;
    }
    for (std::uint32_t i = 1; i < count; ++i) {
        const float time = KeyTime(ctrl, i);
        // Strictly rising times keep t1 - t0 above zero, which FindKey divides by.
        if (!std::isfinite(time) || !(time > previous)) {
            return false;
        }
        previous = time;
    }
    return previous == ctrl->eT;
}

bool GetLocCtrlValue(const TsAnimCtrl* const inCtrl, KeyCache* const ioCache, const float inT, Vec3* const outValue) {
    return GetVec3Value(inCtrl, ioCache, inT, outValue, CHANNEL_LOC, "ts::anim::GetLocCtrlValue");
}

bool GetSclCtrlValue(const TsAnimCtrl* const inCtrl, KeyCache* const ioCache, const float inT, Vec3* const outValue) {
    return GetVec3Value(inCtrl, ioCache, inT, outValue, CHANNEL_SCL, "ts::anim::GetSclCtrlValue");
}

bool GetRGBCtrlValue(const TsAnimCtrl* const inCtrl, KeyCache* const ioCache, const float inT, Vec3* const outValue) {
    return GetVec3Value(inCtrl, ioCache, inT, outValue, CHANNEL_RGB, "ts::anim::GetRGBCtrlValue");
}

void PrintCtrlKeys(const TsAnimCtrl* const inCtrl) {
    const KeyCache noCache = {};
    IsUsable(inCtrl, &noCache, "ts::anim::PrintCtrlKeys");
}

bool GetRotCtrlValue(const TsAnimCtrl* const inCtrl, KeyCache* const ioCache, const float inT, Quat* const outValue) {
    if (!IsUsable(inCtrl, ioCache, "ts::anim::GetRotCtrlValue")) {
        return false;
    }
    const KeyPair pair = FindKey(inCtrl, ioCache, inT);
    const bool slerp = IsLinear(inCtrl, CHANNEL_ROT);
    const float* const k0 = Key(inCtrl, pair.i0);
    // Linear keys store the rotation itself. Axis-angle keys store the turn from the key before,
    // so the start comes from the absolute table instead of multiplying up all earlier turns.
    const Quat q0 = slerp ? Quat(k0[1], k0[2], k0[3], k0[4]) : AbsoluteRotation(inCtrl, pair.i0);
    if (pair.i0 == pair.i1) {
        *outValue = q0;
        return true;
    }
    const float* const k1 = Key(inCtrl, pair.i1);
    if (slerp) {
        const Quat q1 = {k1[1], k1[2], k1[3], k1[4]};
        math::QuatSlerp(outValue, &q0, &q1, pair.u);
        return true;
    }
    const Vec3 axis = {k1[1], k1[2], k1[3]};
    Quat step;
    // The step belongs to k1 and leads from k0 to it. Slerping from identity takes the fraction u
    // of that turn: a quarter turn at u = 0.5 adds an eighth to q0.
    math::QuatRotationAxis(&step, &axis, k1[4]);
    Quat identity;
    math::QuatIdentity(&identity);
    Quat partial;
    math::QuatSlerp(&partial, &identity, &step, pair.u);
    math::QuatMultiply(outValue, &partial, &q0);
    return true;
}

bool GetFpCtrlValue(const TsAnimCtrl* const inCtrl, KeyCache* const ioCache, const float inT, float* const outValue) {
    if (!IsUsable(inCtrl, ioCache, "ts::anim::GetFpCtrlValue")) {
        return false;
    }
    const KeyPair pair = FindKey(inCtrl, ioCache, inT);
    // A cubic float key is time, value, in tangent, out tangent, so the blend below takes k0[3]
    // and k1[2].
    const float* const k0 = Key(inCtrl, pair.i0);
    if (pair.i0 == pair.i1) {
        *outValue = k0[1];
        return true;
    }
    const float* const k1 = Key(inCtrl, pair.i1);
    *outValue = IsLinear(inCtrl, CHANNEL_FLOAT) ? k0[1] + pair.u * (k1[1] - k0[1])
                                                : Hermite(k0[1], k0[3], k1[1], k1[2], pair.u);
    return true;
}

} // namespace ts::anim

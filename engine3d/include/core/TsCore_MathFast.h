#pragma once
// Fast trigonometry, reciprocal square root and logarithms: table lookups with linear interpolation and bit
// manipulation of the float representation, no library calls. The tables are filled by tscore_Math_Init,
// which must run before any of these is used.

#include "TsCore_MathScalar.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace ts::math {

namespace detail {

// cos(i * pi / 64) for i = 0..32: a quarter wave.
extern float gCosTable[33];
// The upper 8 mantissa bits of 1 / sqrt(1 + j / 128) for j = 0..127.
extern std::uint8_t gRSqrtTable[128];
// acos(1 - x_k), x_k = (1 + (k mod 4) / 4) * 2^(k div 4 - 15): quarter octaves from 2^-15 to 1.75.
extern float gAcosTable[64];

constexpr float kCosStepsPerRadian = 64.0f / kPi;
// From 2^24 up every float is a whole number of steps.
constexpr float kCosWholeSteps = 16777216.0f;
constexpr float kAcosTableStart = 3.05175781e-5f; // 2^-15
constexpr float kSqrt2 = 1.4142135f;

} // namespace detail

inline float CosApprox(const float inX) {
    float a = Abs(inX * detail::kCosStepsPerRadian);
    if (!(a < detail::kCosWholeSteps)) {
        // Brought back within the period of 128 steps, in double precision so that the product cannot
        // overflow; infinities and NaN give NaN.
        a = static_cast<float>(std::fmod(static_cast<double>(Abs(inX)) * detail::kCosStepsPerRadian, 128.0));
        if (a != a) {
            return a;
        }
    }
    const auto b = static_cast<std::uint32_t>(a);
    const float f = a - static_cast<float>(b);
    const std::uint32_t m = b & 31u;
    const float* const t = detail::gCosTable;
    // The second and fourth quarters read the quarter wave backwards.
    const float v = (b & 32u) != 0 ? (1.0f - f) * t[32 - m] + f * t[31 - m] : (1.0f - f) * t[m] + f * t[m + 1];
    return (((b >> 5) ^ (b >> 6)) & 1u) != 0 ? -v : v;
}

inline float SinApprox(const float inX) {
    return CosApprox(inX - kHalfPi);
}

// Either output may be null.
inline void SinCosApprox(const float inX, float* const outSin, float* const outCos) {
    if (outSin != nullptr) {
        *outSin = SinApprox(inX);
    }
    if (outCos != nullptr) {
        *outCos = CosApprox(inX);
    }
}

inline float TanApprox(const float inX) {
    return SinApprox(inX) / CosApprox(inX);
}

// For x > 0 and normal; other inputs give a finite value of no meaning.
inline float RSqrtApprox(const float inX) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(inX);
    const int e = static_cast<int>((bits >> 23) & 0xFFu) - 127;
    const std::uint32_t j = (bits >> 16) & 0x7Fu;
    // -e >> 1 is floor(-e / 2); a non-zero j puts 1 / sqrt(1 + j / 128) below 1, one octave down.
    const int exponent = 127 + (-e >> 1) - (j != 0 ? 1 : 0);
    const float r = std::bit_cast<float>(static_cast<std::uint32_t>(exponent) << 23 |
                                         static_cast<std::uint32_t>(detail::gRSqrtTable[j]) << 15);
    return (e & 1) != 0 ? r * detail::kSqrt2 : r;
}

// x in [-1, 1]; a value rounded just past +-1 is taken as +-1.
inline float AcosApprox(const float inX) {
    float a = 1.0f - Abs(inX);
    if (a < 0.0f) {
        a = 0.0f;
    }
    const float c = a * (2.0f - a);
    float d = RSqrtApprox(c);
    float result;
    if (a >= detail::kAcosTableStart) {
        // The low 4 exponent bits and the top 2 mantissa bits select the quarter octave; d = 1 / sqrt(1 - x^2)
        // is the slope from its start.
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(a);
        const float start = std::bit_cast<float>(bits & 0xFFE00000u);
        result = (a - start) * d + detail::gAcosTable[(bits >> 21) & 63u];
    } else {
        d = d + (1.0f - d * d * c) * d * 0.5f;
        result = a * d;
    }
    return inX < 0.0f ? kPi - result : result;
}

inline float AsinApprox(const float inX) {
    return kHalfPi - AcosApprox(inX);
}

inline float Atan2Approx(const float inY, const float inX) {
    if (inY == 0.0f) {
        return inX > 0.0f ? 0.0f : kPi;
    }
    // Very large or very small pairs are first scaled by an exact power of two, so that the squared length
    // neither overflows nor underflows; the angle does not change.
    const float largest = Abs(inX) > Abs(inY) ? Abs(inX) : Abs(inY);
    const float k = largest > 1e18f ? 0x1p-100f : (largest < 1e-18f ? 0x1p100f : 1.0f);
    const float x = inX * k;
    const float y = inY * k;
    const float lengthSq = x * x + y * y;
    float r = RSqrtApprox(lengthSq);
    r = r + (1.0f - r * r * lengthSq) * r * 0.5f;
    const float g = AcosApprox(x * r);
    return y * r < 0.0f ? -g : g;
}

inline float AtanApprox(const float inX) {
    return Atan2Approx(inX, 1.0f);
}

// For x > 0 and normal.
inline float FastLog2(const float inX) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(inX);
    const int e = static_cast<int>((bits >> 23) & 0xFFu);
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    return static_cast<float>(e - 128) + m * (2.0f - m * 0.33333334f) - 0.6666667f;
}

inline float FastLn(const float inX) {
    return FastLog2(inX) * 0.6931472f;
}
inline float FastLog10(const float inX) {
    return FastLog2(inX) * 0.30103f;
}

// The public names of the table functions.
inline float Cos(const float inX) {
    return CosApprox(inX);
}
inline float Sin(const float inX) {
    return SinApprox(inX);
}
inline void SinCos(const float inX, float* const outSin, float* const outCos) {
    SinCosApprox(inX, outSin, outCos);
}
inline float Tan(const float inX) {
    return TanApprox(inX);
}
inline float Acos(const float inX) {
    return AcosApprox(inX);
}
inline float Asin(const float inX) {
    return AsinApprox(inX);
}

} // namespace ts::math

#pragma once
// Colours as 32-bit words whose channel order is named by a separate format number, and their conversions
// to one another and to float vectors with channels in [0, 1].

#include "TsCore_MathTypes.h"

#include <cstdint>

namespace ts::color {

// The channel order from the most significant byte down. Any other value is not a format.
using Format = std::int32_t;

enum : Format {
    FORMAT_RGBA = 0,
    FORMAT_ABGR = 1,
    FORMAT_ARGB = 2, // the graphics device's vertex colours
    FORMAT_BGRA = 3,
};

namespace detail {

struct Shifts {
    std::uint32_t r, g, b, a;
};

constexpr Shifts kShifts[4] = {{24, 16, 8, 0}, {0, 8, 16, 24}, {16, 8, 0, 24}, {8, 16, 24, 0}};

constexpr bool IsFormat(const Format inFormat) {
    return inFormat >= 0 && inFormat < 4;
}

struct Channels {
    std::uint32_t r, g, b, a;
};

// All zero for an unknown format.
constexpr Channels Unpack(const Format inFormat, const std::uint32_t inColor) {
    if (!IsFormat(inFormat)) {
        return {0, 0, 0, 0};
    }
    const Shifts& s = kShifts[inFormat];
    return {(inColor >> s.r) & 0xFFu, (inColor >> s.g) & 0xFFu, (inColor >> s.b) & 0xFFu, (inColor >> s.a) & 0xFFu};
}

// (k (c + 1)) >> 7 with k = factor + 128, saturated at 255.
constexpr std::uint32_t ModulateChannel(const std::int8_t inFactor, const std::uint32_t inC) {
    const std::uint32_t v = (static_cast<std::uint32_t>(inFactor + 128) * (inC + 1)) >> 7;
    return v < 255u ? v : 255u;
}

// floor(clamp(c, 0, 1) * 255); NaN gives 0.
constexpr std::uint32_t ChannelOf(const float inC) {
    const float c = inC > 0.0f ? (inC < 1.0f ? inC : 1.0f) : 0.0f;
    return static_cast<std::uint32_t>(c * 255.0f);
}

} // namespace detail

// Each channel is taken as its low 8 bits; an unknown format gives 0.
constexpr std::uint32_t Pack(const Format inFormat, const std::uint32_t inR, const std::uint32_t inG,
                             const std::uint32_t inB, const std::uint32_t inA) {
    if (!detail::IsFormat(inFormat)) {
        return 0;
    }
    const detail::Shifts& s = detail::kShifts[inFormat];
    return (inR & 0xFFu) << s.r | (inG & 0xFFu) << s.g | (inB & 0xFFu) << s.b | (inA & 0xFFu) << s.a;
}

// Unchanged when both formats are equal; 0 for an unknown source format.
constexpr std::uint32_t Convert(const Format inDst, const Format inSrc, const std::uint32_t inColor) {
    if (inDst == inSrc) {
        return inColor;
    }
    if (!detail::IsFormat(inSrc)) {
        return 0;
    }
    const detail::Channels c = detail::Unpack(inSrc, inColor);
    return Pack(inDst, c.r, c.g, c.b, c.a);
}

constexpr std::uint32_t FromRGBA(const Format inDst, const std::uint32_t inColor) {
    return Convert(inDst, FORMAT_RGBA, inColor);
}
constexpr std::uint32_t FromABGR(const Format inDst, const std::uint32_t inColor) {
    return Convert(inDst, FORMAT_ABGR, inColor);
}
constexpr std::uint32_t FromARGB(const Format inDst, const std::uint32_t inColor) {
    return Convert(inDst, FORMAT_ARGB, inColor);
}
constexpr std::uint32_t FromBGRA(const Format inDst, const std::uint32_t inColor) {
    return Convert(inDst, FORMAT_BGRA, inColor);
}

// Brightness modulation by a signed factor: -128 gives black, 0 about the colour itself, 127 about twice
// it (saturated at 255). Alpha is kept.
constexpr std::uint32_t Modulate(const Format inDst, const std::int8_t inFactor, const std::uint32_t inR,
                                 const std::uint32_t inG, const std::uint32_t inB, const std::uint32_t inA) {
    return Pack(inDst, detail::ModulateChannel(inFactor, inR & 0xFFu), detail::ModulateChannel(inFactor, inG & 0xFFu),
                detail::ModulateChannel(inFactor, inB & 0xFFu), inA);
}

namespace detail {

// 0 for an unknown source format, as for Convert.
constexpr std::uint32_t ModulateFrom(const Format inDst, const Format inSrc, const std::int8_t inFactor,
                                     const std::uint32_t inColor) {
    if (!IsFormat(inSrc)) {
        return 0;
    }
    const Channels c = Unpack(inSrc, inColor);
    return Modulate(inDst, inFactor, c.r, c.g, c.b, c.a);
}

} // namespace detail

constexpr std::uint32_t ModulateFromRGBA(const Format inDst, const std::int8_t inFactor, const std::uint32_t inColor) {
    return detail::ModulateFrom(inDst, FORMAT_RGBA, inFactor, inColor);
}
constexpr std::uint32_t ModulateFromABGR(const Format inDst, const std::int8_t inFactor, const std::uint32_t inColor) {
    return detail::ModulateFrom(inDst, FORMAT_ABGR, inFactor, inColor);
}
constexpr std::uint32_t ModulateFromARGB(const Format inDst, const std::int8_t inFactor, const std::uint32_t inColor) {
    return detail::ModulateFrom(inDst, FORMAT_ARGB, inFactor, inColor);
}
constexpr std::uint32_t ModulateFromBGRA(const Format inDst, const std::int8_t inFactor, const std::uint32_t inColor) {
    return detail::ModulateFrom(inDst, FORMAT_BGRA, inFactor, inColor);
}

// Modulated in place: the order and the alpha byte are kept.
constexpr std::uint32_t ModulateRGBA(const std::int8_t inFactor, const std::uint32_t inColor) {
    return ModulateFromRGBA(FORMAT_RGBA, inFactor, inColor);
}
constexpr std::uint32_t ModulateABGR(const std::int8_t inFactor, const std::uint32_t inColor) {
    return ModulateFromABGR(FORMAT_ABGR, inFactor, inColor);
}
constexpr std::uint32_t ModulateARGB(const std::int8_t inFactor, const std::uint32_t inColor) {
    return ModulateFromARGB(FORMAT_ARGB, inFactor, inColor);
}
constexpr std::uint32_t ModulateBGRA(const std::int8_t inFactor, const std::uint32_t inColor) {
    return ModulateFromBGRA(FORMAT_BGRA, inFactor, inColor);
}

// Channel / 255; an unknown format gives zeros.
inline ts::math::Vec3* ToVec3(ts::math::Vec3* const out, const Format inFormat, const std::uint32_t inColor) {
    constexpr float kScale = 0.003921569f;
    const detail::Channels c = detail::Unpack(inFormat, inColor);
    *out = {static_cast<float>(c.r) * kScale, static_cast<float>(c.g) * kScale, static_cast<float>(c.b) * kScale};
    return out;
}

inline ts::math::Vec4* ToVec4(ts::math::Vec4* const out, const Format inFormat, const std::uint32_t inColor) {
    constexpr float kScale = 0.003921569f;
    const detail::Channels c = detail::Unpack(inFormat, inColor);
    *out = {static_cast<float>(c.r) * kScale, static_cast<float>(c.g) * kScale, static_cast<float>(c.b) * kScale,
            static_cast<float>(c.a) * kScale};
    return out;
}

// Into one vector per function, overwritten by each call.
const ts::math::Vec3* ToVec3Static(Format inFormat, std::uint32_t inColor);
const ts::math::Vec4* ToVec4Static(Format inFormat, std::uint32_t inColor);

// Channels clamped to [0, 1] and scaled to 255, rounding down; alpha 255 for the Vec3 form.
constexpr std::uint32_t FromVec3(const Format inFormat, const ts::math::Vec3* const inV) {
    return Pack(inFormat, detail::ChannelOf(inV->x), detail::ChannelOf(inV->y), detail::ChannelOf(inV->z), 255);
}

constexpr std::uint32_t FromVec4(const Format inFormat, const ts::math::Vec4* const inV) {
    return Pack(inFormat, detail::ChannelOf(inV->x), detail::ChannelOf(inV->y), detail::ChannelOf(inV->z),
                detail::ChannelOf(inV->w));
}

} // namespace ts::color

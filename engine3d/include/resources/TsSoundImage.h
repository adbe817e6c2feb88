#pragma once
// The image of a sound resource (class kSoundFormat), little endian:
//
//   SoundHeader (24 bytes), then markerCount SoundMarker records, then the samples: VAG ADPCM
//   frames of 16 bytes; a stereo sound alternates one frame of the left channel and one of the
//   right. Sounds are stored unpacked: the sound manager reads the samples by .DAT offset.

#include <cstdint>

namespace ts::rsc {

enum SoundLayout : std::uint32_t {
    SOUND_LOADED_MONO = 0,
    SOUND_STREAMED_MONO = 1,
    SOUND_STREAMED_STEREO = 2,
};

struct SoundHeader {
    std::uint32_t tag;
    std::uint32_t variant;
    float duration;        // seconds
    std::uint32_t samples; // per channel
    // Bits 0-15 sample rate in Hz, 16-18 layout, 19 looped, 20-31 marker count.
    std::uint32_t format;
    std::uint32_t unused;

    std::uint32_t Rate() const { return format & 0xFFFFu; }
    std::uint32_t Layout() const { return (format >> 16) & 0x7u; }
    bool IsLooped() const { return ((format >> 19) & 0x1u) != 0; }
    std::uint32_t MarkerCount() const { return format >> 20; }
};
static_assert(sizeof(SoundHeader) == 24);

// The engine reads only the first kSoundLoadBSize bytes of an image, so at most kMaxKeptMarkers
// markers are usable.
inline constexpr std::uint32_t kSoundLoadBSize = 2072;
inline constexpr std::uint32_t kMaxKeptMarkers = (kSoundLoadBSize - sizeof(SoundHeader)) / sizeof(std::uint64_t);
// Samples per channel above this would make a decoded buffer beyond what a sound buffer holds.
inline constexpr std::uint32_t kMaxSoundSamples = 0x03FFFFFF;

inline constexpr std::uint32_t SoundFormatWord(const std::uint32_t inRate, const std::uint32_t inLayout,
                                               const bool inLooped, const std::uint32_t inMarkerCount) {
    return (inRate & 0xFFFFu) | ((inLayout & 0x7u) << 16) | (inLooped ? 1u << 19 : 0u) | (inMarkerCount << 20);
}

struct SoundMarker {
    std::uint32_t id;
    float value;
};
static_assert(sizeof(SoundMarker) == 8);

} // namespace ts::rsc

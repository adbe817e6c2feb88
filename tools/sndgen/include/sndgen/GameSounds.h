#pragma once
// The game's sounds, synthesised: the main-menu music and one background loop per arena. Short
// mono pieces at a modest rate (soft chord pads under an arpeggio) so the archive stays small.

#include "rscpack/WavFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sndgen {

inline constexpr std::uint32_t kRate = 11025;

struct GameSound {
    std::string archiveName; // the resource name in the archive
    std::string fileName;    // the WAVE file written for it
    std::string kind;        // the packer's manifest kind
    rscpack::Pcm pcm;
};

std::vector<GameSound> GameSounds();

// A RIFF WAVE file of the 16-bit samples.
std::vector<std::uint8_t> WavBytes(const rscpack::Pcm& pcm);

} // namespace sndgen

#pragma once
// Skeletal animation images (resources/TsSkelAnimImage.h) from a text source:
//     rate KEYS-PER-SECOND        required, above 0
//     start TIME                  optional, 0 by default
//     end TIME                    optional; start + (K - 1) / rate by default
//     track BONE-NAME t|r|tr      then one line a key: key [TX TY TZ] [QX QY QZ QW]
//     note TIME NAME              any number
// t tracks give translations, r tracks rotations (quaternions, normalised by the tool), tr both.
// Every track has the same number of keys K, at least one; key 0 is the base pose. The deltas
// between keys are quantised to a byte a float against the pose the engine will have decoded, so
// the error at each key stays within one step of its block and does not build up.

#include "AnimCtrlSource.h"
#include "core/TsCore_MathTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rscpack {

struct SkelAnimTrack {
    std::string bone;
    std::uint8_t flags = 0; // ts::rsc::SkelAnimTrackFlags
    std::vector<ts::math::Vec3> translations;
    std::vector<ts::math::Quat> rotations;
};

struct SkelAnimSource {
    float rate = 0.0f;
    float start = 0.0f;
    std::optional<float> end;
    std::vector<SkelAnimTrack> tracks;
    std::vector<NoteSource> notes;
};

bool ParseSkelAnim(const std::vector<SourceLine>& lines, SkelAnimSource* out, std::string* error);

// False, with the reason, for a rate not above 0, tracks without keys or with different key
// counts, a track whose flags lack its keys' values, or a zero rotation.
bool MakeSkelAnimImage(const SkelAnimSource& source, std::vector<std::uint8_t>* out, std::string* error);

bool MakeSkelAnimImageFromSource(const std::vector<SourceLine>& lines, std::vector<std::uint8_t>* out,
                                 std::string* error);

// The manifest's "skelanim" kind.
bool ReadSkelAnim(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);

} // namespace rscpack

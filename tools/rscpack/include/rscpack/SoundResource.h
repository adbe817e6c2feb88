#pragma once
// Sound resources (resources/TsSoundImage.h) from 16-bit PCM: a WAVE file named in the manifest,
// or samples a tool generated. The samples are VAG-encoded; sounds are never packed.

#include "Archive.h"
#include "WavFile.h"
#include "resources/TsSoundImage.h"

#include <string>
#include <vector>

namespace rscpack {

struct SoundSource {
    Pcm pcm;
    bool streamed = false; // a stereo sound must be streamed
    bool looped = false;   // for loaded sounds
    std::vector<ts::rsc::SoundMarker> markers;
};

// The image of the sound. False, with the reason, for no samples, a rate of 0 or above 65535, a
// stereo sound not streamed, a looped streamed sound, more samples than a sound buffer holds, or
// more markers than the engine keeps.
bool MakeSoundImage(const SoundSource& source, std::vector<std::uint8_t>* out, std::string* error);
bool MakeSoundResource(const std::string& name, const SoundSource& source, Resource* out, std::string* error);

// The manifest kinds: "sound" (loaded mono), "sound_loop" (loaded mono, looped) and "stream"
// (streamed, mono or stereo), each from a WAVE file.
bool ReadLoadedSound(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);
bool ReadLoopedSound(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);
bool ReadStreamedSound(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);

} // namespace rscpack

/*
 * Packs PCM samples, read from a WAVE file or given directly, into a sound resource of header,
 * markers and encoded frames. The three Read functions differ only in the flags they set on a
 * SoundSource before ReadWavSound fills in its samples. MakeSoundResource then names the result,
 * while MakeSoundImage holds the rules on what may be loaded, looped or streamed and picks the
 * encoder. Errors gain context on the way up: the path for a parsing failure, the resource name
 * for a broken rule.
 */
#include "rscpack/SoundResource.h"

#include "resources/TsRscImage.h"
#include "rscpack/Manifest.h"
#include "rscpack/VagEncoder.h"

namespace rscpack {

namespace {

// Copies the value's bytes as they lie in memory, so T must be a plain struct without pointers,
// and its layout and byte order become those of the image.
template <typename T> void Append(std::vector<std::uint8_t>& image, const T& value) {
    const auto* const bytes = reinterpret_cast<const std::uint8_t*>(&value);
    image.insert(image.end(), bytes, bytes + sizeof(T));
}

// The source arrives by value with its flags set by the caller; only pcm is filled in here.
bool ReadWavSound(const std::string& name, const std::string& sourcePath, SoundSource source, Resource* const out,
                  std::string* const error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(sourcePath, &bytes)) {
        *error = "cannot read " + sourcePath;
        return false;
    }
    if (!ParseWav(bytes, &source.pcm, error)) {
        *error = sourcePath + ": " + *error;
        return false;
    }
    return MakeSoundResource(name, source, out, error);
}

} // namespace

bool MakeSoundImage(const SoundSource& source, std::vector<std::uint8_t>* const out, std::string* const error) {
    const Pcm& pcm = source.pcm;
    const bool stereo = pcm.channels == 2;
    // Stereo samples are interleaved, so count is per channel: 2000 samples in 2 channels give
    // 1000.
    const auto count = static_cast<std::uint32_t>(pcm.samples.size() / pcm.channels);
    // The chain reports the first rule broken and falls through to the return false at the end.
    // *out is touched only in the last branch, so a refused source leaves it unchanged.
    if (count == 0 || (pcm.channels != 1 && !stereo)) {
        *error = "a sound needs mono or stereo samples";
    } else if (pcm.rate == 0 || pcm.rate > 0xFFFF) {
        *error = "the sample rate must lie in 1..65535 Hz";
    } else if (stereo && !source.streamed) {
        *error = "a stereo sound must be streamed";
    } else if (source.looped && source.streamed) {
        *error = "only loaded sounds loop";
    } else if (count > ts::rsc::kMaxSoundSamples) {
        *error = "too many samples for a sound buffer";
    } else if (source.markers.size() > ts::rsc::kMaxKeptMarkers) {
        *error = "more markers than the engine keeps";
    } else {
        // Stereo needs no case under loaded sounds, since a stereo source that is not streamed was
        // refused above.
        const std::uint32_t layout = !source.streamed
                                         ? ts::rsc::SOUND_LOADED_MONO
                                         : (stereo ? ts::rsc::SOUND_STREAMED_STEREO : ts::rsc::SOUND_STREAMED_MONO);
        // The length in seconds is divided in double before it is narrowed: 22050 samples at 11025
        // Hz give 2.0.
        const ts::rsc::SoundHeader header = {
            ts::rsc::kSoundFormat.tag,
            ts::rsc::kSoundFormat.variant,
            static_cast<float>(static_cast<double>(count) / pcm.rate),
            count,
            ts::rsc::SoundFormatWord(pcm.rate, layout, source.looped,
                                     static_cast<std::uint32_t>(source.markers.size())),
            0};
        // Header, markers and frames follow each other without padding, and the header's format
        // word carries the marker count.
        out->clear();
        Append(*out, header);
        for (const ts::rsc::SoundMarker& marker : source.markers) {
            Append(*out, marker);
        }
        const std::vector<std::uint8_t> frames =
            stereo ? EncodeVagStereo(pcm.samples.data(), count) : EncodeVagMono(pcm.samples.data(), count);
        out->insert(out->end(), frames.begin(), frames.end());
        return true;
    }
    return false;
}

// Builds in a local resource so that *out changes only on success.
bool MakeSoundResource(const std::string& name, const SoundSource& source, Resource* const out,
                       std::string* const error) {
    Resource resource;
    resource.name = name;
    resource.classUID = ts::rsc::kSoundFormat.classUID;
    if (!MakeSoundImage(source, &resource.image, error)) {
        *error = name + ": " + *error;
        return false;
    }
    *out = std::move(resource);
    return true;
}

bool ReadLoadedSound(const std::string& name, const std::string& sourcePath, Resource* const out,
                     std::string* const error) {
    return ReadWavSound(name, sourcePath, SoundSource{}, out, error);
}

// A looped sound has to be mono, because stereo requires streaming and streaming rules out
// looping.
bool ReadLoopedSound(const std::string& name, const std::string& sourcePath, Resource* const out,
                     std::string* const error) {
    SoundSource source;
    source.looped = true;
    return ReadWavSound(name, sourcePath, std::move(source), out, error);
}

// The one reader that takes stereo files; mono ones are accepted too.
bool ReadStreamedSound(const std::string& name, const std::string& sourcePath, Resource* const out,
                       std::string* const error) {
    SoundSource source;
    source.streamed = true;
    return ReadWavSound(name, sourcePath, std::move(source), out, error);
}

} // namespace rscpack

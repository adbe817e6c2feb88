/*
 * Builds WAVE files byte by byte in memory and checks how they are parsed, which sounds can be
 * made from them and which layout each manifest kind picks. Put32, Put16 and PutTag are the bricks
 * from which Wav assembles a file; the tests then damage its result or write it to a folder.
 * Refusals are checked at three stages: the WAVE parser, the resource maker and the manifest
 * reader that joins both.
 */
#include "resources/TsRscImage.h"
#include "resources/TsSoundVag.h"
#include "rscpack/Manifest.h"
#include "rscpack/SoundResource.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

// Lowest byte first, as WAVE files need on a host of either byte order: 0x01020304 becomes 04 03
// 02 01.
void Put32(std::vector<std::uint8_t>& bytes, const std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void Put16(std::vector<std::uint8_t>& bytes, const std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Writes exactly four characters without the terminating zero, so a tag must have at least four.
void PutTag(std::vector<std::uint8_t>& bytes, const char* const tag) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

// A WAVE file with an odd-sized chunk before the format, as some editors write.
std::vector<std::uint8_t> Wav(const std::uint16_t channels, const std::uint32_t rate,
                              const std::vector<std::int16_t>& samples, const std::uint16_t bits = 16) {
    std::vector<std::uint8_t> bytes;
    PutTag(bytes, "RIFF");
    // The overall size stays 0, and the good files below must be read all the same, so the parser
    // cannot rely on it.
    Put32(bytes, 0);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "LIST");
    // The size says 3 but four bytes follow: a chunk of odd length is padded to an even one, and
    // the pad is not counted. A parser that stepped by 3 would miss the fmt tag.
    Put32(bytes, 3);
    bytes.insert(bytes.end(), {'a', 'b', 'c', 0});
    PutTag(bytes, "fmt ");
    // The 16 bytes are the six fields below: 2 + 2 + 4 + 4 + 2 + 2. The leading 1 means plain PCM.
    Put32(bytes, 16);
    Put16(bytes, 1);
    Put16(bytes, channels);
    Put32(bytes, rate);
    Put32(bytes, rate * channels * 2);
    Put16(bytes, static_cast<std::uint16_t>(channels * 2));
    Put16(bytes, bits);
    PutTag(bytes, "data");
    // samples counts the values of all channels together, so stereo needs no further factor here.
    Put32(bytes, static_cast<std::uint32_t>(samples.size() * 2));
    for (const std::int16_t sample : samples) {
        Put16(bytes, static_cast<std::uint16_t>(sample));
    }
    return bytes;
}

TEST(SoundKindTest, WaveFilesAreRead) {
    rscpack::Pcm pcm;
    std::string error;
    ASSERT_TRUE(rscpack::ParseWav(Wav(2, 32000, {1, -2, 3, -4}), &pcm, &error)) << error;
    EXPECT_EQ(pcm.rate, 32000u);
    EXPECT_EQ(pcm.channels, 2u);
    EXPECT_EQ(pcm.samples, (std::vector<std::int16_t>{1, -2, 3, -4}));

    // The data chunk still declares 6 bytes, but only 4 are left.
    std::vector<std::uint8_t> truncated = Wav(1, 8000, {1, 2, 3});
    truncated.resize(truncated.size() - 2);
    const std::vector<std::uint8_t> notWave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    for (const auto& bad : {Wav(1, 8000, {1}, 8), truncated, notWave, Wav(3, 8000, {1, 2, 3})}) {
        EXPECT_FALSE(rscpack::ParseWav(bad, &pcm, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SoundKindTest, ADataChunkShorterThanOneSampleFrameIsRefused) {
    std::vector<std::uint8_t> oneByte = Wav(1, 8000, {});
    // Without samples the file ends in the data chunk's size, so the fourth byte from the end is
    // its lowest one. Setting it to 1 declares a single byte, which the next line adds with its
    // pad.
    oneByte[oneByte.size() - 4] = 1;
    oneByte.insert(oneByte.end(), {0x7F, 0});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // A frame holds one 16-bit sample per channel. The lone stereo sample is therefore 2 bytes of
    // a 4-byte frame, although it would be enough for mono.
    const Case cases[] = {
        {"empty, mono", Wav(1, 8000, {})},
        {"one byte, mono", oneByte},
        {"one sample, stereo", Wav(2, 8000, {1})},
    };
    for (const Case& c : cases) {
        rscpack::Pcm pcm;
        std::string error;
        EXPECT_FALSE(rscpack::ParseWav(c.bytes, &pcm, &error)) << c.what;
        EXPECT_NE(error.find("sample frame"), std::string::npos) << c.what << ": " << error;
    }
}

TEST(SoundKindTest, SourcesTheEngineCannotPlayAreRefused) {
    struct Case {
        const char* what;
        std::uint32_t rate;
        std::uint32_t channels;
        std::size_t samples;
        bool streamed;
        bool looped;
        std::size_t markers;
        bool made;
    };
    // Stereo is accepted only when streamed, and a stream cannot loop. The rate must be above 0
    // and fit in 16 bits, so 96000 is over the limit of 65535. The marker case goes one past the
    // maximum.
    const Case cases[] = {
        {"loaded mono", 22050, 1, 100, false, false, 2, true},
        {"streamed stereo", 44100, 2, 100, true, false, 0, true},
        {"loaded stereo", 44100, 2, 100, false, false, 0, false},
        {"looped stream", 22050, 1, 100, true, true, 0, false},
        {"rate 0", 0, 1, 100, false, false, 0, false},
        {"rate above 16 bits", 96000, 1, 100, false, false, 0, false},
        {"no samples", 22050, 1, 0, false, false, 0, false},
        {"too many markers", 22050, 1, 100, false, false, ts::rsc::kMaxKeptMarkers + 1, false},
    };
    for (const Case& c : cases) {
        rscpack::SoundSource source;
        source.pcm.rate = c.rate;
        source.pcm.channels = c.channels;
        // Channels are interleaved in one array, so the length is the count per channel times the
        // channels.
        source.pcm.samples.assign(c.samples * c.channels, 100);
        source.streamed = c.streamed;
        source.looped = c.looped;
        source.markers.assign(c.markers, {1, 1.0f});
        rscpack::Resource resource;
        std::string error;
        EXPECT_EQ(rscpack::MakeSoundResource("s.snd", source, &resource, &error), c.made) << c.what << ": " << error;
        if (c.made) {
            // A 24-byte header, 8 bytes a marker, then one encoded run per channel: the first case
            // gives 24 + 16 + VagBSize(100).
            EXPECT_EQ(resource.image.size(), 24 + 8 * c.markers + c.channels * ts::snd::VagBSize(c.samples));
        }
    }
}

TEST(SoundKindTest, ManifestKindsChooseTheLayout) {
    tstest::TempFolder folder;
    for (const auto& [file, channels] : {std::pair{"mono.wav", 1}, std::pair{"stereo.wav", 2}}) {
        // 56 samples per channel fill two VAG frames of 28.
        const std::vector<std::uint8_t> bytes =
            Wav(static_cast<std::uint16_t>(channels), 22050, std::vector<std::int16_t>(56 * channels, 500));
        std::ofstream(folder.Path(file), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ofstream(folder.Path("m.manifest")) << "sound a.snd mono.wav\nsound_loop b.snd mono.wav\n"
                                                "stream c.snd stereo.wav\nstream d.snd mono.wav\n";
    std::vector<rscpack::Resource> resources;
    std::string error;
    ASSERT_TRUE(rscpack::ReadManifest(folder.Path("m.manifest"), &resources, &error)) << error;
    ASSERT_EQ(resources.size(), 4u);
    // In the order of the manifest lines. The stream kind is the same for c.snd and d.snd; the
    // channel count of the WAVE file decides between the stereo and mono layouts.
    const std::uint32_t expected[] = {ts::rsc::SoundFormatWord(22050, ts::rsc::SOUND_LOADED_MONO, false, 0),
                                      ts::rsc::SoundFormatWord(22050, ts::rsc::SOUND_LOADED_MONO, true, 0),
                                      ts::rsc::SoundFormatWord(22050, ts::rsc::SOUND_STREAMED_STEREO, false, 0),
                                      ts::rsc::SoundFormatWord(22050, ts::rsc::SOUND_STREAMED_MONO, false, 0)};
    for (std::size_t i = 0; i < resources.size(); ++i) {
        ts::rsc::SoundHeader header;
        std::memcpy(&header, resources[i].image.data(), sizeof(header));
        EXPECT_EQ(header.format, expected[i]) << i;
        EXPECT_EQ(resources[i].classUID, ts::rsc::kSoundFormat.classUID);
    }
    // The file that worked as a stream fails as a loaded sound, which has to be mono.
    std::ofstream(folder.Path("bad.manifest")) << "sound e.snd stereo.wav\n";
    EXPECT_FALSE(rscpack::ReadManifest(folder.Path("bad.manifest"), &resources, &error));
    EXPECT_NE(error.find("stereo"), std::string::npos) << error;
}

} // namespace

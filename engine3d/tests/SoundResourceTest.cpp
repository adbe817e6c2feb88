#include "SoundTestSupport.h"

#include "resources/TsRscFactory.h"
#include "resources/TsSound.h"
#include "testing/ReportCapture.h"

namespace {

using ts::rsc::SoundFormatWord;

constexpr std::uint32_t kRate = 22050;

class SoundResourceTest : public SoundRscTest {
protected:
    static TsSound* Sound(const char* const name) { return TsSound::Create(ts::UIDFromName(name)); }
};

TEST_F(SoundResourceTest, LayoutsAndHeaderReadBackThroughBothInterfaces) {
    rscpack::SoundSource looped = SoundSourceOf(SoundTone(1000, 1, 1), kRate, 1, false);
    looped.looped = true;
    Open({SoundResourceOf("loop.snd", looped),
          SoundResourceOf("mono.snd", SoundSourceOf(SoundTone(700, 1, 2), kRate, 1, true)),
          SoundResourceOf("stereo.snd", SoundSourceOf(SoundTone(700, 2, 3), 44100, 2, true))});
    LoadResources({"loop.snd", "mono.snd", "stereo.snd"});

    struct Case {
        const char* name;
        bool streamed;
        bool looped;
        bool stereo;
        std::uint32_t layout;
        std::uint32_t rate;
        std::uint32_t samples;
    };
    const Case cases[] = {
        {"loop.snd", false, true, false, ts::rsc::SOUND_LOADED_MONO, kRate, 1000},
        {"mono.snd", true, false, false, ts::rsc::SOUND_STREAMED_MONO, kRate, 700},
        {"stereo.snd", true, false, true, ts::rsc::SOUND_STREAMED_STEREO, 44100, 700},
    };
    for (const Case& c : cases) {
        TsSound* const sound = Sound(c.name);
        ASSERT_NE(sound, nullptr) << c.name;
        TsSoundData* const data = sound->GetSoundData();
        EXPECT_EQ(data->GetSound(), sound);
        EXPECT_EQ(sound->IsStreamed(), c.streamed) << c.name;
        EXPECT_EQ(data->IsStreamed(), c.streamed) << c.name;
        EXPECT_EQ(sound->IsLooped(), c.looped) << c.name;
        EXPECT_EQ(data->IsStereo(), c.stereo) << c.name;
        EXPECT_EQ(sound->IsStereo(), c.stereo) << c.name;
        EXPECT_EQ(data->GetLayout(), c.layout) << c.name;
        EXPECT_EQ(data->GetSampleRate(), c.rate) << c.name;
        EXPECT_EQ(data->GetNbSamples(), c.samples) << c.name;
        EXPECT_FLOAT_EQ(sound->GetDuration(), static_cast<float>(c.samples) / c.rate) << c.name;
        EXPECT_EQ(data->GetClassUID(), TsSound::kClassUID);
        // One shared instance: a second Create is another reference to it.
        TsSound* const again = Sound(c.name);
        EXPECT_EQ(again, sound);
        EXPECT_EQ(data->GetRefCount(), 2u);
        again->Release();
        data->Release();
    }
}

TEST_F(SoundResourceTest, OnlyTheHeaderAndMarkersStayAndTheSamplesAreFoundInTheDat) {
    rscpack::SoundSource source = SoundSourceOf(SoundTone(17416, 1, 4), kRate, 1, false);
    source.markers = {{7, 0.5f}, {0, 1.5f}, {9, 2.5f}};
    const rscpack::Resource resource = SoundResourceOf("markers.snd", source);
    ASSERT_EQ(resource.image.size(), 10000u);
    Open({resource});
    const RscUID uid = ts::UIDFromName("markers.snd");
    RscFactory* const factory = RscManager::FindFactory(TsSound::kClassUID);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->GetLoadBSize(uid, 10000), ts::rsc::kSoundLoadBSize);
    EXPECT_EQ(factory->GetLoadBSize(uid, 100), 100u);
    EXPECT_EQ(factory->GetLoadBSize(0, 100), 0u);
    LoadResources({"markers.snd"});
    std::uint32_t kept = 0;
    ASSERT_TRUE(factory->GetDescInfo(0, nullptr, nullptr, nullptr, &kept));
    EXPECT_EQ(kept, 48u);

    TsSound* const sound = Sound("markers.snd");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetNbMarkers(), 3u);
    EXPECT_EQ(sound->GetMarkerId(2), 9u);
    EXPECT_FLOAT_EQ(sound->GetMarkerValue(1), 1.5f);
    EXPECT_EQ(sound->GetMarkerId(3), 0u);
    EXPECT_FLOAT_EQ(sound->GetMarkerValue(3), -1.0f);
    EXPECT_EQ(sound->FindMarker(9), 2);
    EXPECT_EQ(sound->FindMarker(0), -1); // even though marker 1 has id 0
    EXPECT_EQ(sound->FindMarker(8), -1);

    std::uint32_t entry[8] = {};
    ASSERT_TRUE(RscManager::GetRscInfo(uid, entry));
    std::uint32_t offset = 0;
    std::uint32_t bsize = 0;
    sound->GetSoundData()->GetDataRange(&offset, &bsize);
    EXPECT_EQ(offset, entry[3] + 48);
    EXPECT_EQ(bsize, 10000u - 48);
    sound->Release();
}

TEST_F(SoundResourceTest, MarkersBeyondTheReadBytesAreNotReached) {
    const std::uint32_t markers = 300;
    const std::uint32_t headerBSize = 24 + 8 * markers;
    Open({HandMadeSound("many.snd", 28, SoundFormatWord(kRate, 0, false, markers), headerBSize + 16)});
    LoadResources({"many.snd"});
    TsSound* const sound = Sound("many.snd");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetNbMarkers(), ts::rsc::kMaxKeptMarkers);
    EXPECT_EQ(sound->GetMarkerId(255), 24u + 8 * 255);
    EXPECT_EQ(sound->GetMarkerId(256), 0u);
    EXPECT_FLOAT_EQ(sound->GetMarkerValue(299), -1.0f);
    EXPECT_EQ(sound->FindMarker(24 + 8 * 280), -1);
    std::uint32_t offset = 0;
    sound->GetSoundData()->GetDataRange(&offset, nullptr);
    std::uint32_t entry[8] = {};
    ASSERT_TRUE(RscManager::GetRscInfo(sound->GetUID(), entry));
    EXPECT_EQ(offset, entry[3] + headerBSize);
    sound->Release();
}

TEST_F(SoundResourceTest, HeadersThatDoNotFitTheirEntryGiveNoSound) {
    tstest::ReportCapture capture;
    Open({HandMadeSound("markers_past_end.snd", 28, SoundFormatWord(kRate, 0, false, 1000), 200),
          HandMadeSound("samples_past_end.snd", 10000, SoundFormatWord(kRate, 1, false, 0), 24 + 160),
          HandMadeSound("stereo_past_end.snd", 28, SoundFormatWord(kRate, 2, false, 0), 24 + 16),
          HandMadeSound("too_long.snd", 0xFFFFFFF0u, SoundFormatWord(kRate, 1, false, 0), 64),
          HandMadeSound("bad_layout.snd", 28, SoundFormatWord(kRate, 5, false, 0), 40),
          HandMadeSound("no_rate.snd", 28, SoundFormatWord(0, 0, false, 0), 40),
          HandMadeSound("fits.snd", 28, SoundFormatWord(kRate, 2, false, 0), 24 + 32)});
    RscManager::PrefetchQ request;
    for (const char* const name : {"markers_past_end.snd", "samples_past_end.snd", "stereo_past_end.snd",
                                   "too_long.snd", "bad_layout.snd", "no_rate.snd", "fits.snd"}) {
        request.uids.push_back(ts::UIDFromName(name));
    }
    ASSERT_TRUE(LoadAll(request));
    for (const char* const name : {"markers_past_end.snd", "samples_past_end.snd", "stereo_past_end.snd",
                                   "too_long.snd", "bad_layout.snd", "no_rate.snd"}) {
        EXPECT_EQ(Sound(name), nullptr) << name;
    }
    TsSound* const fits = Sound("fits.snd");
    ASSERT_NE(fits, nullptr);
    fits->Release();
    EXPECT_EQ(Sound("missing.snd"), nullptr);
}

} // namespace

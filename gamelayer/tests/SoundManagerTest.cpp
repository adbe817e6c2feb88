#include "kr_sound/KR_SoundManager.h"

#include "core/TsCore.h"
#include "core/TsCore_File.h"
#include "core/TsCore_LibC.h"
#include "core/TsCore_Math.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "core/TsCore_TestHooks.h"
#include "dsound8/TestHooks.h"
#include "managers/TsRscManager.h"
#include "managers/TsSndManager.h"
#include "rscpack/Archive.h"
#include "rscpack/RawResource.h"
#include "rscpack/SoundResource.h"
#include "sndgen/GameSounds.h"
#include "testing/ReportCapture.h"
#include "testing/TempFolder.h"
#include "win32/Message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using Korrin::KR_SoundManager;
using ts::math::Vec3;

namespace {

constexpr const char* kMenuMusic = "*amb_magenoir*";
// A tenth of a second of a plain tone.
constexpr const char* kBlip = "Sons\\blip.wav";
constexpr const char* kOtherBlip = "Sons\\blip_other.wav";
constexpr std::uint32_t kStepFrames = 64;

const Vec3 kOrigin(0.0f, 0.0f, 0.0f);
const Vec3 kAhead(0.0f, 0.0f, 1.0f);

rscpack::Resource SoundOf(const std::string& name, const rscpack::Pcm& pcm) {
    rscpack::SoundSource source;
    source.pcm = pcm;
    rscpack::Resource resource;
    std::string error;
    EXPECT_TRUE(rscpack::MakeSoundResource(name, source, &resource, &error)) << error;
    return resource;
}

rscpack::Pcm Blip() {
    rscpack::Pcm pcm;
    pcm.rate = sndgen::kRate;
    for (std::uint32_t i = 0; i < sndgen::kRate / 10; ++i) {
        pcm.samples.push_back(static_cast<std::int16_t>(8000.0 * std::sin(0.2 * i)));
    }
    return pcm;
}

double Energy(const std::vector<std::int16_t>& mixed, const std::size_t channel) {
    double sum = 0.0;
    for (std::size_t i = channel; i < mixed.size(); i += 2) {
        sum += static_cast<double>(mixed[i]) * mixed[i];
    }
    return sum;
}

class SoundManagerTest : public testing::Test {
protected:
    void SetUp() override {
        tscore_Param_Init();
        ASSERT_TRUE(tscore_Mem_Init());
        ASSERT_TRUE(tscore_Libc_Init());
        ASSERT_TRUE(tscore_File_Init());
        ASSERT_TRUE(tscore_Math_Init());
        ASSERT_TRUE(RscManager::Init());
        static int window;
        ASSERT_TRUE(ts::core::SetPointerParam(ts::core::PR_MAIN_WINDOW, reinterpret_cast<std::uintptr_t>(&window)));
        dsound8::SetOutput(dsound8::Output::Virtual, sndgen::kRate);
        ASSERT_TRUE(SndManager::Init());
    }

    void TearDown() override {
        // A close or quit request a test made must not stop the next test's waits.
        ts::core::ResetRun();
        KR_SoundManager::destroy_singleton();
        SndManager::Shut();
        dsound8::ResetTestState();
        RscManager::Shut();
        tscore_Math_Shut();
        tscore_File_Shut();
        tscore_Mem_Shut();
    }

    // The archive of the game's sounds and two blips, opened.
    void OpenArchive() {
        std::vector<rscpack::Resource> resources;
        for (const sndgen::GameSound& sound : sndgen::GameSounds()) {
            resources.push_back(SoundOf(sound.archiveName, sound.pcm));
        }
        resources.push_back(SoundOf(kBlip, Blip()));
        resources.push_back(SoundOf(kOtherBlip, Blip()));
        rscpack::Resource root;
        std::string error;
        ASSERT_TRUE(rscpack::MakeRawResource("_root.txt", {'r'}, &root, &error)) << error;
        resources.push_back(root);
        rscpack::Archive archive;
        ASSERT_TRUE(rscpack::BuildArchive(resources, &archive, &error)) << error;
        const std::string base = mFolder.Path(rscpack::kBaseName);
        ASSERT_TRUE(rscpack::WriteArchive(archive, base, &error)) << error;
        ASSERT_TRUE(RscManager::OpenBigFile(base.c_str()));
    }

    static KR_SoundManager& Sounds() { return *KR_SoundManager::getSingleton(); }

    // Mixes the frames step by step, with the listened update between steps; the stereo mix.
    static std::vector<std::int16_t> Run(const std::uint32_t frames, const Vec3& listener = kOrigin) {
        for (std::uint32_t done = 0; done < frames; done += kStepFrames) {
            dsound8::AdvanceVirtualClock(kStepFrames);
            Sounds().update(listener, kAhead);
        }
        return dsound8::TakeVirtualOutput();
    }

    static void Load3d(const char* key, const Vec3& position, const bool loop = false) {
        ASSERT_TRUE(Sounds().load_3d_sound(key, kBlip, 5, position, 1.0f, 15.0f, loop));
        ASSERT_TRUE(Sounds().lock_sound(key));
    }

    tstest::TempFolder mFolder;
};

TEST_F(SoundManagerTest, MenuMusicLoadsLocksPlaysAndReleasesByName) {
    OpenArchive();
    ASSERT_TRUE(Sounds().load_2d_sound("menu", kMenuMusic, 1, false));
    EXPECT_FALSE(Sounds().load_2d_sound("menu", kBlip, 3, false));
    EXPECT_EQ(Sounds().find_sound("menu")->channel, 1);
    ASSERT_TRUE(Sounds().lock_sound("menu"));
    EXPECT_FALSE(Sounds().is_playing("menu"));

    Sounds().play_sound("menu", 1.0f);
    EXPECT_TRUE(Sounds().is_playing("menu"));
    const std::vector<std::int16_t> mixed = Run(sndgen::kRate / 2);
    EXPECT_GT(Energy(mixed, 0) / static_cast<double>(mixed.size()), 1e5);

    EXPECT_TRUE(Sounds().release_2d_sound("menu"));
    EXPECT_FALSE(Sounds().is_playing("menu"));
    EXPECT_FALSE(Sounds().release_2d_sound("menu"));
    EXPECT_EQ(Sounds().find_sound("menu"), nullptr);
}

TEST_F(SoundManagerTest, NamesResolveToExactlyOneResource) {
    OpenArchive();
    struct Case {
        const char* pattern;
        bool found;
    };
    const Case cases[] = {
        {kMenuMusic, true},
        {"*magenoir_amb*", true},
        {"ARENES\\DRUIDE\\*", true}, // letter case ignored
        {"*blip*", false},           // two matches
        {"*nothing*", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sounds().FindUIDByName(c.pattern) != 0, c.found) << (c.pattern ? c.pattern : "null");
    }
}

TEST_F(SoundManagerTest, EveryArenaLoopIsFoundByItsArenaName) {
    OpenArchive();
    for (const char* const arena :
         {"druide", "magenoir", "mageblanc", "vaudou", "barde", "necro", "menta", "elementaliste"}) {
        const std::string pattern = std::string("*") + arena + "_amb*";
        EXPECT_NE(Sounds().FindUIDByName(pattern.c_str()), 0u) << arena;
    }
}

TEST_F(SoundManagerTest, VolumeFollowsTheDistanceAndStaysFullAtTheListener) {
    OpenArchive();
    struct Case {
        float distance;
        float volume;
    };
    for (const Case c : {Case{0.0f, 1.0f}, Case{0.5f, 1.0f}, Case{1.0f, 1.0f}, Case{4.0f, 0.25f}}) {
        Load3d("near", Vec3(0.0f, 0.0f, c.distance));
        Sounds().update_all_3dsound(kOrigin, kAhead);
        const KR_SoundManager::Sound* const sound = Sounds().find_sound("near");
        EXPECT_FLOAT_EQ(sound->volume, c.volume) << c.distance;
        EXPECT_TRUE(Sounds().is_playing("near")) << c.distance;
        EXPECT_TRUE(Sounds().release_3d_sound("near"));
    }
}

TEST_F(SoundManagerTest, PanPlacesASoundOnItsSide) {
    OpenArchive();
    struct Case {
        Vec3 position;
        int louder; // 0 left, 1 right, -1 centred
    };
    const Case cases[] = {
        {Vec3(3.0f, 0.0f, 0.0f), 1},
        {Vec3(-3.0f, 0.0f, 0.0f), 0},
        {Vec3(0.0f, 0.0f, 3.0f), -1},
        {Vec3(0.0f, 0.0f, 0.0f), -1},
    };
    for (const Case& c : cases) {
        Load3d("side", c.position);
        const std::vector<std::int16_t> mixed = Run(512);
        const double left = Energy(mixed, 0);
        const double right = Energy(mixed, 1);
        ASSERT_GT(left + right, 0.0);
        if (c.louder < 0) {
            EXPECT_NEAR(left / (left + right), 0.5, 0.01) << c.position.x;
        } else {
            EXPECT_GT((c.louder == 1 ? right : left), 100.0 * (c.louder == 1 ? left : right)) << c.position.x;
        }
        EXPECT_TRUE(Sounds().release_3d_sound("side"));
    }
}

TEST_F(SoundManagerTest, SoundOutOfRangeStopsAndOnlyALoopComesBack) {
    OpenArchive();
    const Vec3 far(0.0f, 0.0f, -100.0f);
    for (const bool loop : {false, true}) {
        Load3d("bg", Vec3(2.0f, 0.0f, 1.0f), loop);
        Sounds().update(far, kAhead);
        EXPECT_FALSE(Sounds().is_playing("bg")) << loop;
        Sounds().update(kOrigin, kAhead);
        EXPECT_TRUE(Sounds().is_playing("bg")) << loop;
        Sounds().update(far, kAhead);
        EXPECT_FALSE(Sounds().is_playing("bg")) << loop;
        Sounds().update(kOrigin, kAhead);
        EXPECT_EQ(Sounds().is_playing("bg"), loop) << loop;
        EXPECT_TRUE(Sounds().release_3d_sound("bg"));
    }
}

TEST_F(SoundManagerTest, LoopingSoundIsPlayedAgainOnceItsChannelEnds) {
    OpenArchive();
    for (const bool loop : {false, true}) {
        ASSERT_TRUE(Sounds().load_2d_sound("blip", kBlip, 3, loop));
        ASSERT_TRUE(Sounds().lock_sound("blip"));
        Sounds().update(kOrigin, kAhead);
        ASSERT_TRUE(Sounds().is_playing("blip"));
        // Twice its length: it ends, and a loop starts over within the same run.
        Run(sndgen::kRate / 5);
        Sounds().update(kOrigin, kAhead);
        EXPECT_EQ(Sounds().is_playing("blip"), loop) << loop;
        EXPECT_TRUE(Sounds().release_2d_sound("blip"));
    }
}

TEST_F(SoundManagerTest, MissingKeyChangesNothing) {
    OpenArchive();
    ASSERT_TRUE(Sounds().load_2d_sound("menu", kMenuMusic, 1, false));
    ASSERT_TRUE(Sounds().lock_sound("menu"));
    Sounds().play_sound("other", 1.0f);
    EXPECT_FALSE(Sounds().is_playing("other"));
    EXPECT_FALSE(Sounds().is_playing("menu"));
    EXPECT_FALSE(Sounds().lock_sound("other"));
    EXPECT_FALSE(Sounds().unlock_sound("other"));
    EXPECT_FALSE(Sounds().release_2d_sound("other"));
    EXPECT_FALSE(Sounds().release_3d_sound("other"));
    EXPECT_NE(Sounds().find_sound("menu"), nullptr);
    Sounds().play_sound("menu", 1.0f);
    EXPECT_TRUE(Sounds().is_playing("menu"));
}

TEST_F(SoundManagerTest, UnlockWaitsUntilTheSlotIsIdle) {
    OpenArchive();
    ASSERT_TRUE(Sounds().load_2d_sound("menu", kMenuMusic, 1, false));
    ASSERT_TRUE(Sounds().lock_sound("menu"));
    ASSERT_TRUE(Sounds().unlock_sound("menu"));
    EXPECT_EQ(SndManager::SdGetState(Sounds().find_sound("menu")->slot), SndManager::SD_IDLE);
}

TEST_F(SoundManagerTest, LoadFailuresAreReportedAndReturn) {
    struct Case {
        bool archive;
        const char* name;
        const char* warning;
    };
    const Case cases[] = {
        {false, kMenuMusic, "Sound loading failed"},
        {true, "*nothing*", "Sound loading failed"},
        {true, "*blip*", "Sound loading failed"},
    };
    for (const Case& c : cases) {
        if (c.archive && RscManager::GetBigFileName() == nullptr) {
            OpenArchive();
        }
        tstest::ReportCapture capture;
        EXPECT_FALSE(Sounds().load_2d_sound("x", c.name, 1, false)) << c.name;
        EXPECT_NE(capture.Output().find(c.warning), std::string::npos) << c.name << capture.Output();
        EXPECT_NE(capture.Output().find("[WARN]"), std::string::npos) << c.name << capture.Output();
        EXPECT_TRUE(capture.Boxes().empty()) << c.name << ": a warning is logged, never a box";
        EXPECT_EQ(Sounds().find_sound("x"), nullptr);
    }
}

TEST_F(SoundManagerTest, FailedLockLeavesNothingToReleaseTwice) {
    OpenArchive();
    ASSERT_TRUE(Sounds().load_2d_sound("menu", kMenuMusic, 1, false));
    for (int slot = 0; slot < SndManager::NB_SOUND_MAX; ++slot) {
        SndManager::SdAlloc(slot);
    }
    tstest::ReportCapture capture;
    EXPECT_FALSE(Sounds().lock_sound("menu"));
    EXPECT_EQ(Sounds().find_sound("menu")->resource, nullptr);
    EXPECT_EQ(Sounds().find_sound("menu")->slot, -1);
    EXPECT_FALSE(Sounds().lock_sound("menu"));
    Sounds().update(kOrigin, kAhead);
    EXPECT_TRUE(Sounds().release_2d_sound("menu"));
    // Only the sound service's own report of the full slots, nothing released twice.
    ASSERT_EQ(capture.Errors().size(), 1u) << capture.Output();
    EXPECT_NE(capture.Errors()[0].find("Sound buffer"), std::string::npos) << capture.Errors()[0];
    EXPECT_EQ(capture.Output().find("Cannot play Sound"), std::string::npos) << capture.Output();
}

TEST_F(SoundManagerTest, ALockWhoseReadFailsGivesItsSlotUpForGood) {
    OpenArchive();
    // The music is streamed, the blip loaded whole: the two ways a read can fail.
    for (const char* name : {kMenuMusic, kBlip}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Sounds().load_2d_sound("failed", name, 1, false));
        ts::core::SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, 5);
        tstest::ReportCapture capture;
        EXPECT_FALSE(Sounds().lock_sound("failed"));
        ts::core::SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, 0);
        EXPECT_EQ(Sounds().find_sound("failed")->slot, -1);
        EXPECT_NE(capture.Output().find("Cannot lock Sound"), std::string::npos) << capture.Output();
        // The freed slot's number goes to the next lock; releasing the failed sound leaves it alone.
        ASSERT_TRUE(Sounds().load_2d_sound("next", kOtherBlip, 2, false));
        ASSERT_TRUE(Sounds().lock_sound("next"));
        EXPECT_TRUE(Sounds().release_2d_sound("failed"));
        Sounds().update(kOrigin, kAhead);
        EXPECT_EQ(SndManager::SdGetState(Sounds().find_sound("next")->slot), SndManager::SD_READY);
        EXPECT_EQ(capture.Output().find("Assert has failed"), std::string::npos) << capture.Output();
        EXPECT_TRUE(Sounds().release_2d_sound("next"));
        Sounds().update(kOrigin, kAhead);
    }
}

// The load gives up; the application is stopping, so that is no failure to warn of.
TEST_F(SoundManagerTest, ALoadStoppedByACloseOrAQuitFailsWithoutAWarning) {
    OpenArchive();
    // The name table is in: the sound's own load is the one that gives up.
    ASSERT_TRUE(Sounds().load_2d_sound("blip", kBlip, 2, false));
    for (const UINT request : {WM_CLOSE, WM_QUIT}) {
        SCOPED_TRACE(request == WM_CLOSE ? "closed" : "quit");
        ts::core::WindowProc(nullptr, request, 0, 0);
        tstest::ReportCapture capture;
        EXPECT_FALSE(Sounds().load_2d_sound("stopped", kMenuMusic, 1, false));
        EXPECT_EQ(Sounds().find_sound("stopped"), nullptr);
        EXPECT_EQ(capture.Output().find("[WARN]"), std::string::npos) << capture.Output();
        ts::core::ResetRun();
    }
}

TEST_F(SoundManagerTest, ALockStoppedByAQuitGivesItsSlotUpForGood) {
    OpenArchive();
    for (const UINT request : {WM_CLOSE, WM_QUIT}) {
        for (const char* name : {kMenuMusic, kBlip}) {
            SCOPED_TRACE(std::string(name) + (request == WM_CLOSE ? " closed" : " quit"));
            ASSERT_TRUE(Sounds().load_2d_sound("stopped", name, 1, false));
            ts::core::SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, 5);
            ts::core::WindowProc(nullptr, request, 0, 0);
            tstest::ReportCapture capture;
            EXPECT_FALSE(Sounds().lock_sound("stopped"));
            EXPECT_EQ(Sounds().find_sound("stopped")->slot, -1);
            EXPECT_EQ(capture.Output().find("Cannot lock Sound"), std::string::npos) << capture.Output();
            // The read fails after the wait stopped: the sound service frees its slot.
            SndManager::Update();
            ts::core::SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, 0);
            ts::core::ResetRun();
            // The next lock takes the freed number; releasing the stopped sound leaves it alone.
            ASSERT_TRUE(Sounds().load_2d_sound("next", kOtherBlip, 2, false));
            ASSERT_TRUE(Sounds().lock_sound("next"));
            EXPECT_TRUE(Sounds().release_2d_sound("stopped"));
            Sounds().update(kOrigin, kAhead);
            EXPECT_EQ(SndManager::SdGetState(Sounds().find_sound("next")->slot), SndManager::SD_READY);
            EXPECT_EQ(capture.Output().find("Assert has failed"), std::string::npos) << capture.Output();
            EXPECT_TRUE(Sounds().release_2d_sound("next"));
            Sounds().update(kOrigin, kAhead);
        }
    }
}

TEST_F(SoundManagerTest, RefusedPlayIsReportedOnce) {
    OpenArchive();
    ASSERT_TRUE(Sounds().load_2d_sound("menu", kMenuMusic, SndManager::NB_CHANNEL + 5, true));
    ASSERT_TRUE(Sounds().lock_sound("menu"));
    tstest::ReportCapture capture;
    for (int i = 0; i < 3; ++i) {
        Sounds().update(kOrigin, kAhead);
    }
    const std::string& output = capture.Output();
    const std::size_t first = output.find("Cannot play Sound");
    ASSERT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find("Cannot play Sound", first + 1), std::string::npos) << output;
    EXPECT_TRUE(capture.Boxes().empty());
}

} // namespace

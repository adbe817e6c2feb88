// The sound manager alone: a loaded sound and a streamed one, from an archive that the packer's
// writers build in a temporary folder, played through the engine's sound device. The loaded
// sound (a 440 Hz tone) plays on the left, the streamed one (a 1000 Hz tone) on the right, until
// both have ended or the window is closed.

#include "core/TsCore.h"
#include "core/TsCore_MathFast.h"
#include "core/TsCore_Param.h"
#include "managers/TsRscManager.h"
#include "managers/TsSndManager.h"
#include "resources/TsSound.h"
#include "rscpack/Archive.h"
#include "rscpack/RawResource.h"
#include "rscpack/SoundResource.h"
#include "win32/Sleep.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr DWORD kFrameMilliseconds = 10;
constexpr std::uint32_t kRate = 22050;
constexpr const char* kLoadedName = "demo\\tone440.snd";
constexpr const char* kStreamedName = "demo\\tone1000.snd";
// Frames without the sounds ending before the demo gives up.
constexpr int kMaxFrames = 2000;

rscpack::SoundSource Tone(const double frequency, const double seconds, const bool streamed) {
    rscpack::SoundSource source;
    source.pcm.rate = kRate;
    source.pcm.channels = 1;
    source.streamed = streamed;
    const auto count = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < count; ++i) {
        source.pcm.samples.push_back(static_cast<std::int16_t>(8000.0 * std::sin(2.0 * M_PI * frequency * i / kRate)));
    }
    return source;
}

// The archive's base name in a new temporary folder; empty when it cannot be made.
std::string BuildDemoArchive() {
    char folder[] = "/tmp/snd_demo_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return {};
    }
    std::vector<rscpack::Resource> resources(3);
    std::string error;
    if (!rscpack::MakeSoundResource(kLoadedName, Tone(440.0, 1.0, false), &resources[0], &error) ||
        !rscpack::MakeSoundResource(kStreamedName, Tone(1000.0, 2.0, true), &resources[1], &error) ||
        !rscpack::MakeRawResource("demo\\_root.txt", {'d'}, &resources[2], &error)) {
        std::fprintf(stderr, "snd_demo: %s\n", error.c_str());
        return {};
    }
    rscpack::Archive archive;
    const std::string base = std::string(folder) + "/" + rscpack::kBaseName;
    if (!rscpack::BuildArchive(resources, &archive, &error) || !rscpack::WriteArchive(archive, base, &error)) {
        std::fprintf(stderr, "snd_demo: %s\n", error.c_str());
        return {};
    }
    return base;
}

bool LoadSounds() {
    RscManager::PrefetchQ request;
    request.uids.push_back(ts::UIDFromName(kLoadedName));
    request.uids.push_back(ts::UIDFromName(kStreamedName));
    if (!RscManager::AddPrefetchQ(&request)) {
        return false;
    }
    for (int i = 0; i < kMaxFrames && request.state == RscManager::PQ_QUEUED; ++i) {
        ts::core::Update();
        RscManager::Update(10.0f);
    }
    return request.state == RscManager::PQ_DONE;
}

// Locks the sound and waits for it to be ready; -1 when it cannot be.
int LockReady(TsSound* const sound) {
    const int slot = SndManager::SdLock(SndManager::SD_ANY, sound, 0.0f, 0.0f);
    for (int i = 0; slot >= 0 && i < kMaxFrames && SndManager::SdGetState(slot) == SndManager::SD_LOADING; ++i) {
        ts::core::Update();
        SndManager::Update();
    }
    return slot >= 0 && SndManager::SdGetState(slot) == SndManager::SD_READY ? slot : -1;
}

void ReleaseSlot(const int slot) {
    if (slot < 0) {
        return;
    }
    SndManager::SdUnlock(slot);
    SndManager::SdFree(slot);
}

// Plays both sounds to their end; the frames it took.
int PlayBoth(const int loaded, const int streamed) {
    const int left = SndManager::ChPlay(SndManager::SD_ANY, loaded, 1.0f, -ts::math::kHalfPi, 1.0f);
    const int right = SndManager::ChPlay(SndManager::SD_ANY, streamed, 1.0f, ts::math::kHalfPi, 1.0f);
    int frames = 0;
    while (frames < kMaxFrames && (SndManager::ChIsActive(left) || SndManager::ChIsActive(right))) {
        const std::uint32_t flags = ts::core::Update();
        SndManager::Update();
        ++frames;
        if ((flags & (ts::core::QUIT | ts::core::CLOSE)) != 0) {
            break;
        }
        SleepEx(kFrameMilliseconds, FALSE);
    }
    return frames;
}

void Run(const std::string& base) {
    if (!RscManager::OpenBigFile(base.c_str()) || !LoadSounds()) {
        std::fprintf(stderr, "snd_demo: the archive cannot be loaded\n");
        return;
    }
    TsSound* loadedSound = TsSound::Create(ts::UIDFromName(kLoadedName));
    TsSound* streamedSound = TsSound::Create(ts::UIDFromName(kStreamedName));
    const int loaded = loadedSound != nullptr ? LockReady(loadedSound) : -1;
    const int streamed = streamedSound != nullptr ? LockReady(streamedSound) : -1;
    if (loaded >= 0 && streamed >= 0) {
        std::fprintf(stderr, "snd_demo: played for %d frames\n", PlayBoth(loaded, streamed));
    } else {
        std::fprintf(stderr, "snd_demo: the sounds cannot be made ready\n");
    }
    ReleaseSlot(loaded);
    ReleaseSlot(streamed);
    ts::SafeRelease(&loadedSound);
    ts::SafeRelease(&streamedSound);
}

} // namespace

void GameMain() {
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_WIDTH, 320);
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_HEIGHT, 240);
    if (!ts::core::Init()) {
        return;
    }
    const std::string base = BuildDemoArchive();
    if (!base.empty() && RscManager::Init()) {
        if (SndManager::Init()) {
            Run(base);
            SndManager::Shut();
        } else {
            std::fprintf(stderr, "snd_demo: Sound system Init failed !\n");
        }
        RscManager::Shut();
    }
    if (!base.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(base).parent_path(), ignored);
    }
    ts::core::Shutdown();
}

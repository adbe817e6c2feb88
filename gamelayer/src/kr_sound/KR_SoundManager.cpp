#include "kr_sound/KR_SoundManager.h"

#include "core/TsCore.h"
#include "kernel/TsInterface.h"
#include "managers/TsRscManager.h"
#include "managers/TsSndManager.h"
#include "resources/TsSound.h"
#include "resources/TsUID.h"
#include "utils/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Korrin {

namespace {

std::unique_ptr<KR_SoundManager> gSoundManager;

// Waits on loads and locks give up after this long, so a request that never ends leaves the game
// silent instead of hung.
constexpr std::chrono::seconds kMaxWait{10};

// A sound that cannot be had leaves the game silent, which it goes on through: a warning line.
void Warn(const char* const text) {
    KIT_LOG(LOG_KIND_WARNING, "KR_SoundManager", text);
}

// Whether the application is quitting or its window closing: every wait gives up from then on.
bool Stopping() {
    return ts::core::IsQuitRequested() || ts::core::IsCloseRequested();
}

// One engine core step; false once the application is stopping.
bool CoreStep() {
    const std::uint32_t flags = ts::core::Update();
    return (flags & (ts::core::QUIT | ts::core::CLOSE)) == 0 && !Stopping();
}

class Deadline {
public:
    bool Passed() const { return std::chrono::steady_clock::now() > mEnd; }

private:
    const std::chrono::steady_clock::time_point mEnd = std::chrono::steady_clock::now() + kMaxWait;
};

// Queues the request and pumps the loader until it is done; false when it cannot be queued, fails,
// or the application quits or the wait runs out first. Such a request is aborted; one the loader
// is reading is given a second bounded wait, and when even that runs out it is left to the loader
// (never freed under it).
bool Prefetch(std::unique_ptr<RscManager::PrefetchQ>& request, const float budgetMs) {
    if (!RscManager::AddPrefetchQ(request.get())) {
        return false;
    }
    const Deadline deadline;
    bool stopped = false;
    while (!request->IsDone() && !stopped) {
        stopped = !CoreStep() || deadline.Passed();
        RscManager::Update(budgetMs);
    }
    if (stopped && !request->IsDone() && !RscManager::AbortPrefetchQ(request.get())) {
        const Deadline drain;
        while (!request->IsDone() && !drain.Passed()) {
            ts::core::Update();
            RscManager::Update(budgetMs);
        }
        if (!request->IsDone()) {
            request.release();
            return false;
        }
    }
    return !stopped && request->state == RscManager::PQ_DONE;
}

// The pan angle of a sound seen from the listener: 0 ahead, +pi/2 to the right (y up), pi behind.
// A sound at the listener or a listener without direction is centred.
float PanAngle(const ts::math::Vec3& toSound, const float distance, const ts::math::Vec3& direction) {
    const float directionLength =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (distance <= 0.0f || directionLength <= 0.0f) {
        return 0.0f;
    }
    const float cosine =
        (toSound.x * direction.x + toSound.y * direction.y + toSound.z * direction.z) / (distance * directionLength);
    const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
    // The right of a y-up, left-handed view is up x direction = (dz, 0, -dx).
    const float side = toSound.x * direction.z - toSound.z * direction.x;
    return side < 0.0f ? -angle : angle;
}

} // namespace

KR_SoundManager::Sound::~Sound() {
    ts::SafeRelease(&resource);
}

KR_SoundManager* KR_SoundManager::getSingleton() {
    if (!gSoundManager) {
        gSoundManager.reset(new KR_SoundManager);
    }
    return gSoundManager.get();
}

void KR_SoundManager::destroy_singleton() {
    gSoundManager.reset();
}

KR_SoundManager::~KR_SoundManager() {
    while (!mSounds.empty()) {
        release(mSounds.begin()->first);
    }
    ts::SafeRelease(&mNames);
}

RscUID KR_SoundManager::FindUIDByName(const char* const name) {
    if (name == nullptr) {
        return 0;
    }
    if (mNames == nullptr) {
        const RscUID table = RscManager::FindUIDByClass(TsUIDBase::kClassUID, 0);
        ts::vector<unsigned int> uids;
        uids.push_back(table);
        if (table == 0 || !SyncPrefetch(uids) || (mNames = TsUID::Create(table)) == nullptr) {
            return 0;
        }
    }
    ts::vector<unsigned int> found;
    mNames->FindUIDByName(found, name, TsUIDBase::kMatchFlags);
    return found.size() == 1 ? found[0] : 0;
}

bool KR_SoundManager::SyncPrefetch(const ts::vector<unsigned int>& uids) {
    auto request = std::make_unique<RscManager::PrefetchQ>();
    request->uids = uids;
    return Prefetch(request, 1000.0f);
}

void KR_SoundManager::add_sound(const std::string& key, std::unique_ptr<Sound> sound) {
    mSounds[key] = std::move(sound);
}

bool KR_SoundManager::load_2d_sound(const std::string& key, const char* const name, const int channel,
                                    const bool loop) {
    auto sound = std::make_unique<Sound>();
    sound->channel = channel;
    sound->loop = loop;
    return load_sound(key, std::move(sound), name);
}

bool KR_SoundManager::load_3d_sound(const std::string& key, const char* const name, const int channel,
                                    const ts::math::Vec3& position, const float gain, const float range,
                                    const bool loop) {
    auto sound = std::make_unique<Sound>();
    sound->channel = channel;
    sound->loop = loop;
    sound->position = std::make_unique<ts::math::Vec3>(position);
    sound->gain = gain;
    sound->range = range;
    return load_sound(key, std::move(sound), name);
}

bool KR_SoundManager::load_sound(const std::string& key, std::unique_ptr<Sound> sound, const char* const name) {
    if (mSounds.count(key) != 0) {
        return false;
    }
    sound->name = name != nullptr ? name : "";
    const RscUID uid = FindUIDByName(name);
    auto request = std::make_unique<RscManager::PrefetchQ>();
    request->uids.push_back(uid);
    if (uid == 0 || !Prefetch(request, 10.0f)) {
        RscManager::FreePrefetchQ(request.get());
        // A load given up because the application is stopping is no failure.
        if (!Stopping()) {
            Warn("Sound loading failed");
        }
        return false;
    }
    sound->resource = TsSound::Create(uid);
    if (sound->resource == nullptr) {
        RscManager::FreePrefetchQ(request.get());
        Warn("Cannot create Sound");
        return false;
    }
    add_sound(key, std::move(sound));
    return true;
}

bool KR_SoundManager::lock_sound(const std::string& key) {
    const auto found = mSounds.find(key);
    return found != mSounds.end() && lock(*found->second);
}

bool KR_SoundManager::lock(Sound& sound) {
    if (sound.resource == nullptr) {
        return false;
    }
    // Locked already (a screen built again over its playing music): the lock holds.
    if (sound.slot >= 0 && SndManager::SdGetState(sound.slot) == SndManager::SD_READY) {
        return true;
    }
    const int slot = SndManager::SdLock(sound.slot >= 0 ? sound.slot : SndManager::SD_ANY, sound.resource, 0.0f, 0.0f);
    if (slot < 0) {
        drop_failed_lock(sound);
        return false;
    }
    sound.slot = slot;
    const Deadline deadline;
    while (SndManager::SdGetState(slot) != SndManager::SD_READY) {
        // A slot whose read fails is freed by the sound service, and another sound may take its
        // number before this one is released: a wait given up on, whose read may still fail, gives
        // the slot up as a failed read does.
        if (!CoreStep() || deadline.Passed()) {
            drop_failed_lock(sound);
            return false;
        }
        SndManager::Update();
        const int state = SndManager::SdGetState(slot);
        if (state != SndManager::SD_READY && state != SndManager::SD_LOADING) {
            drop_failed_lock(sound);
            return false;
        }
    }
    return true;
}

void KR_SoundManager::drop_failed_lock(Sound& sound) {
    // The slot may have gone with the failed lock; the resource is released once, here.
    if (sound.slot >= 0 && SndManager::SdGetState(sound.slot) != SndManager::SD_UNUSED) {
        SndManager::SdFree(sound.slot);
    }
    sound.slot = -1;
    ts::SafeRelease(&sound.resource);
    // As a load's, a wait given up because the application is stopping is no failure.
    if (!Stopping()) {
        Warn("Cannot lock Sound");
    }
}

bool KR_SoundManager::unlock_sound(const std::string& key) {
    const auto found = mSounds.find(key);
    if (found == mSounds.end()) {
        return false;
    }
    const int slot = found->second->slot;
    if (slot < 0 || !SndManager::SdUnlock(slot)) {
        return false;
    }
    const Deadline deadline;
    while (SndManager::SdGetState(slot) != SndManager::SD_IDLE && CoreStep() && !deadline.Passed()) {
        SndManager::Update();
    }
    return true;
}

void KR_SoundManager::play_sound(const std::string& key, const float volume) {
    const auto found = mSounds.find(key);
    if (found != mSounds.end()) {
        // Played by its owner: the update does not start it a second time.
        found->second->started = true;
        play(*found->second, volume, 0.0f);
    }
}

void KR_SoundManager::play(Sound& sound, const float volume, const float pan) {
    if (SndManager::ChPlay(sound.channel, sound.slot, volume, pan, 1.0f) < 0 && !sound.playRefused) {
        sound.playRefused = true;
        Warn("Cannot play Sound");
    }
}

bool KR_SoundManager::is_playing(const std::string& key) const {
    const auto found = mSounds.find(key);
    return found != mSounds.end() && SndManager::ChIsActive(found->second->channel);
}

bool KR_SoundManager::release_2d_sound(const std::string& key) {
    return release(key);
}

bool KR_SoundManager::release_3d_sound(const std::string& key) {
    return release(key);
}

bool KR_SoundManager::release(const std::string& key) {
    const auto found = mSounds.find(key);
    if (found == mSounds.end()) {
        return false;
    }
    const Sound& sound = *found->second;
    SndManager::ChStop(sound.channel);
    if (sound.slot >= 0) {
        SndManager::SdFree(sound.slot);
    }
    mSounds.erase(found);
    return true;
}

const KR_SoundManager::Sound* KR_SoundManager::find_sound(const std::string& key) const {
    const auto found = mSounds.find(key);
    return found != mSounds.end() ? found->second.get() : nullptr;
}

void KR_SoundManager::replay_if_looping(Sound& sound, const float volume, const float pan) {
    if (!sound.loop || sound.resource == nullptr || SndManager::ChIsActive(sound.channel)) {
        return;
    }
    if ((sound.slot < 0 || SndManager::SdGetState(sound.slot) != SndManager::SD_READY) && !lock(sound)) {
        return;
    }
    play(sound, volume, pan);
}

void KR_SoundManager::update_all_2dsound() {
    for (auto& [key, sound] : mSounds) {
        // A sound whose lock failed stays silent.
        if (sound->position || sound->resource == nullptr) {
            continue;
        }
        if (!sound->started) {
            play(*sound, 1.0f, 0.0f);
            sound->started = true;
        } else {
            replay_if_looping(*sound, 1.0f, 0.0f);
        }
    }
}

void KR_SoundManager::update_all_3dsound(const ts::math::Vec3& listenerPosition,
                                         const ts::math::Vec3& listenerDirection) {
    for (auto& [key, sound] : mSounds) {
        if (!sound->position || sound->resource == nullptr) {
            continue;
        }
        const ts::math::Vec3 toSound(sound->position->x - listenerPosition.x, sound->position->y - listenerPosition.y,
                                     sound->position->z - listenerPosition.z);
        const float distance = std::sqrt(toSound.x * toSound.x + toSound.y * toSound.y + toSound.z * toSound.z);
        if (sound->range > distance) {
            // Within the gain's distance the volume is full, which also covers distance 0.
            sound->volume = distance <= sound->gain ? 1.0f : sound->gain / distance;
            const float pan = PanAngle(toSound, distance, listenerDirection);
            SndManager::ChSetVolume(sound->channel, sound->volume);
            SndManager::ChSetPanning(sound->channel, pan);
            if (!sound->started) {
                play(*sound, sound->volume, pan);
                sound->started = true;
            } else {
                replay_if_looping(*sound, sound->volume, pan);
            }
        } else if (SndManager::ChIsActive(sound->channel)) {
            SndManager::ChStop(sound->channel);
        }
    }
}

std::uint32_t KR_SoundManager::update(const ts::math::Vec3& listenerPosition, const ts::math::Vec3& listenerDirection) {
    update_all_3dsound(listenerPosition, listenerDirection);
    update_all_2dsound();
    return update();
}

std::uint32_t KR_SoundManager::update() {
    const std::uint32_t flags = ts::core::Update();
    SndManager::Update();
    return flags;
}

} // namespace Korrin

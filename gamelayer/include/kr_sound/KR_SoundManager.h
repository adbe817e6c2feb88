#pragma once
// Sounds of the resource archive under keys of the game's choosing. A sound is loaded once from
// its resource name, locked into a sound slot, then played by the per-frame update: 2D sounds at
// full volume, 3D sounds with a volume and a pan that follow the listener, silent beyond a range.
// Every wait pumps the engine and gives up when the application quits or after a bounded time. A
// load or lock that fails is a warning line, except once the application quits or its window closes.

#include "core/TsCore_MathTypes.h"
#include "core/TsCore_STL_I.h"
#include "resources/TsRscUID.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class TsSound;
class TsUID;

namespace Korrin {

class KR_SoundManager {
public:
    struct Sound {
        ~Sound();

        std::string name;
        int channel = 0;
        int slot = -1; // until locked
        bool loop = false;
        bool started = false;
        TsSound* resource = nullptr;
        std::unique_ptr<ts::math::Vec3> position; // 3D sounds only
        float gain = 1.0f;
        float volume = 0.0f; // 3D: computed in the last update
        float range = 0.0f;
        bool playRefused = false; // reported once
    };

    static KR_SoundManager* getSingleton();
    // For tests: releases every sound and the name table.
    static void destroy_singleton();

    KR_SoundManager(const KR_SoundManager&) = delete;
    KR_SoundManager& operator=(const KR_SoundManager&) = delete;
    ~KR_SoundManager();

    // The one resource whose name matches the pattern; 0 for none or several.
    RscUID FindUIDByName(const char* name);
    // False when the request cannot be queued, fails or does not end in time.
    bool SyncPrefetch(const ts::vector<unsigned int>& uids);

    void add_sound(const std::string& key, std::unique_ptr<Sound> sound);
    bool load_2d_sound(const std::string& key, const char* name, int channel, bool loop);
    bool load_3d_sound(const std::string& key, const char* name, int channel, const ts::math::Vec3& position,
                       float gain, float range, bool loop);
    bool lock_sound(const std::string& key);
    bool unlock_sound(const std::string& key);
    void play_sound(const std::string& key, float volume);
    bool is_playing(const std::string& key) const;
    bool release_2d_sound(const std::string& key);
    bool release_3d_sound(const std::string& key);
    // Null for a missing key.
    const Sound* find_sound(const std::string& key) const;

    void update_all_3dsound(const ts::math::Vec3& listenerPosition, const ts::math::Vec3& listenerDirection);
    void update_all_2dsound();
    // Both return the flags of the engine core update they run.
    std::uint32_t update(const ts::math::Vec3& listenerPosition, const ts::math::Vec3& listenerDirection);
    std::uint32_t update();

private:
    KR_SoundManager() = default;

    bool load_sound(const std::string& key, std::unique_ptr<Sound> sound, const char* name);
    bool lock(Sound& sound);
    void drop_failed_lock(Sound& sound);
    void play(Sound& sound, float volume, float pan);
    // Plays a looping sound again once its channel has stopped.
    void replay_if_looping(Sound& sound, float volume, float pan);
    bool release(const std::string& key);

    std::map<std::string, std::unique_ptr<Sound>> mSounds;
    TsUID* mNames = nullptr;
};

} // namespace Korrin

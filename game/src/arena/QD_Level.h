#pragma once
// What an arena's level file sets: the free camera's place, the intro camera animation, the
// background sound, the four start places and the level's particle emitters and lights. Places
// are written (a, b, c) in the file and stored as (a, c, -b): the file's third axis is up.

#include "core/TsCore_MathTypes.h"

#include <cstddef>
#include <vector>

struct QD_LevelRecord {
    static constexpr std::size_t kNameSize = 32;

    char name[kNameSize] = {};
    ts::math::Vec3 position{0.0f, 0.0f, 0.0f};
    float values[3] = {};
};

struct QD_PlayerPlace {
    ts::math::Vec3 position{0.0f, 0.0f, 0.0f};
    float yaw = 0.0f; // radians about (0, 1, 0)
};

class QD_Level {
public:
    static constexpr std::size_t kResourceNameSize = 128;
    static constexpr int kPlaceCount = 4;
    // The field of view kept when no level file sets one.
    static constexpr float kDefaultFov = 3.1415925f / 4.0f;

    // Reads the settings of the file over the current ones; keys the file does not give keep
    // their values. False, reported, when the file cannot be opened.
    bool load_level(const char* path);
    // Forgets the emitters and lights; the other settings stay for the next level.
    void clear_records();

    ts::math::Vec3 cam_pos{0.0f, 0.0f, 0.0f};
    float cam_yaw = 0.0f;
    float cam_pitch = 0.0f;
    float cam_roll = 0.0f; // read, not used
    float cam_fov = kDefaultFov;
    char cam_dummy[kResourceNameSize] = {};
    char snd_background[kResourceNameSize] = {};
    QD_PlayerPlace player_pos[kPlaceCount];
    std::vector<QD_LevelRecord> emitters;
    std::vector<QD_LevelRecord> lights; // stored, not used
};

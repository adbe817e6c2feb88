/*
 * Turns a level's text file into the fields of QD_Level, one "key: value" line at a time. A helper
 * cuts the value into numbers or a name, and load_level then converts degrees to radians and file
 * axes to world axes before storing. A bad value is reported but does not stop the reading.
 * Settings are overwritten in place while emitters and lights are appended, so clear_records has
 * to run between two levels or the records of both pile up.
 */
#include "QD_Level.h"

#include "data/QD_DataReport.h"
#include "data/QD_TextFields.h"
#include "data/QD_TextFile.h"
#include "data/QD_TextNumber.h"

#include <string>
#include <string_view>

namespace {

constexpr std::size_t kMaxLineLength = 1023;
constexpr float kPi = 3.1415925f;
constexpr float kDegrees = kPi / 180.0f;

// Text that does not fit is cut to size - 1 characters: a 40-character name in a 32-byte array
// keeps 31. The size must be at least 1, or the subtraction wraps round.
void CopyText(char* const target, const std::size_t size, const std::string_view text) {
    const std::size_t length = text.copy(target, size - 1);
    target[length] = '\0';
}

// Up to count comma-separated numbers; reading stops at the first field that is not a number,
// which keeps what atof gave it, and the fields after it stay 0. False when one was not a number
// or fewer were given.
bool ReadNumbers(std::string_view text, float* const numbers, const std::size_t count) {
    // Cleared up front because callers pass uninitialised arrays and use them even after a false
    // return.
    for (std::size_t i = 0; i < count; ++i) {
        numbers[i] = 0.0f;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t comma = text.find(',');
        const std::string_view field = text.substr(0, comma);
        if (!parse_text_float(field, numbers[i])) {
            return false;
        }
        if (comma == std::string_view::npos) {
            // The text has run out: "1, 2" with a count of 3 stops here at i = 1, returns false
            // and leaves 1, 2, 0.
            return i + 1 == count;
        }
        text.remove_prefix(comma + 1);
    }
    // Reached when a comma follows the last wanted number; whatever stands behind it is ignored.
    return true;
}

// The file's (a, b, c) with c up, as the world's (a, c, -b).
ts::math::Vec3 WorldPlace(const float* const abc) {
    return {abc[0], abc[2], -abc[1]};
}

// "name, a, b, c, d, e, f": false when a number is missing or unreadable.
bool ReadRecord(const std::string_view value, QD_LevelRecord& record) {
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos) {
        CopyText(record.name, sizeof(record.name), value);
        return false;
    }
    CopyText(record.name, sizeof(record.name), value.substr(0, comma));
    float numbers[6];
    const bool read = ReadNumbers(value.substr(comma + 1), numbers, 6);
    record.position = WorldPlace(numbers);
    // The last three numbers keep the file's order, without the axis change made for the position.
    for (int i = 0; i < 3; ++i) {
        record.values[i] = numbers[3 + i];
    }
    return read;
}

} // namespace

bool QD_Level::load_level(const char* const path) {
    QD_TextFile file(path);
    if (!file.is_open()) {
        QD_report_data_error("QD_SceneManager::load_level", std::string("Error: cannot open ") + path);
        return false;
    }
    const auto report = [path](const int lineNumber, const char* const reason) {
        QD_report_data_error("QD_SceneManager::load_level",
                             std::string(path) + ", line " + std::to_string(lineNumber) + ": " + reason);
    };
    std::string line;
    for (int lineNumber = 1; file.read_line(line); ++lineNumber) {
        std::string_view key;
        std::string_view value;
        if (line.size() > kMaxLineLength) {
            report(lineNumber, "longer than 1023 characters, skipped");
            continue;
        }
        // Comments are ruled out first, so a colon inside one never makes it a setting. An empty
        // value leaves the setting untouched and is not reported.
        if (line.compare(0, 2, "//") == 0 || !split_at_colon(line, key, value) || value.empty()) {
            continue;
        }
        bool read = true;
        float numbers[4];
        if (key == "cam_fov") {
            read = ReadNumbers(value, numbers, 1);
            cam_fov = numbers[0] * kDegrees;
        } else if (key == "cam_pos") {
            read = ReadNumbers(value, numbers, 3);
            // The second number keeps its sign here, unlike in WorldPlace: (1, 2, 3) is stored as
            // (1, 3, 2).
            cam_pos = ts::math::Vec3(numbers[0], numbers[2], numbers[1]);
        } else if (key == "cam_orientation") {
            read = ReadNumbers(value, numbers, 3);
            cam_pitch = numbers[0] * kDegrees;
            cam_roll = numbers[1] * kDegrees;
            cam_yaw = numbers[2] * kDegrees;
        } else if (key == "cam_dummy") {
            CopyText(cam_dummy, sizeof(cam_dummy), value);
        } else if (key == "snd_background") {
            CopyText(snd_background, sizeof(snd_background), value);
        } else if (key.size() == 11 && key.substr(0, 6) == "player" && key.substr(7) == "_pos" && key[6] >= '1' &&
                   key[6] <= '4') {
            // The length test in the condition keeps key[6] in range. "player3_pos" fills entry 2,
            // while "player5_pos" matches no branch and is passed over silently.
            read = ReadNumbers(value, numbers, 4);
            QD_PlayerPlace& place = player_pos[key[6] - '1'];
            place.position = WorldPlace(numbers);
            place.yaw = numbers[3] * kDegrees;
        } else if (key == "particle_emitter" || key == "light") {
            QD_LevelRecord record;
            // The record is appended even when incomplete, with 0 for what could not be read.
            read = ReadRecord(value, record);
            (key == "light" ? lights : emitters).push_back(record);
        }
        if (!read) {
            report(lineNumber, "a value is missing or not a number; it is taken as 0");
        }
    }
    return true;
}

void QD_Level::clear_records() {
    emitters.clear();
    lights.clear();
}

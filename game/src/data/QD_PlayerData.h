#pragma once
// Per-class characteristics and capabilities offered by the player selection, read from
// "data_player.txt" in the working directory; a default file is written when there is none.

#include "QD_GameTables.h"

#include <cstdint>
#include <string_view>

class QD_PlayerData {
public:
    struct Entry {
        int characteristics[QD_CHARACTERISTIC_COUNT];
        std::uint8_t capabilities[QD_CAPABILITY_COUNT];
    };

    // Every entry 0 before the first load.
    static QD_PlayerData& getSingleton();

    QD_PlayerData(const QD_PlayerData&) = delete;
    QD_PlayerData& operator=(const QD_PlayerData&) = delete;

    // Lines "CLASS=c1 c2 c3 c4 c5 c6 a1 a2 a3 a4 a5" with single blanks; classes the file does not
    // name keep their values. Writes the default file first when the file cannot be opened; false,
    // with an error naming the file, when even that cannot be read.
    bool load();
    // Replaces the file with the notes and the line "CLASS=1 2 3 4 5 6 0 0 0 0 0" of every class;
    // false, with an error naming the file, when it cannot be written.
    bool write_default() const;

    const Entry& get_entry(int classIndex) const;
    int get_class_index(std::string_view name) const { return ::get_class_index(name); }

private:
    friend void QD_ResetPlayerData();

    QD_PlayerData() = default;

    void read_values(int classIndex, std::string_view values);

    Entry mEntries[QD_CLASS_COUNT] = {};
};

#pragma once
// The numbers a class file gives an avatar: its life and mana maxima, its characteristics and its
// capabilities.

#include "data/QD_GameTables.h"

#include <array>
#include <cstdint>

struct QD_ClassNumbers {
    // The class file of the class and sex, over numbers that start at 0, so that a key the file
    // leaves out is 0 whatever class was read before. A file that cannot be opened is reported and
    // leaves them all 0. Throws Korrin::Exception for a class or sex out of range and for a key
    // that is not a class file's.
    static QD_ClassNumbers read(int classIndex, int sex);

    std::int16_t lifeMax = 0;
    std::int16_t manaMax = 0;
    // The low 8 bits of each value, in the order of QD_CHARACTERISTICS and of QD_CAPABILITIES.
    std::array<int, QD_CHARACTERISTIC_COUNT> characteristics{};
    std::array<std::uint8_t, QD_CAPABILITY_COUNT> capabilities{};
};

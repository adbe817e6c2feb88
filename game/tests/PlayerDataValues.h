#pragma once
// The player data table as the tests read it: one class's entry as its eleven numbers, and the
// default file the table writes when there is none.

#include "data/QD_PlayerData.h"

#include <iterator>
#include <vector>

// The six characteristics, then the five capabilities.
inline std::vector<int> PlayerDataValues(const int classIndex) {
    const QD_PlayerData::Entry& entry = QD_PlayerData::getSingleton().get_entry(classIndex);
    std::vector<int> values(std::begin(entry.characteristics), std::end(entry.characteristics));
    values.insert(values.end(), std::begin(entry.capabilities), std::end(entry.capabilities));
    return values;
}

inline const std::vector<int> kDefaultPlayerDataValues = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0};

inline const char* const kDefaultPlayerDataFile =
    "//Notes:\n"
    "//NOM_CLASS CHARACTERISTICS CAPABILITIES\n"
    "//Characteristics: INTELLIGENCE, MANA_REGEN, ACCURACY, SURVIVAL, AURA, EMPATHY\n"
    "//Capabilities: ATTACK, DEFENSE, HEALING, CURSE, INVOCATION\n"
    "DRUID=1 2 3 4 5 6 0 0 0 0 0\n"
    "BLACKMAGE=1 2 3 4 5 6 0 0 0 0 0\n"
    "WHITEMAGE=1 2 3 4 5 6 0 0 0 0 0\n"
    "VODOU=1 2 3 4 5 6 0 0 0 0 0\n"
    "BARD=1 2 3 4 5 6 0 0 0 0 0\n"
    "NECROMANCER=1 2 3 4 5 6 0 0 0 0 0\n"
    "MENTALIST=1 2 3 4 5 6 0 0 0 0 0\n"
    "ELEMENTALIST=1 2 3 4 5 6 0 0 0 0 0\n";

#pragma once
// Class files whose numbers differ for each of the sixteen forms, written into the working folder,
// and the check that every avatar of the manager starts a match with the numbers of its own.

#include "MatchData.h"

#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"
#include "data/QD_GameTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace class_files {

inline std::string PathOf(const int form) {
    return std::string("DefaultClasses/QD_AVATAR_CLASS_") + QD_CLASSES[form / QD_SEX_COUNT] + "_SEX_" +
           QD_SEXES[form % QD_SEX_COUNT] + ".txt";
}

// Life and mana maxima, then the characteristics and the capabilities of the form's file: no two
// forms share a number.
inline std::vector<int> NumbersOf(const int form) {
    std::vector<int> numbers = {200 + 10 * form, 100 + form};
    for (int i = 0; i < QD_CHARACTERISTIC_COUNT + QD_CAPABILITY_COUNT; ++i) {
        numbers.push_back(11 * form + i + 1);
    }
    return numbers;
}

inline void WriteAll() {
    for (int form = 0; form < QD_FORM_COUNT; ++form) {
        const std::vector<int> numbers = NumbersOf(form);
        std::string text = "HP_MAX=" + std::to_string(numbers[0]) + "\nMP_MAX=" + std::to_string(numbers[1]) + "\n";
        for (int i = 0; i < QD_CHARACTERISTIC_COUNT; ++i) {
            text += std::string(QD_CHARACTERISTICS[i]) + "=" + std::to_string(numbers[std::size_t(2 + i)]) + "\n";
        }
        for (int i = 0; i < QD_CAPABILITY_COUNT; ++i) {
            text += std::string(QD_CAPABILITIES[i]) + "=" +
                    std::to_string(numbers[std::size_t(2 + QD_CHARACTERISTIC_COUNT + i)]) + "\n";
        }
        match_data::Write(PathOf(form), text);
    }
}

// A file whose second key is not a class file's: reading it throws after its life maximum.
inline void WriteThrowing(const int form) {
    match_data::Write(PathOf(form), "HP_MAX=7\nWISDOM=3\n");
}

// The avatar's numbers in the order of NumbersOf, then its life and mana.
inline std::vector<int> HeldBy(const QD_Avatar& avatar) {
    std::vector<int> numbers = {avatar.get_life_max(), avatar.get_mana_max()};
    for (int i = 0; i < QD_CHARACTERISTIC_COUNT; ++i) {
        numbers.push_back(avatar.get_characteristic(i));
    }
    for (int i = 0; i < QD_CAPABILITY_COUNT; ++i) {
        numbers.push_back(avatar.get_capability(i));
    }
    numbers.push_back(avatar.get_life());
    numbers.push_back(avatar.get_mana());
    return numbers;
}

// Once a match has started: each avatar's own file's numbers at full life and mana, a computer
// opponent's intelligence at 90.
inline void ExpectEachAvatarStartsWithItsFile() {
    for (const auto& [netid, avatar] : QD_AvatarManager::getSingleton().get_avatars()) {
        const int form = avatar->get_form();
        std::vector<int> expected = NumbersOf(form);
        if (avatar->get_controller_id() == QD_CONTROLLER_COMPUTER) {
            expected[2 + QD_INTELLIGENCE] = 90;
        }
        expected.push_back(expected[0]);
        expected.push_back(expected[1]);
        EXPECT_EQ(HeldBy(*avatar), expected) << "avatar #" << netid << ", " << QD_AVATAR_NAMES[form];
    }
}

} // namespace class_files

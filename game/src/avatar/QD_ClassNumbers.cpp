/*
 * Builds the path of a text file from the class and sex name tables, then turns its lines into
 * numbers. Each line is split at its '=', the value is parsed, and the key decides which field
 * takes it. A line without '=' is logged and skipped, and a malformed number is logged but still
 * used. An unknown key throws, so the caller then gets no numbers at all, not even those already
 * read.
 */
#include "QD_ClassNumbers.h"

#include "data/QD_DataReport.h"
#include "data/QD_TextFields.h"
#include "data/QD_TextFile.h"
#include "data/QD_TextNumber.h"

#include "KR_Exception.h"

#include <string>

// Lines "KEY=number", one key a line, no blanks around the '='.
QD_ClassNumbers QD_ClassNumbers::read(const int classIndex, const int sex) {
    // Both values subscript name tables in the path below, so they are checked first.
    if (classIndex < 0 || classIndex >= QD_CLASS_COUNT || sex < 0 || sex >= QD_SEX_COUNT) {
        KR_THROW("QD_Avatar: no such class or sex");
    }
    // Class 1 and sex 0 give "./DefaultClasses/QD_AVATAR_CLASS_BLACKMAGE_SEX_FEMALE.txt".
    const std::string path =
        std::string("./DefaultClasses/QD_AVATAR_CLASS_") + QD_CLASSES[classIndex] + "_SEX_" + QD_SEXES[sex] + ".txt";
    QD_ClassNumbers numbers;
    QD_TextFile file(path.c_str());
    if (!file.is_open()) {
        QD_report_data_error("QD_ClassNumbers::read", "Error: cannot open " + path);
        return numbers;
    }
    std::string line;
    while (file.read_line(line)) {
        std::string_view key;
        std::string_view value;
        if (!split_at_equals(line, key, value)) {
            QD_report_data_error("QD_ClassNumbers::read", "Error: spell line without symbol = in " + path);
            continue;
        }
        int number = 0;
        if (!parse_text_int(value, number)) {
            QD_report_data_error("QD_ClassNumbers::read",
                                 path + ": \"" + line + "\" does not hold just a number, its leading number is used");
        }
        if (key == "HP_MAX") {
            numbers.lifeMax = static_cast<std::int16_t>(number);
        } else if (key == "MP_MAX") {
            numbers.manaMax = static_cast<std::int16_t>(number);
        } else if (const int capability = get_capability_index(key); capability >= 0) {
            // Values wrap instead of being clamped: 300 is stored as 44 and -1 as 255.
            numbers.capabilities[std::size_t(capability)] = static_cast<std::uint8_t>(number & 0xFF);
        } else if (const int characteristic = get_characteristic_index(key); characteristic >= 0) {
            numbers.characteristics[std::size_t(characteristic)] = number & 0xFF;
        } else {
            KR_THROW("Error: spell line without a valid attribute");
        }
    }
    return numbers;
}

/*
 * Turns a spell effect's text file into a list of QD_Effect records. The constructor maps the
 * index to a path, and read_file walks the blocks: ReadHeader decides whether a record concerns
 * life, mana or both, and ApplyKey fills in its numbers. A line that should be a header but is not
 * ends the reading and keeps the records gathered so far, while a block without its two key lines
 * is logged and dropped.
 */
#include "QD_SpellEffect.h"

#include "data/QD_DataReport.h"
#include "data/QD_GameTables.h"
#include "data/QD_TextFile.h"
#include "data/QD_TextNumber.h"

#include "KR_Log.h"

#include <string>

namespace {

// The records a block header announces; false for a line that is no header.
bool ReadHeader(const std::string& line, bool& life, bool& mana) {
    // The whole line must match: "EFFECT LIFE MANA" sets both flags, "EFFECT MANA LIFE" neither.
    life = line == "EFFECT LIFE" || line == "EFFECT LIFE MANA";
    mana = line == "EFFECT MANA" || line == "EFFECT LIFE MANA";
    return life || mana;
}

void ReportBadNumber(const char* const path, const std::string& line) {
    KR_LOG(LOG_KIND_ERROR, "QD_SpellEffect::QD_SpellEffect", "Error: %s: \"%s\" does not hold a number", path,
           line.c_str());
}

// Applies one "key=value" line; false when the line has no "=".
bool ApplyKey(const std::string& line, const char* const path, QD_Effect& effect) {
    // Splits at the first "=", so "hit=-5" gives the key "hit" and the value "-5".
    const std::size_t equal = line.find('=');
    if (equal == std::string::npos) {
        return false;
    }
    const std::string_view key(line.data(), equal);
    const std::string_view value(line.data() + equal + 1, line.size() - equal - 1);
    int number = 0;
    float real = 0.0f;
    if (key == "count") {
        if (!parse_text_int(value, number)) {
            ReportBadNumber(path, line);
        }
        // The cast keeps the low 16 bits, so 65537 would be stored as 1.
        effect.set_count(static_cast<std::uint16_t>(number));
    } else if (key == "hit") {
        if (!parse_text_int(value, number)) {
            ReportBadNumber(path, line);
        }
        effect.set_hit(static_cast<std::int16_t>(number));
    } else if (key == "interval") {
        if (!parse_text_float(value, real)) {
            ReportBadNumber(path, line);
        }
        effect.set_interval(real);
    }
    // An unknown key, or a number already reported as bad, still counts as one of the block's two
    // lines.
    return true;
}

} // namespace

QD_SpellEffect::QD_SpellEffect(const int effectIndex) {
    if (effectIndex < 0 || effectIndex >= QD_EFFECT_COUNT) {
        QD_report_data_error("QD_SpellEffect::QD_SpellEffect",
                             "Error: no effect file for effect index " + std::to_string(effectIndex));
        return;
    }
    const std::string path =
        std::string(".\\DefaultClasses\\DefaultSpells\\SpellEffects\\SPELLEFFECT_") + QD_EFFECTS[effectIndex] + ".txt";
    read_file(path.c_str());
}

// Blocks of four lines: a header, two key lines, and a separator that is not looked at.
void QD_SpellEffect::read_file(const char* const path) {
    QD_TextFile file(path);
    if (!file.is_open()) {
        QD_report_data_error("QD_SpellEffect::QD_SpellEffect", std::string("Error: cannot open ") + path);
        return;
    }
    std::string line;
    // The file may end only here without a message. An empty line in this place is no header and
    // stops the reading.
    while (file.read_line(line)) {
        bool life = false;
        bool mana = false;
        if (!ReadHeader(line, life, mana)) {
            QD_report_data_error("QD_SpellEffect::QD_SpellEffect", "Error: spell line without a valid attribute");
            return;
        }
        QD_Effect effect(life, mana, 0, 0, 0.0f);
        // The order matters, since each read_line overwrites line. With two key lines for three
        // keys, whichever key is not given keeps its zero from the constructor.
        if (file.read_line(line) && ApplyKey(line, path, effect) && file.read_line(line) &&
            ApplyKey(line, path, effect)) {
            mEffects.push_back(effect);
            // The result is ignored because the last block may end the file without a separator.
            file.read_line(line);
        } else {
            // Reading goes on with the line after the one that failed, and that line is taken as a
            // header.
            KR_LOG(LOG_KIND_ERROR, "QD_SpellEffect::QD_SpellEffect",
                   "Error: %s: effect block without two key=value lines, block dropped", path);
        }
    }
}

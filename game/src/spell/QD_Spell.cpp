/*
 * Picks a spell's text file from class, sex and number, then hands each key and value to apply in
 * file order. Keys the file does not mention leave their members at the defaults. A file that
 * cannot be opened or a malformed number is only reported, while a line without "=" or an unknown
 * key throws out of the constructor.
 */
#include "QD_Spell.h"

#include "data/QD_DataReport.h"
#include "data/QD_GameTables.h"
#include "data/QD_TextFields.h"
#include "data/QD_TextFile.h"
#include "data/QD_TextNumber.h"

#include "KR_Exception.h"

#include <string>

namespace {

void ReportNumber(const char* const path, const std::string_view key, const std::string_view value) {
    std::string text = path;
    text.append(": ").append(key).append("=").append(value).append(" does not hold just a number");
    QD_report_data_error("QD_Spell::QD_Spell", text);
}

} // namespace

QD_Spell::QD_Spell(const int classIndex, const int sex, const int number) : mId(number), mProjectile(QD_NO_PROJECTILE) {
    // The three values index the name tables below, so they are checked before the path is built.
    if (classIndex < 0 || classIndex >= QD_CLASS_COUNT || sex < 0 || sex >= QD_SEX_COUNT || number < 0 ||
        number >= QD_SPELL_COUNT) {
        KR_THROW("QD_Spell: no such class, sex or spell number");
    }
    const std::string path = std::string(".\\DefaultClasses\\DefaultSpells\\SPELL_CLASS_") + QD_CLASSES[classIndex] +
                             "_SEX_" + QD_SEXES[sex] + "_ID_" + QD_SPELL_FILES[classIndex][sex][number] + ".txt";
    read_file(path.c_str());
}

void QD_Spell::read_file(const char* const path) {
    QD_TextFile file(path);
    if (!file.is_open()) {
        QD_report_data_error("QD_Spell::QD_Spell", std::string("Error: cannot open ") + path);
        return;
    }
    std::string line;
    while (file.read_line(line)) {
        std::string_view key;
        std::string_view value;
        if (!split_at_equals(line, key, value)) {
            KR_THROW("Error: spell line without symbol =");
        }
        apply(key, value, path);
    }
}

void QD_Spell::apply(const std::string_view key, const std::string_view value, const char* const path) {
    int number = 0;
    if (key == "hit_base" || key == "mana_cost" || key == "life_cost") {
        // A failed parse is reported but does not end the reading; the lines after it still apply.
        if (!parse_text_int(value, number)) {
            ReportNumber(path, key, value);
        }
        // The three keys share one parse and differ only in the member chosen here. Values must
        // lie within -32768 and 32767 to fit it.
        std::int16_t& field = key == "hit_base" ? mHitBase : key == "mana_cost" ? mManaCost : mLifeCost;
        field = static_cast<std::int16_t>(number);
    } else if (key == "cast_timer") {
        if (!parse_text_float(value, mCastTimer)) {
            ReportNumber(path, key, value);
        }
    } else if (key == "spell_effect") {
        // May occur on several lines; each adds one more effect, in file order.
        mEffects.emplace_back(get_effect_index(value));
    } else if (key == "spell_type") {
        // The words stand in the order of QD_SpellType, so CURSE, at position 3, matches
        // QD_SPELL_CURSE; a new type must be added at the same place in both.
        mSpellType = word_index(value, {"HEAL", "PROTECT", "ATTACK", "CURSE", "SUMMON"}, QD_SPELL_ATTACK);
    } else if (key == "spell_element") {
        mSpellElement = word_index(value, {"FIRE", "ICE", "BOLT", "WIND", "WATER"}, QD_ELEMENT_FIRE);
    } else if (key == "proj_type") {
        mProjectile = get_projectile_index(value);
        // Checked before load, which takes the kind to find the description.
        if (mProjectile == QD_NO_PROJECTILE) {
            KR_THROW("Error: proj_type without a valid attribute");
        }
        mDescription.load(mProjectile);
    } else {
        KR_THROW("Error: spell line without a valid attribute");
    }
}

/*
 * Fills a QD_AIConfig from text and turns its stored formulas into action weights. parse_config
 * hands each line of acceptable length to ParseLine, which chooses a parser by the key; that
 * parser checks the whole value before it writes, so a rejected line leaves the earlier settings
 * standing. Formulas are kept as text and are first evaluated in evaluate_action, where mint
 * supplies their variable from the avatar's intelligence. A formula that cannot be evaluated is
 * therefore not noticed while the file is read.
 */
#include "QD_AIConfig.h"

#include "QD_FormulaEvaluator.h"
#include "avatar/QD_Avatar.h"
#include "data/QD_TextFields.h"
#include "data/QD_TextFile.h"
#include "data/QD_TextNumber.h"

#include "KR_Exception.h"

#include "utils/Log.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The log text in parse_config spells this number out and has to change with it.
constexpr std::size_t kMaxLineLength = 1023;
// The order must follow QD_AIProfile, since ProfileOf casts the index of the matching name to the
// enum.
constexpr const char* kProfileNames[AIPS_COUNT] = {"default", "attack", "defense"};

// Any name but the three selects the default profile.
QD_AIProfile ProfileOf(const std::string_view name) {
    for (int profile = 0; profile < AIPS_COUNT; ++profile) {
        if (name == kProfileNames[profile]) {
            return static_cast<QD_AIProfile>(profile);
        }
    }
    // A misspelt name is no error: a line for "atack" overwrites the values of the default
    // profile.
    return AIPS_DEFAULT;
}

bool ParseStateModifier(const std::string_view value, QD_AIConfig& config) {
    std::string_view fields[3];
    float numbers[2];
    // Both numbers go to locals first, so a bad second number cannot leave the profile with one
    // new threshold and one old.
    if (!split_fields(value, fields, 3) || !parse_text_float(fields[1], numbers[0]) ||
        !parse_text_float(fields[2], numbers[1])) {
        return false;
    }
    float* const modifier = config.state_modifier[ProfileOf(fields[0])];
    modifier[0] = numbers[0];
    modifier[1] = numbers[1];
    return true;
}

bool ParseActionModifier(const std::string_view value, QD_AIConfig& config) {
    // The profile's name comes first, then one formula for each action in the order of
    // QD_AIAction, six fields in all.
    std::string_view fields[1 + AIPA_COUNT];
    if (!split_fields(value, fields, 1 + AIPA_COUNT)) {
        return false;
    }
    const std::string_view* const formulas = fields + 1;
    // All lengths are tested before the first copy, so one formula that is too long rejects the
    // whole line. The longest that fits has 63 characters, as the last of the 64 bytes is needed
    // for the terminator.
    if (std::any_of(formulas, formulas + AIPA_COUNT,
                    [](const std::string_view formula) { return formula.size() >= QD_AIConfig::kFormulaSize; })) {
        return false;
    }
    for (int action = 0; action < AIPA_COUNT; ++action) {
        char* const target = config.action_modifier[ProfileOf(fields[0])][action];
        // string_view::copy writes no terminator, and a shorter formula would otherwise keep the
        // tail of the one it replaces.
        formulas[action].copy(target, QD_AIConfig::kFormulaSize - 1);
        target[formulas[action].size()] = '\0';
    }
    return true;
}

bool ParseStateMin(const std::string_view value, QD_AIConfig& config) {
    std::string_view fields[2];
    int count = 0;
    if (!split_fields(value, fields, 2) || !parse_text_int(fields[1], count)) {
        return false;
    }
    // The count is stored as read, even when negative; QD_AILayer::update_profile takes a negative
    // one as 0.
    config.state_min[ProfileOf(fields[0])] = count;
    return true;
}

bool ParseInt(const std::string_view value, std::int32_t& target) {
    int number = 0;
    if (!parse_text_int(value, number)) {
        return false;
    }
    target = number;
    return true;
}

bool ParseFloat(const std::string_view value, float& target) {
    float number = 0.0f;
    if (!parse_text_float(value, number)) {
        return false;
    }
    target = number;
    return true;
}

// False when the line is malformed; comments, empty lines and keys outside the settings are not.
bool ParseLine(const std::string_view line, QD_AIConfig& config) {
    // The slashes must be the first two characters; a line with a space before them goes on to the
    // split like a setting.
    if (line.empty() || line.substr(0, 2) == "//") {
        return true;
    }
    std::string_view key;
    std::string_view value;
    // The value is tested before the key is looked at, so an unknown key with nothing after its
    // colon is reported too.
    if (!split_at_colon(line, key, value) || value.empty()) {
        return false;
    }
    if (key == "state_modifier") {
        return ParseStateModifier(value, config);
    }
    if (key == "action_modifier") {
        return ParseActionModifier(value, config);
    }
    if (key == "state_min") {
        return ParseStateMin(value, config);
    }
    if (key == "min_modifier_value") {
        return ParseInt(value, config.min_modifier_value);
    }
    if (key == "max_modifier_value") {
        return ParseInt(value, config.max_modifier_value);
    }
    if (key == "min_action_time") {
        return ParseFloat(value, config.min_action_time);
    }
    return true;
}

void LogSkippedLine(const char* const fileName, const int lineNumber, const char* const reason) {
    StringBase<char> text;
    text << fileName << ", line " << lineNumber << " skipped: " << reason;
    KIT_LOG(LOG_KIND_ERROR, "QD_AIConfig::parse_config", text.c_str());
}

} // namespace

void QD_AIConfig::set_default_config() {
    // Treats the table as one run of six floats, which works because the rows of a built-in array
    // lie next to each other.
    std::fill(&state_modifier[0][0], &state_modifier[0][0] + AIPS_COUNT * 2, 1.0f);
    std::memset(action_modifier, 0, sizeof(action_modifier));
    std::fill(state_min, state_min + AIPS_COUNT, 1);
    min_modifier_value = -1;
    max_modifier_value = 1;
    min_action_time = 3.0f;
}

// Nothing is reset here, so settings the file does not name keep their values from before the
// call. Skipped lines are counted as well, which keeps the logged numbers in step with the file.
void QD_AIConfig::parse_config(const char* const fileName) {
    QD_TextFile file(fileName);
    std::string line;
    // A line is taken whole or not at all: a long line cut at 1023 characters would be read as two,
    // and a number followed by other text is more likely a typo than the number alone.
    for (int lineNumber = 1; file.read_line(line); ++lineNumber) {
        if (line.size() > kMaxLineLength) {
            LogSkippedLine(fileName, lineNumber, "it is longer than 1023 characters");
        } else if (!ParseLine(line, *this)) {
            LogSkippedLine(fileName, lineNumber, "it is not a setting with all its fields");
        }
    }
}

float QD_AIConfig::mint(const std::uint32_t intelligence) const {
    // In 64 bits: two extreme values from the file must not overflow the difference.
    const std::int64_t range = static_cast<std::int64_t>(max_modifier_value) - min_modifier_value;
    // With the default range of -1 to 1, intelligence 75 gives -1 + 2 * 0.01 * 75 = 0.5. The
    // result is not clamped: intelligence 150 gives 2.
    return static_cast<float>(min_modifier_value) +
           static_cast<float>(range) * 0.01f * static_cast<float>(intelligence);
}

float QD_AIConfig::evaluate_action(const QD_Avatar& avatar, const QD_AIProfile profile,
                                   const QD_AIAction action) const {
    // Both values index the formula table below, so they are checked first. QD_AIPS_NONE equals
    // AIPS_COUNT, which means a layer's profile from before its first decision is refused as well.
    if (profile < 0 || profile >= AIPS_COUNT || action < 0 || action >= AIPA_COUNT) {
        KR_THROW("QD_AIConfig::evaluate_action: no such profile or action");
    }
    const float variable = mint(static_cast<std::uint32_t>(avatar.get_characteristic(QD_INTELLIGENCE)));
    return QD_evaluate_formula(action_modifier[profile][action], variable);
}

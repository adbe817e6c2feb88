#pragma once
// The tuning of the computer opponents, read from "ai.conf" at every match start: per behaviour
// profile two thresholds, a weight formula for each action and the decisions taken before the
// profile is evaluated again, plus the range of the formulas' "mint" variable and the base time
// between two decisions.

#include <cstddef>
#include <cstdint>

class QD_Avatar;

enum QD_AIProfile : int {
    AIPS_DEFAULT = 0,
    AIPS_ATTACK = 1,
    AIPS_DEFENSE = 2,
    AIPS_COUNT = 3,
};

enum QD_AIAction : int {
    AIPA_ATTACK = 0,
    AIPA_CURSE = 1,
    AIPA_HEAL = 2,
    AIPA_PROTECT = 3,
    AIPA_IDLE = 4,
    AIPA_COUNT = 5,
};

struct QD_AIConfig {
    static constexpr std::size_t kFormulaSize = 64;

    QD_AIConfig() { set_default_config(); }

    void set_default_config();
    // Reads the file over the current values; a missing file changes nothing and is not reported.
    // A line that cannot be used keeps the values it would set: it is logged when it is malformed
    // or too long, and ignored when its key is not a setting.
    void parse_config(const char* fileName);

    // The avatar's weight of the action in the profile.
    float evaluate_action(const QD_Avatar& avatar, QD_AIProfile profile, QD_AIAction action) const;
    // min_modifier_value at intelligence 0 to max_modifier_value at intelligence 100.
    float mint(std::uint32_t intelligence) const;

    float state_modifier[AIPS_COUNT][2];
    char action_modifier[AIPS_COUNT][AIPA_COUNT][kFormulaSize];
    std::int32_t state_min[AIPS_COUNT];
    std::int32_t min_modifier_value;
    std::int32_t max_modifier_value;
    float min_action_time;
};

/*
 * Decides what a computer opponent casts next. Once the action period is over, think lets
 * update_profile choose a behaviour from both lives, weighs the actions by that profile's formulas
 * and by the avatar's present need, and draws one. Draws that do not suit the moment are replaced
 * before a spell is queued and announced.
 */
#include "QD_AILayer.h"

#include "QD_AILayerManager.h"
#include "avatar/QD_Avatar.h"

#include "KR_Log.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr const char* kProfileNames[AIPS_COUNT] = {"AIPS_DEFAULT", "AIPS_ATTACK", "AIPS_DEFENSE"};
constexpr const char* kActionNames[AIPA_COUNT] = {"AIPA_ATTACK", "AIPA_CURSE", "AIPA_HEAL", "AIPA_PROTECT",
                                                  "AIPA_IDLE"};
// The spell type each action asks of the avatar (a summon passes for an attack).
constexpr int kSpellTypes[AIPA_COUNT] = {QD_SPELL_ATTACK, QD_SPELL_CURSE, QD_SPELL_HEAL, QD_SPELL_PROTECT, -1};

constexpr float kUnprotectedWeight = 50.0f;
constexpr float kLowLifeWeight = 40.0f;
constexpr float kLowLife = 0.25f;
constexpr float kHighLife = 0.75f;
// A draw of 1-100 below this replaces a heal the avatar hardly needs.
constexpr int kReplaceHealBelow = 75;

// The caller must have ruled out a maximum of 0, as think does.
float LifeRatio(const QD_Avatar& avatar) {
    return float(avatar.get_life()) / float(avatar.get_life_max());
}

// The first action whose running weight reaches a draw in 1 .. total; IDLE when the weights add
// up to less than 1.
QD_AIAction Draw(const float (&weights)[AIPA_COUNT], const float total) {
    // Written as a negation so that a total that is not a number also ends in IDLE.
    if (!(total >= 1.0f)) {
        return AIPA_IDLE;
    }
    const int n = total < float(INT_MAX) ? int(total) : INT_MAX;
    // With weights 10, 0, 0, 50, 0 the draw is 1 to 60: up to 10 attacks, 11 to 60 protects.
    const float r = float(std::rand() % n + 1);
    float sum = 0.0f;
    for (int action = 0; action < AIPA_COUNT; ++action) {
        sum += weights[action];
        if (sum >= r) {
            return QD_AIAction(action);
        }
    }
    return AIPA_IDLE;
}

} // namespace

void QD_AILayer::update_profile(const QD_AIConfig& config, const QD_Avatar& target) {
    // With a state_min of 1, a profile chosen at one decision is kept for the next and evaluated
    // again at the third. The test for QD_AIPS_NONE comes first because that value lies past the
    // end of state_min.
    if (mProfile != QD_AIPS_NONE && mProfileCount < std::uint32_t(std::max(config.state_min[mProfile], 0))) {
        ++mProfileCount;
        return;
    }
    const float own = LifeRatio(mAvatar);
    // Equal lives give the avatar's own ratio. At 0.5 against a target at 1.0 this is 0.25 + 0.5 =
    // 0.75, against one at 0.2 it is 0.35.
    const float health = own * (1.0f - own) + own * LifeRatio(target);
    if (config.state_modifier[AIPS_DEFENSE][0] > health) {
        mProfile = AIPS_DEFENSE;
    } else if (config.state_modifier[AIPS_ATTACK][0] < health) {
        mProfile = AIPS_ATTACK;
    } else {
        mProfile = AIPS_DEFAULT;
    }
    mProfileCount = 0;
    KR_LOG(LOG_KIND_TRACE, "QD_AILayer::update_profile", "* new aip_action setted : %s", kProfileNames[mProfile]);
}

// Once an action period, while the target lives: a profile from both lives, an action drawn by
// the profile's weights, and a spell of its kind queued.
void QD_AILayer::think() {
    mThinkTimer.update();
    const QD_Avatar* const target = mAvatar.get_target();
    if (target == nullptr || target->is_dead() || !mThinkTimer.reach(mActionPeriod)) {
        return;
    }
    // Keeps LifeRatio from dividing by zero.
    if (mAvatar.get_life_max() <= 0 || target->get_life_max() <= 0) {
        return;
    }
    const QD_AILayerManager& manager = QD_AILayerManager::getSingleton();
    update_profile(manager.get_config(), *target);
    const auto profile = QD_AIProfile(mProfile);

    float weights[AIPA_COUNT];
    float total = 0.0f;
    for (int action = 0; action < AIPA_COUNT; ++action) {
        weights[action] = manager.evaluate_action(mAvatar, profile, QD_AIAction(action));
        total += weights[action];
    }
    if (!mAvatar.is_protected()) {
        weights[AIPA_PROTECT] += kUnprotectedWeight;
        // The total has to grow with the weight, since it sets the range of the draw.
        total += kUnprotectedWeight;
    }
    const float life = LifeRatio(mAvatar);
    if (life < kLowLife) {
        weights[AIPA_HEAL] += kLowLifeWeight;
        total += kLowLifeWeight;
    }

    QD_AIAction action = Draw(weights, total);
    // The order matters, as one replacement can lead to the next: a protected avatar at full life
    // that draws PROTECT gets HEAL, which 74 of 100 draws then turn into ATTACK.
    if (action == AIPA_CURSE && mAvatar.has_cursed()) {
        action = AIPA_ATTACK;
    }
    if (action == AIPA_PROTECT && mAvatar.is_protected()) {
        action = AIPA_HEAL;
    }
    if (action == AIPA_HEAL && life >= kHighLife && std::rand() % 100 + 1 < kReplaceHealBelow) {
        action = mAvatar.is_protected() ? AIPA_ATTACK : AIPA_PROTECT;
    }
    KR_LOG(LOG_KIND_TRACE, "QD_AILayer::think", "AI setted on %d / %s for avatar #%d", mProfile, kActionNames[action],
           int(mAvatar.get_net_id()));
    // IDLE has no spell type, so it must leave before the lookup.
    if (action == AIPA_IDLE) {
        return;
    }
    const int spell = mAvatar.pick_spell_of_type(kSpellTypes[action]);
    if (action == AIPA_CURSE) {
        mAvatar.set_cursed(1);
    } else if (action == AIPA_PROTECT) {
        mAvatar.set_protected(1);
    }
    if (spell >= 0) {
        mAvatar.add_invoked_spell(std::uint16_t(spell));
        send_top_spell();
    }
}

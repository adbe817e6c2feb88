#include "QD_Avatar.h"

#include "QD_AvatarBodies.h"
#include "QD_AvatarManager.h"
#include "ai/QD_AILayer.h"
#include "ai/QD_AILayerManager.h"
#include "projectile/QD_Projectile.h"
#include "projectile/QD_ProjectileManager.h"

#include "KR_Exception.h"
#include "KR_Message.h"
#include "KR_MessagePump.h"
#include "kr_network/KR_NetworkManager.h"

#include <algorithm>

namespace {

constexpr int kNoSpell = -1;
constexpr float kRegenerationPeriod = 1.0f;

struct StateRow {
    int animSlot;
    // The type a cast state launches, or kNoSpell.
    int spellType;
};

constexpr StateRow kStates[QD_AVATAR_STATE_COUNT] = {
    {kNoSpell, kNoSpell}, {0, kNoSpell},       {kNoSpell, kNoSpell},  {3, QD_SPELL_ATTACK}, {1, kNoSpell},
    {2, kNoSpell},        {7, QD_SPELL_CURSE}, {5, QD_SPELL_PROTECT}, {6, QD_SPELL_HEAL},   {4, QD_SPELL_SUMMON}};

// The state a cast of the spell type asks for; QD_STATE_NONE for no type.
std::uint32_t ActionOf(const int spellType) {
    switch (spellType) {
    case QD_SPELL_HEAL:
        return QD_STATE_HEAL;
    case QD_SPELL_PROTECT:
        return QD_STATE_PROTECT;
    case QD_SPELL_ATTACK:
        return QD_STATE_ATTACK;
    case QD_SPELL_CURSE:
        return QD_STATE_CURSE;
    case QD_SPELL_SUMMON:
        return QD_STATE_SUMMON;
    default:
        return QD_STATE_NONE;
    }
}

// Heal and protect projectiles fly to the opponent too, but act on nobody there.
bool ActsOnTarget(const int spellType) {
    return spellType == QD_SPELL_ATTACK || spellType == QD_SPELL_CURSE || spellType == QD_SPELL_SUMMON;
}

bool IsServer() {
    return Korrin::KR_NetworkManager::getSingleton()->get_mode() == E_MODE_SERVER;
}

void Announce(const Korrin::KR_MESSAGETYPE type, const QD_Avatar* const avatar) {
    Korrin::KR_MessagePump::sendMessage(type, std::uintptr_t(avatar), 0.0f);
}

// Clamped to 0 .. maximum; a negative maximum gives 0.
std::int16_t Clamped(const std::int16_t value, const std::int16_t maximum) {
    return std::max<std::int16_t>(std::min(value, maximum), 0);
}

} // namespace

bool QD_Avatar::StateHandler(const Korrin::StateMachineEvent event, const std::uint32_t state) {
    if (std::int32_t(state) < 0) {
        return false;
    }
    if (state == QD_STATE_THINK || state >= QD_AVATAR_STATE_COUNT) {
        KR_THROW("");
    }
    if (state == QD_STATE_NONE || event == Korrin::SME_EXIT || IsPending()) {
        return true;
    }
    if (event == Korrin::SME_ENTER) {
        enter_state(state);
    } else if (state == QD_STATE_IDLE) {
        update_idle();
    }
    return true;
}

void QD_Avatar::enter_state(const std::uint32_t state) {
    const StateRow& row = kStates[state];
    const std::uint32_t player = get_player_index();
    if (player < std::uint32_t(QD_PLAYER_COUNT)) {
        QD_AvatarBodies::getSingleton().play_anim(int(player), row.animSlot, state == QD_STATE_IDLE);
    }
    if (row.spellType != kNoSpell) {
        launch(row.spellType);
    } else if (state == QD_STATE_DEAD) {
        drop_unlaunched_projectile();
    }
}

void QD_Avatar::update_idle() {
    // Until its death is played, an avatar whose life is gone neither casts nor regenerates.
    if (is_dead()) {
        return;
    }
    if (IsServer()) {
        cast_front_spell();
    }
    mRegenerationTimer.update();
    if (mRegenerationTimer.reach(kRegenerationPeriod)) {
        add_mana(std::int16_t(get_characteristic(QD_MANA_REGEN)));
    }
}

// The cast timer runs only while the mana pays for the front spell; the mana is paid when it is up.
void QD_Avatar::cast_front_spell() {
    if (mInvokedSpells.empty() || mCastTimer == nullptr) {
        return;
    }
    const QD_Spell& spell = *mInvokedSpells.front();
    if (mMana < spell.get_mana_cost()) {
        return;
    }
    mCastTimer->update();
    if (!mCastTimer->reach(spell.get_cast_timer())) {
        return;
    }
    set_mana(std::int16_t(mMana - spell.get_mana_cost()));
    if (const std::uint32_t action = ActionOf(spell.get_type()); action != QD_STATE_NONE) {
        QD_AILayerManager::getSingleton().on_action(mNetId, std::uint8_t(action), 0.0f);
    }
}

// A client replaying a state whose queue is out of step, or an avatar without a target, has
// nothing to launch.
void QD_Avatar::launch(const int spellType) {
    if (mInvokedSpells.empty() || mTarget == nullptr) {
        return;
    }
    const QD_Spell& spell = *mInvokedSpells.front();
    mOwnProjectile = QD_ProjectileManager::getSingleton().create(*spell.get_description());
    mCreated = 0;
    mLaunched = 0;
    if (mOwnProjectile != nullptr) {
        mOwnProjectile->place(get_body(), mTarget->get_body());
        mOwnProjectile->set_hit(spell.get_hit_base());
        mOwnProjectile->set_type(spellType);
    }
    remove_top_spell();
}

void QD_Avatar::drop_unlaunched_projectile() {
    if (mCreated != 0 && mLaunched == 0) {
        QD_ProjectileManager::getSingleton().remove(mOwnProjectile);
        mOwnProjectile = nullptr;
        mCreated = 0;
        mLaunched = 0;
    }
}

void QD_Avatar::set_life(const std::int16_t life) {
    if (life == mLife) {
        return;
    }
    mLife = Clamped(life, mNumbers.lifeMax);
    Announce(Korrin::KR_MSG_AVATAR_LIFE_CHANGED, this);
}

void QD_Avatar::set_mana(const std::int16_t mana) {
    if (mana == mMana) {
        return;
    }
    mMana = Clamped(mana, mNumbers.manaMax);
    Announce(Korrin::KR_MSG_AVATAR_MANA_CHANGED, this);
}

bool QD_Avatar::receiveMessage(Korrin::KR_Message* const message) {
    if (!IsServer() || is_dead()) {
        return true;
    }
    auto* const projectile = reinterpret_cast<QD_Projectile*>(message->getDatas());
    switch (message->getMessageType()) {
    // Every avatar hears of every projectile; the created and launched flags decide whether a dying
    // mage drops its spell before it leaves the hands, so only its own projectile may set them.
    case Korrin::KR_MSG_PROJECTILE_CREATED:
        if (projectile == mOwnProjectile) {
            mCreated = 1;
            if (projectile->get_type() == QD_SPELL_PROTECT) {
                take_shield(projectile);
            }
        }
        break;
    case Korrin::KR_MSG_PROJECTILE_LAUNCHED:
        if (projectile == mOwnProjectile) {
            mLaunched = 1;
        }
        break;
    case Korrin::KR_MSG_PROJECTILE_EXPIRED:
        // The manager has already taken it out of play.
        if (projectile == mShield) {
            end_shield();
        }
        forget_projectile(projectile);
        break;
    case Korrin::KR_MSG_PROJECTILE_PASSED_END:
        on_passed_end(*projectile);
        break;
    case Korrin::KR_MSG_PROJECTILE_PULSE:
        on_pulse(*projectile);
        break;
    default:
        break;
    }
    return true;
}

void QD_Avatar::forget_projectile(const QD_Projectile* const projectile) {
    if (projectile == mOwnProjectile) {
        mOwnProjectile = nullptr;
        mCreated = 0;
        mLaunched = 0;
    }
}

// One shield at a time: a new one takes the place of the old.
void QD_Avatar::take_shield(QD_Projectile* const shield) {
    if (mShield != nullptr && mShield != shield) {
        QD_ProjectileManager::getSingleton().remove(mShield);
    }
    mShield = shield;
    mShielded = 1;
}

// However the shield ends, the avatar is no longer protected.
void QD_Avatar::end_shield() {
    mShield = nullptr;
    mShielded = 0;
    mProtected = 0;
}

bool QD_Avatar::is_aimed_at_me(const QD_Projectile& projectile) const {
    const RhBody* const body = get_body();
    return body != nullptr && projectile.get_target_body() == body && ActsOnTarget(projectile.get_type());
}

void QD_Avatar::on_passed_end(QD_Projectile& projectile) {
    if (!is_aimed_at_me(projectile)) {
        return;
    }
    QD_AILayerManager& layers = QD_AILayerManager::getSingleton();
    if (mShielded != 0) {
        // The shield takes the hit and both vanish; the caster no longer names its projectile.
        for (const auto& [netid, avatar] : QD_AvatarManager::getSingleton().get_avatars()) {
            avatar->forget_projectile(&projectile);
        }
        QD_ProjectileManager& projectiles = QD_ProjectileManager::getSingleton();
        QD_Projectile* absorbed = &projectile;
        projectiles.remove(absorbed);
        QD_Projectile* shield = mShield;
        projectiles.remove(shield);
        forget_projectile(mShield);
        end_shield();
        layers.on_action(mNetId, QD_STATE_THINK, 0.0f);
        return;
    }
    take_hit(projectile.get_hit());
}

void QD_Avatar::take_hit(const std::int16_t hit) {
    set_life(std::int16_t(mLife - hit));
    QD_AILayerManager::getSingleton().on_action(mNetId, QD_STATE_HIT, 0.0f);
    drop_unlaunched_projectile();
}

void QD_Avatar::on_pulse(const QD_Projectile& projectile) {
    if (!is_aimed_at_me(projectile)) {
        return;
    }
    if (projectile.get_hit() >= mLife) {
        // A pulse that kills is a death like a hit's: the hit and the death are played and sent,
        // and the killer moves on to its next opponent.
        take_hit(projectile.get_hit());
        return;
    }
    set_life(std::int16_t(mLife - projectile.get_hit()));
    if (const QD_AILayer* const layer = QD_AILayerManager::getSingleton().find_layer(*this)) {
        layer->send_life();
    }
}

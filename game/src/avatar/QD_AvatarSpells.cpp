/*
 * Maintains the queue of spells waiting to be cast, chooses spells for computer opponents and
 * advances running effects. The queue holds plain pointers into the spell book, so
 * prepare_for_match must fill the book first.
 */
#include "QD_Avatar.h"

#include "KR_Exception.h"
#include "KR_MessagePump.h"

#include <cstdlib>

namespace {

// The spells a computer opponent chooses among.
constexpr std::size_t kFirstChoice = 1;
constexpr std::size_t kLastChoice = 5;

void Announce(const Korrin::KR_MESSAGETYPE type, const QD_Avatar* const avatar) {
    Korrin::KR_MessagePump::sendMessage(type, std::uintptr_t(avatar), 0.0f);
}

} // namespace

void QD_Avatar::add_invoked_spell(const std::uint16_t number) {
    if (number >= mSpellBook.size()) {
        KR_THROW("Erreur ce sort ne peut pas etre ajoute a la liste des sorts invoques.");
    }
    // A full queue ignores the request without a message.
    if (mInvokedSpells.size() >= QD_MAX_INVOKED_SPELLS) {
        return;
    }
    mInvokedSpells.push_back(mSpellBook[number].get());
    Announce(Korrin::KR_MSG_AVATAR_SPELLS_CHANGED, this);
    // A timer already running is kept, so queuing another spell does not restart the wait for the
    // front one.
    if (mCastTimer == nullptr) {
        mCastTimer = std::make_unique<Korrin::KR_Timer>();
    }
}

void QD_Avatar::remove_invoked_spell(const std::uint16_t index) {
    if (index >= mSpellBook.size()) {
        KR_THROW("Erreur ce sort ne peut pas etre enlevé de la liste des sorts invoqués !");
    }
    // The index is a place in the queue: with two spells queued, 1 removes the second. A place
    // past the end changes nothing.
    if (index < mInvokedSpells.size()) {
        mInvokedSpells.erase(mInvokedSpells.begin() + index);
        Announce(Korrin::KR_MSG_AVATAR_SPELL_REMOVED, this);
    }
}

void QD_Avatar::remove_top_spell() {
    if (mInvokedSpells.empty()) {
        KR_THROW("QD_Avatar::remove_top_spell() error: invokedSpells is empty, cannot erase!");
    }
    mInvokedSpells.erase(mInvokedSpells.begin());
    Announce(Korrin::KR_MSG_AVATAR_SPELLS_CHANGED, this);
    if (mInvokedSpells.empty()) {
        mCastTimer.reset();
    } else {
        // The new front spell starts its wait from the beginning.
        mCastTimer = std::make_unique<Korrin::KR_Timer>();
    }
}

int QD_Avatar::pick_spell_of_type(const int type) const {
    std::vector<const QD_Spell*> candidates;
    for (std::size_t number = kFirstChoice; number <= kLastChoice && number < mSpellBook.size(); ++number) {
        const int spellType = mSpellBook[number]->get_type();
        // A request for an attack also accepts summons, so two attacks and one summon give three
        // candidates.
        if (spellType == type || (type == QD_SPELL_ATTACK && spellType == QD_SPELL_SUMMON)) {
            candidates.push_back(mSpellBook[number].get());
        }
    }
    if (candidates.empty()) {
        return -1;
    }
    return candidates[std::size_t(std::rand()) % candidates.size()]->get_id();
}

void QD_Avatar::update_effects() {
    for (auto effect = mInvokedEffects.begin(); effect != mInvokedEffects.end();) {
        (*effect)->update();
        if ((*effect)->is_expired()) {
            // erase returns the following effect, so the iterator advances by itself only when
            // nothing was removed.
            effect = mInvokedEffects.erase(effect);
        } else {
            ++effect;
        }
    }
    if (mCastTimer != nullptr) {
        mCastTimer->update();
    }
}

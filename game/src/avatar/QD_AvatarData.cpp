/*
 * Builds an avatar from its class numbers, readies it for a match and gives range-checked access
 * to those numbers. Construction only reads the numbers; the spell book, full life and mana, and
 * the message links come from prepare_for_match, which can run again for another match.
 */
#include "QD_Avatar.h"
#include "QD_AvatarTestHooks.h"

#include "KR_Exception.h"
#include "KR_MessagePump.h"

namespace {

constexpr std::uint8_t kComputerIntelligence = 90;
constexpr Korrin::KR_MESSAGETYPE kProjectileMessages[] = {
    Korrin::KR_MSG_PROJECTILE_CREATED, Korrin::KR_MSG_PROJECTILE_LAUNCHED, Korrin::KR_MSG_PROJECTILE_EXPIRED,
    Korrin::KR_MSG_PROJECTILE_PASSED_END, Korrin::KR_MSG_PROJECTILE_PULSE};

// Net ids of the avatars built on this machine; an avatar made from a packet takes the sender's.
constexpr std::uint16_t kFirstNetId = 1;
// Goes up by one for each avatar constructed, even one later stored under another id. It wraps to
// 0 after 65535, which create_avatar steps past.
std::uint16_t gNextNetId = kFirstNetId;

void CheckIndex(const int index, const int count) {
    if (index < 0 || index >= count) {
        KR_THROW("QD_Avatar: characteristic or capability index out of range");
    }
}

} // namespace

void QD_ResetAvatarNetIds() {
    gNextNetId = kFirstNetId;
}

QD_Avatar::QD_Avatar(const int classIndex, const int sex) : mClass(classIndex), mSex(sex), mNetId(gNextNetId++) {
    mNumbers = QD_ClassNumbers::read(classIndex, sex);
}

QD_Avatar::~QD_Avatar() {
    mInvokedSpells.clear();
    mSpellBook.clear();
    // Otherwise the pump would keep links to a destroyed avatar.
    unlink_projectile_messages();
}

void QD_Avatar::change_class_and_sex(const int classIndex, const int sex) {
    // The read comes before the change of class and sex, so a throw leaves all three as they were.
    mNumbers = QD_ClassNumbers::read(classIndex, sex);
    set_class_and_sex(classIndex, sex);
}

void QD_Avatar::prepare_for_match() {
    // Written directly, not through set_mana and set_life, so no change messages go out.
    mMana = mNumbers.manaMax;
    mLife = mNumbers.lifeMax;
    if (mControllerId == QD_CONTROLLER_COMPUTER) {
        // Replaces the value read from the class, so the controller id must be set before this
        // call.
        set_characteristic(QD_INTELLIGENCE, kComputerIntelligence);
    }
    // The invoked queue points into the book it replaces.
    mInvokedSpells.clear();
    mCastTimer.reset();
    mSpellBook.clear();
    // Spells are added in number order, so a spell's place in the book is its number;
    // add_invoked_spell relies on this.
    for (int number = 0; number < QD_SPELL_COUNT; ++number) {
        mSpellBook.push_back(std::make_unique<QD_Spell>(mClass, mSex, number));
    }
    mReady = 0;
    mShielded = 0;
    mCreated = 0;
    mLaunched = 0;
    mOwnProjectile = nullptr;
    mShield = nullptr;
    link_projectile_messages();
}

void QD_Avatar::link_projectile_messages() {
    if (mLinked) {
        return;
    }
    for (const Korrin::KR_MESSAGETYPE type : kProjectileMessages) {
        Korrin::KR_MessagePump::getSingleton()->linkForMessage(type, this);
    }
    mLinked = true;
}

void QD_Avatar::unlink_projectile_messages() {
    if (!mLinked) {
        return;
    }
    for (const Korrin::KR_MESSAGETYPE type : kProjectileMessages) {
        Korrin::KR_MessagePump::getSingleton()->unlinkForMessage(type, this);
    }
    mLinked = false;
}

int QD_Avatar::get_characteristic(const int index) const {
    CheckIndex(index, QD_CHARACTERISTIC_COUNT);
    return mNumbers.characteristics[std::size_t(index)] & 0xFF;
}

void QD_Avatar::set_characteristic(const int index, const int value) {
    CheckIndex(index, QD_CHARACTERISTIC_COUNT);
    // Only the low byte is kept: 300 is stored as 44, and -1 as 255.
    mNumbers.characteristics[std::size_t(index)] = value & 0xFF;
}

int QD_Avatar::get_capability(const int index) const {
    CheckIndex(index, QD_CAPABILITY_COUNT);
    return mNumbers.capabilities[std::size_t(index)];
}

void QD_Avatar::set_capability(const int index, const int value) {
    CheckIndex(index, QD_CAPABILITY_COUNT);
    mNumbers.capabilities[std::size_t(index)] = static_cast<std::uint8_t>(value & 0xFF);
}

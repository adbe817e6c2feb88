#include "QD_Avatar.h"
#include "QD_AvatarTestHooks.h"

#include "data/QD_DataReport.h"
#include "data/QD_TextFields.h"
#include "data/QD_TextFile.h"
#include "data/QD_TextNumber.h"

#include "KR_Exception.h"
#include "KR_MessagePump.h"

#include <string>

namespace {

constexpr std::uint8_t kComputerIntelligence = 90;
constexpr Korrin::KR_MESSAGETYPE kProjectileMessages[] = {
    Korrin::KR_MSG_PROJECTILE_CREATED, Korrin::KR_MSG_PROJECTILE_LAUNCHED, Korrin::KR_MSG_PROJECTILE_EXPIRED,
    Korrin::KR_MSG_PROJECTILE_PASSED_END, Korrin::KR_MSG_PROJECTILE_PULSE};

// Net ids of the avatars built on this machine; an avatar made from a packet takes the sender's.
constexpr std::uint16_t kFirstNetId = 1;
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
    if (classIndex < 0 || classIndex >= QD_CLASS_COUNT || sex < 0 || sex >= QD_SEX_COUNT) {
        KR_THROW("QD_Avatar: no such class or sex");
    }
    const std::string path =
        std::string("./DefaultClasses/QD_AVATAR_CLASS_") + QD_CLASSES[classIndex] + "_SEX_" + QD_SEXES[sex] + ".txt";
    read_class_file(path.c_str());
}

QD_Avatar::~QD_Avatar() {
    mInvokedSpells.clear();
    mSpellBook.clear();
    unlink_projectile_messages();
}

// Lines "KEY=number", one key a line, no blanks around the '='.
void QD_Avatar::read_class_file(const char* const path) {
    QD_TextFile file(path);
    if (!file.is_open()) {
        QD_report_data_error("QD_Avatar::QD_Avatar", std::string("Error: cannot open ") + path);
        return;
    }
    std::string line;
    while (file.read_line(line)) {
        std::string_view key;
        std::string_view value;
        if (!split_at_equals(line, key, value)) {
            QD_report_data_error("QD_Avatar::QD_Avatar", std::string("Error: spell line without symbol = in ") + path);
            continue;
        }
        int number = 0;
        if (!parse_text_int(value, number)) {
            QD_report_data_error("QD_Avatar::QD_Avatar",
                                 std::string(path) + ": \"" + line +
                                     "\" does not hold just a number, its leading number is used");
        }
        if (key == "HP_MAX") {
            mLifeMax = static_cast<std::int16_t>(number);
        } else if (key == "MP_MAX") {
            mManaMax = static_cast<std::int16_t>(number);
        } else if (const int capability = get_capability_index(key); capability >= 0) {
            set_capability(capability, number);
        } else if (const int characteristic = get_characteristic_index(key); characteristic >= 0) {
            set_characteristic(characteristic, number);
        } else {
            KR_THROW("Error: spell line without a valid attribute");
        }
    }
}

void QD_Avatar::prepare_for_match() {
    mMana = mManaMax;
    mLife = mLifeMax;
    if (mControllerId == QD_CONTROLLER_COMPUTER) {
        set_characteristic(QD_INTELLIGENCE, kComputerIntelligence);
    }
    // The invoked queue points into the book it replaces.
    mInvokedSpells.clear();
    mCastTimer.reset();
    mSpellBook.clear();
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
    return mCharacteristics[index] & 0xFF;
}

void QD_Avatar::set_characteristic(const int index, const int value) {
    CheckIndex(index, QD_CHARACTERISTIC_COUNT);
    mCharacteristics[index] = value & 0xFF;
}

int QD_Avatar::get_capability(const int index) const {
    CheckIndex(index, QD_CAPABILITY_COUNT);
    return mCapabilities[index];
}

void QD_Avatar::set_capability(const int index, const int value) {
    CheckIndex(index, QD_CAPABILITY_COUNT);
    mCapabilities[index] = static_cast<std::uint8_t>(value & 0xFF);
}

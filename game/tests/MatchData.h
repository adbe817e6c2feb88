#pragma once
// A small match data set written into the working folder, with numbers the avatar tests count on,
// and a recorder of the avatar and avatar-manager messages as the pump delivers them.

#include "KR_Entity.h"
#include "KR_Message.h"
#include "KR_MessagePump.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace match_data {

// The black mage's book: 0 SUMMON, 1 ATTACK, 2 HEAL, 3 PROTECT, 4 CURSE, 5 SUMMON, then attacks.
constexpr int kClass = 1;
constexpr int kSummon = 0;
constexpr int kAttack = 1;
constexpr int kHeal = 2;
constexpr int kProtect = 3;
constexpr int kCurse = 4;
constexpr std::int16_t kLifeMax = 100;
constexpr std::int16_t kManaMax = 50;
constexpr std::int16_t kAttackHit = 30;
constexpr std::int16_t kAttackCost = 20;
constexpr float kAttackCast = 1.0f;
constexpr std::int16_t kSummonCost = 35;
constexpr float kSummonCast = 2.0f;

inline void Write(const std::string& path, const std::string& text) {
    const std::filesystem::path file(path);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The class files of both sexes with the regeneration given, every spell file of the class, and
// three projectiles: a bolt that flies to the opponent at 10 a second for 3 seconds at most, a slow
// one (of the summons) that waits 4 seconds before it leaves, and a shield that stays on its caster
// for twenty.
inline void WriteAll(const int manaRegen = 0) {
    for (const char* const sex : {"FEMALE", "MALE"}) {
        Write(std::string("DefaultClasses/QD_AVATAR_CLASS_BLACKMAGE_SEX_") + sex + ".txt",
              "HP_MAX=100\nMP_MAX=50\nINTELLIGENCE=50\nMANA_REGEN=" + std::to_string(manaRegen) + "\n");
        const struct {
            const char* word;
            const char* numbers;
            const char* projectile;
        } spells[] = {{"ATTACK", "hit_base=30\nmana_cost=20\ncast_timer=1\n", "FIREBALL"},
                      {"SUMMON", "hit_base=45\nmana_cost=35\ncast_timer=2\n", "DEAMON"},
                      {"HEAL", "hit_base=0\nmana_cost=30\ncast_timer=1\n", "FIREBALL"},
                      {"PROTECT", "hit_base=0\nmana_cost=15\ncast_timer=1\n", "BLACKWALL"},
                      {"CURSE", "hit_base=2\nmana_cost=25\ncast_timer=2\n", "FIREBALL"}};
        for (const auto& spell : spells) {
            Write(std::string("DefaultClasses/DefaultSpells/SPELL_CLASS_BLACKMAGE_SEX_") + sex + "_ID_" + spell.word +
                      ".txt",
                  std::string(spell.numbers) + "spell_type=" + spell.word + "\nproj_type=" + spell.projectile + "\n");
        }
    }
    const std::string ends = "sourcebone: 0\nsourceoffset: 0, 1, 0\ntargetbone: 0\n";
    const std::string flight = "source: SELF\ntarget: OPPONENT\nttl: 3\n" + ends +
                               "targetoffset: 0, 1, 0\nsourcevelocity: 10, 0, 0\ntargetvelocity: 10, 0, 0\n";
    Write("DefaultClasses/DefaultSpells/Projectiles/FIREBALL.txt",
          "name: bolt\ntcreation: 0.1\ntsource: 0.1\n" + flight);
    Write("DefaultClasses/DefaultSpells/Projectiles/DEAMON.txt", "name: slow\ntcreation: 0.1\ntsource: 4\n" + flight);
    Write("DefaultClasses/DefaultSpells/Projectiles/BLACKWALL.txt",
          "name: wall\ntcreation: 0.1\ntsource: 0.1\nsource: SELF\ntarget: SELF\nttl: 20\n" + ends +
              "targetoffset: 0, 1.1, 0\n");
}

// What the pump delivered of the linked types, in order.
class MessageLog : public Korrin::KR_Entity {
public:
    struct Delivered {
        std::uint32_t type;
        std::uintptr_t data;
        bool operator==(const Delivered&) const = default;
    };

    explicit MessageLog(const std::initializer_list<Korrin::KR_MESSAGETYPE> types) : mTypes(types) {
        for (const Korrin::KR_MESSAGETYPE type : mTypes) {
            Korrin::KR_MessagePump::getSingleton()->linkForMessage(type, this);
        }
    }
    ~MessageLog() override {
        for (const Korrin::KR_MESSAGETYPE type : mTypes) {
            Korrin::KR_MessagePump::getSingleton()->unlinkForMessage(type, this);
        }
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    bool receiveMessage(Korrin::KR_Message* const message) override {
        delivered.push_back({message->getMessageType(), message->getDatas()});
        return true;
    }
    // Delivers what is queued, then hands over what was delivered since the last call.
    std::vector<Delivered> Take() {
        Korrin::KR_MessagePump::getSingleton()->update();
        return std::exchange(delivered, {});
    }

    std::vector<Delivered> delivered;

private:
    std::vector<Korrin::KR_MESSAGETYPE> mTypes;
};

} // namespace match_data

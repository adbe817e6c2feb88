/*
 * Builds avatars from small text files in a working folder and checks what they take from them.
 * The constructor reads the class file for maxima, characteristics and capabilities, but leaves
 * life, mana and the spell book empty. prepare_for_match then fills these and links the avatar to
 * the projectile messages, and may be called again. Build also captures the log, because faulty
 * lines are partly reported and partly thrown.
 */
#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarTestHooks.h"

#include "LoggedLines.h"
#include "WorkingFolder.h"

#include "KR_Exception.h"
#include "KR_Message.h"
#include "KR_MessagePump.h"

#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "utils/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Class and sex numbers select the file name: 6 and 1 lead to
// QD_AVATAR_CLASS_MENTALIST_SEX_MALE.txt.
constexpr int kDruid = 0;
constexpr int kMentalist = 6;
constexpr int kFemale = 0;
constexpr int kMale = 1;
const char* const kDruidFile = "DefaultClasses/QD_AVATAR_CLASS_DRUID_SEX_FEMALE.txt";
const char* const kSymbolError = "Error: spell line without symbol =";

class AvatarDataTest : public WorkingFolderTest {
protected:
    void TearDown() override {
        // Flushing drops queued messages and links, so nothing from this test reaches a listener
        // of the next.
        Korrin::KR_MessagePump::getSingleton()->flush();
        WorkingFolderTest::TearDown();
    }

    // Builds the avatar; what it logs goes to out.
    static std::unique_ptr<QD_Avatar> Build(const int classIndex, const int sex, std::string* const out = nullptr) {
        // Declared outside the lambda so that the avatar survives the log capture; if the
        // constructor throws, the exception goes on to the caller.
        std::unique_ptr<QD_Avatar> avatar;
        const std::string logged = LogOf([&] { avatar = std::make_unique<QD_Avatar>(classIndex, sex); });
        if (out != nullptr) {
            *out = logged;
        }
        return avatar;
    }

    // One spell file for each word a mentalist's book names, all alike but for the type.
    static void WriteMentalistSpells(const char* const sex) {
        // The spell files below name BALL as their projectile, so its file has to exist as well.
        WriteFile("DefaultClasses/DefaultSpells/Projectiles/BALL.txt", "name: ball\n");
        for (const char* const word : {"SUMMON", "CURSE", "ATTACK", "HEAL", "PROTECT"}) {
            WriteFile(std::string("DefaultClasses/DefaultSpells/SPELL_CLASS_MENTALIST_SEX_") + sex + "_ID_" + word +
                          ".txt",
                      std::string("mana_cost=10\ncast_timer=1\nproj_type=BALL\nspell_type=") + word + "\n");
        }
    }
};

// Counts the projectile messages that reach it.
class Listener : public Korrin::KR_Entity {
public:
    bool receiveMessage(Korrin::KR_Message*) override {
        ++mCount;
        return true;
    }
    int mCount = 0;
};

} // namespace

TEST_F(AvatarDataTest, ReadsTheClassFile) {
    // The maxima hold more than a byte, so 300 stays 300, while characteristics and capabilities
    // keep the low 8 bits: 300 - 256 = 44 and 258 - 256 = 2. The second line ends in a carriage
    // return, which must not be reported, and ACCURACY appears twice to show which line counts.
    WriteFile(kDruidFile, "HP_MAX=300\n"
                          "MP_MAX=-200\r\n"
                          "INTELLIGENCE=50\n"
                          "MANA_REGEN=300\n"
                          "ACCURACY=10\n"
                          "SURVIVAL=11\n"
                          "AURA=12\n"
                          "EMPATHY=13\n"
                          "ATTACK=3\n"
                          "DEFENSE=2\n"
                          "HEALING=258\n"
                          "CURSE=1\n"
                          "INVOCATION=1\n"
                          "ACCURACY=14\n");
    std::string out;
    const std::unique_ptr<QD_Avatar> avatar = Build(kDruid, kFemale, &out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(avatar->get_class(), kDruid);
    EXPECT_EQ(avatar->get_sex(), kFemale);
    EXPECT_EQ(avatar->get_life_max(), 300);
    // A negative maximum is kept as it is.
    EXPECT_EQ(avatar->get_mana_max(), -200);
    EXPECT_EQ(avatar->get_characteristic(QD_INTELLIGENCE), 50);
    // Low 8 bits.
    EXPECT_EQ(avatar->get_characteristic(QD_MANA_REGEN), 44);
    EXPECT_EQ(avatar->get_capability(2), 2);
    // A later line wins.
    EXPECT_EQ(avatar->get_characteristic(QD_ACCURACY), 14);
    EXPECT_EQ(avatar->get_characteristic(QD_EMPATHY), 13);
    EXPECT_EQ(avatar->get_capability(0), 3);
    // Not yet in a match: no life, no mana, no place.
    EXPECT_EQ(avatar->get_life(), 0);
    EXPECT_EQ(avatar->get_mana(), 0);
    EXPECT_EQ(avatar->get_slot(), QD_UNASSIGNED);
    EXPECT_EQ(avatar->get_controller_id(), QD_UNASSIGNED);
    EXPECT_EQ(avatar->get_target(), nullptr);
    EXPECT_TRUE(avatar->get_spell_book().empty());
}

TEST_F(AvatarDataTest, LinesWithoutEqualsAreReportedAndSkipped) {
    // The digits before "abc" are still used, so the life maximum is 250, with one error line for
    // the rest. Together with the two lines that lack an equals sign this makes three log lines.
    WriteFile(kDruidFile, "HP_MAX=250abc\n\nMP_MAX\nMP_MAX=100\n");
    std::string out;
    const std::unique_ptr<QD_Avatar> avatar = Build(kDruid, kFemale, &out);
    EXPECT_EQ(avatar->get_life_max(), 250);
    EXPECT_EQ(avatar->get_mana_max(), 100);
    // The empty line and "MP_MAX", each an error line; the file's last line end makes no empty
    // line of its own.
    EXPECT_EQ(CountLogged(out, LOG_KIND_ERROR, kSymbolError), 2) << out;
    EXPECT_EQ(CountLogged(out, LOG_KIND_ERROR, "does not hold just a number"), 1) << out;
    EXPECT_EQ(LoggedLines(out).size(), 3u) << out;
}

TEST_F(AvatarDataTest, UnknownKeysThrow) {
    // Keys must match exactly: the space before the equals sign belongs to the key, case matters,
    // and an unknown name is an error, not a skipped line.
    for (const char* const text : {"HP_MAX = 300\n", "hp_max=300\n", "STRENGTH=4\n"}) {
        WriteFile(kDruidFile, text);
        try {
            Build(kDruid, kFemale);
            // Reached only if the constructor did not throw. The try block is there because the
            // message is checked as well as the type.
            ADD_FAILURE() << text;
        } catch (const Korrin::Exception& exception) {
            EXPECT_NE(
                std::string(exception.getFullDescription().c_str()).find("Error: spell line without a valid attribute"),
                std::string::npos);
        }
    }
}

TEST_F(AvatarDataTest, AMissingClassFileIsReportedAndLeavesZeros) {
    std::string out;
    const std::unique_ptr<QD_Avatar> avatar = Build(kMentalist, kMale, &out);
    EXPECT_EQ(avatar->get_life_max(), 0);
    EXPECT_EQ(avatar->get_mana_max(), 0);
    for (int i = 0; i < QD_CHARACTERISTIC_COUNT; ++i) {
        EXPECT_EQ(avatar->get_characteristic(i), 0);
    }
    for (int i = 0; i < QD_CAPABILITY_COUNT; ++i) {
        EXPECT_EQ(avatar->get_capability(i), 0);
    }
    EXPECT_EQ(LoggedLines(out),
              (std::vector<LoggedLine>{
                  {LOG_KIND_ERROR, "Error: cannot open ./DefaultClasses/QD_AVATAR_CLASS_MENTALIST_SEX_MALE.txt"}}))
        << out;
}

TEST_F(AvatarDataTest, NetIdsCountUpFromOne) {
    // The counter as a new process has it, whatever avatars the tests before made.
    QD_ResetAvatarNetIds();
    const std::unique_ptr<QD_Avatar> first = Build(kDruid, kFemale);
    const std::unique_ptr<QD_Avatar> second = Build(kDruid, kMale);
    EXPECT_EQ(first->get_net_id(), 1);
    EXPECT_EQ(second->get_net_id(), 2);
}

TEST_F(AvatarDataTest, PreparingForAMatchFillsTheSpellBook) {
    WriteFile("DefaultClasses/QD_AVATAR_CLASS_MENTALIST_SEX_FEMALE.txt", "HP_MAX=300\nMP_MAX=200\nINTELLIGENCE=50\n");
    WriteMentalistSpells("FEMALE");
    const std::unique_ptr<QD_Avatar> avatar = Build(kMentalist, kFemale);
    avatar->set_controller_id(QD_CONTROLLER_COMPUTER);
    // Set to a value that preparing has to change, so that the reset of the ready flag can be
    // seen.
    avatar->set_ready(1);
    avatar->prepare_for_match();
    EXPECT_EQ(avatar->get_life(), 300);
    EXPECT_EQ(avatar->get_mana(), 200);
    // Preparing raises this computer-controlled avatar's intelligence from the file's 50 to 90.
    EXPECT_EQ(avatar->get_characteristic(QD_INTELLIGENCE), 90);
    EXPECT_FALSE(avatar->is_ready());
    EXPECT_FALSE(avatar->is_shielded());
    EXPECT_EQ(avatar->get_own_projectile(), nullptr);
    // Fatal, because the checks below index the book up to 14.
    ASSERT_EQ(avatar->get_spell_book().size(), 15u);
    for (int number = 0; number < 15; ++number) {
        // A spell's id equals its place in the book, so the number given to add_invoked_spell also
        // names the book entry.
        EXPECT_EQ(avatar->get_spell_book()[number]->get_id(), number);
    }
    // A mentalist's book: SUMMON, CURSE, ATTACK, HEAL, PROTECT, SUMMON, then attacks.
    EXPECT_EQ(avatar->get_spell_book()[0]->get_type(), QD_SPELL_SUMMON);
    EXPECT_EQ(avatar->get_spell_book()[1]->get_type(), QD_SPELL_CURSE);
    EXPECT_EQ(avatar->get_spell_book()[4]->get_type(), QD_SPELL_PROTECT);
    EXPECT_EQ(avatar->get_spell_book()[14]->get_type(), QD_SPELL_ATTACK);

    // A second preparation replaces the book and keeps one link to each projectile message.
    const tstest::CoreModules core{tstest::CORE_MEM};
    // Leaves something in the queue, so that the second preparation has to clear it along with the
    // old book.
    avatar->add_invoked_spell(3);
    avatar->prepare_for_match();
    EXPECT_EQ(avatar->get_spell_book().size(), 15u);
    EXPECT_TRUE(avatar->get_invoked_spells().empty());
    Korrin::KR_MessagePump::getSingleton()->flush();
}

TEST_F(AvatarDataTest, ProjectileMessagesAreLinkedForTheMatchAndUnlinkedAtTheEnd) {
    WriteMentalistSpells("MALE");
    const tstest::CoreModules core{tstest::CORE_MEM};
    ASSERT_TRUE(core.Started());
    Korrin::KR_MessagePump* const pump = Korrin::KR_MessagePump::getSingleton();
    // Linked before and after the avatar, these two enclose its link in the listener order, so a
    // mistake when unlinking from the middle would lose one of them or leave a link to the
    // destroyed avatar.
    Listener before;
    Listener after;
    {
        const std::unique_ptr<QD_Avatar> avatar = Build(kMentalist, kMale);
        pump->linkForMessage(Korrin::KR_MSG_PROJECTILE_PULSE, &before);
        avatar->prepare_for_match();
        // Preparing twice must not leave a second link, since one that outlived the avatar would
        // be called by the update below.
        avatar->prepare_for_match();
        pump->linkForMessage(Korrin::KR_MSG_PROJECTILE_PULSE, &after);
    }
    // The avatar left the listeners between the two others: sending and delivering reaches them
    // and nothing that is gone.
    ASSERT_TRUE(Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_PROJECTILE_PULSE, 0, 0.0f));
    pump->update();
    EXPECT_EQ(before.mCount, 1);
    EXPECT_EQ(after.mCount, 1);
    // The listeners are locals and die before TearDown flushes, so their links have to go here.
    pump->flush();
}

TEST_F(AvatarDataTest, AFaultySpellFileAbortsThePreparation) {
    WriteMentalistSpells("MALE");
    // Replaces the HEAL file with one that names a projectile for which no file was written.
    WriteFile("DefaultClasses/DefaultSpells/SPELL_CLASS_MENTALIST_SEX_MALE_ID_HEAL.txt", "proj_type=NOTHING\n");
    const std::unique_ptr<QD_Avatar> avatar = Build(kMentalist, kMale);
    // The book is not rolled back: whoever catches the exception holds an avatar with the spells
    // read so far.
    EXPECT_THROW(avatar->prepare_for_match(), Korrin::Exception);
    // Spells 0-2 were read before spell 3, the HEAL file.
    EXPECT_EQ(avatar->get_spell_book().size(), 3u);
}

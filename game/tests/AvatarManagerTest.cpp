// The avatar manager: net ids it hands out, replacing, updating and removing avatars with their
// announcements and every reference to them, lookups, and the spell commands of the local player.

#include "AvatarFixture.h"
#include "ClassFiles.h"

#include "PacketTestSupport.h"

#include "KR_Exception.h"
#include "kr_network/KR_Session.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

using match_data::MessageLog;
using Delivered = MessageLog::Delivered;
using Korrin::KR_MSG_AVATAR_ADDED;
using Korrin::KR_MSG_AVATAR_REMOVED;
using Korrin::KR_MSG_AVATAR_UPDATED;

class AvatarManagerTest : public AvatarFixture {
protected:
    MessageLog log{KR_MSG_AVATAR_ADDED, KR_MSG_AVATAR_UPDATED, KR_MSG_AVATAR_REMOVED};
};

// Reads the life announcements, so that an avatar deleted too early is a read after free.
class LifeReader : public Korrin::KR_Entity {
public:
    LifeReader() { Korrin::KR_MessagePump::getSingleton()->linkForMessage(Korrin::KR_MSG_AVATAR_LIFE_CHANGED, this); }
    ~LifeReader() override {
        Korrin::KR_MessagePump::getSingleton()->unlinkForMessage(Korrin::KR_MSG_AVATAR_LIFE_CHANGED, this);
    }
    bool receiveMessage(Korrin::KR_Message* const message) override {
        lives.push_back(reinterpret_cast<const QD_Avatar*>(message->getDatas())->get_life());
        return true;
    }
    std::vector<std::int16_t> lives;
};

} // namespace

TEST_F(AvatarManagerTest, NetIdsAreNeverZeroNorInUse) {
    const std::uint16_t first = avatars.create_avatar(match_data::kClass, 0);
    // A packet's avatar takes the id the local counter gives next (its own construction takes one).
    const auto taken = std::uint16_t(first + 2);
    avatars.add_or_update_avatar(taken, match_data::kClass, 1, 2, 2);
    const std::uint16_t second = avatars.create_avatar(match_data::kClass, 0);
    EXPECT_NE(first, 0);
    EXPECT_NE(second, first);
    EXPECT_NE(second, taken);
    EXPECT_EQ(avatars.get_count(), 3u);
    EXPECT_EQ(avatars.get_avatar(second)->get_net_id(), second);
    EXPECT_EQ(log.Take(),
              (std::vector<Delivered>{
                  {KR_MSG_AVATAR_ADDED, first}, {KR_MSG_AVATAR_ADDED, taken}, {KR_MSG_AVATAR_ADDED, second}}));
    // A class file that throws adds nothing.
    match_data::Write("DefaultClasses/QD_AVATAR_CLASS_BLACKMAGE_SEX_MALE.txt", "WISDOM=3\n");
    EXPECT_THROW(avatars.create_avatar(match_data::kClass, 1), Korrin::Exception);
    EXPECT_THROW(avatars.add_or_update_avatar(40, match_data::kClass, 1, 3, 3), Korrin::Exception);
    EXPECT_EQ(avatars.get_count(), 3u);

    // Looking up an absent id adds nothing.
    EXPECT_EQ(avatars.get_avatar(999), nullptr);
    EXPECT_EQ(avatars.get_count(), 3u);
}

TEST_F(AvatarManagerTest, AnUpdateOfClassOrSexReadsTheNewClassFileAndOneThatThrowsChangesNothing) {
    constexpr int kMaleDruid = 1;
    constexpr int kFemaleWhiteMage = 4;
    avatars.add_or_update_avatar(7, match_data::kClass, 0, 1, 1);
    QD_Avatar* const avatar = avatars.get_avatar(7);
    ASSERT_NE(avatar, nullptr);
    avatar->set_life(1);
    log.Take();
    // The file leaves out the mana maximum and the characteristics: they do not stay the black mage's.
    match_data::Write(class_files::PathOf(kMaleDruid), "HP_MAX=999\nDEFENSE=4\n");
    const auto nextNetId = std::uint16_t(QD_Avatar(match_data::kClass, 0).get_net_id() + 1);
    avatars.add_or_update_avatar(7, 0, 1, QD_CONTROLLER_COMPUTER, 3);
    EXPECT_EQ(QD_Avatar(match_data::kClass, 0).get_net_id(), nextNetId) << "the update takes no net id";
    EXPECT_EQ(avatars.get_avatar(7), avatar);
    EXPECT_EQ(avatar->get_class(), 0);
    EXPECT_EQ(avatar->get_sex(), 1);
    EXPECT_EQ(avatar->get_controller_id(), QD_CONTROLLER_COMPUTER);
    EXPECT_EQ(avatar->get_slot(), 3u);
    EXPECT_EQ(class_files::HeldBy(*avatar), (std::vector<int>{999, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 0}))
        << "the numbers of the new file, life and mana as they were";
    EXPECT_EQ(log.Take(), (std::vector<Delivered>{{KR_MSG_AVATAR_UPDATED, 7}}));

    // The same class and sex read nothing.
    match_data::Write(class_files::PathOf(kMaleDruid), "HP_MAX=5\n");
    avatars.add_or_update_avatar(7, 0, 1, 2, 2);
    EXPECT_EQ(avatar->get_life_max(), 999);
    EXPECT_EQ(avatar->get_controller_id(), 2u);
    EXPECT_EQ(log.Take(), (std::vector<Delivered>{{KR_MSG_AVATAR_UPDATED, 7}}));

    // A file that throws leaves class, sex, place and numbers as they were, unannounced.
    class_files::WriteThrowing(kFemaleWhiteMage);
    const std::vector<int> held = class_files::HeldBy(*avatar);
    EXPECT_THROW(avatars.add_or_update_avatar(7, 2, 0, 1, 1), Korrin::Exception);
    EXPECT_EQ(avatar->get_class(), 0);
    EXPECT_EQ(avatar->get_sex(), 1);
    EXPECT_EQ(avatar->get_controller_id(), 2u);
    EXPECT_EQ(avatar->get_slot(), 2u);
    EXPECT_EQ(class_files::HeldBy(*avatar), held);
    EXPECT_TRUE(log.Take().empty());

    // A missing file is reported and leaves the numbers at 0.
    std::filesystem::remove(class_files::PathOf(kFemaleWhiteMage));
    const std::string out = LogOf([&] { avatars.add_or_update_avatar(7, 2, 0, 1, 1); });
    EXPECT_NE(out.find("Error: cannot open ./" + class_files::PathOf(kFemaleWhiteMage)), std::string::npos) << out;
    EXPECT_EQ(avatar->get_class(), 2);
    EXPECT_EQ(class_files::HeldBy(*avatar), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(log.Take(), (std::vector<Delivered>{{KR_MSG_AVATAR_UPDATED, 7}}));
}

TEST_F(AvatarManagerTest, ARemovedOrReplacedAvatarLeavesNoReferenceBehind) {
    QD_Avatar& local = Add(0, 0);
    QD_Avatar& opponent = Add(QD_CONTROLLER_COMPUTER, 1);
    QD_Avatar& third = Add(2, 2);
    avatars.set_local_avatar(&local);
    Face(local, opponent);
    third.set_target(&local);
    log.Take();

    // A life change naming the local avatar is still queued when it goes.
    LifeReader reader;
    local.set_life(42);
    const std::uint16_t localId = local.get_net_id();
    EXPECT_TRUE(avatars.remove_avatar(localId));
    EXPECT_FALSE(avatars.remove_avatar(localId));
    EXPECT_EQ(avatars.get_local_avatar(), nullptr);
    EXPECT_EQ(opponent.get_target(), nullptr);
    EXPECT_EQ(third.get_target(), nullptr);
    EXPECT_EQ(layers.find_layer(opponent)->get_avatar().get_net_id(), opponent.get_net_id());
    EXPECT_EQ(layers.get_layer_count(), 1u);
    EXPECT_EQ(log.Take(), (std::vector<Delivered>{{KR_MSG_AVATAR_REMOVED, 0}}));
    EXPECT_EQ(reader.lives, (std::vector<std::int16_t>{42}));

    // Adding under the id of another takes its place without a removal announcement.
    const std::uint16_t opponentId = opponent.get_net_id();
    auto replacement = std::make_unique<QD_Avatar>(match_data::kClass, 1);
    QD_Avatar* const fresh = replacement.get();
    third.set_target(&opponent);
    avatars.add_avatar(opponentId, std::move(replacement));
    EXPECT_EQ(avatars.get_avatar(opponentId), fresh);
    EXPECT_EQ(fresh->get_net_id(), opponentId);
    EXPECT_EQ(third.get_target(), nullptr);
    EXPECT_EQ(layers.get_layer_count(), 0u);
    EXPECT_EQ(log.Take(), (std::vector<Delivered>{{KR_MSG_AVATAR_ADDED, opponentId}}));
}

TEST_F(AvatarManagerTest, PlayerIndexesFindHumansByControllerAndComputersBySlot) {
    const QD_Avatar& human0 = Add(0, 3);
    const QD_Avatar& computer1 = Add(QD_CONTROLLER_COMPUTER, 1);
    const QD_Avatar& human2 = Add(2, 0);
    const QD_Avatar& computer3 = Add(QD_CONTROLLER_COMPUTER, 3);
    const struct {
        std::uint32_t index;
        const QD_Avatar* found;
    } cases[] = {{0, &human0}, {1, &computer1}, {2, &human2}, {3, &computer3}, {4, &computer1}, {5, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(avatars.find_by_player_index(c.index), c.found) << c.index;
    }

    // Clearing announces every avatar by player index, in net id order.
    log.Take();
    avatars.clear();
    EXPECT_EQ(avatars.get_count(), 0u);
    EXPECT_EQ(log.Take(), (std::vector<Delivered>{{KR_MSG_AVATAR_REMOVED, 0},
                                                  {KR_MSG_AVATAR_REMOVED, 1},
                                                  {KR_MSG_AVATAR_REMOVED, 2},
                                                  {KR_MSG_AVATAR_REMOVED, 3}}));
}

TEST_F(AvatarManagerTest, SpellCommandsChangeTheLocalAvatarAndWriteTheirPackets) {
    Korrin::KR_Session* const session = Korrin::KR_NetworkManager::getSingleton()->create_new_session(-1);
    // Without a local avatar a command does nothing.
    Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_APPLY_ADD_SPELL, 3, 0.0f);
    Korrin::KR_MessagePump::getSingleton()->update();
    EXPECT_TRUE(Queued(*session).empty());

    QD_Avatar& local = Add(0, 0);
    avatars.set_local_avatar(&local);
    layers.add_layer(local);
    // The net id goes out as two bytes, low first; its value depends on the avatars made before.
    const auto lo = std::uint8_t(local.get_net_id() & 0xFF);
    const auto hi = std::uint8_t(local.get_net_id() >> 8);
    Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_APPLY_ADD_SPELL, 3, 0.0f);
    Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_APPLY_ADD_SPELL, 1, 0.0f);
    Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_APPLY_REMOVE_SPELL, 0, 0.0f);
    // Requests are a client's.
    Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_FORWARD_ADD_SPELL, 2, 0.0f);
    Korrin::KR_MessagePump::getSingleton()->update();
    ASSERT_EQ(local.get_invoked_spells().size(), 1u);
    EXPECT_EQ(local.get_invoked_spells()[0]->get_id(), 1);
    EXPECT_EQ(Queued(*session), (Bytes{0x32, 0, lo, hi, 3, 0, 0x32, 0, lo, hi, 1, 0, 0x37, 0, lo, hi, 0, 0}));

    session->drop_sent(session->get_wdata_size());
    Korrin::KR_NetworkManager::getSingleton()->set_mode(E_MODE_CLIENT);
    Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_FORWARD_ADD_SPELL, 2, 0.0f);
    Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_FORWARD_REMOVE_SPELL, 0, 0.0f);
    Korrin::KR_MessagePump::getSingleton()->update();
    EXPECT_EQ(local.get_invoked_spells().size(), 1u) << "the server decides";
    EXPECT_EQ(Queued(*session), (Bytes{0x33, 0, lo, hi, 2, 0, 0x36, 0, lo, hi, 0, 0}));
}

// Five minutes of a match between two computer opponents on the shipped data set, the real
// bodies and projectiles, on the test clock: with the shipped "ai.conf" one of them dies; without
// it nothing goes wrong. Every packet the server writes is read back as a client reads it.

#include "AvatarMatchFixture.h"

#include "PacketTestSupport.h"

#include "net/QD_PacketReader.h"
#include "testing/TestText.h"

#include "kr_network/KR_Session.h"
#include "testing/BuildFolder.h"

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

constexpr float kMatchSeconds = 300.0f;

class AISoloMatchTest : public AvatarMatchFixture {
protected:
    void SetUp() override {
        AvatarMatchFixture::SetUp();
        const std::filesystem::path shipped = tstest::ShippedGameData();
        std::filesystem::copy(shipped / "DefaultClasses", "DefaultClasses", std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(shipped / "ai.conf", "ai.conf");
        server = Korrin::KR_NetworkManager::getSingleton()->create_new_session(-1);
        std::srand(2);
    }

    // As the match starts: the configuration, then two computer opponents of other classes.
    void Start(const char* const configuration) {
        layers.set_default_config();
        layers.parse_config(configuration);
        first = &Add(2, QD_CONTROLLER_COMPUTER, 0);
        second = &Add(5, QD_CONTROLLER_COMPUTER, 1);
        Stand(*first, *second, 10.0f);
    }

    // Frames until one side is dead or the time is up; what the server wrote goes to a client's
    // reader, which must take every packet.
    float Play() {
        testing::internal::CaptureStderr();
        float seconds = 0.0f;
        for (; seconds < kMatchSeconds && !first->is_dead() && !second->is_dead(); seconds += 0.05f) {
            Frame();
            Deliver();
        }
        Run(1.0f);
        Deliver();
        log = testing::internal::GetCapturedStderr();
        return seconds;
    }

    void Deliver() {
        const Bytes sent = Queued(*server);
        if (sent.empty()) {
            return;
        }
        Receive(client, sent);
        server->drop_sent(server->get_wdata_size());
        QD_Packet packet;
        for (QD_PacketStatus status; (status = reader.take(client, packet)) != QD_PacketStatus::WAITING;) {
            ASSERT_EQ(status, QD_PacketStatus::PACKET);
            ++counts[packet.id];
            if (packet.id == QD_PACKET_LIFE) {
                lives[packet.netid] = packet.value;
            }
        }
        client.rfifo_flush();
    }

    Korrin::KR_Session* server = nullptr;
    Korrin::KR_Session client;
    QD_PacketReader reader{QD_PacketPhase::MATCH, QD_PacketSource::SERVER, nullptr};
    std::map<std::uint16_t, int> counts;
    std::map<std::uint16_t, std::int16_t> lives;
    std::string log;
    QD_Avatar* first = nullptr;
    QD_Avatar* second = nullptr;
};

} // namespace

TEST_F(AISoloMatchTest, WithTheShippedTuningOneSideDiesWithinFiveMinutes) {
    Start("ai.conf");
    const float seconds = Play();
    ASSERT_TRUE(first->is_dead() != second->is_dead()) << "after " << seconds << " s";
    QD_Avatar& dead = first->is_dead() ? *first : *second;
    QD_Avatar& winner = first->is_dead() ? *second : *first;
    EXPECT_EQ(dead.GetState(), QD_STATE_DEAD);
    EXPECT_EQ(layers.find_layer(dead)->GetState(), QD_STATE_DEAD);
    EXPECT_EQ(winner.get_target(), &dead) << "two avatars: the target stays";
    // The clients saw every life change, up to the death.
    EXPECT_EQ(lives[dead.get_net_id()], 0);
    EXPECT_EQ(lives[winner.get_net_id()], winner.get_life());
    for (const QD_PacketId id : {QD_PACKET_AI_ACTION, QD_PACKET_LIFE, QD_PACKET_MANA, QD_PACKET_SPELL_ADDED}) {
        EXPECT_GT(counts[id], 0) << std::hex << id;
    }
    EXPECT_GT(tstest::CountOf(log, "AI setted on"), 10);
    EXPECT_EQ(tstest::CountOf(log, "is dead!"), 1);
}

TEST_F(AISoloMatchTest, WithoutATuningFileTheMatchRunsItsFiveMinutes) {
    Start("missing.conf");
    EXPECT_GE(Play(), kMatchSeconds - 0.1f);
    // Every weight is 0: they protect themselves as their shields run out, and idle.
    EXPECT_FALSE(first->is_dead() || second->is_dead());
    EXPECT_GT(tstest::CountOf(log, "/ AIPA_PROTECT for"), 10);
    EXPECT_GT(tstest::CountOf(log, "/ AIPA_IDLE for"), 10);
    EXPECT_EQ(tstest::CountOf(log, "/ AIPA_ATTACK for"), 0);
    EXPECT_GT(counts[QD_PACKET_SPELL_ADDED], 10);
}

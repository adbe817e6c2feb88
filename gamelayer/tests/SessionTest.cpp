#include "kr_network/KR_Session.h"

#include "KR_Exception.h"
#include "kr_network/KR_SessionData.h"

#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using Korrin::KR_Session;

namespace {

// Puts bytes into the receive queue as the network manager does.
void Receive(KR_Session& session, const std::vector<std::uint8_t>& bytes) {
    std::memcpy(session.get_rdata() + session.get_rdata_size(), bytes.data(), bytes.size());
    session.add_rdata_size(static_cast<std::uint32_t>(bytes.size()));
}

// Counts its own destructions.
class CountedData : public Korrin::KR_SessionData {
public:
    explicit CountedData(int& destroyed) : mDestroyed(destroyed) {}
    ~CountedData() override { ++mDestroyed; }

private:
    int& mDestroyed;
};

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

TEST(SessionTest, NewSessionIsEmpty) {
    const KR_Session session;
    EXPECT_EQ(session.get_sid(), -1);
    EXPECT_EQ(session.get_rfifo_rest(), 0u);
    EXPECT_EQ(session.get_rdata_space(), 2048);
    EXPECT_EQ(session.get_wdata_space(), 2048);
    EXPECT_FALSE(session.is_eof());
    EXPECT_EQ(session.get_session_data(), nullptr);
}

TEST(SessionTest, TypedReadsAreLittleEndianAndStopAtTheReceivedBytes) {
    KR_Session session;
    Receive(session, {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12});
    session.rfifo_skip(1);
    EXPECT_EQ(session.get_rdata_uint8(0), 0x34);
    EXPECT_EQ(session.get_rdata_uint16(0), 0x1234);
    EXPECT_EQ(session.get_rdata_uint32(2), 0x12345678u) << "unaligned, ending on the last byte";
    EXPECT_EQ(session.get_rdata_uint8(5), 0x12);

    // Half a value, or a value past the received bytes, reads as nothing.
    EXPECT_EQ(session.get_rdata_uint16(5), 0);
    EXPECT_EQ(session.get_rdata_uint32(3), 0u);
    EXPECT_EQ(session.get_rdata_uint8(6), 0);
    EXPECT_EQ(session.get_rdata_uint32(0xFFFFFFFFu), 0u) << "an offset that would wrap";
    EXPECT_NE(session.get_rdata_nocast(6), nullptr) << "the end itself";
    EXPECT_EQ(session.get_rdata_nocast(7), nullptr);
}

TEST(SessionTest, SkippingPastTheReceivedBytesThrowsAndChangesNothing) {
    KR_Session session;
    Receive(session, {1, 2, 3});
    EXPECT_THROW(session.rfifo_skip(4), Korrin::Exception);
    EXPECT_EQ(session.get_rfifo_rest(), 3u);
    session.rfifo_skip(3);
    EXPECT_THROW(session.rfifo_skip(1), Korrin::Exception);
    EXPECT_EQ(session.get_rfifo_rest(), 0u);
    EXPECT_THROW(session.add_rdata_size(2048), Korrin::Exception) << "more than the free room";
    EXPECT_EQ(session.get_rdata_size(), 3u);
}

TEST(SessionTest, FlushDropsConsumedBytes) {
    KR_Session session;
    Receive(session, {1, 2, 3, 4, 5});
    session.rfifo_skip(2);
    session.rfifo_flush();
    EXPECT_EQ(session.get_rdata_size(), 3u);
    EXPECT_EQ(session.get_rdata_uint8(0), 3) << "the tail moved to the front";
    EXPECT_EQ(session.get_rdata_uint16(1), 0x0504);

    session.rfifo_skip(3);
    session.rfifo_flush();
    EXPECT_EQ(session.get_rdata_size(), 0u);
    EXPECT_EQ(session.get_rdata_space(), 2048);
}

TEST(SessionTest, ComposedPacketsAreQueuedWhole) {
    KR_Session session;
    ASSERT_TRUE(session.check_wdata_size(3));
    session.set_wdata_uint16(0, 0x1234);
    session.set_wdata_uint8(2, 0xAB);
    session.wdata_set(3);
    ASSERT_EQ(session.get_wdata_size(), 3u);
    EXPECT_EQ(session.get_wdata()[0], 0x34);
    EXPECT_EQ(session.get_wdata()[1], 0x12);

    // Growing keeps what is queued, and at least doubles the queue.
    ASSERT_TRUE(session.check_wdata_size(3000));
    EXPECT_EQ(session.get_wdata_max(), 4096u);
    EXPECT_EQ(session.get_wdata()[2], 0xAB);
    session.set_wdata_uint32(2996, 0xDEADBEEF);
    session.set_wdata_uint32(4089, 1);
    EXPECT_THROW(session.set_wdata_uint32(4090, 1), Korrin::Exception) << "a cell past the room";
    session.wdata_set(3000);
    EXPECT_EQ(session.get_wdata_size(), 3003u);
    ASSERT_TRUE(session.check_wdata_size(6000));
    EXPECT_EQ(session.get_wdata_max(), 9003u) << "what is asked when that is more than double";
    EXPECT_EQ(session.get_wdata()[2999], 0xEF);

    // No room: refused, nothing changed.
    session.wdata_set(6000);
    EXPECT_THROW(session.wdata_set(1), Korrin::Exception);
    EXPECT_EQ(session.get_wdata_size(), 9003u);
    EXPECT_EQ(session.get_wdata_pos(), 9003u);

    session.drop_sent(3);
    EXPECT_EQ(session.get_wdata_size(), 9000u);
    EXPECT_EQ(session.get_wdata_pos(), 9000u);
    EXPECT_EQ(session.get_wdata()[2996], 0xEF) << "the unsent tail is at the front";
    session.drop_sent(0);
    EXPECT_EQ(session.get_wdata()[2996], 0xEF) << "nothing sent, nothing moved";
    EXPECT_THROW(session.drop_sent(9001), Korrin::Exception);
    session.drop_sent(9000);
    EXPECT_EQ(session.get_wdata_size(), 0u);
    EXPECT_EQ(session.get_wdata_space(), 9003) << "the queue never shrinks";
}

// The queue's own operations, each on a queue holding the bytes 0 to 9: the fields stay within the
// queue's room, and a refused call changes nothing.
TEST(SessionTest, TheSendQueueFieldsMoveOnlyWithinItsRoom) {
    struct Case {
        const char* name;
        void (*apply)(KR_Session&);
        bool throws;
        std::uint32_t size;
        std::uint32_t pos;
        std::uint8_t front;
    };
    const Case cases[] = {
        {"a sent head dropped by steps",
         [](KR_Session& s) {
             s.move_wdata_fifo(4);
             s.add_wdata_size(-4);
             s.add_wdata_pos(-4);
         },
         false, 6, 6, 4},
        {"moving everything moves nothing", [](KR_Session& s) { s.move_wdata_fifo(10); }, false, 10, 10, 0},
        {"moving past the queued bytes", [](KR_Session& s) { s.move_wdata_fifo(11); }, true, 10, 10, 0},
        {"set to a smaller queue",
         [](KR_Session& s) {
             s.set_wdata_size(3);
             s.set_wdata_pos(3);
         },
         false, 3, 3, 0},
        {"grown to the room's end",
         [](KR_Session& s) {
             s.add_wdata_size(2038);
             s.add_wdata_pos(2038);
         },
         false, 2048, 2048, 0},
        {"size past the room", [](KR_Session& s) { s.set_wdata_size(2049); }, true, 10, 10, 0},
        {"position past the room", [](KR_Session& s) { s.add_wdata_pos(2039); }, true, 10, 10, 0},
        {"size below zero", [](KR_Session& s) { s.add_wdata_size(-11); }, true, 10, 10, 0},
        {"position below zero", [](KR_Session& s) { s.add_wdata_pos(-0x7FFFFFFF - 1); }, true, 10, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KR_Session session;
        const std::uint8_t bytes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        ASSERT_TRUE(session.check_wdata_size(sizeof bytes));
        session.set_wdata_bytes(0, bytes, sizeof bytes);
        session.wdata_set(sizeof bytes);

        if (c.throws) {
            EXPECT_THROW(c.apply(session), Korrin::Exception);
        } else {
            c.apply(session);
        }
        EXPECT_EQ(session.get_wdata_size(), c.size);
        EXPECT_EQ(session.get_wdata_pos(), c.pos);
        EXPECT_EQ(session.get_wdata()[0], c.front);
        EXPECT_EQ(session.get_wdata_max(), 2048u);
    }
}

// A peer that reads nothing while packets keep coming: the queue fills to its cap in a handful
// of reallocations (each one a change of capacity), then only that session ends.
TEST(SessionTest, SendQueueFillsToItsCapInFewReallocations) {
    KR_Session session;
    int reallocations = 0;
    std::uint32_t packets = 0;
    for (std::uint32_t capacity = session.get_wdata_max(); session.check_wdata_size(6); ++packets) {
        if (session.get_wdata_max() != capacity) {
            capacity = session.get_wdata_max();
            ++reallocations;
        }
        session.set_wdata_uint16(0, 0x29);
        session.set_wdata_uint32(2, packets);
        session.wdata_set(6);
    }
    EXPECT_EQ(reallocations, 5) << "2 KiB doubled up to 64 KiB";
    EXPECT_EQ(session.get_wdata_max(), KR_Session::WDATA_LIMIT);
    EXPECT_EQ(packets, KR_Session::WDATA_LIMIT / 6);
    EXPECT_EQ(session.get_wdata_size(), packets * 6) << "nothing partly queued";
    EXPECT_TRUE(session.is_eof()) << "a peer that never reads ends its session";
    // The packets kept their places through the reallocations.
    for (const std::uint32_t number : {0u, packets / 2, packets - 1}) {
        const std::uint8_t* const packet = session.get_wdata() + 6 * number;
        EXPECT_EQ(packet[0], 0x29);
        EXPECT_EQ(packet[2] | packet[3] << 8 | packet[4] << 16 | packet[5] << 24, static_cast<int>(number));
    }

    for (const std::uint32_t request : {KR_Session::WDATA_LIMIT + 1, 0xFFFFFFFFu}) {
        KR_Session other;
        EXPECT_FALSE(other.check_wdata_size(request)) << request;
        EXPECT_TRUE(other.is_eof());
        EXPECT_EQ(other.get_wdata_max(), 2048u);
    }
}

TEST(SessionTest, ASessionOwnsItsDataUntilItIsTakenBack) {
    int destroyed = 0;
    {
        KR_Session session;
        session.set_session_data(std::make_unique<CountedData>(destroyed));
        session.set_session_data(std::make_unique<CountedData>(destroyed));
        EXPECT_EQ(destroyed, 1) << "replaced";
        const std::unique_ptr<Korrin::KR_SessionData> taken = session.take_session_data();
        EXPECT_EQ(session.get_session_data(), nullptr);
        session.set_session_data(std::make_unique<CountedData>(destroyed));
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 3) << "the taken one and the session's own";
}

TEST(SessionTest, AFullSendQueueIsLoggedOnceHoweverManyPacketsFollow) {
    KR_Session session;
    tstest::ReportCapture capture;
    while (session.check_wdata_size(6)) {
        session.wdata_set(6);
    }
    for (int relay = 0; relay < 300; ++relay) {
        EXPECT_FALSE(session.check_wdata_size(6));
    }
    EXPECT_EQ(Occurrences(capture.Output(), "send queue over 65536 bytes"), 1u) << capture.Output();
}

/*
 * Checks when a half-received packet has waited too long, passing has_expired the packets taken in
 * a frame and its seconds.
 */
#include "match/QD_PacketWait.h"

#include "PacketTestSupport.h"

#include <gtest/gtest.h>

using Korrin::KR_Session;

TEST(PacketWaitTest, OnlyAPacketThatMakesNoProgressForTheLimitExpires) {
    QD_PacketWait waits;
    KR_Session slow;
    KR_Session busy;
    KR_Session idle;
    Receive(slow, {0x20, 0x00, 0x01});
    Receive(busy, {0x23, 0x00});
    EXPECT_FALSE(waits.has_expired(slow, 0, 4.0f)) << "the wait starts when the packet is first seen";
    EXPECT_FALSE(waits.has_expired(busy, 0, 4.0f));
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(waits.has_expired(idle, 0, 4.0f)) << "nothing waits";
        EXPECT_FALSE(waits.has_expired(busy, 1, 4.0f)) << "a packet taken in the frame starts the wait again";
    }
    EXPECT_FALSE(waits.has_expired(slow, 0, 4.0f));
    EXPECT_FALSE(waits.has_expired(slow, 0, 5.9f));
    // The first 4.0 only starts the wait; after it 4.0 + 5.9 + 0.1 reaches the limit.
    EXPECT_TRUE(waits.has_expired(slow, 0, 0.1f)) << "10 seconds without the rest";

    Receive(slow, {0x00, 0x00, 0x00});
    slow.rfifo_skip(slow.get_rfifo_rest());
    // Even 20 seconds do not count in the call that finds the queue empty, or in the one that
    // first sees a new packet.
    EXPECT_FALSE(waits.has_expired(slow, 0, 20.0f)) << "a whole packet forgets the wait";
    Receive(slow, {0x20});
    EXPECT_FALSE(waits.has_expired(slow, 0, 20.0f)) << "the next one waits from the start";
}

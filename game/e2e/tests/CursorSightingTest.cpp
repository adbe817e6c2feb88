// When a script counts the other player's cursor as standing at a point: once it was sent there in
// this match and got there, not while it glides through the point towards another, nor on a target
// it brought along from before the match.

#include "CursorSighting.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A show point, and a wait point below it: a cursor sent from above to the wait point glides
// through the show point.
constexpr Point2i kShow(282, 252);
constexpr Point2i kWait(282, 302);
// Where the cursor was sent in the lobby.
constexpr Point2i kLobby(322, 243);

struct Frame {
    // None while the other player has no cursor.
    std::optional<Point2i> target;
    bool arrived;
};

void Play(CursorSighting& ioSighting, const std::vector<Frame>& iFrames) {
    for (const Frame& frame : iFrames) {
        if (frame.target) {
            ioSighting.see(*frame.target, frame.arrived);
        } else {
            ioSighting.seeNone();
        }
    }
}

} // namespace

TEST(CursorSightingTest, CountsACursorSentToThePointInTheMatchOnceItStandsThere) {
    const struct {
        const char* name;
        std::vector<Frame> frames;
        bool at;
        bool sentTo;
    } cases[] = {
        {"gliding through the show point on its way to the wait point",
         {{kLobby, false}, {kWait, false}, {kWait, false}, {kWait, false}},
         false,
         false},
        {"arrived at the wait point", {{kLobby, true}, {kWait, false}, {kWait, true}}, false, false},
        {"sent to the show point, still on its way", {{kLobby, true}, {kShow, false}}, false, true},
        {"sent to the show point and arrived", {{kLobby, true}, {kShow, false}, {kShow, true}}, true, true},
        {"sent to the show point again, where it stands", {{kLobby, true}, {kShow, true}, {kShow, false}}, false, true},
        {"sent on from the show point", {{kLobby, true}, {kShow, true}, {kWait, false}}, false, false},
        {"brought the show point from the lobby", {{kShow, false}, {kShow, true}, {kShow, true}}, false, false},
        {"brought the show point, sent elsewhere and back",
         {{kShow, true}, {kWait, false}, {kShow, false}, {kShow, true}},
         true,
         true},
        {"made in the match after a frame without it", {{std::nullopt, false}, {kShow, true}}, false, false},
        {"gone with its player after arriving", {{kLobby, true}, {kShow, true}, {std::nullopt, false}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CursorSighting sighting;
        Play(sighting, c.frames);
        EXPECT_EQ(sighting.isAt(kShow), c.at);
        EXPECT_EQ(sighting.isSentTo(kShow), c.sentTo);
    }
}

TEST(CursorSightingTest, ATargetFromAnEarlierMatchIsBroughtAlongIntoTheNext) {
    CursorSighting sighting;
    Play(sighting, {{kLobby, true}, {kShow, false}, {kShow, true}});
    ASSERT_TRUE(sighting.isAt(kShow));

    sighting.restart();
    EXPECT_FALSE(sighting.isAt(kShow)) << "nothing seen in the new match yet";
    Play(sighting, {{kShow, true}, {kShow, true}});
    EXPECT_FALSE(sighting.isAt(kShow));
    EXPECT_FALSE(sighting.isSentTo(kShow));
    Play(sighting, {{kWait, false}, {kShow, false}, {kShow, true}});
    EXPECT_TRUE(sighting.isAt(kShow));
}

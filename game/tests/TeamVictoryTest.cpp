// The rule that ends a match, over the avatar manager's avatars.

#include "AvatarFixture.h"

#include "match/QD_TeamVictory.h"

#include <utility>
#include <vector>

namespace {

class TeamVictoryTest : public AvatarFixture {};

} // namespace

TEST_F(TeamVictoryTest, AMatchIsDecidedOnceATeamHasNoAvatarAlive) {
    const struct {
        const char* what;
        // Team and life of each avatar.
        std::vector<std::pair<int, std::int16_t>> avatars;
        bool decided;
        // Whether the first and the second avatar's teams won, for a decided match.
        bool firstWins;
        bool secondWins;
    } cases[] = {
        {"both teams alive", {{0, 100}, {1, 100}, {0, 0}, {1, 5}}, false, false, false},
        {"the second team down", {{0, 10}, {1, 0}, {0, 0}, {1, 0}}, true, true, false},
        {"the first team down", {{0, 0}, {1, 1}, {0, 0}, {1, 0}}, true, false, true},
        {"any team but 0 is the second", {{0, 50}, {3, 0}}, true, true, false},
        {"everyone down", {{0, 0}, {1, 0}}, true, false, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        avatars.clear();
        std::vector<QD_Avatar*> added;
        for (const auto& [team, life] : each.avatars) {
            QD_Avatar& avatar = Add(std::uint32_t(added.size()));
            avatar.set_team(team);
            avatar.set_life(life);
            added.push_back(&avatar);
        }
        const QD_TeamVictory victory = QD_TeamVictory::of_avatars();
        EXPECT_EQ(victory.is_decided(), each.decided);
        if (each.decided) {
            EXPECT_EQ(victory.has_won(*added.front()), each.firstWins);
            EXPECT_EQ(victory.has_won(*added[1]), each.secondWins);
        }
    }
}

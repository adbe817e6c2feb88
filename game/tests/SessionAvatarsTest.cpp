// The list of avatars a client's connection plays, as the server keeps it.

#include "AvatarFixture.h"

#include "match/QD_SessionAvatars.h"

#include <vector>

using SessionAvatarsTest = AvatarFixture;

TEST_F(SessionAvatarsTest, AvatarsAreListedOnceAndARemovedOneNoLongerPlays) {
    QD_Avatar& first = Add(0);
    QD_Avatar& second = Add(1);
    QD_Avatar& third = Add(2);
    QD_SessionAvatars list;
    // The first avatar is added twice; the second time must neither repeat it nor move it to the
    // end.
    for (QD_Avatar* const avatar : {&first, &second, &third, &first}) {
        list.add(avatar);
    }
    ASSERT_EQ(list.get_avatars(), (std::vector<QD_Avatar*>{&first, &second, &third}));

    list.remove(&second);
    EXPECT_EQ(list.get_avatars(), (std::vector<QD_Avatar*>{&first, &third})) << "the others keep their order";
    // Two separate lookups, one by network id and one by player index, and both must forget the
    // removed avatar.
    EXPECT_FALSE(list.contains(second.get_net_id()));
    EXPECT_FALSE(list.plays(second.get_player_index()));
    EXPECT_TRUE(list.contains(third.get_net_id()));

    // Removing an avatar that is no longer listed changes nothing.
    list.remove(&second);
    EXPECT_EQ(list.get_avatars().size(), 2u) << "an avatar not listed";
    list.add(&second);
    EXPECT_EQ(list.get_avatars().back(), &second) << "listed again, last";
}

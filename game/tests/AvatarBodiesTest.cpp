// The avatar body table: checked player indexes, places without a body, and the animation it
// starts on a real body (group 0, speed 1, a 0.1 s cross-fade).

#include "avatar/QD_AvatarBodies.h"

#include "KR_Exception.h"
#include "body/RhBody.h"
#include "enginetesting/CoreModules.h"
#include "object/RhRef.h"

#include <gtest/gtest.h>

namespace {

// Checks the table that gives each of four players a body and starts animations on it. The table
// is a singleton that outlives a test, so TearDown empties every place; otherwise the next test
// would find an old body there. The core modules are a member and thus stay up while a test's
// bodies exist.
class AvatarBodiesTest : public testing::Test {
protected:
    void TearDown() override {
        for (int player = 0; player < QD_AvatarBodies::kPlayerCount; ++player) {
            table.set_body(player, nullptr);
        }
    }

    const tstest::CoreModules core{tstest::CORE_MEM | tstest::CORE_LIBC | tstest::CORE_MATH};
    QD_AvatarBodies& table = QD_AvatarBodies::getSingleton();
};

TEST_F(AvatarBodiesTest, PlayerIndexesOutsideTheFourPlacesThrow) {
    RhRef<RhBody> body;
    body.create();
    // -1 and 4 lie just outside the valid range of 0 to 3, and each entry point has to check the
    // index itself.
    for (const int player : {-1, 4, 6}) {
        EXPECT_THROW(table.set_body(player, body.get()), Korrin::Exception) << player;
        EXPECT_THROW(table.get_body(player), Korrin::Exception) << player;
        EXPECT_THROW(table.play_anim(player, 0, true), Korrin::Exception) << player;
        EXPECT_THROW(table.is_track_active(player, 0), Korrin::Exception) << player;
    }
}

TEST_F(AvatarBodiesTest, APlaceWithoutABodyPlaysNothing) {
    table.play_anim(2, 3, true);
    EXPECT_FALSE(table.is_track_active(2, 0));
    EXPECT_EQ(table.get_body(2), nullptr);
}

TEST_F(AvatarBodiesTest, PlayingASlotCrossFadesGroupZeroForATenthOfASecond) {
    RhRef<RhBody> body;
    body.create();
    table.set_body(1, body.get());
    EXPECT_EQ(table.get_body(1), body.get());
    EXPECT_FALSE(table.is_track_active(1, 0));

    table.play_anim(1, 2, true);
    EXPECT_TRUE(table.is_track_active(1, 0));
    EXPECT_EQ(body->getBonesGroupAnim(0), 2);
    EXPECT_TRUE(body->isBonesGroupAnimLooping(0));
    EXPECT_FALSE(body->isTrackActive(0, 1)) << "nothing to fade from";

    // Drawing at 5.0 sets the body's time, so the fade begun next lasts until 5.1. The old
    // animation is still active on track 1 at 5.05 and gone at 5.15.
    body->Draw(nullptr, 5.0f);
    table.play_anim(1, 3, false);
    EXPECT_EQ(body->getBonesGroupAnim(0), 3);
    EXPECT_FALSE(body->isBonesGroupAnimLooping(0));
    EXPECT_TRUE(body->isTrackActive(0, 1));
    body->Draw(nullptr, 5.05f);
    EXPECT_TRUE(body->isTrackActive(0, 1));
    body->Draw(nullptr, 5.15f);
    EXPECT_FALSE(body->isTrackActive(0, 1));
}

} // namespace

// The level file: each key's convention (places (a, b, c) stored as (a, c, -b), degrees to
// radians), comments and unknown keys, and the defaults an unreadable file leaves.

#include "LoggedLines.h"
#include "WorkingFolder.h"

#include "arena/QD_Level.h"

#include "utils/Log.h"

#include <cstring>
#include <string>

namespace {

// Writes small level texts into a working folder, reads them with load_level and compares the
// resulting QD_Level fields and the logged errors with expected values. Well-formed text goes
// through the fixture's Load, which also demands a silent log. The tests for bad or missing files
// call load_level themselves, because there the log is part of the result. Expected angles are
// computed from kPi in radians, while the texts give degrees.
constexpr float kPi = 3.1415925f;

class LevelFileTest : public WorkingFolderTest {
protected:
    // Requires an empty log as well as success, so comments, unknown keys and lines without a
    // colon must all be skipped silently. Both checks are non-fatal, so the level is returned even
    // when one fails.
    QD_Level Load(const std::string& text) {
        WriteFile("levels/test.txt", text);
        QD_Level level;
        EXPECT_EQ(LogOf([&] { EXPECT_TRUE(level.load_level("levels/test.txt")); }), "");
        return level;
    }
};

void ExpectVec(const ts::math::Vec3& actual, const float x, const float y, const float z) {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

} // namespace

TEST_F(LevelFileTest, EveryKeyStoresItsValueByTheLevelsConventions) {
    // The first two lines end in CRLF and the rest in LF, so both endings must parse. The
    // commented-out cam_fov comes after the real one: if it were read, the field of view would be
    // 10 degrees instead of 60.
    const QD_Level level = Load("// an arena\r\n"
                                "cam_fov: 60\r\n"
                                "cam_pos: 1, 2, 3\n"
                                "cam_orientation: 10, 20, 30\n"
                                "cam_dummy: *Arenes\\druide\\camera.TsAnim\n"
                                "snd_background: *druide_amb*\n"
                                "player1_pos: 1, 2, 3, 90\n"
                                "player4_pos: -4, 5, 0.5, -45\n"
                                "particle_emitter: torch, 1, 2, 3, 4, 5, 6\n"
                                "light: sun, 7, 8, 9, 0, 0, 0\n"
                                "particle_emitter: brazier_with_a_name_longer_than_31_characters, -1, -2, 0, 0, 0, 0\n"
                                "unknown_key: 12\n"
                                "//cam_fov: 10\n"
                                "no colon here\n");
    EXPECT_FLOAT_EQ(level.cam_fov, 60.0f * kPi / 180.0f);
    // The camera swaps its last two numbers without negating either: 1, 2, 3 becomes (1, 3, 2),
    // whereas player1_pos with the same numbers becomes (1, 3, -2).
    ExpectVec(level.cam_pos, 1.0f, 3.0f, 2.0f);
    EXPECT_FLOAT_EQ(level.cam_pitch, 10.0f * kPi / 180.0f);
    // The file order is pitch, roll, yaw, so the second number is the roll.
    EXPECT_FLOAT_EQ(level.cam_roll, 20.0f * kPi / 180.0f);
    EXPECT_FLOAT_EQ(level.cam_yaw, 30.0f * kPi / 180.0f);
    EXPECT_STREQ(level.cam_dummy, "*Arenes\\druide\\camera.TsAnim");
    EXPECT_STREQ(level.snd_background, "*druide_amb*");

    ExpectVec(level.player_pos[0].position, 1.0f, 3.0f, -2.0f);
    EXPECT_FLOAT_EQ(level.player_pos[0].yaw, kPi / 2.0f);
    // Key numbers start at 1 and indices at 0. The text has no player2_pos, so slot 1 stays at
    // zero even though player4_pos fills slot 3.
    ExpectVec(level.player_pos[1].position, 0.0f, 0.0f, 0.0f);
    ExpectVec(level.player_pos[3].position, -4.0f, 0.5f, -5.0f);
    EXPECT_FLOAT_EQ(level.player_pos[3].yaw, -kPi / 4.0f);

    // Fatal, because the lines below index into the list.
    ASSERT_EQ(level.emitters.size(), 2u);
    EXPECT_STREQ(level.emitters[0].name, "torch");
    ExpectVec(level.emitters[0].position, 1.0f, 3.0f, -2.0f);
    EXPECT_EQ(level.emitters[0].values[2], 6.0f);
    // Longer names are cut to 31 characters, and the numbers after the name are still read.
    EXPECT_EQ(std::strlen(level.emitters[1].name), 31u);
    ExpectVec(level.emitters[1].position, -1.0f, 0.0f, 2.0f);
    ASSERT_EQ(level.lights.size(), 1u);
    ExpectVec(level.lights[0].position, 7.0f, 9.0f, -8.0f);
}

TEST_F(LevelFileTest, AMalformedValueIsReportedAndReadsAsZeroFromWhereItFails) {
    WriteFile("levels/bad.txt", "cam_pos: 1, x, 3\nplayer2_pos: 5, 6\nparticle_emitter: lone\ncam_fov: 90\n");
    QD_Level level;
    const std::string out = LogOf([&] { EXPECT_TRUE(level.load_level("levels/bad.txt")); });
    for (const char* const line : {"levels/bad.txt, line 1", "levels/bad.txt, line 2", "levels/bad.txt, line 3"}) {
        EXPECT_EQ(CountLogged(out, LOG_KIND_ERROR, line), 1) << out;
    }
    // Reading stops at the x, so the valid 3 after it is dropped too; otherwise y would be 3.
    ExpectVec(level.cam_pos, 1.0f, 0.0f, 0.0f);
    // The missing third number reads as zero: 5, 6, 0 is stored as (5, 0, -6).
    ExpectVec(level.player_pos[1].position, 5.0f, 0.0f, -6.0f);
    // An emitter with a name and no numbers is reported but still added.
    ASSERT_EQ(level.emitters.size(), 1u);
    EXPECT_STREQ(level.emitters[0].name, "lone");
    EXPECT_FLOAT_EQ(level.cam_fov, kPi / 2.0f) << "the lines after a bad one are read";
}

TEST_F(LevelFileTest, AnUnreadableFileIsReportedAndKeepsTheSettings) {
    QD_Level level;
    const std::string out = LogOf([&] { EXPECT_FALSE(level.load_level("levels/missing.txt")); });
    EXPECT_EQ(CountLogged(out, LOG_KIND_ERROR, "levels/missing.txt"), 1) << out;
    EXPECT_FLOAT_EQ(level.cam_fov, kPi / 4.0f) << "a usable field of view";
    EXPECT_STREQ(level.cam_dummy, "");

    // A second level reads over the first: keys it does not give keep their values.
    WriteFile("levels/a.txt", "cam_fov: 50\nplayer1_pos: 1, 1, 1, 0\n");
    // Leaves out cam_fov, so the 50 degrees from a.txt must survive this load, while player1_pos
    // is replaced.
    WriteFile("levels/b.txt", "player1_pos: 2, 2, 2, 0\n");
    ASSERT_TRUE(level.load_level("levels/a.txt"));
    ASSERT_TRUE(level.load_level("levels/b.txt"));
    EXPECT_FLOAT_EQ(level.cam_fov, 50.0f * kPi / 180.0f);
    ExpectVec(level.player_pos[0].position, 2.0f, 2.0f, -2.0f);
}

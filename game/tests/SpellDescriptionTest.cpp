/*
 * Checks how a QD_SpellDescription fills itself from a projectile text file of "key: value" lines.
 * A test writes a small file under the name of a kind, loads that kind by its index and compares
 * the getters, the log or the thrown text with what the file said. Three outcomes are kept apart:
 * lines skipped without a word, faulty numbers logged while the field stays as it was, and unknown
 * words or an unreadable file, which throw. The fixture's one description lives through a whole
 * test, so loads made in the same test build on each other.
 */
#include "spell/QD_SpellDescription.h"

#include "data/QD_GameTables.h"

#include "LoggedLines.h"
#include "WorkingFolder.h"

#include "KR_Exception.h"

#include "testing/ReportCapture.h"
#include "utils/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The index picks the file: loading 1 reads FIREBALL.txt and loading 2 reads BLACKWALL.txt, so
// these values must stay in step with the names given to WriteKind.
constexpr int kFireball = 1;
constexpr int kBlackwall = 2;

// Holds the description under test and ties the file a test writes to the load that reads it.
class SpellDescriptionTest : public WorkingFolderTest {
protected:
    // The path is relative, so the file lands in the test's working folder, where load() looks for
    // it. Writing a kind again replaces its text, which the loop over bad words relies on.
    static void WriteKind(const char* const kind, const std::string& text) {
        WriteFile(std::string("DefaultClasses/DefaultSpells/Projectiles/") + kind + ".txt", text);
    }

    // Loads the kind and gives the log.
    std::string Load(const int kind) {
        // A load that returns false is recorded as a failure without ending the test, so the
        // caller still gets the log to compare. This helper is for loads that must succeed; those
        // expected to throw go through ThrownBy.
        return LogOf([&] { EXPECT_TRUE(mDescription.load(kind)); });
    }

    // Built anew for each test, as googletest makes a fresh fixture object every time, so a test
    // starts from the default values. Within one test nothing resets it between loads.
    QD_SpellDescription mDescription;
};

// EXPECT_FLOAT_EQ allows a few units in the last place, enough for a number read from decimal
// text, and a failure names the component that is off.
void ExpectVec(const ts::math::Vec3& v, const float x, const float y, const float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// Needs an absolute tolerance because the rotations come from sines and cosines. For half a turn,
// the cosine of a float pi/2 is about 4e-8 away from 0, which is tiny but far more than the few
// last places EXPECT_FLOAT_EQ accepts around 0. The comparison goes by component, so q and -q
// count as different although they turn the same way.
void ExpectQuat(const ts::math::Quat& q, const float x, const float y, const float z, const float w) {
    EXPECT_NEAR(q.x, x, 1e-6f);
    EXPECT_NEAR(q.y, y, 1e-6f);
    EXPECT_NEAR(q.z, z, 1e-6f);
    EXPECT_NEAR(q.w, w, 1e-6f);
}

// Gives the full text of the exception a load throws. Only Korrin::Exception is caught; another
// type would leave the helper and fail the test. The fallback text contains none of the expected
// messages, so a load that does not throw fails the caller's search.
std::string ThrownBy(QD_SpellDescription& description, const int kind) {
    try {
        // Keeps what load() reports out of the test's output. Being local to the try block, it
        // ends during unwinding, before the handler runs.
        const tstest::ReportCapture capture;
        description.load(kind);
    } catch (const Korrin::Exception& exception) {
        // The text is copied into the returned string while the exception still exists.
        return exception.getFullDescription().c_str();
    }
    return "nothing thrown";
}

} // namespace

// A scale starts at 0 rather than 1, so a file without a scale line leaves it at 0. Bones start at
// -1, as 0 is not the mark for "no bone", and a rotation starts at w = 1, which turns nothing.
TEST_F(SpellDescriptionTest, FieldsStartAtZeroWithIdentityRotationsAndNoBone) {
    EXPECT_EQ(mDescription.get_projectile_index(), QD_NO_PROJECTILE);
    EXPECT_STREQ(mDescription.get_name(), "");
    EXPECT_STREQ(mDescription.get_mesh(), "");
    EXPECT_EQ(mDescription.get_ttl(), 0.0f);
    EXPECT_EQ(mDescription.get_sourcebone(), -1);
    EXPECT_EQ(mDescription.get_targetbone(), -1);
    EXPECT_EQ(mDescription.get_agent_type(), QD_AGENT_NONE);
    ExpectVec(mDescription.get_sourcescale(), 0.0f, 0.0f, 0.0f);
    ExpectQuat(mDescription.get_meshrot(), 0.0f, 0.0f, 0.0f, 1.0f);
}

// The text also carries lines that must have no effect: a comment holding a key, an empty line, an
// unknown key and a line with no key before its colon. The first name line ends in a carriage
// return and the tsource line has several spaces after the colon; neither may reach the value.
TEST_F(SpellDescriptionTest, ReadsEveryKey) {
    WriteKind("FIREBALL", "// a comment: name: not this\n"
                          "\n"
                          "name: fireball\r\n"
                          "tcreation: 0.3\n"
                          "tsource:   0.2\n"
                          "source: SELF\n"
                          "sourcebone: 4\n"
                          "sourceoffset: 0, 1.5, 0\n"
                          "sourcevelocity: 8, 0, 0\n"
                          "sourcerot: 0, 1, 0, 3.14159265\n"
                          "sourcescale: 1, 2, 3\n"
                          "ttl: -1\n"
                          "target: WORLD\n"
                          "targetbone: -1\n"
                          "targetoffset: 1, 2, 3\n"
                          "targetvelocity: 12, 0, 0\n"
                          "targetrot: 1, 0, 0, 0\n"
                          "targetscale: 4, 5, 6\n"
                          "mesh: on\n"
                          "meshanimfile: *Objects\\fireball\\Box01_TR.TsAnim\n"
                          "meshanim: fireball\n"
                          "meshposition: 0, 0.5, 0\n"
                          "meshrot: 0, 0, 2, 0\n"
                          "meshscale: 1, 1, 1\n"
                          "agent_type: EMITTER_POINT\n"
                          "agent_name: sparks and smoke\n"
                          "agentposition: 7, 8, 9\n"
                          "agentrot: 0, 1, 0, 0\n"
                          "agentscale: 2, 2, 2\n"
                          "ttl : 2\n"
                          "colour: red\n"
                          ":9\n");
    // An empty log shows that the ignored lines are skipped without being reported, unlike
    // malformed numbers.
    EXPECT_EQ(Load(kFireball), "");
    EXPECT_EQ(mDescription.get_projectile_index(), kFireball);
    EXPECT_STREQ(mDescription.get_name(), "fireball");
    EXPECT_FLOAT_EQ(mDescription.get_tcreation(), 0.3f);
    EXPECT_FLOAT_EQ(mDescription.get_tsource(), 0.2f);
    EXPECT_EQ(mDescription.get_source(), QD_ANCHOR_SELF);
    EXPECT_EQ(mDescription.get_sourcebone(), 4);
    ExpectVec(mDescription.get_sourceoffset(), 0.0f, 1.5f, 0.0f);
    ExpectVec(mDescription.get_sourcevelocity(), 8.0f, 0.0f, 0.0f);
    // Half a turn about y.
    ExpectQuat(mDescription.get_sourcerot(), 0.0f, 1.0f, 0.0f, 0.0f);
    ExpectVec(mDescription.get_sourcescale(), 1.0f, 2.0f, 3.0f);
    // "ttl : 2" has another key and is ignored.
    EXPECT_FLOAT_EQ(mDescription.get_ttl(), -1.0f);
    EXPECT_EQ(mDescription.get_target(), QD_ANCHOR_WORLD);
    EXPECT_EQ(mDescription.get_targetbone(), -1);
    ExpectVec(mDescription.get_targetoffset(), 1.0f, 2.0f, 3.0f);
    ExpectVec(mDescription.get_targetvelocity(), 12.0f, 0.0f, 0.0f);
    // Rotations are written as an axis and an angle in radians, not as quaternion components. "1,
    // 0, 0, 0" is a turn of 0 about x: the sine of 0 clears x, y and z and the cosine gives w = 1.
    ExpectQuat(mDescription.get_targetrot(), 0.0f, 0.0f, 0.0f, 1.0f);
    ExpectVec(mDescription.get_targetscale(), 4.0f, 5.0f, 6.0f);
    EXPECT_STREQ(mDescription.get_mesh(), "on");
    EXPECT_STREQ(mDescription.get_meshanimfile(), "*Objects\\fireball\\Box01_TR.TsAnim");
    EXPECT_STREQ(mDescription.get_meshanim(), "fireball");
    ExpectVec(mDescription.get_meshposition(), 0.0f, 0.5f, 0.0f);
    // The axis has length 2 here, but with an angle of 0 the result is still the identity.
    ExpectQuat(mDescription.get_meshrot(), 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(mDescription.get_agent_type(), QD_AGENT_EMITTER_POINT);
    // Only the blanks after the colon are dropped; those inside a value stay.
    EXPECT_STREQ(mDescription.get_agent_name(), "sparks and smoke");
    ExpectVec(mDescription.get_agentposition(), 7.0f, 8.0f, 9.0f);
    ExpectVec(mDescription.get_agentscale(), 2.0f, 2.0f, 2.0f);
}

// Each text field has its own limit, and the excess is cut off: 40 letters leave 31 of a name, 200
// leave 127 of a mesh and 63 of a mesh animation. The load still succeeds.
TEST_F(SpellDescriptionTest, TextsKeepTheirSizeLessOne) {
    const std::string forty(40, 'n');
    const std::string long200(200, 'm');
    WriteKind("FIREBALL",
              "name: " + forty + "\nmesh: " + long200 + "\nmeshanim: " + long200 + "\nagent_name: " + forty + "\n");
    Load(kFireball);
    EXPECT_EQ(std::string(mDescription.get_name()), forty.substr(0, 31));
    EXPECT_EQ(std::string(mDescription.get_mesh()), long200.substr(0, 127));
    EXPECT_EQ(std::string(mDescription.get_meshanim()), long200.substr(0, 63));
    EXPECT_EQ(std::string(mDescription.get_agent_name()), forty.substr(0, 31));
}

// The second file has no sourcebone line, so the 2 from the first file remains while name and ttl
// are replaced. A caller that wants defaults for absent keys must start from a new description.
TEST_F(SpellDescriptionTest, ASecondLoadOverlaysTheFirst) {
    WriteKind("FIREBALL", "name: fireball\nttl: 4\nsourcebone: 2\n");
    WriteKind("BLACKWALL", "name: wall\nttl: -1\n");
    Load(kFireball);
    Load(kBlackwall);
    EXPECT_EQ(mDescription.get_projectile_index(), kBlackwall);
    EXPECT_STREQ(mDescription.get_name(), "wall");
    EXPECT_FLOAT_EQ(mDescription.get_ttl(), -1.0f);
    EXPECT_EQ(mDescription.get_sourcebone(), 2);
}

TEST_F(SpellDescriptionTest, MalformedNumbersAreReportedAndKeepTheField) {
    WriteKind("FIREBALL", "ttl: 4\n"
                          "ttl:\n"
                          "ttl: soon\n"
                          "sourceoffset: 1, 2\n"
                          "targetrot: 0, 1, 0\n"
                          "sourcebone: one\n" +
                              std::string(1100, ' ') + "\n");
    const std::string report = Load(kFireball);
    EXPECT_FLOAT_EQ(mDescription.get_ttl(), 4.0f);
    ExpectVec(mDescription.get_sourceoffset(), 0.0f, 0.0f, 0.0f);
    ExpectQuat(mDescription.get_targetrot(), 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(mDescription.get_sourcebone(), -1);
    // Each fault is an error line naming the file and the line.
    const std::string path = "DefaultClasses\\DefaultSpells\\Projectiles\\FIREBALL.txt, line ";
    EXPECT_EQ(CountLogged(report, LOG_KIND_ERROR, path), 6) << report;
    // Together with the count above, this proves that nothing besides the six faults was logged.
    EXPECT_EQ(LoggedLines(report).size(), 6u) << report;
    // Line numbers start at 1 and include the good first line, so the blank line is reported as 7,
    // not 6.
    EXPECT_NE(report.find(path + "7"), std::string::npos) << report;
}

// Words must match exactly: "self" fails for its case and "SELF " for the blank at its end, which
// shows that trailing blanks are not trimmed from values.
TEST_F(SpellDescriptionTest, BadWordsAndAMissingFileThrow) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"source: CASTER", "unable to set projectile source (!WORLD && !SELF && !OPPONENT) !"},
        {"target: self", "unable to set projectile target (!SELF && !OPPONENT) !"},
        {"target: SELF ", "unable to set projectile target (!SELF && !OPPONENT) !"},
        {"agent_type: EMITTER", "unable to set agent type (!NONE && !EMITTER_POINT) !"},
    };
    // The same description is loaded again after each throw, so a failed load must leave it usable
    // for the next one.
    for (const Case& c : cases) {
        WriteKind("FIREBALL", std::string(c.line) + "\n");
        EXPECT_NE(ThrownBy(mDescription, kFireball).find(c.error), std::string::npos) << c.line;
    }
    // No file was written for kind 5, so the load fails on opening it rather than on a word.
    EXPECT_NE(ThrownBy(mDescription, 5).find("QD_SpellDescription : unable to load projectile informations !"),
              std::string::npos);
}

// A computer opponent's decisions on a seeded generator: its action period, the profile kept for
// state_min decisions then evaluated from both lives, the draws of the default configuration,
// weights that add up to less than 1, the corrections, and the decisions it does not take.

#include "AvatarFixture.h"

#include "testing/TestText.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Each test adjusts the configuration, calls Start once, then runs one frame per Decide and counts
// phrases in that frame's log. The avatars' state is set by hand between frames, so a decision
// depends only on what the test has just written and on the seeded draws.
class AIThinkingTest : public AvatarFixture {
protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        // A fixed seed gives the same draws on each run, so the counts of protections and heals
        // repeat.
        std::srand(7);
        layers.set_default_config();
        computer = &Add(QD_CONTROLLER_COMPUTER, 1);
        opponent = &Add(0, 0);
        // No mana: the decisions queue spells that are never cast.
        computer->set_mana(0);
    }
    // The tests write formulas and thresholds straight into the shared configuration; without this
    // reset they would carry over into the next test.
    void TearDown() override {
        layers.set_default_config();
        AvatarFixture::TearDown();
    }

    // Decides at every step from now on.
    QD_AILayer& Start() {
        layers.get_config().min_action_time = 0.0f;
        Face(*computer, *opponent);
        // This frame must queue no spell: the curse test expects exactly two queued spells from
        // the two decisions that follow it.
        Frame();
        return *layers.find_layer(*computer);
    }
    // The log of one frame.
    std::string Decide() {
        // The capture spans a single frame, so a phrase counted in the result belongs to one
        // decision. Captures of stderr cannot be nested, so no caller may hold one of its own.
        testing::internal::CaptureStderr();
        Frame();
        return testing::internal::GetCapturedStderr();
    }
    static void SetFormulas(const QD_AIProfile profile, const char* const formula) {
        // The formula is copied without a length check, so it must fit the configuration's entry.
        // Protection gets it too, like the other actions.
        for (int action = 0; action < AIPA_COUNT; ++action) {
            std::strcpy(QD_AILayerManager::getSingleton().get_config().action_modifier[profile][action], formula);
        }
    }

    QD_Avatar* computer = nullptr;
    QD_Avatar* opponent = nullptr;
};

} // namespace

TEST_F(AIThinkingTest, TheActionPeriodShrinksWithIntelligenceDownToNothing) {
    const struct {
        int intelligence;
        // The period follows 3 - 0.02 * intelligence: 50 gives 2.0 and 90 gives 1.2. It reaches 0
        // at 150, and 255, which would give -2.1, stays at 0.
        float period;
    } cases[] = {{0, 3.0f}, {50, 2.0f}, {90, 1.2f}, {150, 0.0f}, {255, 0.0f}};
    for (const auto& c : cases) {
        computer->set_characteristic(QD_INTELLIGENCE, c.intelligence);
        EXPECT_NEAR(layers.add_layer(*computer).get_action_period(), c.period, 1e-5f) << c.intelligence;
    }
}

TEST_F(AIThinkingTest, AProfileIsKeptForStateMinDecisionsThenEvaluatedFromBothLives) {
    QD_AIConfig& config = layers.get_config();
    config.state_modifier[AIPS_DEFENSE][0] = 0.3f;
    config.state_modifier[AIPS_ATTACK][0] = 0.9f;
    const QD_AILayer& layer = Start();
    // H = own (1 - own) + own * target, both as parts of their maxima.
    const struct {
        std::int16_t own;
        std::int16_t target;
        // Against a full target, own life 100 gives H = 1, above 0.9: attack. 20 gives 0.16 + 0.2
        // = 0.36 and 50 gives 0.25 + 0.5 = 0.75, both between the thresholds: default. 10 gives
        // 0.09 + 0.1 = 0.19, below 0.3: defense.
        int profile;
    } cases[] = {{100, 100, AIPS_ATTACK}, {20, 100, AIPS_DEFAULT}, {10, 100, AIPS_DEFENSE}, {50, 100, AIPS_DEFAULT}};
    for (const auto& c : cases) {
        computer->set_life(c.own);
        opponent->set_life(c.target);
        // With state_min 1 one decision evaluates, the next keeps what it found.
        EXPECT_EQ(tstest::CountOf(Decide(), "* new aip_action setted : "), 1) << c.own;
        EXPECT_EQ(layer.get_profile(), c.profile) << c.own;
        // Life jumps to a value that would select another profile if it were evaluated: 10 would
        // turn attack into defense, 100 would turn the others into attack. An unchanged profile
        // therefore shows that it was kept.
        computer->set_life(c.own == 100 ? 10 : 100);
        EXPECT_EQ(tstest::CountOf(Decide(), "* new aip_action setted : "), 0) << c.own;
        EXPECT_EQ(layer.get_profile(), c.profile) << c.own;
    }
}

TEST_F(AIThinkingTest, TheDefaultConfigurationProtectsAndBelowAQuarterOfLifeAlsoHeals) {
    Start();
    const struct {
        std::int16_t life;
        int protects;
        int heals;
    } cases[] = {{100, 40, 0}, {25, 40, 0}, {24, 0, 0}};
    for (const auto& c : cases) {
        computer->set_life(c.life);
        int protects = 0;
        int heals = 0;
        for (int decision = 0; decision < 40; ++decision) {
            // A protection taken by the previous decision would still stand and steer this one
            // away from protecting, so it is removed before each draw.
            computer->set_protected(0);
            const std::string log = Decide();
            EXPECT_EQ(tstest::CountOf(log, "AI setted on "), 1) << log;
            const int protect = tstest::CountOf(log, "/ AIPA_PROTECT for");
            EXPECT_EQ(computer->is_protected(), protect == 1) << "a protection is taken at once";
            protects += protect;
            heals += tstest::CountOf(log, "/ AIPA_HEAL for");
        }
        if (c.protects > 0) {
            EXPECT_EQ(protects, c.protects) << c.life;
            EXPECT_EQ(heals, 0) << c.life;
        } else {
            // 50 against 40.
            EXPECT_EQ(protects + heals, 40) << c.life;
            // With weights 50 and 40, about 22 of the 40 draws protect (40 * 50 / 90) and 18 heal.
            // Asking for more than 10 of each leaves room for the spread of the draws.
            EXPECT_GT(protects, 10) << c.life;
            EXPECT_GT(heals, 10) << c.life;
        }
    }
    // Nothing leaves the queue without mana, so the 120 decisions fill it to its limit and not
    // beyond.
    EXPECT_EQ(computer->get_invoked_spells().size(), QD_MAX_INVOKED_SPELLS) << "each decision queued its spell";
}

TEST_F(AIThinkingTest, WeightsAddingUpToLessThanOneIdle) {
    Start();
    for (const char* const formula : {"", "0-5", "0+0.1"}) {
        SetFormulas(AIPS_DEFAULT, formula);
        SetFormulas(AIPS_ATTACK, formula);
        SetFormulas(AIPS_DEFENSE, formula);
        // Being protected keeps the extra 50 for protection out of the sum, so only the formulas
        // count.
        computer->set_protected(1);
        const std::string log = Decide();
        EXPECT_EQ(tstest::CountOf(log, "/ AIPA_IDLE for"), 1) << formula << ": " << log;
    }
    // Unprotected, the 50 of protection outweighs the negative formulas.
    SetFormulas(AIPS_DEFAULT, "0-5");
    SetFormulas(AIPS_ATTACK, "0-5");
    computer->set_protected(0);
    EXPECT_EQ(tstest::CountOf(Decide(), "/ AIPA_PROTECT for"), 1);
}

TEST_F(AIThinkingTest, ACurseIsCastOnceAndAProtectionUntilItIsSpent) {
    QD_AIConfig& config = layers.get_config();
    // The weight goes into all three profiles, so the result does not depend on which one the
    // lives select.
    for (const QD_AIProfile profile : {AIPS_DEFAULT, AIPS_ATTACK, AIPS_DEFENSE}) {
        std::strcpy(config.action_modifier[profile][AIPA_CURSE], "1000+0");
    }
    Start();
    computer->set_protected(1);
    EXPECT_EQ(tstest::CountOf(Decide(), "/ AIPA_CURSE for"), 1);
    EXPECT_TRUE(computer->has_cursed());
    EXPECT_EQ(tstest::CountOf(Decide(), "/ AIPA_ATTACK for"), 1) << "cursed already";
    ASSERT_EQ(computer->get_invoked_spells().size(), 2u);
    EXPECT_EQ(computer->get_invoked_spells()[0]->get_type(), QD_SPELL_CURSE);
    const int second = computer->get_invoked_spells()[1]->get_type();
    EXPECT_TRUE(second == QD_SPELL_ATTACK || second == QD_SPELL_SUMMON);

    // Only protection weighs: protected, the choice turns to a heal, kept only at low life.
    for (const QD_AIProfile profile : {AIPS_DEFAULT, AIPS_ATTACK, AIPS_DEFENSE}) {
        std::strcpy(config.action_modifier[profile][AIPA_CURSE], "");
        std::strcpy(config.action_modifier[profile][AIPA_PROTECT], "1000+0");
    }
    computer->set_life(50);
    EXPECT_EQ(tstest::CountOf(Decide(), "/ AIPA_HEAL for"), 1);
}

TEST_F(AIThinkingTest, NoDecisionWithoutALivingTargetOrALifeMaximum) {
    Start();
    const struct {
        const char* what;
        bool noTarget;
        std::int16_t targetLife;
        std::int16_t lifeMax;
    } cases[] = {{"no target", true, 100, 100}, {"a dead target", false, 0, 100}, {"no life maximum", false, 100, 0}};
    for (const auto& c : cases) {
        computer->set_target(c.noTarget ? nullptr : opponent);
        opponent->set_life(c.targetLife);
        computer->set_life_max(c.lifeMax);
        EXPECT_EQ(tstest::CountOf(Decide(), "AI setted on "), 0) << c.what;
        computer->set_life_max(match_data::kLifeMax);
    }
    // Deciding again once the target is back and alive shows that the silence came from the three
    // conditions and not from a layer that had stopped.
    computer->set_target(opponent);
    opponent->set_life(100);
    EXPECT_EQ(tstest::CountOf(Decide(), "AI setted on "), 1);
}

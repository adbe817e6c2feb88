// The pictures of the skins: names, states told apart, captions that fit and light backs behind
// the game's black captions.

#include "mkpics/Pictures.h"

#include "data/QD_GameTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

class PicturesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(sFont.load(TS_FONT_CAPTIONS, &error)) << error;
    }

    static mkpics::Canvas Draw(const std::vector<mkpics::Picture>& iPictures, const std::string& iName) {
        const auto found =
            std::find_if(iPictures.begin(), iPictures.end(), [&](const mkpics::Picture& p) { return p.name == iName; });
        EXPECT_NE(found, iPictures.end()) << iName;
        mkpics::Canvas canvas(found->width, found->height);
        found->draw(canvas);
        return canvas;
    }
    static double MeanLuminance(const mkpics::Canvas& iCanvas) {
        double sum = 0;
        for (int y = 0; y < iCanvas.height(); ++y) {
            for (int x = 0; x < iCanvas.width(); ++x) {
                const mkpics::Rgba c = iCanvas.pixel(x, y);
                sum += 0.3 * c.r + 0.6 * c.g + 0.1 * c.b;
            }
        }
        return sum / (iCanvas.width() * iCanvas.height());
    }

    static mkpics::CaptionFont sFont;
};

mkpics::CaptionFont PicturesTest::sFont;

TEST_F(PicturesTest, EverySkinHasItsPicturesOnceEach) {
    ASSERT_EQ(mkpics::Skins().size(), 2u);
    EXPECT_STREQ(mkpics::Skins()[0].name, "Default");
    for (const mkpics::SkinLook& skin : mkpics::Skins()) {
        std::set<std::string> names;
        for (const mkpics::Picture& picture : mkpics::SkinPictures(skin, sFont)) {
            EXPECT_TRUE(names.insert(picture.name).second) << picture.name;
            EXPECT_EQ(picture.name.substr(picture.name.size() - 4), ".png");
        }
        EXPECT_EQ(names.size(), 729u) << skin.name;
        EXPECT_EQ(names.count("unused.png"), 1u);
    }
}

TEST_F(PicturesTest, TheFourStatesDifferAndTheFormsAndSpellsDiffer) {
    const auto pictures = mkpics::SkinPictures(mkpics::Skins()[0], sFont);
    for (const std::string prefix :
         {"QD_BUTTON_SELECTIONPLAYER_PERSO_CLASS_DRUID_SEX_FEMALE_", "QD_ICON_SPELL_CL_3_SP_7_"}) {
        std::vector<std::vector<std::uint8_t>> states;
        for (const char* const state : {"Released", "Pressed", "RolledOver", "Disabled"}) {
            states.push_back(Draw(pictures, prefix + state + ".png").pixels());
        }
        for (std::size_t a = 0; a < states.size(); ++a) {
            for (std::size_t b = a + 1; b < states.size(); ++b) {
                EXPECT_NE(states[a], states[b]) << prefix << a << " " << b;
            }
        }
    }
    // What the game shows disabled only has one look, no state's rim or fading around it.
    for (const std::string prefix : {"QD_BUTTON_MENU_SOLO_", "QD_CURSOR_P2_", "QD_BUTTON_SELECTION_P3_"}) {
        const auto disabled = Draw(pictures, prefix + "Disabled.png").pixels();
        for (const char* const state : {"Released", "Pressed", "RolledOver"}) {
            EXPECT_EQ(Draw(pictures, prefix + state + ".png").pixels(), disabled) << prefix << state;
        }
    }
    // Each spell type has its own colour: the icons' backs differ between spell 0 and 1 of a class.
    const mkpics::Rgba first = Draw(pictures, "QD_ICON_SPELL_CL_0_SP_0_Released.png").pixel(4, 27);
    const mkpics::Rgba second = Draw(pictures, "QD_ICON_SPELL_CL_0_SP_1_Released.png").pixel(4, 27);
    EXPECT_NE(std::make_tuple(first.r, first.g, first.b), std::make_tuple(second.r, second.g, second.b));
}

TEST_F(PicturesTest, TheDisplaysPicturesAreDrawnAtTheSizeTheyAreShown) {
    const auto pictures = mkpics::SkinPictures(mkpics::Skins()[0], sFont);
    const auto sizeOf = [&](const std::string& iName) {
        const mkpics::Canvas canvas = Draw(pictures, iName);
        return std::make_pair(canvas.width(), canvas.height());
    };
    EXPECT_EQ(sizeOf("QD_LIFEBARBACK_Disabled.png"), std::make_pair(170, 40));
    EXPECT_EQ(sizeOf("QD_LIFEBAR_Disabled.png"), std::make_pair(100, 10));
    EXPECT_EQ(sizeOf("QD_ENERGYBAR_Disabled.png"), std::make_pair(100, 10));
    EXPECT_EQ(sizeOf("QD_ICON_SPELL_CL_7_SP_14_Released.png"), std::make_pair(32, 32));

    // The gauges are shown disabled: that look keeps their full colour, the same in each column
    // so that a bar squeezed to its share looks the same.
    for (const char* const name : {"QD_LIFEBAR_", "QD_ENERGYBAR_"}) {
        const mkpics::Canvas disabled = Draw(pictures, std::string(name) + "Disabled.png");
        EXPECT_EQ(disabled.pixels(), Draw(pictures, std::string(name) + "Released.png").pixels()) << name;
        for (int y = 0; y < disabled.height(); ++y) {
            for (int x = 1; x < disabled.width(); ++x) {
                ASSERT_EQ(disabled.pixels()[std::size_t(y * disabled.width() + x) * 4],
                          disabled.pixels()[std::size_t(y * disabled.width()) * 4])
                    << name << x << "," << y;
            }
        }
    }
    const mkpics::Rgba life = Draw(pictures, "QD_LIFEBAR_Disabled.png").pixel(50, 5);
    const mkpics::Rgba mana = Draw(pictures, "QD_ENERGYBAR_Disabled.png").pixel(50, 5);
    EXPECT_GT(life.r, 200);
    EXPECT_LT(std::max(life.g, life.b), 70);
    EXPECT_GT(mana.b, 200);
    EXPECT_LT(mana.r, 70);

    // The background leaves a window over each bar's places, on the left and right-hand panels.
    const mkpics::Canvas back = Draw(pictures, "QD_LIFEBARBACK_Disabled.png");
    for (const int top : {9, 24}) {
        for (int y = top; y < top + 10; ++y) {
            for (int x = 57; x < 163; ++x) {
                ASSERT_LT(back.pixel(x, y).a, 80) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(back.pixel(20, 20).a, 255);
    EXPECT_EQ(back.pixel(60, 21).a, 255) << "between the bars";
}

TEST_F(PicturesTest, EverySpellOfAClassHasAnIconOfItsOwn) {
    const auto pictures = mkpics::SkinPictures(mkpics::Skins()[0], sFont);
    for (const int cls : {0, 1, 6}) {
        std::set<std::vector<std::uint8_t>> icons;
        for (int spell = 0; spell < QD_SPELL_COUNT; ++spell) {
            const std::string name =
                "QD_ICON_SPELL_CL_" + std::to_string(cls) + "_SP_" + std::to_string(spell) + "_Released.png";
            EXPECT_TRUE(icons.insert(Draw(pictures, name).pixels()).second) << name;
        }
    }
    // A mage's spells 1 to 5, those of the spell bar, differ by their backs' colours too.
    std::set<std::tuple<int, int, int>> backs;
    for (int spell = 1; spell <= 5; ++spell) {
        const mkpics::Rgba back =
            Draw(pictures, "QD_ICON_SPELL_CL_1_SP_" + std::to_string(spell) + "_Released.png").pixel(4, 27);
        backs.insert({back.r, back.g, back.b});
    }
    EXPECT_EQ(backs.size(), 5u);
}

TEST_F(PicturesTest, CaptionsFitAndBlackCaptionsGoOverLightPictures) {
    for (const char* const name : QD_CLASSES) {
        EXPECT_NE(sFont.fit(name, 56, 12), nullptr) << name;
    }
    EXPECT_NE(sFont.fit("GRIMOIRE", 140, 18), nullptr);
    const auto pictures = mkpics::SkinPictures(mkpics::Skins()[1], sFont);
    for (const char* const name : {"QD_BUTTON_MENU_WHITE_Disabled.png", "boutonDemoReleased.png"}) {
        EXPECT_GT(MeanLuminance(Draw(pictures, name)), 170) << name;
    }
    // A caption leaves dark ink on the menu's light back.
    mkpics::Canvas canvas(64, 32);
    canvas.gradient({255, 255, 255, 255}, {255, 255, 255, 255});
    EXPECT_TRUE(canvas.text(sFont, "SOLO", {32, 16}, 60, 30, {0, 0, 0, 255}));
    EXPECT_LT(MeanLuminance(canvas), 230);
    EXPECT_FALSE(canvas.text(sFont, "far too long a caption", {32, 16}, 60, 30, {0, 0, 0, 255}));
}

} // namespace

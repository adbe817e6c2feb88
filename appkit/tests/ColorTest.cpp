/*
 * Checks colours through their four channels: building them from bytes and floats, changing and
 * combining them, and converting them to and from HSL and hex text. Expected values sit in small
 * tables and go through one helper that compares red, green, blue and alpha. The number type
 * decides the treatment of values out of range: integers keep their low byte, floats are clamped.
 * Adding past 255 raises an assertion, whereas bad hex text is reported in the log and by the
 * return code.
 */
#include "utils/Color.h"

#include "AssertCatcher.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct Channels {
    int r, g, b, a;
};

void ExpectChannels(const Color& iColor, const Channels& iExpected) {
    EXPECT_EQ(iColor.getR(), iExpected.r);
    EXPECT_EQ(iColor.getG(), iExpected.g);
    EXPECT_EQ(iColor.getB(), iExpected.b);
    EXPECT_EQ(iColor.getA(), iExpected.a);
}

} // namespace

// Out-of-range integers wrap instead of saturating: 300 is 256 + 44 and gives 44, 256 gives 0, and
// both -1 and 511 have their low eight bits set and give 255.
TEST(ColorTest, ByteChannelsKeepTheirLowEightBits) {
    ExpectChannels(Color(300, 0, 0, 255), {44, 0, 0, 255});
    ExpectChannels(Color(-1, 256, 17, 511), {255, 0, 17, 255});
    ExpectChannels(Color(0x11, 0x22, 0x33, 0xFF), {0x11, 0x22, 0x33, 0xFF});
}

// The setters return the colour, so they can be chained, and they wrap as the constructor does:
// 300 becomes 44.
TEST(ColorTest, SettersReplaceOneChannel) {
    Color color(1, 2, 3, 4);
    color.setR(10).setG(20);
    ExpectChannels(color, {10, 20, 3, 4});
    color.setB(300).setA(40);
    ExpectChannels(color, {10, 20, 44, 40});
}

// A float is scaled by 255 and its fraction dropped, not rounded: 0.5 gives 127.5 and so 127,
// 0.999 gives 254, 0.002 gives 0. Values beyond the range end at 0 or 255, and NaN counts as 0.
TEST(ColorTest, FloatChannelsAreCutAndClamped) {
    struct Case {
        float r, g, b, a;
        Channels expected;
    };
    const Case cases[] = {
        {1.5f, -0.2f, 0.5f, 1.0f, {255, 0, 127, 255}},
        {0.0f, 1.0f, 0.999f, 0.002f, {0, 255, 254, 0}},
        {NAN, INFINITY, -INFINITY, 0.25f, {0, 255, 0, 63}},
    };
    for (const Case& c : cases) {
        ExpectChannels(Color(c.r, c.g, c.b, c.a), c.expected);
    }
}

// Channels multiply as fractions of 255, with the remainder dropped: 254 * 254 / 255 is just over
// 253, and 128 * 128 / 255 is 64.25, so 64. A channel of 255 leaves the other unchanged.
TEST(ColorTest, ProductOfTwoColours) {
    struct Case {
        int a, b, product;
    };
    const Case cases[] = {{255, 1, 1}, {254, 254, 253}, {255, 255, 255}, {128, 128, 64}, {0, 255, 0}};
    for (const Case& c : cases) {
        const Color product = Color(c.a, c.a, c.a, c.a) * Color(c.b, c.b, c.b, c.b);
        ExpectChannels(product, {c.product, c.product, c.product, c.product});
    }
}

TEST(ColorTest, ASumOfTwoColoursMustStayWithinEachChannel) {
    // The catcher returns the text of the failed condition, so this must match the assertion in
    // the addition word for word.
    const char* const overflow = "getR() + iColor.getR() <= 255 && getG() + iColor.getG() <= 255 && "
                                 "getB() + iColor.getB() <= 255 && getA() + iColor.getA() <= 255";
    // 200 + 55 is exactly 255 and still fits; 200 + 56 is one too many. The last case shows that
    // alpha is held to the same limit as the colours.
    const struct {
        Color a, b;
        const char* assertion;
    } cases[] = {
        {Color(200, 55, 0, 255), Color(55, 200, 255, 0), ""},
        {Color(1, 2, 3, 4), Color(10, 20, 30, 40), ""},
        {Color(200, 0, 0, 0), Color(56, 0, 0, 0), overflow},
        {Color(0, 0, 0, 1), Color(0, 0, 0, 255), overflow},
    };
    for (const auto& c : cases) {
        Color sum;
        EXPECT_EQ(AssertionOf([&] { sum = c.a + c.b; }), c.assertion)
            << c.a.toHex().c_str() << " + " << c.b.toHex().c_str();
        // Only a sum that raised no assertion has channels worth comparing.
        if (*c.assertion == '\0') {
            ExpectChannels(sum, {c.a.getR() + c.b.getR(), c.a.getG() + c.b.getG(), c.a.getB() + c.b.getB(),
                                 c.a.getA() + c.b.getA()});
        }
    }
}

// Unlike addition, scaling clamps without an assertion: 200 * 2 stops at 255 and a negative factor
// gives 0. Fractions are dropped, so 3 * 0.5 is 1.
TEST(ColorTest, ScalingByAFloat) {
    ExpectChannels(Color(200, 100, 3, 255) * 0.5f, {100, 50, 1, 127});
    ExpectChannels(Color(200, 100, 3, 255) * 2.0f, {255, 200, 6, 255});
    ExpectChannels(Color(200, 100, 3, 255) * -1.0f, {0, 0, 0, 0});
}

// Without saturation the hue of 0.7 has no effect. The alpha of 4 is replaced by 255, as HSL
// carries no alpha.
TEST(ColorTest, GreyFromHsl) {
    Color color(1, 2, 3, 4);
    color.setFromHSL(0.7f, 0.0f, 0.5f);
    ExpectChannels(color, {127, 127, 127, 255});
}

TEST(ColorTest, HslRoundTrips) {
    struct Case {
        Channels rgb;
        float h, s, l;
    };
    // Hue is a fraction of the full turn: red 0, green a third, blue two thirds. White and black
    // have no hue of their own and report 0 for both hue and saturation.
    const Case cases[] = {
        {{255, 0, 0, 255}, 0.0f, 1.0f, 0.5f},        {{0, 255, 0, 255}, 1.0f / 3.0f, 1.0f, 0.5f},
        {{0, 0, 255, 255}, 2.0f / 3.0f, 1.0f, 0.5f}, {{255, 255, 255, 255}, 0.0f, 0.0f, 1.0f},
        {{0, 0, 0, 255}, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const Color original(c.rgb.r, c.rgb.g, c.rgb.b, 255);
        // The outputs start at -1, outside their range, so one left unwritten fails the checks.
        float h = -1.0f;
        float s = -1.0f;
        float l = -1.0f;
        original.toHSL(h, s, l);
        EXPECT_NEAR(h, c.h, 1e-6f);
        EXPECT_NEAR(s, c.s, 1e-6f);
        EXPECT_NEAR(l, c.l, 1e-6f);
        Color back(9, 9, 9, 9);
        back.setFromHSL(h, s, l);
        EXPECT_EQ(back, original) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
    }
}

// Mixed colours may lose a fraction when the channels are cut back to whole numbers, so each may
// differ by one. The pure colours above must return exactly.
TEST(ColorTest, HslRoundTripsOfMixedColoursStayWithinOne) {
    const Channels colours[] = {{255, 255, 0, 255}, {0, 128, 255, 255}, {200, 30, 90, 255}, {12, 34, 56, 255}};
    for (const Channels& c : colours) {
        float h = 0.0f;
        float s = 0.0f;
        float l = 0.0f;
        Color(c.r, c.g, c.b, 255).toHSL(h, s, l);
        EXPECT_GE(h, 0.0f);
        EXPECT_LE(h, 1.0f);
        Color back;
        back.setFromHSL(h, s, l);
        EXPECT_NEAR(back.getR(), c.r, 1);
        EXPECT_NEAR(back.getG(), c.g, 1);
        EXPECT_NEAR(back.getB(), c.b, 1);
        EXPECT_EQ(back.getA(), 255);
    }
}

// The text runs blue, green, red, alpha, with the low nibble of each channel first. Repeated
// digits hide the nibble order; the last sample shows it, as its blue 0xEF is written "FE".
TEST(ColorTest, HexTextHasTheLowestNibbleFirst) {
    const Color color(0x11, 0x22, 0x33, 0xFF);
    EXPECT_EQ(color.toHex(), "332211FF");
    Color read;
    EXPECT_EQ(read.setFromHex("332211FF"), ERROR_OK);
    EXPECT_EQ(read, color);
    EXPECT_EQ(read.setFromHex("FFFF0000"), ERROR_OK);
    ExpectChannels(read, {0x00, 0xFF, 0xFF, 0x00});

    const Color samples[] = {Color(0, 0, 0, 0), Color(255, 255, 255, 255), Color(0xAB, 0xCD, 0xEF, 0x01)};
    for (const Color& sample : samples) {
        Color back(1, 2, 3, 4);
        EXPECT_EQ(back.setFromHex(sample.toHex().c_str()), ERROR_OK);
        EXPECT_EQ(back, sample) << sample.toHex();
    }
}

// Reading stops at the first bad character. Digits read before it are kept and the rest become 0,
// so the old 9s never survive. A lower-case f is already bad, which leaves alpha at 0, and
// "3G2211FF" yields only the low nibble of blue.
TEST(ColorTest, BadHexTextIsLoggedNotAsserted) {
    struct Case {
        const char* text;
        Channels expected;
    };
    const Case cases[] = {
        {"332211fF", {0x11, 0x22, 0x33, 0x00}},
        {"3322", {0x00, 0x22, 0x33, 0x00}},
        {"3G2211FF", {0, 0, 0x03, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that the log text found below belongs to this case
        // alone.
        tstest::ReportCapture capture;
        Color color(9, 9, 9, 9);
        EXPECT_EQ(color.setFromHex(std::string(c.text).c_str()), ERROR_INVALID) << c.text;
        ExpectChannels(color, c.expected);
        EXPECT_NE(capture.Output().find("[EROR]"), std::string::npos);
        EXPECT_NE(capture.Output().find("Func Color::setFromHex : "), std::string::npos);
        EXPECT_TRUE(capture.Boxes().empty());
    }
    tstest::ReportCapture capture;
    Color color;
    // Null is refused with the same code as malformed text.
    EXPECT_EQ(color.setFromHex(nullptr), ERROR_INVALID);
}

TEST(ColorTest, SharedConstants) {
    ExpectChannels(gColorWhite, {255, 255, 255, 255});
    ExpectChannels(gColorBlack, {0, 0, 0, 255});
    ExpectChannels(gColorZero, {0, 0, 0, 0});
    // A default colour equals gColorZero, not black: its alpha is 0.
    ExpectChannels(Color(), {0, 0, 0, 0});
}

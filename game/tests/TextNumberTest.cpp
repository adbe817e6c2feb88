/*
 * Runs the two number parsers over tables of texts, checking both the value they store and whether
 * they call the whole text a number.
 */
#include "data/QD_TextNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(TextNumberTest, IntegersReadAsAtoiWithTheirShapeReported) {
    const struct {
        const char* text;
        int value;
        bool whole;
    } cases[] = {
        {"42", 42, true},
        {" \t-7 ", -7, true},
        {"+3", 3, true},
        {"12abc", 12, false},
        {"1.5", 1, false},
        {"abc", 0, false},
        {"", 0, false},
        {"-", 0, false},
        {"+-1", 0, false},
        {"99999999999", INT_MAX, true},
        {"-99999999999", INT_MIN, true},
    };
    for (const auto& each : cases) {
        // No case expects this start value, so it shows that a result is stored even on failure,
        // such as 0 for "abc".
        int value = 12345;
        EXPECT_EQ(parse_text_int(each.text, value), each.whole) << '"' << each.text << '"';
        EXPECT_EQ(value, each.value) << '"' << each.text << '"';
    }
}

TEST(TextNumberTest, FloatsUseTheDecimalPoint) {
    // "2,5" stops at the comma with 2. "1e39" is too large for a float and becomes infinity, still
    // whole, while "1e999" is refused with 0.
    const struct {
        const char* text;
        float value;
        bool whole;
    } cases[] = {
        {"0.5", 0.5f, true},  {" .25 ", 0.25f, true}, {"+1e3", 1000.0f, true},  {"-2", -2.0f, true},
        {"2,5", 2.0f, false}, {"x", 0.0f, false},     {"1e39", INFINITY, true}, {"1e999", 0.0f, false},
    };
    for (const auto& each : cases) {
        float value = 12345.0f;
        EXPECT_EQ(parse_text_float(each.text, value), each.whole) << '"' << each.text << '"';
        EXPECT_EQ(value, each.value) << '"' << each.text << '"';
    }
}

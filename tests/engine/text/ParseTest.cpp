/*
 * Checks TryParseFloat and TryParseInt, which read a whole text as one number and report success
 * as a bool. Each type has a table of accepted texts with their values and a table of rejected
 * ones. The rejecting suites also require the output to be zero, so a caller that ignores the
 * result does not keep an old value. The type of the output argument sets the range, which the
 * double and 64-bit tests show with texts that fail for the smaller types.
 */
#include "engine/text/Parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "tests/support/CaseNames.h"

namespace engine {
namespace {

struct FloatAccept {
    const char* text;
    float expected;
};

class ParseFloatAccepts : public testing::TestWithParam<FloatAccept> {};

TEST_P(ParseFloatAccepts, Value) {
    // No row expects -123, so a parser that returned true without storing a value would be caught.
    float v = -123.0f;
    ASSERT_TRUE(TryParseFloat(GetParam().text, v)) << GetParam().text;
    EXPECT_EQ(v, GetParam().expected) << GetParam().text;
}

// Blanks, tabs and line ends around the number are skipped, and digits may be missing on one side
// of the point. Too small is not an error: 1e-50 is below the smallest float and reads as 0.
INSTANTIATE_TEST_SUITE_P(All, ParseFloatAccepts,
                         testing::Values(FloatAccept{"3.5", 3.5f}, FloatAccept{" -2e3 ", -2000.0f},
                                         FloatAccept{"+1.5", 1.5f}, FloatAccept{"5.", 5.0f},
                                         FloatAccept{".5", 0.5f}, FloatAccept{"1E5", 1e5f},
                                         FloatAccept{"1e+5", 1e5f}, FloatAccept{"2.5E-3", 2.5e-3f},
                                         FloatAccept{"\t7\r\n", 7.0f}, FloatAccept{"00012", 12.0f},
                                         FloatAccept{"0.1", 0.1f},
                                         FloatAccept{"123456789012", 123456789012.0f},
                                         FloatAccept{"3.4028235e38", std::numeric_limits<float>::max()},
                                         FloatAccept{"1e-50", 0.0f}, FloatAccept{"0", 0.0f}),
                         [](const auto& info) { return testsupport::CaseName(info.index, info.param.text); });

TEST(ParseFloat, NegativeZeroKeepsItsSign) {
    float v = 1.0f;
    ASSERT_TRUE(TryParseFloat("-0", v));
    // -0 equals 0 in a comparison, so only the sign bit can tell them apart.
    EXPECT_TRUE(std::signbit(v));
}

class ParseFloatRejects : public testing::TestWithParam<const char*> {};

TEST_P(ParseFloatRejects, FailsWithZero) {
    // The nonzero start shows that failure writes zero and does not merely leave the output alone.
    float f = 9.0f;
    EXPECT_FALSE(TryParseFloat(GetParam(), f)) << GetParam();
    EXPECT_EQ(f, 0.0f);
}

// A comma is refused both as decimal point and as group separator. NaN and Infinity are refused
// too, so the text FormatFloat writes for them does not read back. 1e39 fails because it exceeds
// the largest float, about 3.4e38, and 5f because nothing but blanks may follow the number.
INSTANTIATE_TEST_SUITE_P(All, ParseFloatRejects,
                         testing::Values("", " ", "3,5", "1,000.5", "NaN", "nan", "Infinity", "-Infinity",
                                         "inf", "0x1A", "0x1p3", "1e", "1e+", "e5", ".", "-", "+-1", "1.2.3",
                                         "1 2", "1e39", "-1e39", "abc", "5f", "1.5x", "--1"),
                         [](const auto& info) { return testsupport::CaseName(info.index, info.param); });

TEST(ParseDouble, RangeIsTheDoubles) {
    double d = 0;
    // The same text is rejected when the output is a float.
    EXPECT_TRUE(TryParseFloat("1e39", d));
    EXPECT_EQ(d, 1e39);
    EXPECT_TRUE(TryParseFloat(" 0.1 ", d));
    EXPECT_EQ(d, 0.1);
    // Underflow succeeds with 0 while 1e309, above the largest double, fails below.
    EXPECT_TRUE(TryParseFloat("1e-400", d));
    EXPECT_EQ(d, 0.0);
    EXPECT_FALSE(TryParseFloat("1e309", d));
    EXPECT_FALSE(TryParseFloat("3,5", d));
}

struct IntAccept {
    const char* text;
    int expected;
};

class ParseIntAccepts : public testing::TestWithParam<IntAccept> {};

TEST_P(ParseIntAccepts, Value) {
    // No row expects -1, so the check also proves that the output was written.
    int v = -1;
    ASSERT_TRUE(TryParseInt(GetParam().text, v)) << GetParam().text;
    EXPECT_EQ(v, GetParam().expected);
}

// Leading zeros do not mean octal, and both ends of the 32-bit range are accepted.
INSTANTIATE_TEST_SUITE_P(All, ParseIntAccepts,
                         testing::Values(IntAccept{"12", 12}, IntAccept{" -7 ", -7}, IntAccept{"+3", 3},
                                         IntAccept{"007", 7}, IntAccept{"-0", 0},
                                         IntAccept{"2147483647", 2147483647},
                                         IntAccept{"-2147483648", std::numeric_limits<int>::min()}),
                         [](const auto& info) { return testsupport::CaseName(info.index, info.param.text); });

class ParseIntRejects : public testing::TestWithParam<const char*> {};

TEST_P(ParseIntRejects, FailsWithZero) {
    // As with floats, a failed parse must replace this 9 with 0.
    int v = 9;
    EXPECT_FALSE(TryParseInt(GetParam(), v)) << GetParam();
    EXPECT_EQ(v, 0);
}

INSTANTIATE_TEST_SUITE_P(All, ParseIntRejects,
                         testing::Values("12.0", "2147483648", "-2147483649", "99999999999999999999", "", " ",
                                         "+", "-", "1,000", "1e3", "0x10", "1 2", "--1", "12a"),
                         [](const auto& info) { return testsupport::CaseName(info.index, info.param); });

TEST(ParseLong, FullSixtyFourBitRange) {
    long long v = 0;
    EXPECT_TRUE(TryParseInt("9223372036854775807", v));
    EXPECT_EQ(v, std::numeric_limits<long long>::max());
    // The magnitude here is one more than the largest long long, so reading a positive number
    // first and negating it would overflow.
    EXPECT_TRUE(TryParseInt("-9223372036854775808", v));
    EXPECT_EQ(v, std::numeric_limits<long long>::min());
    EXPECT_FALSE(TryParseInt("9223372036854775808", v));
    // One above the int limit: rejected for int, accepted here.
    EXPECT_TRUE(TryParseInt("2147483648", v));
    EXPECT_EQ(v, 2147483648LL);
}

}  // namespace
}  // namespace engine

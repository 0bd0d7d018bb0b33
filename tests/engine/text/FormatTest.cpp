/*
 * Pins the exact text that numbers turn into, for float, double and integer input. Each
 * parameterised suite is a table of value, format string and expected text, run through one
 * comparison, so a new case needs only a new row. The formats fall into three groups: standard
 * ones, a letter with an optional digit count; custom ones, drawn with 0 and # placeholders; and
 * the empty string for the default text. The float and double tables differ mainly in how many
 * significant digits survive, 7 against 15. The remaining tests cover special values, rounding of
 * doubles, very large results and the Append forms.
 */
#include "engine/text/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include "tests/support/CaseNames.h"

namespace engine {
namespace {

// One row of the float tables. Four suites below share it through FloatFormat, and the suite
// prefix shows which group of formats failed.
struct FloatCase {
    float value;
    const char* fmt;
    const char* expected;
};

class FloatFormat : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatFormat, Text) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(c.value, c.fmt), c.expected) << c.value << " \"" << c.fmt << "\"";
}

// The limit of 7 digits explains the odd-looking rows. 16777216 becomes 1.677722E7 and is then
// written in full as 16777220, and 0.1f with F9 ends in zeros instead of showing the stored
// 0.100000001. 9.995f is stored just below the half, but reads as 9.995000 at 7 digits and so
// rounds up to 10.00.
INSTANTIATE_TEST_SUITE_P(
    Fixed, FloatFormat,
    testing::Values(
        // Rounded to 7 digits first, then halves away from zero.
        FloatCase{0.25f, "F1", "0.3"}, FloatCase{1.005f, "F2", "1.01"}, FloatCase{-0.25f, "F1", "-0.3"},
        FloatCase{0.5f, "F0", "1"}, FloatCase{1.5f, "F0", "2"}, FloatCase{2.5f, "F0", "3"},
        FloatCase{-2.5f, "F0", "-3"}, FloatCase{0.4999999f, "F0", "0"}, FloatCase{9.995f, "F2", "10.00"},
        FloatCase{99.96f, "F1", "100.0"}, FloatCase{3.14159265f, "F4", "3.1416"},
        FloatCase{123.456f, "F1", "123.5"}, FloatCase{42.0f, "F3", "42.000"},
        FloatCase{0.1f, "F9", "0.100000000"}, FloatCase{16777216.0f, "F0", "16777220"},
        FloatCase{12345685.0f, "F0", "12345690"}, FloatCase{1e10f, "F2", "10000000000.00"},
        FloatCase{1e-10f, "F4", "0.0000"}, FloatCase{7.0f, "F", "7.00"}, FloatCase{7.0f, "f1", "7.0"},
        // A result of zero has no sign.
        FloatCase{-0.3f, "F0", "0"}, FloatCase{-0.004f, "F2", "0.00"}, FloatCase{-0.005f, "F2", "-0.01"},
        FloatCase{-0.0f, "F2", "0.00"}, FloatCase{-1e-20f, "F1", "0.0"}),
    [](const auto& info) { return testsupport::CaseName(info.index, info.param.value, info.param.fmt); });

// Grouping does not bring digits back: 1234567.25 is cut to 1234567 by the 7-digit limit, so N2
// prints .00. With N0, 999.5 rounds to 1000 before the comma is placed. A bare N means two
// decimals.
INSTANTIATE_TEST_SUITE_P(Grouped, FloatFormat,
                         testing::Values(FloatCase{1234567.25f, "N2", "1,234,567.00"},
                                         FloatCase{-1234.5f, "N1", "-1,234.5"},
                                         FloatCase{999.5f, "N0", "1,000"}, FloatCase{12.0f, "N0", "12"},
                                         FloatCase{123456.0f, "N", "123,456.00"}),
                         [](const auto& info) {
                             return testsupport::CaseName(info.index, info.param.value, info.param.fmt);
                         });

// The default text switches to an exponent once the value needs more than 7 integer digits, or is
// below 0.0001: 1234567 stays plain and 1e7 becomes 1E+07. The choice follows rounding, and the
// exponent has at least two digits. G with a count moves the upper limit, so 1234.5 with G3 is
// 1.23E+03. G9 and R may show more than 7 digits, as R needs for 1.00000012 to read back as the
// same float.
INSTANTIATE_TEST_SUITE_P(
    Default, FloatFormat,
    testing::Values(FloatCase{0.1f, "", "0.1"}, FloatCase{1.0f / 3.0f, "", "0.3333333"},
                    FloatCase{100.0f, "", "100"}, FloatCase{-2.5f, "", "-2.5"}, FloatCase{0.0f, "", "0"},
                    FloatCase{-0.0f, "", "0"}, FloatCase{1.005f, "", "1.005"},
                    FloatCase{0.0001f, "", "0.0001"}, FloatCase{1e-5f, "", "1E-05"},
                    FloatCase{0.00012345f, "", "0.00012345"}, FloatCase{-1.5e-10f, "", "-1.5E-10"},
                    FloatCase{1234567.0f, "", "1234567"}, FloatCase{1e7f, "", "1E+07"},
                    FloatCase{12345678.0f, "", "1.234568E+07"}, FloatCase{12345685.0f, "", "1.234569E+07"},
                    FloatCase{9999999.5f, "", "1E+07"}, FloatCase{3.4028235e38f, "", "3.402823E+38"},
                    FloatCase{1e-45f, "", "1.401298E-45"}, FloatCase{0.1f, "G", "0.1"},
                    FloatCase{1.23456f, "G3", "1.23"}, FloatCase{1234.5f, "G3", "1.23E+03"},
                    FloatCase{0.15f, "G1", "0.2"}, FloatCase{0.1f, "G9", "0.100000001"},
                    FloatCase{0.1f, "R", "0.1"}, FloatCase{1.00000012f, "R", "1.00000012"},
                    // Standard formats the type lacks fall back to the default text.
                    FloatCase{1.5f, "D2", "1.5"}, FloatCase{1.5f, "X", "1.5"}),
    [](const auto& info) { return testsupport::CaseName(info.index, info.param.value, info.param.fmt); });

// A 0 forces a digit and a # shows one only if it is significant, so zero with # gives empty text.
// Integer digits beyond the placeholders are still written: 12345 with 00 stays 12345. Digits fill
// from the right across literal text, so 65 in 00:00 is 00:65. The minus sign goes before the
// whole pattern, giving -[5]. Quotes and a backslash turn # into plain text.
INSTANTIATE_TEST_SUITE_P(
    Custom, FloatFormat,
    testing::Values(FloatCase{5.0f, "00", "05"}, FloatCase{7.0f, "000", "007"},
                    FloatCase{123.0f, "0000", "0123"}, FloatCase{12345.0f, "00", "12345"},
                    FloatCase{59.6f, "00", "60"}, FloatCase{2.5f, "0", "3"}, FloatCase{-2.5f, "0", "-3"},
                    FloatCase{-0.4f, "0", "0"}, FloatCase{-0.00001f, "0.0000", "0.0000"},
                    FloatCase{3.14159f, "0.00", "3.14"}, FloatCase{0.5f, "0.0", "0.5"},
                    FloatCase{0.05f, "0.0", "0.1"}, FloatCase{1.005f, "0.00", "1.01"},
                    FloatCase{2.0f, "0.##", "2"}, FloatCase{2.5f, "0.##", "2.5"},
                    FloatCase{0.5f, "#.##", ".5"}, FloatCase{0.0f, "#", ""}, FloatCase{12.5f, ".00", "12.50"},
                    FloatCase{1234567.0f, "#,##0", "1,234,567"}, FloatCase{65.0f, "00:00", "00:65"},
                    FloatCase{5.0f, "0 km", "5 km"}, FloatCase{5.0f, "'#'0", "#5"},
                    FloatCase{5.0f, "\\#0", "#5"}, FloatCase{-5.0f, "[0]", "-[5]"}),
    [](const auto& info) { return testsupport::CaseName(info.index, info.param.value, info.param.fmt); });

TEST(FloatFormatSpecial, NaNAndInfinities) {
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::quiet_NaN()), "NaN");
    // Infinity and NaN have no digits to round, so the format is ignored.
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity(), "F2"), "Infinity");
    EXPECT_EQ(FormatFloat(-std::numeric_limits<double>::infinity()), "-Infinity");
}

// The same row shape as the float table, but the value stays a double. Passing these through float
// would lose the digits under test.
struct DoubleCase {
    double value;
    const char* fmt;
    const char* expected;
};

class DoubleFormat : public testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleFormat, Text) {
    const DoubleCase& c = GetParam();
    EXPECT_EQ(FormatFloat(c.value, c.fmt), c.expected) << c.value << " \"" << c.fmt << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    All, DoubleFormat,
    testing::Values(
        // 15 digits first: 1.005 is stored below the half but reads as 1.005.
        DoubleCase{1.005, "F2", "1.01"}, DoubleCase{2.675, "F2", "2.68"}, DoubleCase{0.125, "F2", "0.13"},
        DoubleCase{-0.3, "F0", "0"}, DoubleCase{-0.0, "", "0"},
        DoubleCase{1234567891234567.0, "F0", "1234567891234570"},
        DoubleCase{123456789.123456789, "F3", "123456789.123"}, DoubleCase{0.1, "F17", "0.10000000000000000"},
        DoubleCase{0.1, "", "0.1"}, DoubleCase{0.1 + 0.2, "", "0.3"},
        DoubleCase{1.0 / 3.0, "", "0.333333333333333"}, DoubleCase{1e15, "", "1E+15"},
        DoubleCase{123456789012345.0, "", "123456789012345"}, DoubleCase{1e-5, "", "1E-05"},
        DoubleCase{2.5e-7, "", "2.5E-07"}, DoubleCase{1.7976931348623157e308, "", "1.79769313486232E+308"},
        DoubleCase{0.1, "G17", "0.10000000000000001"}, DoubleCase{0.1 + 0.2, "R", "0.30000000000000004"},
        DoubleCase{0.5, "R", "0.5"}, DoubleCase{1234.5678, "N2", "1,234.57"},
        DoubleCase{0.0005, "0.000", "0.001"}),
    [](const auto& info) { return testsupport::CaseName(info.index, info.param.value, info.param.fmt); });

// The digits are rounded once, from the binary value: rounding the shortest text that reads back, or
// 17 digits, first would round some values twice and up.
TEST(DoubleFormatRounding, FifteenDigitsAreRoundedOnceFromTheBinaryValue) {
    struct Case {
        const char* name;
        double value;
        const char* expected;
    };
    // In the first row, rounding the 16-digit text ...62315 to 15 digits would go up to ...6232.
    // The stored value lies just under that half, so a single rounding gives ...6231.
    const Case cases[] = {
        // Its shortest text is 1.797693134862315e308.
        {"shortest text ends in a 5", 1.7976931348623149e308, "1.79769313486231E+308"},
        {"largest double rounds up", 1.7976931348623157e308, "1.79769313486232E+308"},
        // Exactly 0.1000000000000000055511151231257827: 17 digits would end in ...0001, still below half.
        {"a tenth", 0.1, "0.1"},
        {"an exact tie goes away from zero", 0.5, "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatFloat(c.value), c.expected);
    }
    EXPECT_EQ(FormatFloat(2.5, "F0"), "3");
    // The sign does not affect the rounding; the digits match the positive case above.
    EXPECT_EQ(FormatFloat(-1.7976931348623149e308), "-1.79769313486231E+308");
}

TEST(DoubleFormatLarge, FixedWritesEveryIntegerDigit) {
    std::string s = FormatFloat(1e300, "F1");
    // No double equals 1e300 exactly, so the 300 zeros come from rounding to 15 digits first and
    // not from printing the stored value.
    EXPECT_EQ(s, "1" + std::string(300, '0') + ".0");
}

// long long holds both ends of the signed range, which the last rows of the table use.
struct IntCase {
    long long value;
    const char* fmt;
    const char* expected;
};

class IntFormat : public testing::TestWithParam<IntCase> {};

TEST_P(IntFormat, Text) {
    const IntCase& c = GetParam();
    EXPECT_EQ(FormatInt(c.value, c.fmt), c.expected) << c.value << " \"" << c.fmt << "\"";
}

// D counts digits without the sign, so -5 with D3 is -005. The smallest value has no positive
// counterpart in long long, so simply negating it would overflow. The largest one with N0 must
// keep all 19 digits, which a detour through double would not.
INSTANTIATE_TEST_SUITE_P(
    All, IntFormat,
    testing::Values(IntCase{5, "D2", "05"}, IntCase{-5, "D3", "-005"}, IntCase{123, "D2", "123"},
                    IntCase{0, "D", "0"}, IntCase{5, "00", "05"}, IntCase{-7, "000", "-007"},
                    IntCase{0, "0000", "0000"}, IntCase{125, "00", "125"}, IntCase{5, "#", "5"},
                    IntCase{0, "#", ""}, IntCase{1234567, "N0", "1,234,567"},
                    IntCase{-1234, "N2", "-1,234.00"}, IntCase{42, "F2", "42.00"}, IntCase{42, "", "42"},
                    IntCase{-42, "G", "-42"}, IntCase{12345, "G2", "1.2E+04"},
                    IntCase{std::numeric_limits<long long>::min(), "", "-9223372036854775808"},
                    IntCase{std::numeric_limits<long long>::max(), "N0", "9,223,372,036,854,775,807"}),
    [](const auto& info) {
        // The cast may round a large value, but it only affects the test's name; the comparison
        // uses the original integer.
        return testsupport::CaseName(info.index, static_cast<double>(info.param.value), info.param.fmt);
    });

TEST(UIntFormat, LargestValue) {
    // This is 2^64 - 1, above what a signed 64-bit integer can hold, hence the separate unsigned
    // function.
    EXPECT_EQ(FormatUInt(18446744073709551615ULL), "18446744073709551615");
}

TEST(AppendForms, KeepWhatTheBufferHolds) {
    std::string s = "v=";
    AppendFloat(s, 1.5f, "F1");
    AppendInt(s, 3, "00");
    // The calls add 1.5 and then 03 directly after v=, with no separator.
    EXPECT_EQ(s, "v=1.503");
}

}  // namespace
}  // namespace engine

#include "engine/data/DataValue.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>

using engine::DataValue;

namespace {

// Whole numbers truncate toward zero; a number no long long holds reads as zero, never as whatever an
// out-of-range conversion happens to give.
TEST(DataValueTest, AsIntegerTruncatesAndGivesZeroBeyondLongLong) {
    struct Case {
        const char* name;
        const char* json;
        long long expected;
    };
    const Case cases[] = {
        {"integer", "42", 42},
        {"negative integer", "-7", -7},
        {"fraction", "2.9", 2},
        {"negative fraction", "-2.9", -2},
        {"largest long long", "9223372036854775807", LLONG_MAX},
        {"smallest long long", "-9223372036854775808", LLONG_MIN},
        {"unsigned beyond long long", "18446744073709551615", 0},
        {"huge float", "1e30", 0},
        {"huge negative float", "-1e300", 0},
        {"2^63 as a float", "9223372036854775808.0", 0},
        {"-2^63 as a float", "-9223372036854775808.0", LLONG_MIN},
        {"string", "\"12\"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json j = nlohmann::json::parse(c.json);
        EXPECT_EQ(DataValue::Wrap(&j).asInteger(), c.expected);
    }
}

}  // namespace

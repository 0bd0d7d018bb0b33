/*
 * Checks Format, which fills numbered items in a pattern from its arguments. The plain tests cover
 * argument types, item formats, brace escapes and alignment, and the parameterised suite feeds
 * malformed patterns with the single argument 5. Together they pin the rule that a pattern never
 * makes the call fail: what cannot be read as an item stays in the output as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/text/Format.h"
#include "tests/support/CaseNames.h"

namespace engine {
namespace {

TEST(Composite, ArgumentKinds) {
    std::string s = "str";
    std::string_view v = "view";
    const char* p = "ptr";
    EXPECT_EQ(Format("{0}|{1}|{2}|{3}|{4}|{5}|{6}|{7}|{8}", 5, 7L, 1.5f, 0.25, true, false, s, v, p),
              "5|7|1.5|0.25|True|False|str|view|ptr");
    EXPECT_EQ(Format("{0}{1}{2}", 'x', 3u, "lit"), "x3lit");
    const char* null = nullptr;
    // A null C string prints as empty text, and the characters around the item stay.
    EXPECT_EQ(Format("[{0}]", null), "[]");
}

TEST(Composite, FormatsAndOrder) {
    EXPECT_EQ(Format("{0:F2}", 1.005f), "1.01");
    // Items may name arguments in any order. Argument 0 is -0.3, which rounds to zero and so loses
    // its minus sign.
    EXPECT_EQ(Format("{1:F2} {0:F0}", -0.3f, 2.0), "2.00 0");
    EXPECT_EQ(Format("{0:00}:{1:00}", 5, 7), "05:07");
    EXPECT_EQ(Format("{0:00}:{1:00}", 125, 0), "125:00");
    // One argument may be used repeatedly with different formats: 4, 4 and 004 join to 44004.
    EXPECT_EQ(Format("{0}{0}{0:000}", 4), "44004");
    EXPECT_EQ(Format("no items"), "no items");
    // Text arguments ignore a number format.
    EXPECT_EQ(Format("{0:F2}", "abc"), "abc");
}

TEST(Composite, BraceEscapes) {
    // Doubled braces are taken first: the outer pairs become single braces and the {0} between
    // them still formats.
    EXPECT_EQ(Format("{{{0}}}", 1), "{1}");
    EXPECT_EQ(Format("{{0}}", 1), "{0}");
    EXPECT_EQ(Format("a{{b}}c"), "a{b}c");
}

TEST(Composite, Alignment) {
    EXPECT_EQ(Format("{0,5}|", 42), "   42|");
    EXPECT_EQ(Format("{0,-5}|", 42), "42   |");
    // The number format applies before the padding: 3.14159 becomes 3.14, four characters, and two
    // blanks fill the width of 6.
    EXPECT_EQ(Format("{0,6:F2}|", 3.14159f), "  3.14|");
    EXPECT_EQ(Format("{0,2}", 12345), "12345");
    // Width counts UTF-16 units, not bytes.
    EXPECT_EQ(Format("{0,3}", "\xC3\xA9"), "  \xC3\xA9");
}

struct Malformed {
    const char* pattern;
    const char* expected;
};

class CompositeMalformed : public testing::TestWithParam<Malformed> {};

// A bad item is copied as written; the rest still formats.
TEST_P(CompositeMalformed, KeepsTheBadItem) {
    EXPECT_EQ(Format(GetParam().pattern, 5), GetParam().expected) << GetParam().pattern;
}

// In {0:F{0} the second opening brace ends the first item, so {0:F is copied and the {0} after it
// gives 5. {1} is bad because only argument 0 is passed.
INSTANTIATE_TEST_SUITE_P(All, CompositeMalformed,
                         testing::Values(Malformed{"{0", "{0"}, Malformed{"{", "{"}, Malformed{"{x}", "{x}"},
                                         Malformed{"{1}", "{1}"}, Malformed{"{}", "{}"},
                                         Malformed{"a}b", "a}b"}, Malformed{"{0:F2", "{0:F2"},
                                         Malformed{"{0,}", "{0,}"}, Malformed{"{0:F{0}", "{0:F5"},
                                         Malformed{"{ {0}", "{ 5"}, Malformed{"{-1}", "{-1}"},
                                         Malformed{"{99999999}", "{99999999}"}),
                         [](const auto& info) {
                             return testsupport::CaseName(info.index, info.param.pattern);
                         });

}  // namespace
}  // namespace engine

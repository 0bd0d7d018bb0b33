/*
 * Covers the string helpers and StringBuilder. The helpers work on bytes, and the case rules touch
 * ASCII letters only, so UTF-8 text passes through them unharmed. Splitting is driven by a table
 * of text, separators and options; searching, trimming and replacing are checked directly.
 * StringBuilder is tested for its chained calls and for reusing its buffer, which matters to
 * callers that rebuild a text many times.
 */
#include "engine/text/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/StringBuilder.h"
#include "tests/support/CaseNames.h"

namespace engine {
namespace {

using Parts = std::vector<std::string>;

TEST(Case, InvariantAsciiOnly) {
    EXPECT_EQ(ToUpperInvariant("abcXYZ_09 i"), "ABCXYZ_09 I");
    EXPECT_EQ(ToLowerInvariant("ABCxyz I"), "abcxyz i");
    // Non-ASCII bytes are copied unchanged.
    EXPECT_EQ(ToUpperInvariant("\xC3\xA9t\xC3\xA9"), "\xC3\xA9T\xC3\xA9");
}

TEST(Compare, OrdinalAndIgnoreCase) {
    // Ordinal order goes by byte value, so a (0x61) follows B (0x42); ignoring case compares A
    // with B and reverses the result.
    EXPECT_GT(CompareOrdinal("a", "B"), 0);
    EXPECT_LT(CompareOrdinalIgnoreCase("a", "B"), 0);
    EXPECT_EQ(CompareOrdinalIgnoreCase("Runway", "RUNWAY"), 0);
    // When one text is the start of the other, the shorter one comes first.
    EXPECT_LT(CompareOrdinal("abc", "abcd"), 0);
    EXPECT_EQ(CompareOrdinal("", ""), 0);
    // Bytes compare unsigned; folding goes to upper case, so '_' follows the letters.
    EXPECT_GT(CompareOrdinal("\xC3\xA9", "z"), 0);
    EXPECT_LT(CompareOrdinal("_", "a"), 0);
    // The underscore (0x5F) lies between the upper-case and lower-case letters: below a (0x61),
    // but above A (0x41) once the letter is folded.
    EXPECT_GT(CompareOrdinalIgnoreCase("_", "a"), 0);
    EXPECT_TRUE(EqualsIgnoreCase("km/H", "KM/h"));
    EXPECT_FALSE(EqualsIgnoreCase("km", "kmh"));
}

struct SplitCase {
    const char* text;
    const char* separators;
    SplitOptions options;
    Parts expected;
};

class SplitText : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitText, Parts) {
    const SplitCase& c = GetParam();
    // The separators form a set of single characters, not one long delimiter.
    EXPECT_EQ(Split(c.text, c.separators, c.options), c.expected) << c.text;
}

constexpr const char* kEditorSeparators = ";,| \n";
constexpr auto kKeep = SplitOptions::KeepEmpty;
constexpr auto kDrop = SplitOptions::RemoveEmpty;

// Two separators in a row enclose an empty piece, which KeepEmpty returns and RemoveEmpty drops.
// Empty text therefore gives one empty piece or none. With no separators the text comes back
// whole.
INSTANTIATE_TEST_SUITE_P(
    All, SplitText,
    testing::Values(SplitCase{"a;b,c|d e\nf", kEditorSeparators, kDrop, Parts{"a", "b", "c", "d", "e", "f"}},
                    SplitCase{"a;;b, c\n\n", kEditorSeparators, kDrop, Parts{"a", "b", "c"}},
                    SplitCase{"a;;b, c", kEditorSeparators, kKeep, Parts{"a", "", "b", "", "c"}},
                    SplitCase{";a;", ";", kKeep, Parts{"", "a", ""}},
                    SplitCase{";a;", ";", kDrop, Parts{"a"}}, SplitCase{"", ";", kKeep, Parts{""}},
                    SplitCase{"", ";", kDrop, Parts{}}, SplitCase{";;;", ";", kDrop, Parts{}},
                    SplitCase{"AB-12-C", "-", kKeep, Parts{"AB", "12", "C"}},
                    SplitCase{"x y/z", " /", kKeep, Parts{"x", "y", "z"}},
                    SplitCase{"1.5 2,5", " ", kKeep, Parts{"1.5", "2,5"}},
                    SplitCase{"whole", ";", kKeep, Parts{"whole"}},
                    SplitCase{"a;b", "", kKeep, Parts{"a;b"}}),
    [](const auto& info) { return testsupport::CaseName(info.index, info.param.text); });

TEST(Split, IntoReusesTheVector) {
    // The pieces are views, so the text passed to SplitInto must outlive them; string literals do.
    std::vector<std::string_view> parts;
    SplitInto(parts, "a b c", " ");
    ASSERT_EQ(parts.size(), 3u);
    SplitInto(parts, "d", " ");
    // The second call replaces the earlier pieces and does not add to them.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0], "d");
}

TEST(Trim, BlanksAndChosenCharacters) {
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(TrimStart("  a "), "a ");
    EXPECT_EQ(TrimEnd("  a "), "  a");
    EXPECT_EQ(Trim(" \t "), "");
    // Only the ends are trimmed, so the # in the middle stays.
    EXPECT_EQ(Trim("##a#b##", "#"), "a#b");
    EXPECT_EQ(Trim("###", "#"), "");
}

TEST(Search, PositionsAndPrefixes) {
    EXPECT_EQ(IndexOf("abcabc", "c"), 2);
    // The search begins at 3, but the result still counts from the start of the text.
    EXPECT_EQ(IndexOf("abcabc", "c", 3), 5);
    EXPECT_EQ(IndexOf("abc", "x"), kNotFound);
    // A start beyond the end finds nothing and is not an error.
    EXPECT_EQ(IndexOf("abc", "a", 9), kNotFound);
    EXPECT_EQ(IndexOf("abc", 'b'), 1);
    EXPECT_EQ(LastIndexOf("abcabc", "ab"), 3);
    EXPECT_EQ(LastIndexOf("abc", 'z'), kNotFound);
    // The earliest match in the text wins, whatever the order of the characters searched for: =
    // stands at 3, before the semicolon at 7.
    EXPECT_EQ(IndexOfAny("key=val;x", ";="), 3);
    EXPECT_TRUE(Contains("Keep 100 km/h", "km"));
    EXPECT_FALSE(Contains("abc", 'z'));
    EXPECT_TRUE(StartsWith("Missions/01", "Missions/"));
    EXPECT_FALSE(StartsWith("Mi", "Missions/"));
    EXPECT_TRUE(EndsWith("cam_pivot", "_pivot"));
    EXPECT_TRUE(StartsWithIgnoreCase("MISSIONS/01", "missions"));
    EXPECT_TRUE(EndsWithIgnoreCase("file.TXT", ".txt"));
}

TEST(Replace, AllOccurrencesWithoutOverlap) {
    // Matching runs from left to right: the first two letters become b and the single a left over
    // cannot match.
    EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(Replace("10 km and 5 km", "km", "nmi"), "10 nmi and 5 nmi");
    // An empty search text would match everywhere, so it leaves the input unchanged.
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
    EXPECT_EQ(Replace("a-b-c", '-', '_'), "a_b_c");
    EXPECT_EQ(Join(", ", {"a", "b", "c"}), "a, b, c");
}

TEST(StringBuilder, AppendsEveryKind) {
    StringBuilder sb;
    sb.Append("alt ").Append(1200).Append(' ').Append(std::string("ft")).Append(", ").Append(0.5f, "F2");
    sb.Append(", ").Append(true).Append(", ").Append(2.25).Append(", ").Append(7LL, "000");
    EXPECT_EQ(sb.View(), "alt 1200 ft, 0.50, True, 2.25, 007");
    // Clear returns the builder, so a new text can be started in the same chain.
    sb.Clear().AppendFormat("{0:00}:{1:00}", 3, 9).AppendLine();
    EXPECT_EQ(sb.ToString(), "03:09\n");
    // The argument is the length to keep, not the number of characters to remove.
    sb.Truncate(2);
    EXPECT_EQ(sb.View(), "03");
}

// A label rebuilt each frame keeps its storage once warmed up.
TEST(StringBuilder, ClearKeepsStorage) {
    StringBuilder sb(64);
    sb.AppendFormat("{0,6:F1} {1}", 12345.6f, "KN");
    // The address and capacity are taken after a first text has been formatted; a later change in
    // either would mean that the buffer was reallocated.
    const char* data = sb.CStr();
    std::size_t capacity = sb.Capacity();
    for (int frame = 0; frame < 200; ++frame) {
        // No text in this loop is longer than 12 characters, well within the 64 asked for at
        // construction.
        sb.Clear().AppendFormat("{0,6:F1} {1}", frame * 0.37f, "KN").Append(frame, "000");
        EXPECT_EQ(sb.CStr(), data);
        EXPECT_EQ(sb.Capacity(), capacity);
    }
    // The last pass has frame 199: 199 * 0.37 is 73.63, shown as 73.6 and padded to six
    // characters, then KN and 199.
    EXPECT_EQ(sb.View(), "  73.6 KN199");
}

}  // namespace
}  // namespace engine

/*
 * Checks the conversions between bytes and text: Base64, UTF-8 to and from UTF-16, and
 * little-endian numbers. Most tests convert one way, compare with fixed expected data, then
 * convert back. Bad input is handled in two ways, and the parameterised suites keep them apart:
 * Base64 decoding reports failure and empties its output, while the UTF conversions go on and put
 * U+FFFD in place of what they cannot read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/text/Base64.h"
#include "engine/text/Bytes.h"
#include "engine/text/Utf.h"
#include "tests/support/CaseNames.h"

namespace engine {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) {
    // The iterator pair converts each char to an unsigned byte, so the result compares directly
    // with decoder output.
    return {s.begin(), s.end()};
}

TEST(Base64, RfcVectors) {
    // The inputs grow by one byte at a time, so the padding runs through none, two and one equals
    // signs: f gives Zg==, fo gives Zm8=, foo gives Zm9v.
    const char* plain[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar"};
    const char* coded[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Base64Encode(std::string_view(plain[i])), coded[i]);
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(Base64Decode(coded[i], out)) << coded[i];
        EXPECT_EQ(out, Bytes(plain[i]));
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(255 - i);
    // A step of 37 leaves remainders 0, 1 and 2 in turn when the length is divided by 3 (0, 37,
    // 74, 111 and so on), so all three padding forms occur.
    for (std::size_t len = 0; len <= all.size(); len += 37) {
        std::span<const std::uint8_t> part(all.data(), len);
        std::string text = Base64Encode(part);
        EXPECT_EQ(text.size() % 4, 0u);
        // The encoder must not wrap long output into lines, even though the decoder would accept
        // the breaks.
        EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos);
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(Base64Decode(text, back));
        EXPECT_EQ(back, std::vector<std::uint8_t>(part.begin(), part.end()));
    }
}

TEST(Base64, SkipsBlanksAndLineBreaks) {
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(Base64Decode("Zm9v\r\nYmFy", out));
    EXPECT_EQ(out, Bytes("foobar"));
    // Blanks are skipped even between and after the padding signs, so this reads as Zm9vYg==.
    ASSERT_TRUE(Base64Decode(" Zm 9v\tYg = = \n", out));
    EXPECT_EQ(out, Bytes("foob"));
}

class Base64Rejects : public testing::TestWithParam<const char*> {};

TEST_P(Base64Rejects, FailsAndClears) {
    // The output starts filled, so the check for empty proves that a failed decode discards old
    // contents and leaves no partial result.
    std::vector<std::uint8_t> out = {1, 2, 3};
    EXPECT_FALSE(Base64Decode(GetParam(), out)) << GetParam();
    EXPECT_TRUE(out.empty());
}

// The cases cover missing, surplus and misplaced padding, data after the padding, and characters
// outside the alphabet. Zm-_ shows that the URL-safe alphabet is not accepted, and \x01 that a
// control character is not treated as a blank.
INSTANTIATE_TEST_SUITE_P(All, Base64Rejects,
                         testing::Values("Zm9", "Zm9v=", "Zg=", "Z===", "====", "=Zm9", "Zg=a", "Zg==Zg==",
                                         "Zm9v!", "Zm-_", "Zm9vYg=", "Zm9v\x01", "Zg===", "Zm9v.YmFy"),
                         [](const auto& info) { return testsupport::CaseName(info.index, info.param); });

TEST(Utf16, LengthOfMultiByteText) {
    EXPECT_EQ(Utf16Length(""), 0u);
    EXPECT_EQ(Utf16Length("abc"), 3u);
    EXPECT_EQ(Utf16Length("\xC3\xA9"), 1u);          // e acute, 2 bytes
    EXPECT_EQ(Utf16Length("\xE2\x82\xAC"), 1u);      // euro sign, 3 bytes
    EXPECT_EQ(Utf16Length("\xF0\x9F\x98\x80"), 2u);  // emoji, 4 bytes: a surrogate pair
    EXPECT_EQ(Utf16Length("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 5u);
}

TEST(Utf16, RoundTrip) {
    std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
    std::u16string wide = Utf8ToUtf16(text);
    // The emoji takes two units in the wide text, so five characters become six units.
    EXPECT_EQ(wide, std::u16string(u"a\u00E9\u20AC\U0001F600z"));
    EXPECT_EQ(Utf16ToUtf8(wide), text);
}

struct BadUtf8 {
    const char* bytes;
    std::u16string expected;
};

class InvalidUtf8 : public testing::TestWithParam<BadUtf8> {};

// Each maximal ill-formed piece becomes one U+FFFD; the length agrees with the conversion.
TEST_P(InvalidUtf8, BecomesReplacementCharacters) {
    const BadUtf8& c = GetParam();
    EXPECT_EQ(Utf8ToUtf16(c.bytes), c.expected);
    // Utf16Length must count replacements just as the conversion writes them, or a size taken from
    // it would not match the converted text.
    EXPECT_EQ(Utf16Length(c.bytes), c.expected.size());
    EXPECT_FALSE(IsValidUtf8(c.bytes));
}

// The last sample encodes U+FFFD itself and is valid, so finding that character in converted text
// does not prove that the source bytes were bad.
TEST(Utf8, WellFormedTextIsValidAReplacementCharacterIncluded) {
    for (const char* text :
         {"", "plain", "caf\xC3\xA9", "\xE2\x82\xAC 5", "\xF0\x9F\x9B\xA9", "\xEF\xBF\xBD"})
        EXPECT_TRUE(IsValidUtf8(text)) << text;
}

// A cut-off sequence such as E2 82 counts as one piece and gives one U+FFFD. In ED A0 80 the
// second byte is already impossible after ED, so each of the three bytes is replaced separately.
// The literal before A is split because a hex escape would otherwise take the A as another digit.
INSTANTIATE_TEST_SUITE_P(
    All, InvalidUtf8,
    testing::Values(BadUtf8{"\xFF", u"\uFFFD"}, BadUtf8{"a\xC3", u"a\uFFFD"}, BadUtf8{"\xE2\x82", u"\uFFFD"},
                    BadUtf8{"\xE2\x82"
                            "A",
                            u"\uFFFD"
                            "A"},
                    BadUtf8{"\xC0\x80", u"\uFFFD\uFFFD"}, BadUtf8{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    BadUtf8{"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, BadUtf8{"\x80z", u"\uFFFDz"}),
    [](const auto& info) { return testsupport::CaseName(info.index, info.param.bytes); });

TEST(Utf16, LoneSurrogateBecomesReplacement) {
    std::u16string lone = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
    EXPECT_EQ(Utf16ToUtf8(lone),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

TEST(LittleEndian, FloatBytes) {
    auto b = FloatToBytes(1.0f);
    // 1.0f has the bit pattern 0x3F800000, stored lowest byte first.
    EXPECT_EQ(b, (std::array<std::uint8_t, 4>{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(BytesToFloat(b.data()), 1.0f);
    auto m = FloatToBytes(-2.5f);
    EXPECT_EQ(BytesToFloat(m.data()), -2.5f);
    auto n = FloatToBytes(std::numeric_limits<float>::quiet_NaN());
    // NaN compares unequal to itself, so only isnan can confirm the round trip.
    EXPECT_TRUE(std::isnan(BytesToFloat(n.data())));
}

TEST(LittleEndian, IntBytes) {
    EXPECT_EQ(IntToBytes(0x01020304), (std::array<std::uint8_t, 4>{4, 3, 2, 1}));
    EXPECT_EQ(IntToBytes(-2), (std::array<std::uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
    // With the lowest byte first, the final 0x80 holds the sign bit: 0x80000000 is the smallest
    // 32-bit value.
    const std::uint8_t raw[] = {0x00, 0x00, 0x00, 0x80};
    EXPECT_EQ(BytesToInt(raw), std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace engine

/*
 * Checks colours as text, as bytes, as floats and as hue, saturation and value, mostly from tables
 * of inputs and expected results. Conversions are run in both directions where they can be, so
 * that a value has to survive the round trip. Parsing reports success by its return value and must
 * leave the output alone on failure, which is why those checks start from a colour already filled
 * in.
 */
#include "MathTestUtil.h"

namespace engine {
namespace {

TEST(Color, ParseHtmlColor) {
    struct Case {
        const char* text;
        bool ok;
        Color32 expected;
    };
    // No valid row expects this colour, so finding it afterwards shows that the parser wrote
    // nothing.
    const Color32 untouched(1, 2, 3, 4);
    const Case cases[] = {
        {"#FF8000", true, {255, 128, 0, 255}},
        {"#ff800080", true, {255, 128, 0, 128}},
        {"#00000000", true, {0, 0, 0, 0}},
        {"#aBcDeF", true, {0xAB, 0xCD, 0xEF, 255}},
        {"FF8000", false, untouched},
        {"#FF800", false, untouched},
        {"#FF80001", false, untouched},
        {"#GG0000", false, untouched},
        {"#FF 000", false, untouched},
        {"#FFF", false, untouched},
        {"", false, untouched},
        {"#", false, untouched},
        {"red", false, untouched},
        {"#FF8000FF00", false, untouched},
    };
    for (const auto& c : cases) {
        Color32 out = untouched;
        EXPECT_EQ(ParseHtmlColor(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
    Color col(0.1f, 0.2f, 0.3f, 0.4f);
    // The overload for float colours divides each byte by 255, so an alpha of 80 hex, or 128,
    // becomes 128 / 255.
    EXPECT_TRUE(ParseHtmlColor("#FF000080", col));
    EXPECT_TRUE(col == Color(1, 0, 0, 128 / 255.0f));
    Color kept(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FALSE(ParseHtmlColor("nope", kept));
    EXPECT_TRUE(kept == Color(0.1f, 0.2f, 0.3f, 0.4f));
    // Half of 255 is 127.5, which rounds up to 128 and prints as 80.
    EXPECT_EQ(ToHtmlStringRGBA(Color(1, 0.5f, 0, 1)), "FF8000FF");
    EXPECT_EQ(ToHtmlStringRGB(Color(0, 0, 1)), "0000FF");
}

TEST(Color, Color32ConversionRoundsAndClamps) {
    struct Case {
        float value;
        uint8_t expected;
    };
    // Values are clamped to 0..1, scaled by 255 and rounded to the nearest: 0.5 gives 127.5 and so
    // 128, 0.499 gives 127.2 and so 127.
    const Case cases[] = {{0, 0}, {1, 255}, {-0.5f, 0}, {1.5f, 255}, {0.5f, 128}, {0.2f, 51}, {0.499f, 127}};
    for (const auto& c : cases) {
        Color32 b = Color(c.value, c.value, c.value, c.value);
        EXPECT_EQ(b.r, c.expected) << c.value;
        EXPECT_EQ(b.a, c.expected) << c.value;
    }
    Color back = Color32(255, 0, 51, 255);
    EXPECT_TRUE(back == Color(1, 0, 0.2f, 1));
    // All 256 byte values have to come back unchanged after a trip through float.
    for (int v = 0; v < 256; ++v) {
        Color32 c(uint8_t(v), 0, 0, 255);
        EXPECT_EQ(Color32(Color(c)).r, v);
    }
}

TEST(Color, HsvRoundTrip) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // Grey has no hue and reports 0. For the last row the value is the largest channel, 0.4, the
    // saturation is (0.4 - 0.1) / 0.4 = 0.75, and the hue is (2 + (0.1 - 0.2) / 0.3) / 6 = 0.2778.
    const Case cases[] = {{Color::red, 0, 1, 1},
                          {Color::green, 1 / 3.0f, 1, 1},
                          {Color::blue, 2 / 3.0f, 1, 1},
                          {Color(0.5f, 0.5f, 0.5f), 0, 0, 0.5f},
                          {Color(1, 0, 1), 5 / 6.0f, 1, 1},
                          {Color(0.2f, 0.4f, 0.1f), 0.2777778f, 0.75f, 0.4f}};
    for (const auto& c : cases) {
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f) << c.rgb;
        EXPECT_NEAR(s, c.s, 1e-5f) << c.rgb;
        EXPECT_NEAR(v, c.v, 1e-5f) << c.rgb;
        Color back = Color::HSVToRGB(h, s, v);
        EXPECT_NEAR(back.r, c.rgb.r, 1e-5f);
        EXPECT_NEAR(back.g, c.rgb.g, 1e-5f);
        EXPECT_NEAR(back.b, c.rgb.b, 1e-5f);
    }
    // The last argument decides whether a value above 1 is kept: false clamps 2 to 1, true lets it
    // through.
    EXPECT_FLOAT_EQ(Color::HSVToRGB(0, 0, 2, false).r, 1);
    EXPECT_FLOAT_EQ(Color::HSVToRGB(0, 0, 2, true).r, 2);
}

TEST(Color, LerpClampsAndConstants) {
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
    // A factor of 3 is treated as 1, so the result stops at the end colour.
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 3) == Color::white);
    EXPECT_TRUE(Color::clear == Color(0, 0, 0, 0));
    EXPECT_TRUE(Color::gray == Color::grey);
    EXPECT_EQ(Color().a, 1);
    // Scaling a colour scales its alpha as well.
    EXPECT_TRUE(Color::red * 0.5f == Color(0.5f, 0, 0, 0.5f));
}

}  // namespace
}  // namespace engine

/*
 * Converts colours between linear and sRGB, RGB and HSV, float and 8-bit, and to and from hex
 * text. ToByte is the one rounding step from float to byte, and the hex writers reach it through
 * Color32. The float parser likewise runs the byte parser and widens its result.
 */
#include "engine/math/Color.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Clamping first keeps the cast in range: 1.2 would otherwise become 306, more than a byte holds.
// 0.5 gives 127.5, which rounds to the even 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::nearbyint(Mathf::Clamp01(v) * 255.0f));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Here and in ToGamma the straight segment near black also takes negative input, so pow never gets
// a negative base.
float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToGamma(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

void AppendHex(std::string& s, uint8_t v) {
    static const char* digits = "0123456789ABCDEF";
    s += digits[v >> 4];
    s += digits[v & 15];
}

}  // namespace

Color Color::linear() const {
    return {ToLinear(r), ToLinear(g), ToLinear(b), a};
}
Color Color::gamma() const {
    return {ToGamma(r), ToGamma(g), ToGamma(b), a};
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    Color out(v, v, v, 1.0f);
    if (s > 0.0f) {
        // Hue wraps, so 1.25 equals 0.25. With h 0.25 and s and v at 1, h6 is 1.5: sector 1, f
        // 0.5, q 0.5, giving (0.5, 1, 0).
        float h6 = Mathf::Repeat(h, 1.0f) * 6.0f;
        int sector = static_cast<int>(std::floor(h6));
        float f = h6 - sector;
        float p = v * (1.0f - s);
        float q = v * (1.0f - s * f);
        float t = v * (1.0f - s * (1.0f - f));
        // Repeat can round up to exactly 1 for a tiny negative hue, which makes sector 6; the
        // modulo folds it back to 0.
        switch (sector % 6) {
            case 0:
                out = {v, t, p};
                break;
            case 1:
                out = {q, v, p};
                break;
            case 2:
                out = {p, v, t};
                break;
            case 3:
                out = {p, q, v};
                break;
            case 4:
                out = {t, p, v};
                break;
            default:
                out = {v, p, q};
                break;
        }
    }
    if (!hdr) {
        out.r = Mathf::Clamp01(out.r);
        out.g = Mathf::Clamp01(out.g);
        out.b = Mathf::Clamp01(out.b);
    }
    return out;
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float max = c.maxColorComponent();
    float min = Mathf::Min(c.r, Mathf::Min(c.g, c.b));
    float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue; leaving here also avoids dividing by a zero delta.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    if (max == c.r)
        h = (c.g - c.b) / delta;
    else if (max == c.g)
        h = 2.0f + (c.b - c.r) / delta;
    else
        h = 4.0f + (c.r - c.g) / delta;
    h /= 6.0f;
    // Red-dominant colours with more blue than green land below 0: (1, 0, 0.5) gives -0.5 / 6,
    // which wraps to about 0.917.
    if (h < 0.0f) h += 1.0f;
}

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(const Color32& a, const Color32& b, float t) {
    t = Mathf::Clamp01(t);
    // The cast truncates, unlike ToByte: halfway from 0 to 255 is 127, not 128.
    auto mix = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

bool ParseHtmlColor(std::string_view text, Color32& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    uint8_t bytes[4] = {0, 0, 0, 255};
    // The + 1 skips the '#'. Seven characters give three pairs; nine give a fourth, which replaces
    // the opaque default alpha.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = Color32(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

bool ParseHtmlColor(std::string_view text, Color& out) {
    Color32 c;
    if (!ParseHtmlColor(text, c)) return false;
    out = c;
    return true;
}

std::string ToHtmlStringRGB(const Color& c) {
    Color32 b(c);
    std::string s;
    AppendHex(s, b.r);
    AppendHex(s, b.g);
    AppendHex(s, b.b);
    return s;
}

std::string ToHtmlStringRGBA(const Color& c) {
    std::string s = ToHtmlStringRGB(c);
    AppendHex(s, Color32(c).a);
    return s;
}

}  // namespace engine

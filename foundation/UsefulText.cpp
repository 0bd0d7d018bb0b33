// Culture-fixed text, units and colours of Useful.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/text/Format.h"
#include "engine/text/Parse.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// None stands for the current setting; resolving it first lets the unit-string getters compare
// with Metric and Imperial only.
Useful::UnitsStandard Resolve(Useful::UnitsStandard units) {
    return units == Useful::UnitsStandard::None ? Useful::UnitsMeasureStandard : units;
}

// The int overloads test this number against 0 and 2, so the enumerators' numeric values matter,
// not just their names.
int Current() {
    return static_cast<int>(Useful::UnitsMeasureStandard);
}

}  // namespace

// Text that does not parse yields 0, so a caller cannot tell a failure from a real zero.
float Useful::TryParseFloat(std::string_view str) {
    float v = 0;
    return engine::TryParseFloat(str, v) ? v : 0.0f;
}

int Useful::TryParseInt(std::string_view str) {
    int v = 0;
    return engine::TryParseInt(str, v) ? v : 0;
}

// The rest after the whole minutes is truncated to seconds, not rounded, which keeps it from
// showing as 60: 2.75 gives 2 and 0.75 * 60 = 45. Minutes do not roll over into hours.
std::string Useful::TimeString(float timeInMinutes) {
    float m = std::floor(timeInMinutes);
    int s = static_cast<int>((timeInMinutes - m) * 60);
    return Format("{0:00}:{1:00}", static_cast<long long>(m), s);
}

std::string Useful::TimeStringSec(float timeInSeconds) {
    return TimeString(timeInSeconds * SecondsToMinutes);
}

float Useful::GetSpeedConversion() {
    return GetSpeedConversion(Current());
}
float Useful::GetSpeedConversion(int units) {
    return units == 0 ? MStoKMH : (units == 2 ? MStoMPH : MStoKN);
}
float Useful::GetSpeedConversionFromKMH() {
    return GetSpeedConversionFromKMH(Current());
}
float Useful::GetSpeedConversionFromKMH(int units) {
    return units == 0 ? 1.0f : (units == 2 ? KMHtoMPH : KMHtoKN);
}
float Useful::GetAltitudeConversion() {
    return GetAltitudeConversion(Current());
}
float Useful::GetAltitudeConversion(int units) {
    return units == 0 ? 1.0f : MtoFT;
}
// Factor for a distance in metres. The default branch takes everything but Metric and Imperial and
// uses nautical miles for far distances.
float Useful::GetDistanceConversion(bool close) {
    switch (UnitsMeasureStandard) {
        case UnitsStandard::Metric:
            return close ? 1.0f : MtoKM;
        case UnitsStandard::Imperial:
            return close ? MtoFT : MtoMI;
        default:
            return close ? MtoFT : MtoNMI;
    }
}
float Useful::GetDistanceConversionFromKM() {
    switch (UnitsMeasureStandard) {
        case UnitsStandard::Metric:
            return 1.0f;
        case UnitsStandard::Imperial:
            return KMtoMI;
        default:
            return KMtoNMI;
    }
}

const char* Useful::GetSpeedUnitString(UnitsStandard units) {
    units = Resolve(units);
    return units == UnitsStandard::Metric ? "km/h" : (units == UnitsStandard::Imperial ? "mph" : "kn");
}
const char* Useful::GetSpeedUnitStringUpper(UnitsStandard units) {
    units = Resolve(units);
    return units == UnitsStandard::Metric ? "KM/H" : (units == UnitsStandard::Imperial ? "MPH" : "KN");
}
const char* Useful::GetAltitudeUnitString() {
    return UnitsMeasureStandard == UnitsStandard::Metric ? "m" : "ft";
}
const char* Useful::GetAltitudeUnitStringUpper() {
    return UnitsMeasureStandard == UnitsStandard::Metric ? "M" : "FT";
}
// close must be the value given to GetDistanceConversion, or number and unit disagree. An explicit
// units changes the text only, since the conversion reads the setting alone.
const char* Useful::GetDistanceUnitString(bool close, UnitsStandard units) {
    units = Resolve(units);
    if (close) return units == UnitsStandard::Metric ? "m" : "ft";
    return units == UnitsStandard::Metric ? "km" : (units == UnitsStandard::Imperial ? "mi" : "nmi");
}
const char* Useful::GetDistanceUnitStringUpper(bool close, UnitsStandard units) {
    units = Resolve(units);
    if (close) return units == UnitsStandard::Metric ? "M" : "FT";
    return units == UnitsStandard::Metric ? "KM" : (units == UnitsStandard::Imperial ? "MI" : "NMI");
}

// Walks from one "km" to the next, with p at the first character not yet copied. With imperial
// units, "at 100 km/h" gives b = 7, e = 11 and a number starting at 3, so "at " is copied and "62
// mph" appended.
std::string Useful::ReplaceSpeedAndFarDist(std::string_view text) {
    if (UnitsMeasureStandard == UnitsStandard::Metric) return std::string(text);
    // The builder outlives this call, so nothing called inside the loop may use it before ToString
    // has taken the result.
    ClearStrBuilder();
    const size_t n = text.size();
    size_t p = 0;
    while (p < n) {
        size_t b = text.find("km", p);
        if (b == std::string_view::npos) {
            StrBuilder.Append(text.substr(p));
            break;
        }
        size_t e = b + 2;
        bool speed = false;
        if (e < n && text[e] == '/') {
            if (e + 1 < n && text[e + 1] == 'h') {
                e = b + 4;
                speed = true;
            } else {
                e = b + 3;
            }
        }
        // The number: digits with at most one decimal point, right before the blank before "km".
        size_t start = b;
        bool dot = false;
        // Scans backwards from the blank and stops at p, so text already copied is never read as
        // part of a number.
        if (b > p && text[b - 1] == ' ') {
            size_t i = b - 1;
            while (i > p) {
                char c = text[i - 1];
                if (IsDigit(c)) {
                    --i;
                } else if (c == '.' && !dot && i < b - 1 && i - 1 > p && IsDigit(text[i - 2])) {
                    // A dot counts once and only between digits: in "1.2.5 km" the scan stops at
                    // the first dot and the number is 2.5.
                    dot = true;
                    --i;
                } else {
                    break;
                }
            }
            if (i < b - 1) start = i;
        }
        // No digit was read before this "km", so it is copied unchanged with what precedes it;
        // moving p to e keeps the loop advancing.
        if (start == b) {
            StrBuilder.Append(text.substr(p, e - p));
            p = e;
            continue;
        }
        std::string_view number = text.substr(start, b - 1 - start);
        float factor = speed ? GetSpeedConversionFromKMH() : GetDistanceConversionFromKM();
        const char* unit = speed ? GetSpeedUnitString(UnitsStandard::None)
                                 : GetDistanceUnitString(false, UnitsStandard::None);
        if (start > p) StrBuilder.Append(text.substr(p, start - p));
        if (dot) {
            // Keep as many decimals as the author wrote: "1.5 km" is 0.8 nmi, not 0.
            size_t decimals = number.size() - number.find('.') - 1;
            std::string fmt = "F" + std::to_string(decimals);
            StrBuilder.Append(TryParseFloat(number) * factor, fmt);
        } else {
            long long whole = 0;
            // A whole number that fails to parse or exceeds the int range counts as 0. The product
            // is truncated: 10 km becomes 6 mi.
            if (!engine::TryParseInt(number, whole) || whole > std::numeric_limits<int>::max()) whole = 0;
            StrBuilder.Append(static_cast<long long>(static_cast<float>(whole) * factor));
        }
        StrBuilder.Append(' ').Append(unit);
        p = e;
    }
    std::string result = StrBuilder.ToString();
    ClearStrBuilder();
    return result;
}

Color Useful::ColorFromInt(int r, int g, int b) {
    return Color(r * ColorByteToFloat, g * ColorByteToFloat, b * ColorByteToFloat, 1);
}
Color Useful::ColorFromInt(int r, int g, int b, int a) {
    return Color(r * ColorByteToFloat, g * ColorByteToFloat, b * ColorByteToFloat, a * ColorByteToFloat);
}

// Changes its own copy. With too few values for the chosen element the colour comes back
// unchanged; surplus values are ignored.
Color Useful::ChangeColorElements(Color color, ColorElemName elemName, std::span<const float> vals) {
    size_t need = elemName == ColorElemName::RGB ? 3 : 1;
    if (vals.size() < need) return color;
    switch (elemName) {
        case ColorElemName::A:
            color.a = vals[0];
            break;
        case ColorElemName::R:
            color.r = vals[0];
            break;
        case ColorElemName::G:
            color.g = vals[0];
            break;
        case ColorElemName::B:
            color.b = vals[0];
            break;
        case ColorElemName::RGB:
            color.r = vals[0];
            color.g = vals[1];
            color.b = vals[2];
            break;
    }
    return color;
}
// Passes on the real count n, not the array's 3, so the float overload still notices too few
// values for RGB.
Color Useful::ChangeColorElements(Color color, ColorElemName elemName, std::span<const int> vals) {
    float f[3] = {};
    size_t n = std::min<size_t>(vals.size(), 3);
    for (size_t i = 0; i < n; ++i) f[i] = vals[i] * ColorByteToFloat;
    return ChangeColorElements(color, elemName, std::span<const float>(f, n));
}

Color Useful::MultiplyColorRGB(const Color& color, float factor) {
    return Color(color.r * factor, color.g * factor, color.b * factor, color.a);
}
Color Useful::MultiplyColorRGB(const Color& color, const Color& factor) {
    return Color(color.r * factor.r, color.g * factor.g, color.b * factor.b, color.a);
}

// One channel at hue offset t, in turns: it rises from p to q, stays at q, then falls back to p.
// The single wrap is enough while h is within 0 to 1, as HSLToRGB shifts it by a third at most.
float Useful::HueTransform(float p, float q, float t) {
    if (t < 0)
        t += 1;
    else if (t > 1)
        t -= 1;
    if (t < 0.166666f) return p + (q - p) * 6 * t;
    if (t < 0.5f) return q;
    if (t < 0.666666f) return p + (q - p) * (0.666666f - t) * 6;
    return p;
}

// q is the largest channel and p the smallest. For h = 0, s = 1, l = 0.5 they are 1 and 0: red
// gets q, green and blue get p.
Color Useful::HSLToRGB(float h, float s, float l) {
    if (s == 0) return Color(l, l, l, 1);
    if (l == 0) return Color(0, 0, 0, 1);
    float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    float p = 2 * l - q;
    return Color(HueTransform(p, q, h + 0.33333f), HueTransform(p, q, h), HueTransform(p, q, h - 0.33333f),
                 1);
}

// k is the hue in twelfths of a turn, shifted by n for the channel. fmod keeps the sign, so h must
// not be negative. For n = 0, h = 0, s = 1, l = 0.5 the result is 0.5 - 0.5 * -1 = 1.
float Useful::HSLFunc(int n, float h, float s, float l) {
    float a = s * std::min(l, 1 - l);
    float k = std::fmod(n + 12 * h, 12.0f);
    return l - a * std::max(-1.0f, std::min({k - 3, 9 - k, 1.0f}));
}

Color Useful::HSLToRGB2(float h, float s, float l) {
    return Color(HSLFunc(0, h, s, l), HSLFunc(8, h, s, l), HSLFunc(4, h, s, l), 1);
}

/*
 * Turns numbers into text and expands composite patterns, appending to a string the caller owns. A
 * finite value becomes a Digits record (digits, exponent, sign), the format string is classified,
 * and a fixed, general or custom writer rounds its own copy of the record and prints it. The
 * integer "D" format, NaN and the infinities bypass the record. AppendFormatArgs sits on top: it
 * scans a pattern, passes valid items to AppendArg, which picks the writer by argument kind, and
 * pads what was written. No state is kept between calls.
 */
#include "engine/text/Format.h"

#include "engine/text/Utf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

constexpr int kFloatPrecision = 7;
constexpr int kDoublePrecision = 15;
// Nine significant digits tell any two floats apart, and seventeen any two doubles, so text of
// that length reads back to the same value.
constexpr int kFloatRoundTrip = 9;
constexpr int kDoubleRoundTrip = 17;
constexpr int kIntPrecision = 20;  // every unsigned 64-bit value, exactly
// Caps the count in a format such as "F500", which is treated as "F99"; the cap also keeps the
// accumulation in ReadNumberFormat from overflowing.
constexpr int kMaxFormatDigits = 99;

// A decimal number 0.d[0]d[1]...d[len-1] x 10^exp, without trailing zeros; len 0 is zero.
struct Digits {
    // The longest fill is the 32-digit retry in FromBinary; a 64-bit integer needs at most 20.
    // There is no terminator and no initial content, so only the first len characters may be read.
    char d[32];
    int len = 0;
    // Counts the digits before the decimal point: 12.5 is 125 with exp 2, 100 is 1 with exp 3,
    // 0.05 is 5 with exp -1.
    int exp = 0;
    bool neg = false;
};

void StripTrailingZeros(Digits& n) {
    while (n.len > 0 && n.d[n.len - 1] == '0') --n.len;
    // Zero has a single form. A leftover exp of 3 would make AppendFixed print "000".
    if (n.len == 0) n.exp = 0;
}

// Keeps the first `keep` digits, halves away from zero (the digits are a magnitude).
void RoundAt(Digits& n, int keep);

// Reads to_chars' scientific text "d.ddde+XX" into digits.
void ReadScientific(const char* text, const char* end, Digits& n) {
    n.len = 0;
    const char* p = text;
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') n.d[n.len++] = *p;
    }
    int x = 0;
    // from_chars does not accept a leading '+', so it is stepped over; a '-' is left for it to
    // read.
    if (p < end) std::from_chars(p + (p[1] == '+' ? 2 : 1), end, x);
    // The text has one digit before its point and the record has none: 1.25e+01 becomes 125 with
    // exp 2.
    n.exp = x + 1;
    StripTrailingZeros(n);
}

// The digits of the binary value, then `precision` digits with halves away from zero, so exact ties
// (12345685f) go up as well. Below 17 digits the shortest text that reads back as this double serves and
// is faster, except when it lies exactly halfway between two `precision`-digit values: the value itself
// may lie below, and rounding the text would round twice (1.7976931348623149e308 reads back from
// 1.797693134862315e308, whose 15 digits round up past the largest double). Then 32 exact digits decide.
// "G17" needs all 17 digits of the value.
template <typename T>
Digits FromBinary(T v, int precision) {
    Digits n;
    n.neg = std::signbit(v);
    if (v == 0) return n;
    char buf[64];
    // Widening a float is exact, but the shortest text is then that of the double: 0.1f reads
    // 0.10000000149011612 and becomes 0.1 only through RoundAt.
    double magnitude = std::fabs(static_cast<double>(v));
    constexpr int kExactDigits = static_cast<int>(sizeof(n.d));
    auto r = precision < kDoubleRoundTrip
                 ? std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific)
                 : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                 kDoubleRoundTrip - 1);
    ReadScientific(buf, r.ptr, n);
    // With trailing zeros already stripped, a halfway text can only have one digit more than asked
    // for, and that digit is 5.
    if (precision < kDoubleRoundTrip && n.len == precision + 1 && n.d[precision] == '5') {
        r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, kExactDigits - 1);
        ReadScientific(buf, r.ptr, n);
    }
    RoundAt(n, precision);
    return n;
}

Digits FromUnsigned(unsigned long long v, bool neg) {
    Digits n;
    n.neg = neg;
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    if (v == 0) return n;
    for (const char* p = buf; p < r.ptr; ++p) n.d[n.len++] = *p;
    // Taken before stripping, so the dropped zeros still count: 1200 is 12 with exp 4.
    n.exp = n.len;
    StripTrailingZeros(n);
    return n;
}

void RoundAt(Digits& n, int keep) {
    if (n.len == 0 || keep >= n.len) return;
    // The value is below a tenth of the last unit shown, so it cannot round up: 0.05 without
    // decimals has exp -1 and keep -1. A keep of 0 is different, as 0.5 still becomes 1.
    if (keep < 0) {
        n.len = 0;
        n.exp = 0;
        return;
    }
    bool up = n.d[keep] >= '5';
    n.len = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && n.d[i] == '9') --i;
        // Either every kept digit was 9 or none was kept, so the carry makes a new leading 1. 99.6
        // cut to two digits becomes 1 with exp 3, which is 100.
        if (i < 0) {
            n.d[0] = '1';
            n.len = 1;
            ++n.exp;
        } else {
            ++n.d[i];
            // The nines behind position i have become zeros, and shortening len leaves them out.
            n.len = i + 1;
        }
    }
    StripTrailingZeros(n);
}

// Indexes outside the stored digits are valid and read as '0'. This restores stripped zeros (1200
// stores only 12) and supplies those right after the point (0.05 starts at index -1).
char DigitAt(const Digits& n, int i) {
    return i >= 0 && i < n.len ? n.d[i] : '0';
}

// Call it after RoundAt, because only then does len tell whether the number shown is zero.
void AppendSign(std::string& out, const Digits& n) {
    if (n.neg && n.len > 0) out += '-';
}

void AppendExponent(std::string& out, int x) {
    out += 'E';
    out += x < 0 ? '-' : '+';
    int a = std::abs(x);
    // The exponent has at least two digits: 5 prints as 05, 308 as it is.
    if (a < 10) out += '0';
    char buf[8];
    auto r = std::to_chars(buf, buf + sizeof buf, a);
    out.append(buf, r.ptr);
}

// Fixed point with `decimals` decimals, thousands separators when `group`.
void AppendFixed(std::string& out, Digits n, int decimals, bool group) {
    // Integer digits plus decimals is the number of digits to keep: 12.345 with two decimals has
    // exp 2, keeps four digits and prints 12.35.
    RoundAt(n, n.exp + decimals);
    AppendSign(out, n);
    if (n.exp <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < n.exp; ++i) {
            out += DigitAt(n, i);
            // Digits still to come before the point. In 1234567 it is 6 after the 1 and 3 after
            // the 4, which gives 1,234,567.
            int rest = n.exp - 1 - i;
            if (group && rest > 0 && rest % 3 == 0) out += ',';
        }
    }
    if (decimals > 0) {
        out += '.';
        for (int j = 0; j < decimals; ++j) out += DigitAt(n, n.exp + j);
    }
}

// General text: `digits` significant digits, scientific when the exponent is below -4 or reaches it.
void AppendGeneral(std::string& out, Digits n, int digits) {
    // Rounding comes before the choice of form, since a carry can raise the exponent to the limit:
    // 9.6 with "G1" becomes 10 and prints "1E+01".
    RoundAt(n, digits);
    if (n.len == 0) {
        out += '0';
        return;
    }
    AppendSign(out, n);
    int x = n.exp - 1;
    if (x < -4 || x >= digits) {
        out += n.d[0];
        if (n.len > 1) {
            out += '.';
            out.append(n.d + 1, n.len - 1);
        }
        AppendExponent(out, x);
    } else if (n.exp <= 0) {
        out += "0.";
        // A negative exp is the count of zeros after the point: 0.00012 is 12 with exp -3.
        out.append(-n.exp, '0');
        out.append(n.d, n.len);
    } else {
        for (int i = 0; i < n.exp; ++i) out += DigitAt(n, i);
        if (n.len > n.exp) {
            out += '.';
            out.append(n.d + n.exp, n.len - n.exp);
        }
    }
}

// Custom pattern of '0', '#', '.', ',' and literals; see the header.
void AppendCustom(std::string& out, Digits n, std::string_view fmt) {
    // The first pass only counts placeholders, because the rounding position and the number of
    // integer digits must be known before anything is written. Both passes have to skip escapes
    // and quoted text alike, or the counts would not match the placeholders met while printing.
    int intCount = 0, decCount = 0, firstZeroInt = -1, lastZeroDec = -1;
    bool inDec = false, group = false, commaPending = false;
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            size_t end = fmt.find(c, i + 1);
            i = end == std::string_view::npos ? fmt.size() : end;
        } else if (c == '0' || c == '#') {
            if (inDec) {
                if (c == '0') lastZeroDec = decCount;
                ++decCount;
            } else {
                if (c == '0' && firstZeroInt < 0) firstZeroInt = intCount;
                if (commaPending) group = true;
                ++intCount;
            }
        } else if (c == '.') {
            inDec = true;
        } else if (c == ',' && !inDec && intCount > 0) {
            // A comma groups only between two integer placeholders: one must come before it, and
            // group is set when the next one arrives. "0," therefore does not group.
            commaPending = true;
        }
    }

    RoundAt(n, n.exp + decCount);
    const int sigDec = n.len > n.exp ? n.len - n.exp : 0;
    // Decimals up to the last '0' are forced, later ones appear only if significant: "0.0##" shows
    // 1.25 as 1.25 and 3 as 3.0.
    const int decShown = std::max(lastZeroDec + 1, std::min(sigDec, decCount));
    const int nInt = n.len > 0 && n.exp > 0 ? n.exp : 0;
    // Every integer placeholder from the first '0' on is forced. "#,##0" has four, the first '0'
    // at index 3, so one digit is the minimum.
    const int minInt = firstZeroInt >= 0 ? intCount - firstZeroInt : 0;
    const int outInt = std::max(nInt, minInt);
    const int pad = outInt - nInt;  // leading zeros forced by the pattern
    auto emitInt = [&](int p) {
        out += p < pad ? '0' : DigitAt(n, p - pad);
        int rest = outInt - 1 - p;
        if (group && rest > 0 && rest % 3 == 0) out += ',';
    };

    // The sign goes ahead of the whole pattern, literals included: -5 with "$0" prints "-$5".
    AppendSign(out, n);
    int intSeen = 0, decSeen = 0;
    bool pointSeen = false, intDone = intCount > 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c == '\\') {
            if (i + 1 < fmt.size()) out += fmt[++i];
        } else if (c == '\'' || c == '"') {
            size_t end = fmt.find(c, i + 1);
            if (end == std::string_view::npos) end = fmt.size();
            out.append(fmt.substr(i + 1, end - i - 1));
            i = end;
        } else if ((c == '0' || c == '#') && !pointSeen) {
            int k = intSeen++;
            if (k == 0) {
                // The first placeholder also prints the digits the pattern has no room for: 12345
                // with "000" writes 12 here, then 3, 4 and 5 at the three placeholders. For a
                // shorter number p starts negative and the surplus '#' print nothing.
                for (int p = 0; p < outInt - intCount; ++p) emitInt(p);
            }
            int p = outInt - intCount + k;
            if (p >= 0) emitInt(p);
        } else if (c == '0' || c == '#') {
            int j = decSeen++;
            if (j < decShown) out += DigitAt(n, n.exp + j);
        } else if (c == '.') {
            if (!pointSeen) {
                pointSeen = true;
                // A pattern without integer placeholders still shows the integer part at the
                // point: 12.5 with ".00" prints "12.50".
                if (!intDone) {
                    for (int p = 0; p < outInt; ++p) emitInt(p);
                    intDone = true;
                }
                if (decShown > 0) out += '.';
            }
        } else if (c == ',') {
            // grouping or scaling marker, never printed
        } else {
            out += c;
        }
    }
}

struct NumberFormat {
    char kind = 0;  // 0: custom, 'G' default, else upper-case standard letter
    int digits = -1;
};

// One letter followed by nothing but digits is a standard format; other non-empty text keeps kind
// 0, so "F2x" is a custom pattern. Without a count digits stays -1, which tells "F" from "F0".
NumberFormat ReadNumberFormat(std::string_view fmt) {
    NumberFormat s;
    if (fmt.empty()) {
        s.kind = 'G';
        return s;
    }
    char c = fmt[0];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter) return s;
    int value = -1;
    for (size_t i = 1; i < fmt.size(); ++i) {
        if (fmt[i] < '0' || fmt[i] > '9') return s;
        value = std::min((value < 0 ? 0 : value) * 10 + (fmt[i] - '0'), kMaxFormatDigits);
    }
    s.kind = c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
    s.digits = value;
    return s;
}

template <typename T>
void AppendBinary(std::string& out, T v, std::string_view fmt) {
    constexpr bool isFloat = sizeof(T) == sizeof(float);
    constexpr int precision = isFloat ? kFloatPrecision : kDoublePrecision;
    constexpr int roundTrip = isFloat ? kFloatRoundTrip : kDoubleRoundTrip;
    // NaN and the infinities have no digits to extract, so they must leave before FromBinary.
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
        return;
    }
    NumberFormat s = ReadNumberFormat(fmt);
    switch (s.kind) {
        case 0:
            AppendCustom(out, FromBinary(v, precision), fmt);
            return;
        case 'F':
            AppendFixed(out, FromBinary(v, precision), s.digits < 0 ? 2 : s.digits, false);
            return;
        case 'N':
            AppendFixed(out, FromBinary(v, precision), s.digits < 0 ? 2 : s.digits, true);
            return;
        case 'G': {
            int digits = s.digits <= 0 ? precision : s.digits;
            // Digits beyond the default must come from the binary value: 0.1f with "G9" prints
            // 0.100000001.
            AppendGeneral(out, FromBinary(v, digits > precision ? roundTrip : precision), digits);
            return;
        }
        case 'R': {
            Digits n = FromBinary(v, precision);
            char buf[40];
            int len = 0;
            if (n.neg) buf[len++] = '-';
            // The trial text starts with a bare point to match the record's 0.ddd form, so exp is
            // written unchanged.
            buf[len++] = '.';
            for (int i = 0; i < n.len; ++i) buf[len++] = n.d[i];
            buf[len++] = 'e';
            auto r = std::to_chars(buf + len, buf + sizeof buf, n.exp);
            // On failure from_chars leaves back at 0. A zero value, which has no digits to read,
            // thus still compares equal, while 15 digits rounded past the largest double compare
            // unequal and take the longer form.
            T back{};
            std::from_chars(buf, r.ptr, back);
            if (back == v) {
                AppendGeneral(out, n, precision);
            } else {
                AppendGeneral(out, FromBinary(v, roundTrip), roundTrip);
            }
            return;
        }
        default:
            AppendGeneral(out, FromBinary(v, precision), precision);
            return;
    }
}

void AppendInteger(std::string& out, unsigned long long magnitude, bool neg, std::string_view fmt) {
    NumberFormat s = ReadNumberFormat(fmt);
    Digits n = FromUnsigned(magnitude, neg);
    switch (s.kind) {
        case 0:
            AppendCustom(out, n, fmt);
            return;
        // Prints the magnitude directly. The sign is not part of the count: -42 with "D5" gives
        // -00042.
        case 'D': {
            char buf[24];
            auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
            int len = static_cast<int>(r.ptr - buf);
            if (neg && magnitude != 0) out += '-';
            if (s.digits > len) out.append(s.digits - len, '0');
            out.append(buf, r.ptr);
            return;
        }
        case 'F':
            AppendFixed(out, n, s.digits < 0 ? 2 : s.digits, false);
            return;
        case 'N':
            AppendFixed(out, n, s.digits < 0 ? 2 : s.digits, true);
            return;
        case 'G':
            // With 20 digits no 64-bit value reaches the exponent form, as the largest has 20
            // digits and a decimal exponent of 19.
            AppendGeneral(out, n, s.digits <= 0 ? kIntPrecision : s.digits);
            return;
        default:
            AppendGeneral(out, n, kIntPrecision);
            return;
    }
}

}  // namespace

void AppendFloat(std::string& out, float v, std::string_view fmt) {
    AppendBinary(out, v, fmt);
}
void AppendFloat(std::string& out, double v, std::string_view fmt) {
    AppendBinary(out, v, fmt);
}

void AppendInt(std::string& out, long long v, std::string_view fmt) {
    // Negating in unsigned arithmetic is defined for the smallest long long too, whose magnitude
    // 9223372036854775808 does not fit the signed type.
    unsigned long long magnitude =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    AppendInteger(out, magnitude, v < 0, fmt);
}

void AppendUInt(std::string& out, unsigned long long v, std::string_view fmt) {
    AppendInteger(out, v, false, fmt);
}

std::string FormatFloat(float v, std::string_view fmt) {
    std::string s;
    AppendFloat(s, v, fmt);
    return s;
}

std::string FormatFloat(double v, std::string_view fmt) {
    std::string s;
    AppendFloat(s, v, fmt);
    return s;
}

std::string FormatInt(long long v, std::string_view fmt) {
    std::string s;
    AppendInt(s, v, fmt);
    return s;
}

std::string FormatUInt(unsigned long long v, std::string_view fmt) {
    std::string s;
    AppendUInt(s, v, fmt);
    return s;
}

}  // namespace engine

namespace engine {

// The kind selects which union member may be read; text is held outside the union.
void AppendArg(std::string& out, const TextArg& arg, std::string_view fmt) {
    switch (arg.kind) {
        case TextArg::Kind::Int:
            AppendInt(out, arg.i, fmt);
            break;
        case TextArg::Kind::UInt:
            AppendUInt(out, arg.u, fmt);
            break;
        case TextArg::Kind::Float:
            AppendFloat(out, arg.f, fmt);
            break;
        case TextArg::Kind::Double:
            AppendFloat(out, arg.d, fmt);
            break;
        case TextArg::Kind::Bool:
            out += arg.b ? "True" : "False";
            break;
        case TextArg::Kind::Char:
            out += arg.c;
            break;
        case TextArg::Kind::Text:
            out.append(arg.text);
            break;
    }
}

namespace {

// Bounds both index and width, so the product in ReadNumber cannot overflow an int and padding
// stays below a million characters.
constexpr int kMaxItemNumber = 1000000;

// Reads decimal digits at `i`; false when there are none or the value is too large.
bool ReadNumber(std::string_view s, size_t& i, int& value) {
    size_t start = i;
    value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        value = value * 10 + (s[i] - '0');
        if (value >= kMaxItemNumber) return false;
        ++i;
    }
    return i > start;
}

void SkipBlanks(std::string_view s, size_t& i) {
    while (i < s.size() && s[i] == ' ') ++i;
}

}  // namespace

void AppendFormatArgs(std::string& out, std::string_view pattern, const TextArg* args, std::size_t count) {
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '}') {
            out += '}';
            i += i + 1 < pattern.size() && pattern[i + 1] == '}' ? 2 : 1;
            continue;
        }
        if (c != '{') {
            // Copies the whole run up to the next brace in one append.
            size_t next = pattern.find_first_of("{}", i);
            if (next == std::string_view::npos) next = pattern.size();
            out.append(pattern.substr(i, next - i));
            i = next;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // A format item; on any fault the '{' is copied and the rest is read as plain text.
        size_t j = i + 1;
        int index = 0, width = 0;
        bool left = false, ok = ReadNumber(pattern, j, index);
        std::string_view fmt;
        if (ok) {
            SkipBlanks(pattern, j);
            if (j < pattern.size() && pattern[j] == ',') {
                ++j;
                SkipBlanks(pattern, j);
                if (j < pattern.size() && pattern[j] == '-') {
                    left = true;
                    ++j;
                }
                ok = ReadNumber(pattern, j, width);
                SkipBlanks(pattern, j);
            }
        }
        if (ok && j < pattern.size() && pattern[j] == ':') {
            // The format ends at the first closing brace. An opening brace before it spoils the
            // item, so an item's format cannot contain braces.
            size_t end = pattern.find_first_of("{}", j + 1);
            if (end == std::string_view::npos || pattern[end] != '}') {
                ok = false;
            } else {
                fmt = pattern.substr(j + 1, end - j - 1);
                j = end;
            }
        }
        // The index is checked before args is touched, so a null args with count 0 is fine.
        ok = ok && j < pattern.size() && pattern[j] == '}' && static_cast<size_t>(index) < count;
        if (!ok) {
            out += '{';
            ++i;
            continue;
        }
        // An offset rather than a pointer, because AppendArg may reallocate the string. Measuring
        // from it leaves earlier text out of the width.
        size_t start = out.size();
        AppendArg(out, args[index], fmt);
        size_t shown = Utf16Length(std::string_view(out).substr(start));
        // "{0,5}" with 42 puts three blanks before it, "{0,-5}" three after; longer text is not
        // cut.
        if (shown < static_cast<size_t>(width)) {
            size_t pad = width - shown;
            if (left) {
                out.append(pad, ' ');
            } else {
                out.insert(start, pad, ' ');
            }
        }
        i = j + 1;
    }
}

}  // namespace engine

#pragma once

// Culture-fixed number formatting ("en-US" rules, never the process locale).
//
// Numeric format strings:
//   "" / "G"      default text: 7 significant digits (float), 15 (double), exact for integers;
//                 trailing zeros dropped; "1E-05" / "1.677722E+07" form when the decimal exponent
//                 is -5 or below, or reaches the precision.
//   "Gn"          the same with n significant digits.
//   "Fn" / "F"    n decimals (F alone: 2).
//   "Nn" / "N"    n decimals with thousands separators (N alone: 2).
//   "Dn" / "D"    integers only: at least n digits. On a float or double: default text.
//   "R"           floats only: 7 (15) digits when they read back to the same value, else 9 (17).
//   custom        any other text: '0' forces a digit, '#' shows a digit only if significant, '.'
//                 the decimal point, ',' between integer placeholders groups by thousands,
//                 '\' escapes one character, '...' and "..." are literal, every other character
//                 is copied. No ';' sections, no '%', no exponent.
//   An unknown one-letter standard format ("C", "X2", ...) gives the default text.
//
// Rounding: a float is first rounded to 7 significant digits, a double to 15 (correctly rounded
// from the binary value), then to the digits the format shows with halves away from zero:
// 0.25f "F1" -> "0.3", 1.005f "F2" -> "1.01". A result that shows only zeros has no sign:
// -0.3 "F0" -> "0". NaN and infinities print "NaN", "Infinity", "-Infinity".

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Append forms: write into `out` without touching what it already holds (no allocation once its
// capacity suffices).
void AppendFloat(std::string& out, float v, std::string_view fmt = {});
void AppendFloat(std::string& out, double v, std::string_view fmt = {});
void AppendInt(std::string& out, long long v, std::string_view fmt = {});
void AppendUInt(std::string& out, unsigned long long v, std::string_view fmt = {});

std::string FormatFloat(float v, std::string_view fmt = {});
std::string FormatFloat(double v, std::string_view fmt = {});
std::string FormatInt(long long v, std::string_view fmt = {});
std::string FormatUInt(unsigned long long v, std::string_view fmt = {});

// Default text (same as the "" format).
inline std::string ToText(float v) {
    return FormatFloat(v);
}
inline std::string ToText(double v) {
    return FormatFloat(v);
}
inline std::string ToText(long long v) {
    return FormatInt(v);
}
inline std::string ToText(bool v) {
    return v ? "True" : "False";
}

// One argument of a composite format, by value or by view (the caller's text outlives the call).
struct TextArg {
    enum class Kind { Int, UInt, Float, Double, Bool, Char, Text };
    Kind kind;
    union {
        long long i;
        unsigned long long u;
        float f;
        double d;
        bool b;
        char c;
    };
    std::string_view text;

    template <typename T>
    static TextArg From(const T& v) {
        TextArg a{};
        using U = std::decay_t<T>;
        if constexpr (std::is_same_v<U, bool>) {
            a.kind = Kind::Bool;
            a.b = v;
        } else if constexpr (std::is_same_v<U, char>) {
            a.kind = Kind::Char;
            a.c = v;
        } else if constexpr (std::is_same_v<U, float>) {
            a.kind = Kind::Float;
            a.f = v;
        } else if constexpr (std::is_same_v<U, double>) {
            a.kind = Kind::Double;
            a.d = v;
        } else if constexpr (std::is_enum_v<U>) {
            a.kind = Kind::Int;
            a.i = static_cast<long long>(v);
        } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
            a.kind = Kind::Int;
            a.i = v;
        } else if constexpr (std::is_integral_v<U>) {
            a.kind = Kind::UInt;
            a.u = v;
        } else if constexpr (std::is_array_v<T>) {
            a.kind = Kind::Text;
            a.text = std::string_view(v);
        } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
            a.kind = Kind::Text;
            a.text = v ? std::string_view(v) : std::string_view();
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            a.kind = Kind::Text;
            a.text = std::string_view(v);
        } else {
            static_assert(sizeof(T) == 0, "unsupported argument of a text format");
        }
        return a;
    }
};

// Appends `arg` formatted by `fmt` (numbers as above; bool "True"/"False"; text and char ignore it).
void AppendArg(std::string& out, const TextArg& arg, std::string_view fmt = {});

// Composite formatting: "{index[,alignment][:format]}", "{{" and "}}" for braces. A positive
// alignment pads on the left, a negative one on the right, counted in UTF-16 units. A malformed
// item (unclosed brace, bad index, index without argument, stray '{') is copied as it stands and
// formatting goes on; a lone '}' is copied too. Nothing is thrown or logged.
void AppendFormatArgs(std::string& out, std::string_view pattern, const TextArg* args, std::size_t count);

template <typename... Args>
void AppendFormat(std::string& out, std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        AppendFormatArgs(out, pattern, nullptr, 0);
    } else {
        const TextArg list[] = {TextArg::From(args)...};
        AppendFormatArgs(out, pattern, list, sizeof...(Args));
    }
}

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    std::string s;
    AppendFormat(s, pattern, args...);
    return s;
}

}  // namespace engine

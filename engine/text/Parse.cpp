/*
 * Reads decimal numbers from text into floats, doubles and integers. The public overloads pick the
 * type for two templates, which trim blanks, take off one sign and work on the rest. Floating text
 * is checked for shape by hand and then converted by from_chars; integers are accumulated digit by
 * digit against a limit.
 */
#include "engine/text/Parse.h"

#include "engine/text/Strings.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace engine {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Removes a leading sign; true when it was a minus.
bool TakeSign(std::string_view& s) {
    if (s.empty() || (s[0] != '+' && s[0] != '-')) return false;
    bool neg = s[0] == '-';
    s.remove_prefix(1);
    return neg;
}

template <typename T>
bool ParseFloating(std::string_view text, T& out) {
    // Set first so that every failing return leaves zero.
    out = 0;
    std::string_view s = Trim(text);
    bool neg = TakeSign(s);
    // Validate the whole shape first: from_chars alone would accept "inf", "nan" and a prefix.
    size_t i = 0;
    int digits = 0;
    long long order = 0;  // decimal position of the first significant digit, to tell underflow
    bool significant = false, point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (IsDigit(c)) {
            ++digits;
            if (!significant && c != '0') {
                significant = true;
            }
            // Makes the number 0.ddd x 10^order: 123 gives 3, 0.001 gives -2.
            if (!point && significant) ++order;
            if (point && !significant) --order;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNeg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            expNeg = s[i] == '-';
            ++i;
        }
        size_t start = i;
        long long e = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i) {
            // Stops growing before it can overflow, while the loop still consumes the remaining
            // digits.
            if (e < 1000000000) e = e * 10 + (s[i] - '0');
        }
        if (i == start) return false;
        order += expNeg ? -e : e;
    }
    if (i != s.size()) return false;

    T value{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // The error code does not say which end of the range was passed, but order does: 1e400 gives
    // 401 and fails, 1e-400 gives -399 and reads as zero.
    if (r.ec == std::errc::result_out_of_range) {
        if (order > 0) return false;  // too large
        value = 0;                    // too small: zero
    } else if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        return false;
    }
    if (value == std::numeric_limits<T>::infinity()) return false;
    out = neg ? -value : value;
    return true;
}

template <typename T>
bool ParseInteger(std::string_view text, T& out) {
    out = 0;
    std::string_view s = Trim(text);
    bool neg = TakeSign(s);
    if (s.empty()) return false;
    using U = unsigned long long;
    // The negative side reaches one further, to 2147483648 for int.
    const U limit = neg ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
    U v = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        U d = static_cast<U>(c - '0');
        // Tests v * 10 + d against the limit without computing it: after 214748364, an int accepts
        // 7 but not 8 unless negative.
        if (v > (limit - d) / 10) return false;
        v = v * 10 + d;
    }
    out = neg ? static_cast<T>(0 - v) : static_cast<T>(v);
    return true;
}

}  // namespace

bool TryParseFloat(std::string_view text, float& out) {
    return ParseFloating(text, out);
}
bool TryParseFloat(std::string_view text, double& out) {
    return ParseFloating(text, out);
}
bool TryParseInt(std::string_view text, int& out) {
    return ParseInteger(text, out);
}
bool TryParseInt(std::string_view text, long long& out) {
    return ParseInteger(text, out);
}

}  // namespace engine

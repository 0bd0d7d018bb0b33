// Culture-fixed formatting of any float, double and integer, through round trips with the parser:
// "R" text reads back to the very value, the default text reads back to a value that prints the same
// text again, "F" text is within half a unit of its last decimal, and integer text reads back exactly.
// The bytes after the first line also run as a format string and a composite pattern (no crash,
// nothing thrown).
//
// Input: a number as text (the seeds: numbers found in content/), or else the first bytes as the bits
// of the value; then optionally '\n' and a format string.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "engine/text/Format.h"
#include "engine/text/Parse.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

template <typename T>
void CheckFloating(T v, std::string_view fmt) {
    std::string custom = engine::FormatFloat(v, fmt);
    std::string composite = engine::Format(fmt, v, -v);
    if (!std::isfinite(v)) return;

    T back = 1;
    FUZZ_CHECK(engine::TryParseFloat(engine::FormatFloat(v, "R"), back) && back == v,
               "round-trip text reads back to the value");
    // Fifteen digits round the largest doubles up past the largest double: their text cannot read back.
    if (sizeof(T) == 8 && std::fabs(static_cast<double>(v)) > 1.797693134862315e308) return;
    std::string text = engine::FormatFloat(v);
    FUZZ_CHECK(engine::TryParseFloat(text, back), "default text parses");
    // 15 digits survive a trip through a double and back; a float keeps only 6 for sure.
    if (sizeof(T) == 8)
        FUZZ_CHECK(engine::FormatFloat(back) == text, "default text is stable through a re-read");
    // Half a unit of the last of 7 (15) significant digits, relative to the smallest value of the decade,
    // and the float's own rounding when the text is read back.
    const double precision = sizeof(T) == 4 ? 5e-6 + 6e-8 : 5e-14 + 1.2e-16;
    FUZZ_CHECK(std::fabs(static_cast<double>(back) - static_cast<double>(v)) <=
                   precision * std::fabs(static_cast<double>(v)) + std::numeric_limits<T>::denorm_min(),
               "default text keeps its significant digits");
    if (std::fabs(v) < 1e6) {
        double f = 0;
        FUZZ_CHECK(engine::TryParseFloat(engine::FormatFloat(v, "F2"), f), "F2 text parses");
        // The value is first rounded to 7 (15) digits, then to two decimals.
        double slack = 0.005 + precision * std::fabs(static_cast<double>(v)) + 1e-12;
        FUZZ_CHECK(std::fabs(f - static_cast<double>(v)) <= slack, "F2 text is within half a hundredth");
    }
}

void CheckInteger(long long v, unsigned long long u, std::string_view fmt) {
    std::string custom = engine::FormatInt(v, fmt) + engine::FormatUInt(u, fmt);
    long long back = 1;
    FUZZ_CHECK(engine::TryParseInt(engine::FormatInt(v), back) && back == v, "integer text reads back");
    std::string d8 = engine::FormatInt(v, "D8");
    FUZZ_CHECK(engine::TryParseInt(d8, back) && back == v, "D8 text reads back");
    FUZZ_CHECK(d8.size() >= (v < 0 ? 9u : 8u), "D8 gives at least eight digits");
    double asDouble = 0;
    FUZZ_CHECK(engine::TryParseFloat(engine::FormatUInt(u), asDouble) && asDouble == static_cast<double>(u),
               "unsigned text reads as the same number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\n');
    std::string_view number = input.substr(0, cut);
    std::string_view fmt = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

    double d = 0;
    float f = 0;
    std::uint64_t bits = 0;
    if (engine::TryParseFloat(number, d)) {
        engine::TryParseFloat(number, f);
        std::memcpy(&bits, &d, sizeof bits);
    } else {
        std::memcpy(&bits, number.data(), std::min(number.size(), sizeof bits));
        std::memcpy(&d, &bits, sizeof d);
        std::uint32_t low = static_cast<std::uint32_t>(bits);
        std::memcpy(&f, &low, sizeof f);
    }
    CheckFloating(f, fmt);
    CheckFloating(d, fmt);
    CheckInteger(static_cast<long long>(bits), bits, fmt);
    return 0;
}

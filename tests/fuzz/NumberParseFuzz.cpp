// The culture-fixed number parser on any text. What it accepts is finite, agrees with the C library's
// correctly rounded reading of the same text, and reads back the same from its own round-trip
// formatting; a refusal leaves zero.
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/text/Format.h"
#include "engine/text/Parse.h"
#include "engine/text/Strings.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

template <typename T>
bool SameValue(T a, T b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

template <typename T>
void CheckFloating(std::string_view text) {
    T v = 1;
    if (!engine::TryParseFloat(text, v)) {
        FUZZ_CHECK(v == 0, "a refused number leaves zero");
        return;
    }
    FUZZ_CHECK(std::isfinite(v), "an accepted number is finite");
    // The text passed the parser's own shape check, so the C library reads it the same way.
    std::string trimmed(engine::Trim(text));
    char* end = nullptr;
    T c = sizeof(T) == 4 ? static_cast<T>(std::strtof(trimmed.c_str(), &end))
                         : static_cast<T>(std::strtod(trimmed.c_str(), &end));
    FUZZ_CHECK(end == trimmed.c_str() + trimmed.size(), "the C library reads the whole text");
    if (std::isfinite(c)) FUZZ_CHECK(SameValue(v, c), "the value is the correctly rounded one");
    T back = 1;
    std::string r = engine::FormatFloat(v, "R");
    FUZZ_CHECK(engine::TryParseFloat(r, back), "round-trip text parses");
    FUZZ_CHECK(back == v, "round-trip text gives the same value");
}

template <typename T>
void CheckInteger(std::string_view text) {
    T v = 1;
    if (!engine::TryParseInt(text, v)) {
        FUZZ_CHECK(v == 0, "a refused integer leaves zero");
        return;
    }
    T back = 1;
    FUZZ_CHECK(engine::TryParseInt(engine::FormatInt(v), back) && back == v, "integer text round-trips");
    double d = 0;
    FUZZ_CHECK(engine::TryParseFloat(text, d), "an integer is also a number");
    FUZZ_CHECK(d == static_cast<double>(v), "and the same number");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The parser must not care; the C library reference needs the "C" rules.
    std::setlocale(LC_ALL, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // The C library stops at a NUL; our parser refuses one anywhere.
    if (text.find('\0') != std::string_view::npos) {
        double d = 1;
        FUZZ_CHECK(!engine::TryParseFloat(text, d), "a NUL is not part of a number");
        return 0;
    }
    CheckFloating<float>(text);
    CheckFloating<double>(text);
    CheckInteger<int>(text);
    CheckInteger<long long>(text);
    return 0;
}

// The data file view on any text that parses: every value is of exactly one kind, the accessors agree
// with one another, integers are read without an out-of-range conversion, and the text written back
// from the document reads as the same document.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/DataValue.h"
#include "engine/data/JsonText.h"
#include "tests/fuzz/FuzzCheck.h"

using engine::DataValue;

namespace {

// Each input is parsed, written out and parsed again, and the two documents are then walked in
// pairs, with every value of the first also checked on its own. The entry point picks the second
// document, Compare does the walk and CheckOne tests a single value. DataValue is used as a view
// on the parsed JSON, so both documents must outlive the walk. Doubles are compared by their bits,
// because == would let -0.0 pass for 0.0.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckOne(const DataValue& v) {
    // Each test counts as 0 or 1, so a value claiming two kinds gives 2 and one claiming none
    // gives 0; both fail.
    int kinds = v.isNull() + v.isBool() + v.isNumber() + v.isString() + v.isArray() + v.isObject();
    FUZZ_CHECK(kinds == 1, "exactly one kind");
    FUZZ_CHECK(v.kindName() != nullptr && *v.kindName() != '\0', "a kind has a name");
    FUZZ_CHECK(v.isBool() || !v.asBool(), "only a bool reads true");
    FUZZ_CHECK(v.isString() || v.asString().empty(), "only a string reads as text");
    FUZZ_CHECK(v.isNumber() || (v.asDouble() == 0 && v.asInteger() == 0), "only a number reads as one");
    FUZZ_CHECK(!v.isInteger() || v.isNumber(), "an integer is a number");
    if (v.isNumber()) {
        double d = v.asDouble();
        FUZZ_CHECK(std::isfinite(d), "numbers are finite");
        long long i = v.asInteger();
        // The limit is 2^53. Below it a double holds every integer exactly, so the two readings
        // must be equal.
        if (v.isInteger() && std::fabs(d) < 9007199254740992.0) {
            FUZZ_CHECK(static_cast<double>(i) == d, "an integer reads the same both ways");
        } else if (std::fabs(d) < 9.2e18) {
            // A float of -2.7 must read as -2. Integers from 2^53 up land here too:
            // 9007199254740993 becomes 9007199254740992 as a double on both sides, so the check
            // still holds.
            FUZZ_CHECK(static_cast<double>(i) == std::trunc(d), "a float truncates toward zero");
        } else if (std::fabs(d) >= 9223372036854775808.0 && !v.isInteger()) {
            // The bound is 2^63, the first value too large for long long. Magnitudes between
            // 9.2e18 and that bound are left unchecked, as are integers beyond it.
            FUZZ_CHECK(i == 0, "a float beyond long long reads as zero");
        }
    }
    FUZZ_CHECK(v.isArray() || v.isObject() || v.size() == 0, "only containers have a size");
    FUZZ_CHECK(v.at(v.size()).isNull(), "past the end is null");
    if (v.isObject()) {
        std::vector<std::string> keys = v.keys();
        FUZZ_CHECK(keys.size() == v.size(), "one key per member");
        for (const std::string& k : keys) {
            FUZZ_CHECK(v.has(k), "a listed key is there");
            FUZZ_CHECK(v.get(k).raw() != nullptr, "a listed key has a value");
        }
        // The input may happen to contain even this odd key, so the check does not demand its
        // absence, only that has never promises a value that get lacks.
        FUZZ_CHECK(!v.has("\x01 absent \x01") || v.get("\x01 absent \x01").raw() != nullptr,
                   "has agrees with get");
    } else {
        FUZZ_CHECK(v.keys().empty() && !v.has("") && v.get("").isNull(), "only objects have members");
    }
}

// Walks both documents side by side, without recursion: data files may nest deeply.
void Compare(const DataValue& a, const DataValue& b) {
    std::vector<std::pair<DataValue, DataValue>> stack = {{a, b}};
    while (!stack.empty()) {
        // The pair is copied out of the stack, so x and y stay valid after the pop and while the
        // pushes below reallocate the vector.
        auto [x, y] = stack.back();
        stack.pop_back();
        CheckOne(x);
        FUZZ_CHECK(x.kind() == y.kind() && x.isInteger() == y.isInteger(), "the same kind after a re-read");
        // Checked before the children are pushed, because x's size also bounds the indexes used on
        // y.
        FUZZ_CHECK(x.size() == y.size(), "the same size after a re-read");
        FUZZ_CHECK(x.asBool() == y.asBool() && x.asString() == y.asString(), "the same text after a re-read");
        FUZZ_CHECK(SameBits(x.asDouble(), y.asDouble()) && x.asInteger() == y.asInteger(),
                   "the same number after a re-read");
        if (x.isArray())
            for (size_t i = 0; i < x.size(); ++i) stack.push_back({x.at(i), y.at(i)});
        if (x.isObject())
            for (const std::string& k : x.keys()) stack.push_back({x.get(k), y.get(k)});
    }
}

// The root counts as 1 and scalars count too: [[5]] has depth 3. The explicit stack matters, since
// this runs before the nesting is known to be shallow enough for recursion.
size_t Depth(const nlohmann::json& doc) {
    std::vector<std::pair<const nlohmann::json*, size_t>> stack = {{&doc, 1}};
    size_t deepest = 0;
    while (!stack.empty()) {
        auto [j, d] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, d);
        if (j->is_structured())
            for (const auto& child : *j) stack.push_back({&child, d + 1});
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    std::string error;
    if (!engine::data::ParseJson(text, doc, error)) {
        FUZZ_CHECK(!error.empty() && doc.is_null(), "a refused text says why and gives nothing");
        return 0;
    }
    // Writing back (and copying) recurses as deep as the document nests: keep to depths a data file
    // may have, and compare a deeper document with itself.
    nlohmann::json again;
    // By default the document is compared with itself, which still runs CheckOne on every value.
    // The variable again is declared outside the if because this pointer may refer to it until
    // Compare returns.
    const nlohmann::json* other = &doc;
    if (Depth(doc) < 512) {
        FUZZ_CHECK(engine::data::ParseJson(doc.dump(), again, error), "written text reads again");
        other = &again;
    }
    Compare(DataValue::Wrap(&doc), DataValue::Wrap(other));
    return 0;
}

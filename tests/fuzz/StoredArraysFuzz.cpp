// The stored arrays on any stored text and any array. Reading a stored value never fails loudly; an
// array read back is written again as a value that reads the same array; and an array that is set
// reads back exactly, or the set is refused and the value stored before stays.
//
// Input: first byte even: the rest is a stored value, read as every kind of array. Odd: the rest is an
// array to store, cut at NULs into strings, and taken as bytes, ints, floats and flags.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Settings.h"
#include "foundation/StoredArrays.h"
#include "tests/fuzz/FuzzCheck.h"

using engine::Settings;

namespace {

engine::World& TheWorld() {
    // One world and one store for the run: sets stay in memory, as no frame ends to commit them.
    static std::unique_ptr<engine::World> world = [] {
        auto w = std::make_unique<engine::World>();
        w->GetSystem<engine::SettingsSystem>().Open((fuzz::TempFolder() / "settings.db").string());
        return w;
    }();
    return *world;
}

template <class T>
bool SameWords(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Written again, what was read reads the same and is stored as the same text.
void ReadEveryKind() {
    auto bytes = StoredArrays::GetByteArray("in");
    StoredArrays::SetByteArray("out", bytes);
    FUZZ_CHECK(StoredArrays::GetByteArray("out") == bytes, "bytes read back");

    auto ints = StoredArrays::GetIntArray("in");
    StoredArrays::SetIntArray("out", ints);
    FUZZ_CHECK(ints.empty() || StoredArrays::GetIntArray("out") == ints, "ints read back");

    auto floats = StoredArrays::GetFloatArray("in");
    StoredArrays::SetFloatArray("out", floats);
    FUZZ_CHECK(floats.empty() || SameWords(StoredArrays::GetFloatArray("out"), floats), "floats read back");

    auto flags = StoredArrays::GetBoolArray("in");
    StoredArrays::SetBoolArray("out", flags);
    FUZZ_CHECK(StoredArrays::GetBoolArray("out") == flags, "flags read back");

    auto strings = StoredArrays::GetStringArray("in");
    if (!strings.empty()) {
        FUZZ_CHECK(StoredArrays::SetStringArray("out", strings), "strings that were read can be stored");
        std::string text = Settings::GetString("out");
        FUZZ_CHECK(StoredArrays::GetStringArray("out") == strings, "strings read back");
        StoredArrays::SetStringArray("out", StoredArrays::GetStringArray("out"));
        FUZZ_CHECK(Settings::GetString("out") == text, "strings are stored as the same text");
    }
}

void StoreEveryKind(std::string_view rest) {
    std::vector<std::string> strings;
    for (size_t start = 0;;) {
        size_t nul = rest.find('\0', start);
        strings.emplace_back(rest.substr(start, nul == std::string_view::npos ? nul : nul - start));
        if (nul == std::string_view::npos) break;
        start = nul + 1;
    }
    const std::string before = "kept";
    Settings::SetString("s", before);
    if (StoredArrays::SetStringArray("s", strings)) {
        FUZZ_CHECK(StoredArrays::GetStringArray("s") == strings, "a stored string array reads back");
    } else {
        FUZZ_CHECK(Settings::GetString("s") == before, "a refused string array keeps the stored value");
    }

    std::vector<std::uint8_t> bytes(rest.begin(), rest.end());
    StoredArrays::SetByteArray("b", bytes);
    FUZZ_CHECK(StoredArrays::GetByteArray("b") == bytes, "bytes read back");

    std::vector<std::int32_t> ints(bytes.size() / 4);
    std::vector<float> floats(bytes.size() / 4);
    if (!ints.empty()) std::memcpy(ints.data(), bytes.data(), ints.size() * 4);
    if (!floats.empty()) std::memcpy(floats.data(), bytes.data(), floats.size() * 4);
    StoredArrays::SetIntArray("i", ints);
    FUZZ_CHECK(StoredArrays::GetIntArray("i") == ints, "ints read back");
    StoredArrays::SetFloatArray("f", floats);
    FUZZ_CHECK(SameWords(StoredArrays::GetFloatArray("f"), floats), "floats read back, every bit");

    std::vector<bool> flags;
    for (std::uint8_t b : bytes)
        for (int bit = 0; bit < 8; ++bit) flags.push_back((b >> bit) & 1);
    flags.resize(flags.size() - (bytes.empty() ? 0 : bytes[0] % 8));
    StoredArrays::SetBoolArray("t", flags);
    FUZZ_CHECK(StoredArrays::GetBoolArray("t") == flags, "flags read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    engine::World& world = TheWorld();
    (void)world;
    engine::LogCapture quiet;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    Settings::DeleteAll();
    if (data[0] % 2 == 0) {
        Settings::SetString("in", rest);
        ReadEveryKind();
    } else {
        StoreEveryKind(rest);
    }
    return 0;
}

// The settings store opened on any file, and fed any settings. A file that starts like a database is
// put in the store's place: a file set aside keeps the exact bytes it had and a fresh store replaces
// it; a file the store cannot write is left as it is; a file it takes keeps working (a value written
// survives a reopen, and the file is never called damaged afterwards). Any other input is lines of
// "key=value" set in a fresh store: after a commit and a reopen every value reads back exactly, in its own
// type.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "engine/text/Parse.h"
#include "tests/fuzz/FuzzCheck.h"

using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic("SQLite format 3\0", 16);

const fs::path& Folder() {
    static const fs::path folder = fuzz::TempFolder() / "store";
    return folder;
}

std::string File() {
    return (Folder() / "settings.db").string();
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> SetAside() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(Folder())) {
        std::string name = e.path().filename().string();
        if (name.rfind("settings.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos && name.find("-journal") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

void OpenAFile(std::string_view bytes) {
    {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    SettingsStore store;
    const bool persistent = store.Open(File());
    std::vector<fs::path> aside = SetAside();
    FUZZ_CHECK(aside.size() <= 1, "at most one file is set aside");
    if (!aside.empty()) {
        FUZZ_CHECK(persistent, "a file set aside is replaced by a fresh store");
        FUZZ_CHECK(ReadAll(aside[0]) == bytes, "a file set aside keeps its exact bytes");
        FUZZ_CHECK(!store.HasKey("probe"), "the fresh store starts empty");
    }
    if (!persistent) {
        // A file that cannot be written (say, of a later format) is read or left alone, never changed.
        store.SetInt("probe", 1);
        store.Close();
        FUZZ_CHECK(ReadAll(File()) == bytes, "a file the store does not take is left as it is");
        return;
    }
    const int before = store.GetInt("probe", -1);
    store.SetInt("probe", before + 1);
    store.Close();

    FUZZ_CHECK(store.Open(File()), "a store that was taken reopens");
    FUZZ_CHECK(SetAside().size() == aside.size(), "a store that was taken is never called damaged after");
    FUZZ_CHECK(store.GetInt("probe", -2) == before + 1, "a value written survives a reopen");
    store.Close();
}

using Value = std::variant<int, float, std::string>;

void SetAndReopen(std::string_view text) {
    std::map<std::string, Value, std::less<>> expected;
    {
        SettingsStore store;
        FUZZ_CHECK(store.Open(File()), "a fresh store opens");
        for (size_t start = 0; start <= text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            start = end + 1;
            size_t eq = line.find('=');
            std::string key(line.substr(0, eq));
            std::string_view value = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
            int i = 0;
            float f = 0;
            if (value == "-") {
                store.DeleteKey(key);
                expected.erase(key);
            } else if (engine::TryParseInt(value, i)) {
                store.SetInt(key, i);
                expected[key] = i;
            } else if (engine::TryParseFloat(value, f)) {
                store.SetFloat(key, f);
                expected[key] = f;
            } else {
                store.SetString(key, value);
                expected[key] = std::string(value);
            }
            // Some changes reach the file in an earlier commit than others.
            if (key.size() % 3 == 0) FUZZ_CHECK(store.Commit(), "a healthy store commits");
        }
        store.Close();
    }
    SettingsStore store;
    FUZZ_CHECK(store.Open(File()), "the store reopens");
    FUZZ_CHECK(SetAside().empty(), "a store the game wrote is never called damaged");
    for (const auto& [key, value] : expected) {
        FUZZ_CHECK(store.HasKey(key), "every key survives");
        if (const int* i = std::get_if<int>(&value)) FUZZ_CHECK(store.GetInt(key, ~*i) == *i, "ints survive");
        if (const float* f = std::get_if<float>(&value))
            FUZZ_CHECK(
                std::bit_cast<std::uint32_t>(store.GetFloat(key, 0)) == std::bit_cast<std::uint32_t>(*f),
                "floats survive, every bit");
        if (const std::string* s = std::get_if<std::string>(&value))
            FUZZ_CHECK(store.GetString(key, "\x01") == *s, "strings survive, byte for byte");
    }
    store.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::LogCapture quiet;
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder(), ec);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.substr(0, kMagic.size()) == kMagic)
        OpenAFile(input);
    else
        SetAndReopen(input);
    return 0;
}

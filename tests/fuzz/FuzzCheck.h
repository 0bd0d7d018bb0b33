// What every fuzz target shares: a property check that stops the run with a message, and a private
// temporary folder.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

// A broken property is a finding: say which, then abort so that libFuzzer keeps the input.
#define FUZZ_CHECK(cond, what)                                                                            \
    do {                                                                                                  \
        if (!(cond)) {                                                                                    \
            std::fprintf(stderr, "property failed at %s:%d: %s (%s)\n", __FILE__, __LINE__, what, #cond); \
            std::abort();                                                                                 \
        }                                                                                                 \
    } while (0)

namespace fuzz {

// A folder of this process under $TMPDIR, made on first use.
inline const std::filesystem::path& TempFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "islandflight-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(TempFolder(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

}  // namespace fuzz

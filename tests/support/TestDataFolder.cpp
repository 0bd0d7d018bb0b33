// Every test and benchmark process keeps the player's data in a folder of its own: tests never touch the real
// data folder, and tests running side by side never share a settings store (one would find it locked).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct TestDataFolder {
    std::string folder;

    TestDataFolder() {
        if (const char* set = std::getenv("ISLANDFLIGHT_DATA_DIR"); set && *set) return;  // the caller's
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "islandflight-test-XXXXXX").string();
        if (ec) return;
        if (const char* made = mkdtemp(pattern.data())) {
            folder = made;
            setenv("ISLANDFLIGHT_DATA_DIR", folder.c_str(), 1);
        }
    }
    ~TestDataFolder() {
        if (folder.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const TestDataFolder testDataFolder;

}  // namespace

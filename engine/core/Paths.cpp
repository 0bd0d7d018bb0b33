/*
 * Decides which folders content is read from and player data goes to. The content root is searched
 * for on first use and then kept, unless SetContentRoot replaces it; the data folder is worked out
 * anew from the environment on every call.
 */
#include "engine/core/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {
std::string& Root() {
    static std::string root;
    return root;
}

std::string FindContent() {
    namespace fs = std::filesystem;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("ISLANDFLIGHT_CONTENT"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the executable's folder: for /a/b/game it tries /a/b/content, then
        // /a/content, and stops before the root.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path()) {
            if (fs::is_directory(dir / "content", ec)) return (dir / "content").string();
            if (dir.parent_path() == dir) break;
        }
    }
#ifdef ISLANDFLIGHT_SOURCE_CONTENT
    return ISLANDFLIGHT_SOURCE_CONTENT;
#else
    return "content";
#endif
}
}  // namespace

const std::string& Paths::ContentRoot() {
    if (Root().empty()) Root() = FindContent();
    return Root();
}

void Paths::SetContentRoot(std::string root) {
    Root() = std::move(root);
}

std::string Paths::DataFolder() {
    if (const char* env = std::getenv("ISLANDFLIGHT_DATA_DIR"); env && *env) return env;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute path is accepted; a relative one falls through to HOME.
    if (xdg && *xdg == '/') return std::string(xdg) + "/islandflight";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/islandflight";
    return "islandflight";
}

}  // namespace engine

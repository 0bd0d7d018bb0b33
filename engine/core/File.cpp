/*
 * Reads and writes whole files, with Resolve first turning each name into a full path: relative
 * names land under the capture folder, absolute ones are only normalised. A write fills a
 * temporary file beside the target and then renames it over the target, so a failed write leaves
 * the old content in place. Failures come back as false.
 */
#include "engine/core/File.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace fs = std::filesystem;

// Returns an empty string for an empty or refused path. "a/./b.png" becomes "a/b.png" under the
// capture folder, while "a/../b.png" is refused although it would stay inside.
std::string File::Resolve(const std::string& path) {
    if (path.empty()) return {};
    fs::path p(path);
    if (p.is_absolute()) return p.lexically_normal().string();
    for (const fs::path& part : p)
        if (part == "..") {
            Log::Warning("File: '{}' leaves the capture folder; not used", path);
            return {};
        }
    return (fs::path(Paths::CaptureFolder()) / p).lexically_normal().string();
}

bool File::WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes) {
    std::string target = Resolve(path);
    if (target.empty()) {
        if (path.empty()) Log::Warning("File: cannot write a file without a name");
        return false;
    }
    std::error_code ec;
    fs::create_directories(fs::path(target).parent_path(), ec);
    if (ec) {
        Log::Warning("File: cannot write {}: {}", target, ec.message());
        return false;
    }
    // The process id keeps two writers of one name (tests in parallel) off each other's temporary file.
    std::string temp = target + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the check, so that an error in writing buffered bytes shows in good() and
        // stops the rename.
        out.flush();
        if (!out.good()) {
            out.close();
            fs::remove(temp, ec);
            Log::Warning("File: cannot write {}", target);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        Log::Warning("File: cannot write {}: {}", target, ec.message());
        return false;
    }
    return true;
}

bool File::ReadAllBytes(const std::string& path, std::vector<uint8_t>& out) {
    // Cleared first, so a file that cannot be opened leaves no bytes from an earlier read.
    out.clear();
    std::string source = Resolve(path);
    if (source.empty()) return false;
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0);
    out.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    return in.good() || in.eof();
}

bool File::Exists(const std::string& path) {
    std::string p = Resolve(path);
    std::error_code ec;
    // False for a folder too; passing ec keeps a failed query from throwing.
    return !p.empty() && fs::is_regular_file(p, ec);
}

}  // namespace engine

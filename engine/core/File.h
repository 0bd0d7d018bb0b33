// Whole-file writes and reads for tools and captures. A relative path lands in the capture folder
// (Paths::CaptureFolder); an absolute one is used as it is.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class File {
public:
    // The file the path names; empty (logged) for a relative path that climbs out with "..".
    static std::string Resolve(const std::string& path);
    // Writes all the bytes or nothing: a temporary file beside it is renamed over the target, so a
    // failed write never leaves half an image. False, with a warning naming the file, when it fails.
    static bool WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes);
    static bool ReadAllBytes(const std::string& path, std::vector<uint8_t>& out);
    static bool Exists(const std::string& path);
};

}  // namespace engine

// PNG bytes of an RGB24 image, for screenshots and captures. The pixel data is stored, not compressed:
// captures are rare and a stored PNG needs no compression library.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PngEncoder {
public:
    // `rgb` holds height rows of width pixels from the bottom row up, as the GPU reads them back.
    static std::vector<uint8_t> EncodeBottomUp(int width, int height, const std::vector<uint8_t>& rgb);
    // Writes the bytes to a file, making its folder; false (logged) when that fails.
    static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
};

}  // namespace engine

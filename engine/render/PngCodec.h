// PNG images through libpng: captures and screenshots out, images back in (tests, generated content).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class PngCodec {
public:
    struct Image {
        int width = 0, height = 0;
        int channels = 0;  // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
        int bitDepth = 8;  // 8, or 16 kept as it was stored (host byte order)
        // Rows from the top down, as the file stores them.
        std::vector<uint8_t> pixels;
    };

    // PNG bytes of 8-bit pixels with 3 (RGB) or 4 (RGBA) channels; empty for a bad size or too few
    // pixels. `bottomUp`: the first row given is the image's bottom, as the GPU reads back.
    static std::vector<uint8_t> Encode(int width, int height, int channels, std::span<const uint8_t> pixels,
                                       bool bottomUp);
    // Palettes and grey below 8 bits come out as 8-bit RGB or grey; transparency becomes alpha. False,
    // with why in `error`, for bytes that are not a whole PNG.
    static bool Decode(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr);
};

}  // namespace engine

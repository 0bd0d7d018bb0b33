// Textures painted in code, for content without art: runway markings and noisy ground. Each pattern
// is a plain function of its parameters, so a content file names the pattern and its values.
#pragma once
#include <cstdint>
#include <string>

#include "engine/math/Math.h"

namespace engine {

class Texture2D;

class TexturePainter {
public:
    // A runway's top seen from above: u across its width (left edge at 0), v along its length from the
    // start (0) to the end (1). Threshold bars, the numbers upright for whoever lands at that end,
    // touchdown-zone and aiming-point blocks, centre-line dashes and edge lines on asphalt.
    struct Runway {
        float width = 45, length = 2000;  // metres
        float pixelsPerMetre = 2.5f;
        std::string startNumber = "36", endNumber = "18";
        Color32 asphalt{58, 60, 63, 255};
        Color32 paint{236, 236, 230, 255};
        uint32_t seed = 1;
    };
    static void PaintRunway(Texture2D& texture, const Runway& runway);

    // Tileable value noise: `base` varied by up to `variation` on each channel, over cells of the size.
    struct Noise {
        int size = 256;  // pixels on a side
        int cell = 16;   // pixels
        Color32 base{90, 130, 60, 255};
        Color32 variation{20, 26, 14, 0};
        uint32_t seed = 1;
    };
    static void PaintNoise(Texture2D& texture, const Noise& noise);

    // Blocky runway digits: the unit cell of one digit, five by nine, with its strokes; true where paint.
    static bool DigitCell(char digit, int column, int row);
    static constexpr int kDigitColumns = 5, kDigitRows = 9;
};

}  // namespace engine

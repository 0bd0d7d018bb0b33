#include "engine/render/TexturePainter.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "engine/render/Texture.h"

namespace engine {

namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Unit(uint32_t h) {
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

uint8_t Channel(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Strokes of each digit on a 5 x 9 grid, rows from the top: blocky, wide strokes read at a distance.
const char* const kDigits[10][9] = {
    {"#####", "##.##", "##.##", "##.##", "##.##", "##.##", "##.##", "##.##", "#####"},
    {"..##.", ".###.", "..##.", "..##.", "..##.", "..##.", "..##.", "..##.", ".####"},
    {"#####", "...##", "...##", "...##", "#####", "##...", "##...", "##...", "#####"},
    {"#####", "...##", "...##", "...##", ".####", "...##", "...##", "...##", "#####"},
    {"##.##", "##.##", "##.##", "##.##", "#####", "...##", "...##", "...##", "...##"},
    {"#####", "##...", "##...", "##...", "#####", "...##", "...##", "...##", "#####"},
    {"#####", "##...", "##...", "##...", "#####", "##.##", "##.##", "##.##", "#####"},
    {"#####", "...##", "...##", "..##.", "..##.", ".##..", ".##..", ".##..", ".##.."},
    {"#####", "##.##", "##.##", "##.##", "#####", "##.##", "##.##", "##.##", "#####"},
    {"#####", "##.##", "##.##", "##.##", "#####", "...##", "...##", "...##", "#####"},
};

// Metres on the runway to pixels of the texture, for one end: the far end is the near end turned half a
// turn, so every marking is painted once in "start" coordinates.
struct RunwayCanvas {
    Texture2D& tex;
    const TexturePainter::Runway& r;
    bool farEnd = false;

    // Rounded to pixels first and mirrored after, so that the two ends match pixel for pixel.
    void Fill(float x0, float y0, float x1, float y1) const {
        const float k = r.pixelsPerMetre;
        int px0 = static_cast<int>(std::lround(x0 * k)), px1 = static_cast<int>(std::lround(x1 * k));
        int py0 = static_cast<int>(std::lround(y0 * k)), py1 = static_cast<int>(std::lround(y1 * k));
        if (farEnd) {
            int w = tex.width(), h = tex.height();
            std::tie(px0, px1) = std::pair(w - px1, w - px0);
            std::tie(py0, py1) = std::pair(h - py1, h - py0);
        }
        px0 = std::max(0, px0), py0 = std::max(0, py0);
        px1 = std::min(tex.width(), px1), py1 = std::min(tex.height(), py1);
        for (int y = py0; y < py1; ++y)
            for (int x = px0; x < px1; ++x) tex.SetPixel(x, y, r.paint);
    }

    // The number across the runway's middle, upright seen from this end; digits 3 m wide, 9 m tall.
    void Number(const std::string& text, float y0) const {
        const float w = 3.0f, h = 9.0f, gap = 1.5f;
        const float cellW = w / TexturePainter::kDigitColumns, cellH = h / TexturePainter::kDigitRows;
        const float total = static_cast<float>(text.size()) * w + static_cast<float>(text.size() - 1) * gap;
        float x = (r.width - total) * 0.5f;
        for (char d : text) {
            for (int row = 0; row < TexturePainter::kDigitRows; ++row)
                for (int col = 0; col < TexturePainter::kDigitColumns; ++col)
                    if (TexturePainter::DigitCell(d, col, row)) {
                        float top = y0 + h - static_cast<float>(row) * cellH;
                        Fill(x + static_cast<float>(col) * cellW, top - cellH,
                             x + static_cast<float>(col + 1) * cellW, top);
                    }
            x += w + gap;
        }
    }

    void EndMarkings(const std::string& number) const {
        // Threshold bars, eight across, 30 m long, 6 m in from the end.
        const int bars = 8;
        const float bar = 1.8f, span = r.width - 6.0f;
        const float step = span / bars;
        for (int i = 0; i < bars; ++i) {
            float x = 3.0f + step * static_cast<float>(i) + (step - bar) * 0.5f;
            Fill(x, 6, x + bar, 36);
        }
        Number(number, 48);
        // Touchdown-zone pairs and the aiming point, either side of the centre line.
        const float c = r.width * 0.5f;
        for (float at : {150.0f, 450.0f, 600.0f})
            for (float side : {-1.0f, 1.0f}) {
                float inner = c + side * 4.5f, outer = c + side * 7.5f;
                Fill(std::min(inner, outer), at, std::max(inner, outer), at + 22.5f);
            }
        for (float side : {-1.0f, 1.0f}) {
            float inner = c + side * 5.0f, outer = c + side * 11.0f;
            Fill(std::min(inner, outer), 300, std::max(inner, outer), 345);
        }
    }
};

}  // namespace

bool TexturePainter::DigitCell(char digit, int column, int row) {
    if (digit < '0' || digit > '9' || column < 0 || column >= kDigitColumns || row < 0 || row >= kDigitRows)
        return false;
    return kDigits[digit - '0'][row][column] == '#';
}

void TexturePainter::PaintRunway(Texture2D& tex, const Runway& r) {
    const int w = std::max(1, static_cast<int>(std::lround(r.width * r.pixelsPerMetre)));
    const int h = std::max(1, static_cast<int>(std::lround(r.length * r.pixelsPerMetre)));
    tex.Reinitialize(w, h, TextureFormat::RGBA32);
    // Asphalt with grain, darker where wheels touch down and roll along the middle.
    for (int y = 0; y < h; ++y) {
        float metres = static_cast<float>(y) / r.pixelsPerMetre;
        float fromEnd = std::min(metres, r.length - metres);
        float rubber = fromEnd > 120 && fromEnd < 700 ? 1.0f : 0.0f;
        for (int x = 0; x < w; ++x) {
            float across = std::fabs(static_cast<float>(x) / r.pixelsPerMetre - r.width * 0.5f);
            float wear = rubber * std::max(0.0f, 1 - across / 9.0f) * 14;
            int grain = static_cast<int>(
                            Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), r.seed)) * 10) -
                        5;
            int v = grain - static_cast<int>(wear);
            tex.SetPixel(
                x, y,
                Color32(Channel(r.asphalt.r + v), Channel(r.asphalt.g + v), Channel(r.asphalt.b + v), 255));
        }
    }
    RunwayCanvas start{tex, r, false}, end{tex, r, true};
    // Edge lines along both sides, the centre line in 30 m dashes with 20 m gaps between the numbers.
    start.Fill(0.5f, 0, 1.4f, r.length);
    start.Fill(r.width - 1.4f, 0, r.width - 0.5f, r.length);
    // Centred along the runway, so that both ends see the same pattern.
    const float dash = 30, gap = 20, clear = 70, span = r.length - 2 * clear;
    const int dashes = span >= dash ? static_cast<int>((span + gap) / (dash + gap)) : 0;
    const float first = clear + (span - (static_cast<float>(dashes) * (dash + gap) - gap)) * 0.5f;
    for (int i = 0; i < dashes; ++i) {
        float y = first + static_cast<float>(i) * (dash + gap);
        start.Fill(r.width * 0.5f - 0.45f, y, r.width * 0.5f + 0.45f, y + dash);
    }
    start.EndMarkings(r.startNumber);
    end.EndMarkings(r.endNumber);
    tex.Apply();
}

void TexturePainter::PaintNoise(Texture2D& tex, const Noise& n) {
    const int size = std::max(1, n.size), cell = std::clamp(n.cell, 1, size);
    const int cells = std::max(1, size / cell);
    tex.Reinitialize(size, size, TextureFormat::RGBA32);
    // Value noise on a grid that wraps, two octaves, so the texture tiles without seams.
    auto lattice = [&](int cx, int cy, uint32_t octave) {
        return Unit(Hash(static_cast<uint32_t>((cx % cells + cells) % cells),
                         static_cast<uint32_t>((cy % cells + cells) % cells), n.seed + octave));
    };
    auto smooth = [&](float fx, float fy, int scale, uint32_t octave) {
        float gx = fx * static_cast<float>(cells) / static_cast<float>(scale);
        float gy = fy * static_cast<float>(cells) / static_cast<float>(scale);
        int x0 = static_cast<int>(std::floor(gx)), y0 = static_cast<int>(std::floor(gy));
        float tx = gx - static_cast<float>(x0), ty = gy - static_cast<float>(y0);
        tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
        auto at = [&](int dx, int dy) { return lattice((x0 + dx) * scale, (y0 + dy) * scale, octave); };
        float a = at(0, 0) + (at(1, 0) - at(0, 0)) * tx, b = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
        return a + (b - a) * ty;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float fx = static_cast<float>(x) / static_cast<float>(size),
                  fy = static_cast<float>(y) / static_cast<float>(size);
            float v = 0.65f * smooth(fx, fy, 1, 0) +
                      0.35f * Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), n.seed + 7));
            float d = 2 * v - 1;
            tex.SetPixel(x, y,
                         Color32(Channel(n.base.r + static_cast<int>(d * n.variation.r)),
                                 Channel(n.base.g + static_cast<int>(d * n.variation.g)),
                                 Channel(n.base.b + static_cast<int>(d * n.variation.b)), n.base.a));
        }
    tex.Apply();
}

}  // namespace engine

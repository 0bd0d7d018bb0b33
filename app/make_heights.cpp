// Writes the islands' height files (content/Terrains/<name>.json and .r16) from seeded recipes, so the
// ground can be made again and changed by its parameters rather than by hand.
//   islandflight-heights [content folder]
// Prints each file's size, height range and the levels of the lakes it carved.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/TerrainData.h"

namespace {

namespace fs = std::filesystem;

// Value noise on an integer lattice, from a seeded hash: the same recipe gives the same ground.
float Hash(int x, int z, uint32_t seed) {
    uint32_t h = seed ^ 0x9E3779B9u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(z) * 0xC2B2AE35u;
    h *= 0x27D4EB2Fu;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

float Noise(float x, float z, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    float u = Smooth(x - x0), v = Smooth(z - z0);
    float a = Hash(x0, z0, seed), b = Hash(x0 + 1, z0, seed), c = Hash(x0, z0 + 1, seed),
          d = Hash(x0 + 1, z0 + 1, seed);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// Octaves of noise, 0..1: `size` metres for the first, halving each octave.
float Fbm(float x, float z, float size, int octaves, uint32_t seed) {
    float sum = 0, weight = 0, amp = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(x / size, z / size, seed + 101u * o);
        weight += amp;
        amp *= 0.5f;
        size *= 0.5f;
    }
    return sum / weight;
}

float SmoothStep(float edge0, float edge1, float x) {
    return Smooth(std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f));
}

// An island of roughly `radius` metres around (cx, cz): a wobbling coast, hills rising inland.
float IslandHeight(float x, float z, float cx, float cz, float radius, float peak, uint32_t seed) {
    float dx = x - cx, dz = z - cz;
    float angle = std::atan2(dz, dx);
    float wobble =
        1 + 0.22f * (Fbm(std::cos(angle) * 3000, std::sin(angle) * 3000, 2500, 3, seed + 7) - 0.5f) * 2;
    float r = std::sqrt(dx * dx + dz * dz) / (radius * wobble);
    // Beyond the coast: how deep, 0 at the shore to 1 a quarter radius out.
    if (r >= 1) return -std::min(1.0f, (r - 1) * 4);
    float land = 1 - SmoothStep(0.0f, 1.0f, r);
    float hills = 0.55f + 0.45f * Fbm(x, z, radius * 0.6f, 5, seed);
    return peak * std::pow(land, 1.4f) * hills;
}

// A rectangle by centre and size, as lakes are authored.
struct Area {
    float cx, cz, w, h;
    float Distance(float x, float z) const {
        float ex = std::max(0.0f, std::fabs(x - cx) - w / 2), ez = std::max(0.0f, std::fabs(z - cz) - h / 2);
        return std::sqrt(ex * ex + ez * ez);
    }
};

struct Lake {
    std::vector<Area> areas;
    float level = 0;  // chosen from the ground around it
};

struct Recipe {
    std::string name;
    int samples;     // per side
    float cellSize;  // metres
    float seaFloor;  // the deepest sea, metres (negative)
    float peak;      // the highest ground after scaling, metres
    std::vector<Lake> lakes;
    // Ground height before the sea floor, the lakes and the scaling, at local (x, z).
    float (*ground)(float x, float z);
};

float MainIslandGround(float x, float z) {
    float h = IslandHeight(x, z, 0, 0, 9000, 1600, 20240611u);
    // A low coastal plain in the south-west, level enough for an airfield.
    Area plain{-4200, -4600, 3400, 1400};
    float d = plain.Distance(x, z);
    if (h > 0) h = h + (std::min(h, 14.0f) - h) * (1 - SmoothStep(0.0f, 900.0f, d));
    return h;
}

float ArchipelagoGround(float x, float z) {
    struct Islet {
        float cx, cz, radius, peak;
    };
    static const Islet islets[] = {
        {-2600, -1800, 1500, 380}, {1900, -2300, 1100, 220}, {-400, 1600, 1700, 300},
        {3100, 2100, 800, 140},    {-3300, 2900, 600, 90},
    };
    float h = -1;  // the open sea between the islets
    for (const Islet& i : islets)
        h = std::max(h, IslandHeight(x, z, i.cx, i.cz, i.radius, i.peak, 777u + i.cx));
    return h;
}

// Heights of a recipe, lakes carved: the bed 6 m under the level inside, a rim 3 m above it around.
std::vector<float> Build(Recipe& r) {
    const int n = r.samples;
    const float half = (n - 1) * r.cellSize / 2;
    std::vector<float> h(static_cast<size_t>(n) * n);
    auto at = [&](int c, int row) -> float& { return h[static_cast<size_t>(row) * n + c]; };
    for (int row = 0; row < n; ++row)
        for (int c = 0; c < n; ++c) {
            float x = c * r.cellSize - half, z = row * r.cellSize - half;
            float g = r.ground(x, z);
            at(c, row) = g > 0 ? g : r.seaFloor * -g;
        }
    float top = *std::max_element(h.begin(), h.end());
    for (float& v : h)
        if (v > 0) v *= r.peak / top;
    for (Lake& lake : r.lakes) {
        // The level: the mean ground over the lake's areas, so the basin sits in the hillside.
        double sum = 0;
        int count = 0;
        for (int row = 0; row < n; ++row)
            for (int c = 0; c < n; ++c) {
                float x = c * r.cellSize - half, z = row * r.cellSize - half;
                for (const Area& a : lake.areas)
                    if (a.Distance(x, z) == 0) {
                        sum += at(c, row);
                        ++count;
                        break;
                    }
            }
        lake.level = std::round(static_cast<float>(count ? sum / count : 10));
        for (int row = 0; row < n; ++row)
            for (int c = 0; c < n; ++c) {
                float x = c * r.cellSize - half, z = row * r.cellSize - half;
                float d = 1e30f;
                for (const Area& a : lake.areas) d = std::min(d, a.Distance(x, z));
                float& v = at(c, row);
                if (d == 0)
                    v = lake.level - 6;
                else if (d < 400)
                    v = v + (std::max(v, lake.level + 3) - v) * (1 - SmoothStep(150.0f, 400.0f, d));
            }
    }
    return h;
}

bool Write(const fs::path& folder, Recipe& r) {
    std::vector<float> h = Build(r);
    auto [lo, hi] = std::minmax_element(h.begin(), h.end());
    float minH = std::floor(*lo), maxH = std::ceil(*hi);
    std::string bytes = engine::TerrainData::EncodeRaw16(h, minH, maxH);
    std::ofstream raw(folder / (r.name + ".r16"), std::ios::binary | std::ios::trunc);
    raw.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream header(folder / (r.name + ".json"), std::ios::trunc);
    header << "// Heights of " << r.name
           << ", written by islandflight-heights (app/make_heights.cpp): " << r.samples << " x " << r.samples
           << " samples, " << r.cellSize << " m apart.\n"
           << "{\n    \"kind\": \"TerrainData\",\n    \"heights\": \"" << r.name << ".r16\",\n"
           << "    \"columns\": " << r.samples << ",\n    \"rows\": " << r.samples << ",\n"
           << "    \"cellSize\": " << r.cellSize << ",\n    \"minHeight\": " << minH << ",\n"
           << "    \"maxHeight\": " << maxH << "\n}\n";
    if (!raw || !header) return false;
    std::printf("%s: %zu bytes, heights %.0f to %.0f m\n", r.name.c_str(), bytes.size(), minH, maxH);
    for (size_t i = 0; i < r.lakes.size(); ++i)
        std::printf("  lake %zu: level %.0f m\n", i, r.lakes[i].level);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path folder = fs::path(argc > 1 ? argv[1] : ISLANDFLIGHT_SOURCE_CONTENT) / "Terrains";
    std::error_code ec;
    fs::create_directories(folder, ec);
    Recipe main{"MainIsland", 257, 80, -60, 1500, {}, MainIslandGround};
    main.lakes.push_back({{{5200, -3000, 900, 600}}, 0});
    main.lakes.push_back({{{-5300, 3900, 800, 500}, {-4700, 4300, 600, 500}}, 0});
    Recipe archipelago{"Archipelago", 129, 80, -40, 380, {}, ArchipelagoGround};
    bool ok = Write(folder, main) && Write(folder, archipelago);
    return ok ? 0 : 1;
}

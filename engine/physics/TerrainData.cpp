/*
 * Loads ground heights from a JSON header and a raw file of 16-bit samples beside it, and converts
 * between heights and samples. A static object registers a loader with Resources; the loader calls
 * Read, which checks the header, reads and decodes the samples and wraps them in a shared
 * HeightField. When a check fails, Read returns null with an error text, which the loader logs
 * with the header's file name. Encoder and decoder mirror each other, so byte order and step count
 * must change in both together.
 */
#include "engine/physics/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/data/JsonText.h"
#include "engine/data/ObjectFile.h"
#include "engine/data/Resources.h"

namespace engine {

namespace {

// The largest 16-bit value: sample 0 is the minimum height and 65535 the maximum.
constexpr float kSteps = 65535.0f;
// Far beyond any island, and small enough that a typo cannot ask for gigabytes.
constexpr int kMaxSamplesPerSide = 8193;

// A number too large for a float is refused as not finite, but `out` has been written by then:
// ignore it after a false return.
bool ReadNumber(const nlohmann::json& doc, const char* key, float& out) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_number()) return false;
    out = it->get<float>();
    return std::isfinite(out);
}

// A value written as 257.0 is refused, as JSON holds it as a float. The range is checked before
// narrowing to int, and `out` stays untouched on failure.
bool ReadCount(const nlohmann::json& doc, const char* key, int& out) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return false;
    long long v = it->get<long long>();
    if (v < 2 || v > kMaxSamplesPerSide) return false;
    out = static_cast<int>(v);
    return true;
}

// The sample file must sit beside its header: a bare file name, never a path out of the content.
bool IsBareFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

// With a range of -60 to 1500, height 720 gives t = 0.5, rounds to sample 32768 and is stored as
// bytes 0x00, 0x80.
std::string TerrainData::EncodeRaw16(const std::vector<float>& heights, float minHeight, float maxHeight) {
    std::string bytes(heights.size() * 2, '\0');
    float range = maxHeight - minHeight;
    for (size_t i = 0; i < heights.size(); ++i) {
        // Flat ground has no range to divide by; its samples are all 0, which decode to minHeight.
        float t = range > 0 ? (heights[i] - minHeight) / range : 0.0f;
        auto v = static_cast<unsigned>(std::lround(std::clamp(t, 0.0f, 1.0f) * kSteps));
        bytes[2 * i] = static_cast<char>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(v >> 8);
    }
    return bytes;
}

bool TerrainData::DecodeRaw16(std::string_view bytes, size_t count, float minHeight, float maxHeight,
                              std::vector<float>& out) {
    // Checked before `out` is resized, and it keeps the indexing below within the bytes.
    if (bytes.size() != count * 2) return false;
    out.resize(count);
    float step = (maxHeight - minHeight) / kSteps;
    for (size_t i = 0; i < count; ++i) {
        // Plain char may be signed: without the casts a byte of 0x80 or more would extend its sign
        // into the upper bits.
        unsigned v = static_cast<unsigned char>(bytes[2 * i]) | static_cast<unsigned char>(bytes[2 * i + 1])
                                                                    << 8;
        // Sample 32768 over -60 to 1500 comes back as about 720.01, within half a step of the
        // encoded 720.
        out[i] = minHeight + step * static_cast<float>(v);
    }
    return true;
}

std::unique_ptr<TerrainData> TerrainData::Read(const std::string& name, const std::string& headerFile,
                                               std::string_view headerText, std::string& error) {
    nlohmann::json doc;
    if (!data::ParseJson(headerText, doc, error)) return nullptr;
    int columns = 0, rows = 0;
    float minHeight = 0, maxHeight = 0, cellX = 0, cellZ = 0;
    if (!ReadCount(doc, "columns", columns) || !ReadCount(doc, "rows", rows)) {
        error =
            "\"columns\" and \"rows\" must be whole numbers from 2 to " + std::to_string(kMaxSamplesPerSide);
        return nullptr;
    }
    if (!ReadNumber(doc, "minHeight", minHeight) || !ReadNumber(doc, "maxHeight", maxHeight) ||
        maxHeight < minHeight) {
        error = "\"minHeight\" and \"maxHeight\" must be numbers, the minimum not above the maximum";
        return nullptr;
    }
    auto cell = doc.find("cellSize");
    if (cell != doc.end() && cell->is_array() && cell->size() == 2 && (*cell)[0].is_number() &&
        (*cell)[1].is_number()) {
        cellX = (*cell)[0].get<float>();
        cellZ = (*cell)[1].get<float>();
    } else if (cell != doc.end() && cell->is_number()) {
        cellX = cellZ = cell->get<float>();
    }
    // Written as !(x > 0) so that NaN fails too; a missing or mistyped "cellSize" left both at 0
    // and is caught here.
    if (!(cellX > 0) || !(cellZ > 0) || !std::isfinite(cellX) || !std::isfinite(cellZ)) {
        error = "\"cellSize\" must be a positive number or two of them";
        return nullptr;
    }
    auto file = doc.find("heights");
    std::string sampleName = file != doc.end() && file->is_string() ? file->get<std::string>() : "";
    if (!IsBareFileName(sampleName)) {
        error = "\"heights\" must name a file beside the header";
        return nullptr;
    }
    std::string samplePath = (std::filesystem::path(headerFile).parent_path() / sampleName).string();
    std::string bytes;
    if (!ReadTextFile(samplePath, bytes)) {
        error = "cannot read the heights file '" + sampleName + "'";
        return nullptr;
    }
    std::vector<float> heights;
    // A 257 x 257 grid has 66049 samples, so its file must hold exactly 132098 bytes.
    size_t count = static_cast<size_t>(columns) * rows;
    if (!DecodeRaw16(bytes, count, minHeight, maxHeight, heights)) {
        error = "'" + sampleName + "' holds " + std::to_string(bytes.size()) + " bytes, not the " +
                std::to_string(count * 2) + " of " + std::to_string(columns) + " x " + std::to_string(rows) +
                " 16-bit samples";
        return nullptr;
    }
    auto field = std::make_shared<HeightField>(columns, rows, cellX, cellZ, std::move(heights));
    return std::make_unique<TerrainData>(name, std::move(field));
}

namespace {
// Constructing the one instance below does the registering, during static initialization, so
// Resources must accept loaders that early.
struct TerrainLoaders {
    TerrainLoaders() {
        Resources::RegisterLoader(
            "TerrainData", [](World&, const ResourceSource& source) -> std::unique_ptr<Object> {
                size_t slash = source.path.find_last_of('/');
                // "Terrains/MainIsland" gives the name "MainIsland"; a path without a slash is
                // used whole.
                std::string name = slash == std::string::npos ? source.path : source.path.substr(slash + 1);
                std::string error;
                auto data = TerrainData::Read(name, source.file, source.contents, error);
                if (!data) Log::Error("{}: {}", source.file, error);
                return data;
            });
    }
};
const TerrainLoaders g_terrainLoaders;
}  // namespace

}  // namespace engine

// Heights of one piece of ground as a resource ("Terrains/MainIsland"): a small JSON header of kind
// "TerrainData" and, beside it, a raw file of 16-bit little-endian samples, row by row:
//   {"kind": "TerrainData", "heights": "MainIsland.r16", "columns": 257, "rows": 257,
//    "cellSize": 80, "minHeight": -60, "maxHeight": 1500}
// A sample v stands for minHeight + (maxHeight - minHeight) * v / 65535. "cellSize" is one number or
// [x, z]. A million heights are 2 MB read at once, where JSON text would be 6 MB to parse.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/HeightField.h"

namespace engine {

class TerrainData final : public Object {
public:
    TerrainData(std::string name, std::shared_ptr<const HeightField> field)
        : name_(std::move(name)), field_(std::move(field)) {}
    const std::string& name() const { return name_; }
    // Shared so that colliders keep the heights alive while their shapes use them.
    const std::shared_ptr<const HeightField>& heightField() const { return field_; }

    // The raw sample file for heights within [minHeight, maxHeight] (rounded to the nearest step).
    static std::string EncodeRaw16(const std::vector<float>& heights, float minHeight, float maxHeight);
    // False when the byte count is not two per sample.
    static bool DecodeRaw16(std::string_view bytes, size_t count, float minHeight, float maxHeight,
                            std::vector<float>& out);
    // Reads a header and its sample file (named relative to the header's folder); null with a
    // message in `error` when either is unusable.
    static std::unique_ptr<TerrainData> Read(const std::string& name, const std::string& headerFile,
                                             std::string_view headerText, std::string& error);

private:
    std::string name_;
    std::shared_ptr<const HeightField> field_;
};

}  // namespace engine

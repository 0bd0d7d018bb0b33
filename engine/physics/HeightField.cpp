/*
 * Checks a grid of heights once, on construction, then answers height and normal queries from it.
 * Both queries find the cell and the fractions within it through Locate, then choose the triangle
 * by the same v >= u test, so height and slope come from the same plane. A rejected grid keeps its
 * empty defaults, and the queries answer with height 0 and straight up.
 */
#include "engine/physics/HeightField.h"

#include <algorithm>
#include <cmath>

namespace engine {

HeightField::HeightField(int columns, int rows, float cellSizeX, float cellSizeZ,
                         std::vector<float> heights) {
    // A NaN cell size fails the > 0 test and an infinite one fails isfinite. The cast comes before
    // the product, so a large grid is not multiplied in int.
    bool ok = columns >= 2 && rows >= 2 && cellSizeX > 0 && cellSizeZ > 0 && std::isfinite(cellSizeX) &&
              std::isfinite(cellSizeZ) && heights.size() == static_cast<size_t>(columns) * rows;
    for (size_t i = 0; ok && i < heights.size(); ++i) ok = std::isfinite(heights[i]);
    if (!ok) return;
    columns_ = columns;
    rows_ = rows;
    cellSizeX_ = cellSizeX;
    cellSizeZ_ = cellSizeZ;
    heights_ = std::move(heights);
    // At least four heights exist by now, so both iterators can be dereferenced.
    auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    minHeight_ = *lo;
    maxHeight_ = *hi;
    valid_ = true;
}

Vector3 HeightField::SamplePosition(int column, int row) const {
    return Vector3(column * cellSizeX_ - Width() * 0.5f, At(column, row), row * cellSizeZ_ - Length() * 0.5f);
}

bool HeightField::Contains(float localX, float localZ) const {
    return valid_ && std::fabs(localX) <= Width() * 0.5f && std::fabs(localZ) <= Length() * 0.5f;
}

// Needs a valid grid: with no columns the clamp's upper bound would be -1, below its lower.
void HeightField::Locate(float localX, float localZ, int& c, int& r, float& u, float& v) const {
    float gx = std::clamp((localX + Width() * 0.5f) / cellSizeX_, 0.0f, static_cast<float>(columns_ - 1));
    float gz = std::clamp((localZ + Length() * 0.5f) / cellSizeZ_, 0.0f, static_cast<float>(rows_ - 1));
    // The far edge belongs to the last cell. With 5 columns of size 2, localX = 4 gives gx = 4, c
    // = 3 and u = 1, so column c + 1 still exists.
    c = std::min(static_cast<int>(gx), columns_ - 2);
    r = std::min(static_cast<int>(gz), rows_ - 2);
    u = gx - c;
    v = gz - r;
}

float HeightField::SampleHeight(float localX, float localZ) const {
    if (!valid_) return 0.0f;
    int c, r;
    float u, v;
    Locate(localX, localZ, c, r, u, v);
    float h00 = At(c, r), h10 = At(c + 1, r), h01 = At(c, r + 1), h11 = At(c + 1, r + 1);
    // The two triangles either side of the (c, r)-(c + 1, r + 1) diagonal.
    if (v >= u) return h00 + (h11 - h01) * u + (h01 - h00) * v;
    // For h00 = 0, h10 = 1, h11 = 3, u = 0.75 and v = 0.25 this gives 0.75 + 0.5 = 1.25.
    return h00 + (h10 - h00) * u + (h11 - h10) * v;
}

Vector3 HeightField::SampleNormal(float localX, float localZ) const {
    if (!valid_) return Vector3::up;
    int c, r;
    float u, v;
    Locate(localX, localZ, c, r, u, v);
    float h00 = At(c, r), h10 = At(c + 1, r), h01 = At(c, r + 1), h11 = At(c + 1, r + 1);
    float dx = v >= u ? h11 - h01 : h10 - h00;  // rise over one cell along x
    float dz = v >= u ? h01 - h00 : h11 - h10;  // and along z
    // Dividing by the cell size turns rise per cell into slope: a rise of 2 across a cell 2 wide
    // gives (-1, 1, 0) before normalizing.
    return Vector3(-dx / cellSizeX_, 1.0f, -dz / cellSizeZ_).normalized();
}

}  // namespace engine

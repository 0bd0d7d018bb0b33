// A regular grid of ground heights, shared by the terrain collider and the drawn terrain mesh.
//
// Columns run along +x and rows along +z; sample (column c, row r) lies at local
// x = c * cellSizeX - Width() / 2 and z = r * cellSizeZ - Length() / 2, so the grid is centred on its node
// in x and z, and its height is the node's local y. Each cell is split into two triangles along the
// diagonal from (c, r) to (c + 1, r + 1): the collider, the mesh and SampleHeight all use that split, so
// what is drawn is what is hit.
#pragma once
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class HeightField {
public:
    HeightField() = default;
    // Heights row by row (index = row * columns + column). An inconsistent grid stays empty (!Valid()).
    HeightField(int columns, int rows, float cellSizeX, float cellSizeZ, std::vector<float> heights);

    // At least 2 x 2 samples, positive cell sizes, finite heights, one height per sample.
    bool Valid() const { return valid_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float cellSizeX() const { return cellSizeX_; }
    float cellSizeZ() const { return cellSizeZ_; }
    float Width() const { return (columns_ - 1) * cellSizeX_; }  // extent along x
    float Length() const { return (rows_ - 1) * cellSizeZ_; }    // extent along z
    float minHeight() const { return minHeight_; }
    float maxHeight() const { return maxHeight_; }
    const std::vector<float>& heights() const { return heights_; }

    float At(int column, int row) const { return heights_[static_cast<size_t>(row) * columns_ + column]; }
    // Local position of a sample.
    Vector3 SamplePosition(int column, int row) const;
    // Inside the grid's x/z extent (edges included).
    bool Contains(float localX, float localZ) const;
    // Height of the triangulated surface; points outside the grid take the nearest edge's height.
    float SampleHeight(float localX, float localZ) const;
    // Unit normal of the triangle under the point (pointing up).
    Vector3 SampleNormal(float localX, float localZ) const;

private:
    // The cell under a point and where the point lies in it (0..1 each way).
    void Locate(float localX, float localZ, int& c, int& r, float& u, float& v) const;

    int columns_ = 0, rows_ = 0;
    float cellSizeX_ = 1, cellSizeZ_ = 1;
    std::vector<float> heights_;
    float minHeight_ = 0, maxHeight_ = 0;
    bool valid_ = false;
};

}  // namespace engine

// Ground from a height grid: Bullet's height field, never a triangle mesh (a 1024 x 1024 island builds in
// milliseconds and answers a ray in a fraction of a microsecond, where the same triangles take seconds
// and hundreds of megabytes). The grid is centred on the node in x and z and its heights are the node's
// local y (HeightField.h); the offset Bullet needs for a shape centred on its own bounds is ours to add.
// Static or kinematic use only, like a concave mesh.
#pragma once
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/TerrainData.h"

namespace engine {

class TerrainCollider : public Collider {
public:
    // Authored: {"resource": "Terrains/MainIsland"}.
    Ref<TerrainData> terrainData;
    // Set at run time in place of the resource (generated ground, tests); wins when both are set.
    std::shared_ptr<const HeightField> heightField;

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("terrainData", terrainData);
    }

    // The grid in use, or null.
    const std::shared_ptr<const HeightField>& Heights() const;
    // Height of the surface under a world point (its x and z), in world space; the node's height when
    // there is no grid. Follows the node's position and scale; a rotated node is not supported.
    float SampleHeight(const Vector3& worldPoint) const;

    ColliderShape Shape() const override;
    // Its shape also depends on what the fields point to: no field bytes to compare.
    ShapeFieldBytes ShapeFields() const override { return {}; }
    // The same grid gives the same shape: a grid never changes, and the built shape keeps it alive, so
    // no other grid can take its address. Asked every step, this costs no copy of the shared grid.
    bool ShapeStill(const ColliderShape& built) const override;
};

}  // namespace engine

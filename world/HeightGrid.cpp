/*
 * Casts a ray at the ground layers and turns the hit into a small quad that follows the slope.
 * Awake publishes the component through Useful and copies the mask used by GetTriangles, so later
 * changes to Layers have no effect.
 */
#include "world/HeightGrid.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(HeightGrid);

void HeightGrid::Awake() {
    Useful::UseHeightGrid = this;
    layersMask = Layers.value;
}

void HeightGrid::OnDestroy() {
    // Another grid may have registered itself since; its registration must survive.
    if (Useful::UseHeightGrid.get() == this) Useful::UseHeightGrid = nullptr;
}

bool HeightGrid::GetTriangles(const engine::Vector3& pos, const engine::Vector3& dir, float dist,
                              float radius, float yOffset, float yMin, ArrayR<engine::Vector3>& vertices,
                              ArrayR<int>& indices) const {
    using engine::Vector3;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(pos - dir * 0.5f, dir, hit, dist, layersMask)) return false;
    Vector3 n = hit.normal;
    // This also keeps n from being parallel to forward, where the cross product below would be
    // zero.
    if (n.y < 0.1f) n = Vector3::up;
    Vector3 p = hit.point + n * yOffset;
    p.y = std::max(p.y, yMin);
    Vector3 a = Vector3::Cross(n, Vector3::forward).normalized() * radius;
    Vector3 b = Vector3::Cross(a, n).normalized() * radius;
    vertices.Clear(false, false);
    vertices.Add(p + b - a);
    vertices.Add(p - b - a);
    vertices.Add(p - b + a);
    vertices.Add(p + b + a);
    indices.Clear(false, false);
    for (int i : {0, 2, 1, 0, 3, 2}) indices.Add(i);
    return true;
}

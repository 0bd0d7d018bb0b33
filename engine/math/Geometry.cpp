/*
 * Ray tests for Plane and Bounds, both reporting the hit as a multiple of the ray's direction
 * vector.
 */
#include <cmath>
#include <utility>

#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "engine/math/Plane.h"

namespace engine {

// Solves dot(normal, p) + distance = 0 along the ray. A plane behind the origin returns false yet
// leaves enter negative, while a parallel ray sets it to 0.
bool Plane::Raycast(const Ray& ray, float& enter) const {
    float along = Vector3::Dot(ray.direction, normal);
    float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(along, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slabs: the ray is inside the box where it is inside all three pairs of planes.
    Vector3 lo = min(), hi = max();
    float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // Parallel to this pair of planes, so there is no crossing to divide for and the origin
        // alone decides.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[i] || o > hi[i]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float t0 = (lo[i] - o) / d, t1 = (hi[i] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        tmin = Mathf::Max(tmin, t0);
        tmax = Mathf::Min(tmax, t1);
    }
    // A negative tmax means the whole box lies behind the origin.
    if (tmax < tmin || tmax < 0.0f) {
        distance = 0.0f;
        return false;
    }
    distance = Mathf::Max(tmin, 0.0f);
    return true;
}

}  // namespace engine

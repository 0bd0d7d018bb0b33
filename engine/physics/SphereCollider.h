// A sphere of `radius` around `center`, local space (the largest scale axis scales the radius).
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    // The shape's fields, kept together and in this order: ShapeFields() hands them out as one run.
    Vector3 center;
    float radius = 0.5f;

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("center", center);
        v("radius", radius);
    }

    ColliderShape Shape() const override;
    ShapeFieldBytes ShapeFields() const override;
};

}  // namespace engine

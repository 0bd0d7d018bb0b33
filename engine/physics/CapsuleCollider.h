// A capsule around `center`: `height` is the full length, caps included, along `direction` (0 x, 1 y, 2 z).
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    // The shape's fields, kept together and in this order: ShapeFields() hands them out as one run.
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("center", center);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }

    ColliderShape Shape() const override;
    ShapeFieldBytes ShapeFields() const override;
};

}  // namespace engine

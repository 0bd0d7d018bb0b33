// A box around `center` of `size`, in the object's local space.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    // The shape's fields, kept together and in this order: ShapeFields() hands them out as one run.
    Vector3 center;
    Vector3 size = Vector3::one;

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("center", center);
        v("size", size);
    }

    ColliderShape Shape() const override;
    ShapeFieldBytes ShapeFields() const override;
};

}  // namespace engine

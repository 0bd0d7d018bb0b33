// A sphere of `radius` around `center`, local space (the largest scale axis scales the radius).
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    float radius() const { return radius_; }
    void SetCenter(const Vector3& value) { SetShapeField(center_, value); }
    void SetRadius(float value) { SetShapeField(radius_, value); }

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("center", center_);
        v("radius", radius_);
    }

    ColliderShape Shape() const override;
    ShapeFieldBytes ShapeFields() const override;

private:
    // The shape's fields, kept together and in this order: ShapeFields() hands them out as one run.
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace engine

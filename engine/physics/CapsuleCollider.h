// A capsule around `center`: `height` is the full length, caps included, along `direction` (0 x, 1 y, 2 z).
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }  // the axis: 0 x, 1 y, 2 z
    void SetCenter(const Vector3& value) { SetShapeField(center_, value); }
    void SetRadius(float value) { SetShapeField(radius_, value); }
    void SetHeight(float value) { SetShapeField(height_, value); }
    void SetDirection(int value) { SetShapeField(direction_, value); }

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("center", center_);
        v("radius", radius_);
        v("height", height_);
        v("direction", direction_);
    }

    ColliderShape Shape() const override;
    ShapeFieldBytes ShapeFields() const override;

private:
    // The shape's fields, kept together and in this order: ShapeFields() hands them out as one run.
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine

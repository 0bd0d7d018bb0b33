// A box around `center` of `size`, in the object's local space.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    const Vector3& size() const { return size_; }
    void SetCenter(const Vector3& value) { SetShapeField(center_, value); }
    void SetSize(const Vector3& value) { SetShapeField(size_, value); }

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("center", center_);
        v("size", size_);
    }

    ColliderShape Shape() const override;
    ShapeFieldBytes ShapeFields() const override;

private:
    // The shape's fields, kept together and in this order: ShapeFields() hands them out as one run.
    Vector3 center_;
    Vector3 size_ = Vector3::one;
};

}  // namespace engine

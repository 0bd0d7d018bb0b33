#include "engine/physics/SphereCollider.h"

namespace engine {

ENGINE_COMPONENT(SphereCollider);

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}

// Shape() reads these alone, declared in this order with nothing between them.
Collider::ShapeFieldBytes SphereCollider::ShapeFields() const {
    const auto* from = reinterpret_cast<const unsigned char*>(&center_);
    const auto* to = reinterpret_cast<const unsigned char*>(&radius_ + 1);
    return {from, static_cast<size_t>(to - from)};
}

}  // namespace engine

#include "engine/physics/CapsuleCollider.h"

namespace engine {

ENGINE_COMPONENT(CapsuleCollider);

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

// Shape() reads these alone, declared in this order with nothing between them.
Collider::ShapeFieldBytes CapsuleCollider::ShapeFields() const {
    const auto* from = reinterpret_cast<const unsigned char*>(&center);
    const auto* to = reinterpret_cast<const unsigned char*>(&direction + 1);
    return {from, static_cast<size_t>(to - from)};
}

}  // namespace engine

#include "engine/physics/BoxCollider.h"

namespace engine {

ENGINE_COMPONENT(BoxCollider);

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center_;
    s.size = size_;
    return s;
}

// Shape() reads these alone, declared in this order with nothing between them.
Collider::ShapeFieldBytes BoxCollider::ShapeFields() const {
    const auto* from = reinterpret_cast<const unsigned char*>(&center_);
    const auto* to = reinterpret_cast<const unsigned char*>(&size_ + 1);
    return {from, static_cast<size_t>(to - from)};
}

}  // namespace engine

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

}  // namespace engine

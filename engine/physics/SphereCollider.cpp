#include "engine/physics/SphereCollider.h"

namespace engine {

ENGINE_COMPONENT(SphereCollider);

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

}  // namespace engine

#include "engine/physics/BoxCollider.h"

namespace engine {

ENGINE_COMPONENT(BoxCollider);

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

}  // namespace engine

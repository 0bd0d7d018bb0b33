#include "world/WorldContainer.h"

#include "engine/core/Transform.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(WorldContainer);

void WorldContainer::Awake() {
    Useful::UseWorldContainer = this;
}

engine::Vector3 WorldContainer::Origin() const {
    return transform()->position();
}

float WorldContainer::OriginY() const {
    return transform()->position().y;
}

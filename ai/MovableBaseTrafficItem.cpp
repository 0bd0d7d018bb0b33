#include "ai/MovableBaseTrafficItem.h"

#include "engine/core/Time.h"

ENGINE_COMPONENT(MovableBaseTrafficItem);

void MovableBaseTrafficItem::SetTimeVisibleOnMap(float timeRemainVisible) {
    if (!IsAllowedToChangeTimeVisibleOnMap()) return;
    TimeVisibleOnMap = engine::Time::time() + timeRemainVisible;
}

bool MovableBaseTrafficItem::IsMostlyDestroyed() const {
    const ::PhysSystem* body = PhysSystem.get();
    return body && body->IsMostlyDestroyed;
}

float MovableBaseTrafficItem::ForwardSpeed() const {
    const ::PhysSystem* body = PhysSystem.get();
    return body ? body->ForwardSpeed() : 0.0f;
}

float MovableBaseTrafficItem::Velo() const {
    const ::PhysSystem* body = PhysSystem.get();
    return body ? body->Velo() : 0.0f;
}

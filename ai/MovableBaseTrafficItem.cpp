/*
 * Answers questions about a moving traffic item from its linked physics body, with a fallback for
 * items that have none. Map visibility is kept as an end time that is compared with the game
 * clock, so nothing has to count down.
 */
#include "ai/MovableBaseTrafficItem.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "flight/Controllable.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(MovableBaseTrafficItem);

void MovableBaseTrafficItem::SetTimeVisibleOnMap(float timeRemainVisible) {
    if (!IsAllowedToChangeTimeVisibleOnMap()) return;
    // The new end time replaces the old one and may shorten it: at time 100, a value of 30 gives
    // 130 even if 200 was set.
    TimeVisibleOnMap = engine::Time::time() + timeRemainVisible;
}

bool MovableBaseTrafficItem::IsMostlyDestroyed() const {
    // The member PhysSystem hides the type of the same name, hence the leading colons.
    const ::PhysSystem* body = PhysSystem.get();
    return body && body->IsMostlyDestroyed;
}

bool MovableBaseTrafficItem::IsMechanical() const {
    if (const ::PhysSystem* body = PhysSystem.get()) return body->IsMechanical();
    return Any(PhysTypeSys & PhysTypeSystem::AllMechanical);
}

float MovableBaseTrafficItem::ForwardSpeed() const {
    const ::PhysSystem* body = PhysSystem.get();
    return body ? body->ForwardSpeed() : 0.0f;
}

float MovableBaseTrafficItem::Velo() const {
    const ::PhysSystem* body = PhysSystem.get();
    return body ? body->Velo() : 0.0f;
}

float MovableBaseTrafficItem::Heading() const {
    const ::PhysSystem* body = PhysSystem.get();
    return body ? body->Heading() : Useful::GetVectorHeading(transform()->forward());
}

bool MovableBaseTrafficItem::IsAlwaysVisibleOnMap() const {
    return TimeVisibleOnMap == std::numeric_limits<float>::max();
}

bool MovableBaseTrafficItem::IsNowFullyVisibleOnMap() const {
    return TimeVisibleOnMap > engine::Time::time();
}

bool MovableBaseTrafficItem::IsCrtControllable() const {
    const Controllable* c = Useful::UseCrtControllable().get();
    const ::PhysSystem* body = PhysSystem.get();
    // The two are different components, so they are matched by the game object they sit on.
    return c && body && c->gameObject() == body->gameObject();
}

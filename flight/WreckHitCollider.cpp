/*
 * Counts Timer down by frame time and destroys the owning object once it drops below zero.
 */
#include "flight/WreckHitCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

ENGINE_COMPONENT(WreckHitCollider);

void WreckHitCollider::Update() {
    Timer -= engine::Time::deltaTime();
    if (Timer < 0) world().Destroy(gameObject());
}

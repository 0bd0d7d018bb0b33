/*
 * Ties a collider to its slot in the physics world and answers queries through it. Enabling hands
 * the collider to the world unless the exclusion hook refuses it. Disabling and the two geometric
 * queries go by the slot index, which is negative while the collider is not simulated.
 */
#include "engine/physics/Collider.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

bool (*Collider::excludeFromPhysics)(const Collider&) = nullptr;

Rigidbody* Collider::attachedRigidbody() const {
    // The walk starts at the collider's own object. An inactive body is passed over, so an active
    // one higher up can still be found.
    for (const Transform* t = transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::OnEnable() {
    if (excludeFromPhysics && excludeFromPhysics(*this)) return;
    world().GetSystem<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    // A collider the hook turned away still has slot -1 and has nothing to remove.
    if (physicsSlot_ >= 0) world().GetSystem<PhysicsWorld>().RemoveCollider(*this);
}

bool Collider::ShapeStill(const ColliderShape& built) const {
    // The same bytes are the same shape: only a difference (or a -0 written for a 0) needs the field by
    // field comparison.
    const ColliderShape now = Shape();
    // Identical NaN fields match by their bytes, though == would call them different.
    return std::memcmp(static_cast<const void*>(&now), static_cast<const void*>(&built),
                       sizeof(ColliderShape)) == 0 ||
           now == built;
}

Bounds Collider::bounds() const {
    if (physicsSlot_ < 0) return Bounds();
    return world().GetSystem<PhysicsWorld>().ColliderBounds(*this);
}

Vector3 Collider::ClosestPoint(const Vector3& p) const {
    if (physicsSlot_ < 0) return p;
    return world().GetSystem<PhysicsWorld>().ClosestPoint(*this, p);
}

}  // namespace engine

/*
 * Places the person's body either at a location, at rest, or inside another body, which it
 * remembers until the person is placed again.
 */
#include "ground/PersonPhysics.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

ENGINE_COMPONENT(PersonPhysics);

void PersonPhysics::ExplicitInit() {
    if (initialized) return;
    initialized = true;
    ownRigid = GetComponent<engine::Rigidbody>();
}

void PersonPhysics::ResetPos(engine::Transform* location) {
    if (!location) return;
    insideOf = nullptr;
    // Pitch and roll are dropped, so a location on a tilted vehicle still leaves the person
    // upright.
    const float yaw = location->eulerAngles().y;
    transform()->SetPositionAndRotation(location->position(), engine::Quaternion::Euler(0, yaw, 0));
    if (engine::Rigidbody* rb = OwnRigid(); rb && !rb->isKinematic) {
        rb->SetVelocity(engine::Vector3::zero);
        rb->SetAngularVelocity(engine::Vector3::zero);
    }
}

void PersonPhysics::ResetPosInside(PhysSystem* other, bool /*useDefaultPersonPivot*/,
                                   bool movePersonTransform) {
    // A null body clears the link and leaves the person where it is.
    insideOf = other;
    if (other && movePersonTransform) transform()->SetPosition(other->Position());
}

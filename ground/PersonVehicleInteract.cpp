/*
 * Finds where a person can step out by testing a sphere at each exit in list order and returning
 * the first that no foreign solid collider touches.
 */
#include "ground/PersonVehicleInteract.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "ground/PersonPhysics.h"

ENGINE_COMPONENT(PersonVehicleInteract);

engine::Transform* PersonVehicleInteract::GetValidPersonExitLocation(PersonPhysics* personPhys) const {
    const engine::Transform* vehicle = transform();
    const engine::Transform* person = personPhys ? personPhys->transform() : nullptr;
    auto ownedBy = [](const engine::Collider* c, const engine::Transform* root) {
        // A null root owns nothing, so without a person only the vehicle's own colliders are
        // excused.
        return root && c->transform()->IsChildOf(root);
    };
    for (const engine::Ref<engine::Transform>& exit : ExitLocations) {
        engine::Transform* at = exit.get();
        if (!at) continue;
        bool free = true;
        // Centred 1 m up with a 0.4 m radius, the sphere spans 0.6 to 1.4 m, so level ground at
        // the exit does not block it.
        for (engine::Collider* c :
             engine::Physics::OverlapSphere(at->position() + engine::Vector3::up, ExitClearance)) {
            if (c->isTrigger() || ownedBy(c, vehicle) || ownedBy(c, person)) continue;
            free = false;
            break;
        }
        if (free) return at;
    }
    return nullptr;
}

/*
 * Turns numbered damage events into the mostly and fully destroyed flags, and hands the configured
 * centre of mass to the rigidbody that ExplicitInit looks up, which has to happen before Start for
 * it to take effect.
 */
#include "foundation/StaticPhysSystem.h"

#include "engine/physics/Rigidbody.h"

ENGINE_COMPONENT(StaticPhysSystem);

void StaticPhysSystem::ExplicitInit() {
    if (initialized) return;
    ownRigid = gameObject()->GetComponent<engine::Rigidbody>();
    initialized = true;
}

void StaticPhysSystem::Start() {
    ResetRigidbodyParams();
}

void StaticPhysSystem::ResetRigidbodyParams() {
    if (ownRigid) ownRigid->SetCenterOfMass(CenterOfMassLocalCoords);
}

void StaticPhysSystem::ApplyDamage(int damageType, float remainingHitPoints) {
    constexpr int None = 0, Full = 1, Partial = 2, PartialButDead = 3, Back = 30;
    constexpr int FirstWheel = 40, LastWheel = 58;
    if (damageType == Full || damageType == PartialButDead) {
        SetIsFullyDestroyed(true);
        return;
    }
    if (damageType == None) return;
    bool wheel = damageType >= FirstWheel && damageType <= LastWheel;
    // Type 45 falls in 40 to 58, so it sets the flag even with hit points left; type 5 needs them
    // at zero or below.
    if (remainingHitPoints <= 0 || damageType == Partial || damageType == Back || wheel)
        IsMostlyDestroyed = true;
}

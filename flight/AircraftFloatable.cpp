/*
 * Passes the base class's water state on to the flight model each physics step. While afloat, and
 * only when the base's periodic check falls due, it fails engines whose nodes have sunk to the
 * water line. The base's damage handling is extended so that a fast contact also breaks lowered
 * gear.
 */
#include "flight/AircraftFloatable.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "flight/AircraftPhysics.h"

using namespace engine;

ENGINE_COMPONENT(AircraftFloatable);

void AircraftFloatable::Awake() {
    MechanicalFloatable::Awake();
    aircraft = GetComponent<AircraftPhysics>();
    // Converted in place, so this must run once only: 90 km/h becomes 25 m/s.
    MinSpeedBreakLandingGear *= Useful::KMHtoMS;
}

void AircraftFloatable::FixedUpdate() {
    MechanicalFloatable::FixedUpdate();
    AircraftPhysics* ap = aircraft.get();
    // Written ahead of the early return, so the flag also clears when the aircraft leaves the
    // water.
    if (ap) ap->InWater = inWater;
    if (!inWater || !CheckDue(Time::fixedDeltaTime())) return;
    DrownEngines();
    SinkWhenFloodDoorsOpen();
}

void AircraftFloatable::DrownEngines() {
    AircraftPhysics* ap = aircraft.get();
    Damageable* d = damageable.get();
    if (!ap || !d) return;
    for (int i = 0; i < static_cast<int>(ap->Engines.size()); ++i) {
        const Transform* t = ap->Engines[i].Trans.get();
        // An engine that has already failed is not reported again.
        if (!t || ap->GetMalfunction(Damageable::DamageType::Engine1, i) < 0) continue;
        if (t->position().y > crtWaterY) continue;
        // Relies on the engine damage types following Engine1 in order: index 2 gives Engine1 + 2.
        d->SendDamageEventMessage(
            static_cast<Damageable::DamageType>(static_cast<int>(Damageable::DamageType::Engine1) + i),
            Damageable::DamageMsgParam::an_engine, Damageable::DamageMsgParam::the_water);
    }
}

// Gear state 1 means down with no animation running, so gear still travelling (-1 or -2) is
// spared. Either speed reaching the threshold is enough, and the base's result is returned
// unchanged.
bool AircraftFloatable::TryApplyDamage(Floater& floater, bool damaged, float vSpeed, float hSpeed) {
    const bool broken = MechanicalFloatable::TryApplyDamage(floater, damaged, vSpeed, hSpeed);
    // The gear out takes the first blow of a fast touch-down on the water.
    if (floater.DamageType == Damageable::DamageType::Full &&
        (vSpeed >= MinSpeedBreakLandingGear || hSpeed >= MinSpeedBreakLandingGear))
        if (AircraftPhysics* ap = aircraft.get(); ap && ap->GearStateByAnimation() == 1)
            if (Damageable* d = damageable.get())
                d->ApplyDamageCategory(Damageable::DamageType::AllLandingGear,
                                       Damageable::DamageMsgParam::the_water);
    return broken;
}

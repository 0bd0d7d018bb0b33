#pragma once
#include "foundation/PhysSystem.h"

// An immovable body (a building, a parked prop) that can be damaged.
class StaticPhysSystem : public PhysSystem {
public:
    engine::Vector3 SizePhysSystem{1, 1, 1};  // m
    engine::Vector3 CenterOfMassLocalCoords;

    template <class V>
    void Fields(V& v) {
        PhysSystem::Fields(v);
        v("SizePhysSystem", SizePhysSystem);
        v("CenterOfMassLocalCoords", CenterOfMassLocalCoords);
    }

    void ExplicitInit() override;
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Vehicle; }
    engine::Vector3 Dimensions() const override { return SizePhysSystem; }
    void ResetRigidbodyParams() override;
    void Start() override;

    // What a damage event carries that matters here: its Damageable::DamageType number and the hit
    // points the body has left.
    void ApplyDamage(int damageType, float remainingHitPoints);
};

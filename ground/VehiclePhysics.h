// A wheeled ground vehicle's body: so far its top speed and its reverse gear.
#pragma once
#include "foundation/PhysSystem.h"

class VehiclePhysics : public PhysSystem {
public:
    float MaxSpeed = 60;  // km/h
    bool Reverse = false;
    engine::Vector3 Size{2.5f, 2.5f, 6};  // m: width, height, length

    template <class V>
    void Fields(V& v) {
        v("MaxSpeed", MaxSpeed);
        v("Size", Size);
    }

    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Vehicle; }
    engine::Vector3 Dimensions() const override { return Size; }
    void ExplicitInit() override { initialized = true; }
};

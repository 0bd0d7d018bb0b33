#pragma once
#include "foundation/PhysSystem.h"

// A guided missile. So far only its kind and the spin of its marker icon.
class MissilePhysics : public PhysSystem {
public:
    float MarkerThreatParam = 1;  // spin rate of its marker icon, x 90 degrees per second

    template <class V>
    void Fields(V& v) {
        PhysSystem::Fields(v);
        v("MarkerThreatParam", MarkerThreatParam);
    }

    void ExplicitInit() override { initialized = true; }
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Missile; }
    engine::Vector3 Dimensions() const override { return {0.3f, 0.3f, 3}; }
};

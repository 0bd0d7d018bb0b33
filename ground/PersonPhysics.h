#pragma once
#include "foundation/PhysSystem.h"

// The walking person's body. So far only its kind.
class PersonPhysics : public PhysSystem {
public:
    void ExplicitInit() override { initialized = true; }
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Person; }
    engine::Vector3 Dimensions() const override { return {0.5f, 1.8f, 0.3f}; }
};

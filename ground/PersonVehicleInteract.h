// How the walking person gets in and out of a vehicle. So far: the places the person may step out to.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

class PersonPhysics;

class PersonVehicleInteract : public engine::Behaviour {
public:
    static constexpr float ExitClearance = 0.4f;  // m: the free room a person needs at an exit, 1 m up

    std::vector<engine::Ref<engine::Transform>> ExitLocations;  // in order of preference

    template <class V>
    void Fields(V& v) {
        v("ExitLocations", ExitLocations);
    }

    // The first exit with room for the person (the vehicle and the person themselves aside), or none.
    engine::Transform* GetValidPersonExitLocation(PersonPhysics* personPhys) const;
};

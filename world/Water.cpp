/*
 * Switches off collisions between whole layers, not single objects, on waking.
 */
#include "world/Water.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(Water);

void Water::Awake() {
    const int water = gameObject()->layer();
    // A negative layer number is skipped; the other is still handled.
    for (int floating : {Useful::AircraftLayer(), Useful::VehiclesLayer()})
        if (floating >= 0) engine::Physics::IgnoreLayerCollision(water, floating, true);
}

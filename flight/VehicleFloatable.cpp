/*
 * Passes the water state to the vehicle each fixed step and makes a running engine defective when
 * it is too deep. InWaterFixedUpdate is virtual and runs after the base step, so a derived class
 * can replace this reaction.
 */
#include "flight/VehicleFloatable.h"

#include "engine/core/Transform.h"
#include "ground/VehiclePhysics.h"

using namespace engine;

ENGINE_COMPONENT(VehicleFloatable);

void VehicleFloatable::Awake() {
    MechanicalFloatable::Awake();
    vehicle = GetComponent<VehiclePhysics>();
}

void VehicleFloatable::FixedUpdate() {
    MechanicalFloatable::FixedUpdate();
    InWaterFixedUpdate();
}

bool VehicleFloatable::IsDeeperThanEngineStop() const {
    // With water at height 10 and DepthStopEngine 1, the limit is 9.
    return transform()->position().y < crtWaterY - DepthStopEngine;
}

void VehicleFloatable::InWaterFixedUpdate() {
    VehiclePhysics* v = vehicle.get();
    if (!v) return;
    v->InWater = inWater;
    if (inWater && IsDeeperThanEngineStop() && v->CrtEngineState() == VehiclePhysics::EngineState::ON)
        v->SetCrtEngineState(VehiclePhysics::EngineState::DEFECTIVE);
}

// A vehicle's hitch: couples the trailer standing behind it and lets it go where it may be left.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class PhysSystem;

class TrailerCoupling : public engine::Behaviour {
public:
    float CouplingReach = 6;          // m around the hitch
    float MaxCouplingAngle = 30;      // degrees between the vehicle's and the trailer's heading
    engine::Ref<PhysSystem> trailer;  // the coupled trailer, or none

    template <class V>
    void Fields(V& v) {
        v("CouplingReach", CouplingReach);
        v("MaxCouplingAngle", MaxCouplingAngle);
    }

    // Uncoupled: couples the first intact trailer in reach and aligned (1); one near but not aligned
    // raises 171 and none 170 (-1). Coupled: lets it go where it may be left (0), else raises 172 (-1).
    int ExecuteCoupling();
};

// An aircraft in the water: it drowns the engines that go under, breaks its gear on fast contact and
// tells the flight model that it floats.
#pragma once
#include "flight/MechanicalFloatable.h"

class AircraftPhysics;

class AircraftFloatable : public MechanicalFloatable {
public:
    float MinSpeedBreakLandingGear = 90;  // km/h authored, m/s once created

    template <class V>
    void Fields(V& v) {
        MechanicalFloatable::Fields(v);
        v("MinSpeedBreakLandingGear", MinSpeedBreakLandingGear);
    }

    void Awake() override;
    void FixedUpdate() override;

protected:
    bool TryApplyDamage(Floater& floater, bool damaged, float vSpeed, float hSpeed) override;
    void DrownEngines();

    engine::Ref<AircraftPhysics> aircraft;
};

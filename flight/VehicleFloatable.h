// A ground vehicle in the water: deep enough under, its engine drowns.
#pragma once
#include "flight/MechanicalFloatable.h"

class VehiclePhysics;

class VehicleFloatable : public MechanicalFloatable {
public:
    float DepthStopEngine = 1;  // m of water over the body's origin that stops the engine

    template <class V>
    void Fields(V& v) {
        MechanicalFloatable::Fields(v);
        v("DepthStopEngine", DepthStopEngine);
    }

    void Awake() override;
    void FixedUpdate() override;

protected:
    virtual void InWaterFixedUpdate();
    bool IsDeeperThanEngineStop() const;

    engine::Ref<VehiclePhysics> vehicle;
};

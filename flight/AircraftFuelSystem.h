// An aircraft's tank: the fuel tank with mid-air refuelling from an air tanker through a probe, optional
// auxiliary tanks, and the aircraft's body layer for the tanker's pods.
#pragma once
#include <string>

#include "engine/render/Animation.h"
#include "flight/FuelSystem.h"

class AircraftPhysics;

class AircraftFuelSystem : public FuelSystem {
public:
    static constexpr float AirFinishingTime = 1.5f;  // s in AirFinishing before None

    float RefuelRateMidAir = 80;  // units per second from an air tanker
    engine::Ref<engine::GameObject> ProbeTip;
    engine::Ref<engine::GameObject> NoseAhead;  // ahead of the nose, for the tanker
    engine::Ref<engine::Animation> Animation;
    std::string ProbeAnimClipName;  // empty: no probe animation
    int ProbeAnimLayer = 0;
    engine::Ref<engine::GameObject> AuxFuelTanksContainer;
    float AuxFuelCapacity = 0;  // added once when the tanks are fitted
    float AuxFuelTanksAddedDrag = 0;

    template <class V>
    void Fields(V& v) {
        FuelSystem::Fields(v);
        v("RefuelRateMidAir", RefuelRateMidAir);
        v("ProbeTip", ProbeTip);
        v("NoseAhead", NoseAhead);
        v("Animation", Animation);
        v("ProbeAnimClipName", ProbeAnimClipName);
        v("ProbeAnimLayer", ProbeAnimLayer);
        v("AuxFuelTanksContainer", AuxFuelTanksContainer);
        v("AuxFuelCapacity", AuxFuelCapacity);
        v("AuxFuelTanksAddedDrag", AuxFuelTanksAddedDrag);
    }

    void ExplicitInit() override;
    void Update() override;
    void RequestRefuelFromNearest() override;
    void StopRefuel(bool immediate) override;

    bool CanRefuelInMidAir() const { return refuelableInMidAir; }
    void SetCanRefuelInMidAir(bool value);
    bool HasAuxFuelTanks() const;
    void SetHasAuxFuelTanks(bool value);
    int AircraftBodyLayer() const;
    void RequestMidAirRefueler();
    void DeployRetractProbe(bool deploy);
    engine::AnimationState* ProbeAnimState() const { return probeAnimState; }

private:
    bool refuelableInMidAir = false;
    engine::Ref<AircraftPhysics> aircraftPhys;
    engine::AnimationState* probeAnimState = nullptr;
    float finishTimer = 0;
};

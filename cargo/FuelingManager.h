#pragma once
#include <vector>

#include "cargo/FuelStation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class AircraftPhysics;
class AircraftTanker;

// Registers itself in Useful::UseFuelingManager when it is created. So far it knows the scene's fuel
// stations and hands out the air tankers already flying; spawning tankers, hoses and pods come with the
// refuelling work.
class FuelingManager : public engine::Behaviour {
public:
    static constexpr float AirTankerReuseRange = 4000;  // m

    struct AirTankerData {
        engine::Ref<AircraftTanker> AirTanker;  // the supplier; none when no tanker could be had
        engine::Ref<AircraftPhysics> Receiver;
    };

    std::vector<engine::Ref<FuelStation>> FuelStations;

    template <class V>
    void Fields(V& v) {
        v("FuelStations", FuelStations);
    }

    void Awake() override;
    void OnDestroy() override;
    // Stops every transfer and forgets the tankers and hoses of the mission.
    void Clear();

    // The nearest airborne tanker within 4 km that nobody else has, now assigned to that aircraft.
    AirTankerData AssignOrSpawnAirTanker(AircraftPhysics* aircraftToRefuel);
    void UnAssignAirTanker(FuelSupplier* airTanker);
    bool IsAssigned(const AircraftTanker* tanker) const;

private:
    std::vector<AirTankerData> assigned;
};

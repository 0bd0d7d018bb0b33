#include "ai/TrafficManager.h"

#include "foundation/Useful.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(TrafficManager);

void TrafficManager::Awake() {
    Useful::UseTrafficManager = this;
}

void TrafficManager::PrepBeforeMission(Mission* mission) {
    airTrafficDensity = mission ? mission->AirTrafficDensity : 0;
    airParkingDensity = mission ? mission->AirParkingDensity : 0;
}

void TrafficManager::Clear() {
    airTrafficDensity = 0;
    airParkingDensity = 0;
}

void TrafficManager::PostMissionSanityCheck() {}

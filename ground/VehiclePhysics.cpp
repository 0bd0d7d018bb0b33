#include "ground/VehiclePhysics.h"

#include <cmath>

#include "flight/FuelSystem.h"

ENGINE_COMPONENT(VehiclePhysics);

float VehiclePhysics::GetConsumptionRate(FuelSystem* fuel) {
    if (!fuel) return 0;
    if (crtEngineState == EngineState::ON) {
        float rate = fuel->LerpConsumptionRate(std::fabs(ThrottleInput));
        if (fuel->CrtQuantityNormalized() <= 0) crtEngineState = EngineState::NOFUEL;
        return rate;
    }
    if (crtEngineState == EngineState::NOFUEL &&
        fuel->CrtQuantityNormalized() > FuelSystem::MinRefuelledFraction)
        crtEngineState = Mobility == MobilityState::Mobile ? EngineState::ON : EngineState::OFF;
    return 0;
}

// The AI driver of a ground vehicle: so far only its scripted route.
#pragma once
#include <vector>

#include "ai/ChasePoint.h"
#include "engine/core/Behaviour.h"

class VehicleAIInput : public engine::Behaviour {
public:
    std::vector<ChasePoint::RoutePoint> Route;
};

#include "ai/TrafficManager.h"

#include "foundation/Useful.h"

ENGINE_COMPONENT(TrafficManager);

void TrafficManager::Awake() {
    Useful::UseTrafficManager = this;
}

void TrafficManager::Clear() {}

void TrafficManager::PostMissionSanityCheck() {}

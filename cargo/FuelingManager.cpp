#include "cargo/FuelingManager.h"

#include "foundation/Useful.h"

ENGINE_COMPONENT(FuelingManager);

void FuelingManager::Awake() {
    Useful::UseFuelingManager = this;
}

void FuelingManager::Clear() {}

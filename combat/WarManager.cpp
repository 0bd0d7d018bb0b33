#include "combat/WarManager.h"

#include "foundation/Useful.h"

ENGINE_COMPONENT(WarManager);

void WarManager::Awake() {
    Useful::UseWarManager = this;
}

void WarManager::Clear() {}

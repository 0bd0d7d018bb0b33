#include "combat/AmmoTargetsManager.h"

#include "foundation/Useful.h"

ENGINE_COMPONENT(AmmoTargetsManager);

void AmmoTargetsManager::Awake() {
    Useful::UseAmmoTargetsMng = this;
}

void AmmoTargetsManager::Clear() {}

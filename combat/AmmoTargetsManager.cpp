#include "combat/AmmoTargetsManager.h"

#include "foundation/Useful.h"

ENGINE_COMPONENT(AmmoTargetsManager);

void AmmoTargetsManager::Awake() {
    Useful::UseAmmoTargetsMng = this;
}

void AmmoTargetsManager::Clear() {
    targets.clear();
}

void AmmoTargetsManager::AddTarget(engine::GameObject* objTarget, float maxSpeedKmh) {
    if (!objTarget || !isActiveAndEnabled()) return;
    targets.push_back({objTarget, maxSpeedKmh});
}

/*
 * Keeps targets in numbered slots whose index serves as the caller's handle. RemTarget empties a
 * slot without erasing it, so the other indices stay valid, and AddTarget fills such gaps before
 * the list grows. Clear ends the validity of every index given out before.
 */
#include "combat/AmmoTargetsManager.h"

#include "engine/core/GameObject.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(AmmoTargetsManager);

void AmmoTargetsManager::Awake() {
    Useful::UseAmmoTargetsMng = this;
}

void AmmoTargetsManager::OnDestroy() {
    if (Useful::UseAmmoTargetsMng.get() == this) Useful::UseAmmoTargetsMng = nullptr;
}

void AmmoTargetsManager::Clear() {
    targets.clear();
}

int AmmoTargetsManager::AddTarget(GameObject* objTarget, float maxSpeedKmh) {
    if (!objTarget || !isActiveAndEnabled()) return -1;
    for (int i = 0, n = static_cast<int>(targets.size()); i < n; ++i)
        if (!targets[i].Obj) {
            targets[i] = {objTarget, maxSpeedKmh};
            return i;
        }
    targets.push_back({objTarget, maxSpeedKmh});
    return static_cast<int>(targets.size()) - 1;
}

void AmmoTargetsManager::RemTarget(int idxTarget) {
    if (idxTarget < 0 || idxTarget >= static_cast<int>(targets.size())) return;
    // Removing 1 from slots 0, 1 and 2 leaves the last target at 2, and the next AddTarget returns
    // 1.
    targets[idxTarget] = {};
}

GameObject* AmmoTargetsManager::Target(int idxTarget) const {
    return idxTarget >= 0 && idxTarget < static_cast<int>(targets.size()) ? targets[idxTarget].Obj.get()
                                                                          : nullptr;
}

int AmmoTargetsManager::TargetCount() const {
    int n = 0;
    // Empty slots are not counted, so the result can be smaller than the highest index in use.
    for (const TargetSlot& t : targets) n += t.Obj ? 1 : 0;
    return n;
}

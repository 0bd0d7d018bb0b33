/*
 * Keeps the list of live missiles, filled by AddMissile and pruned after each frame's updates, and
 * publishes itself for other code to find.
 */
#include "combat/WarManager.h"

#include "combat/MissilePhysics.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(WarManager);

void WarManager::Awake() {
    // A manager that wakes later takes the place of this one.
    Useful::UseWarManager = this;
}

void WarManager::LateUpdate() {
    // A missile destroyed by other means leaves the list here.
    for (int i = Missiles.Count() - 1; i >= 0; --i)
        if (!Missiles[i]) Missiles.ReplaceWithLast(i, true);
    DebugNumMissiles = Missiles.Count();
}

void WarManager::Clear() {
    Missiles.Clear(true, true);
}

void WarManager::AddMissile(MissilePhysics* missile) {
    if (missile) Missiles.Add(missile);
}

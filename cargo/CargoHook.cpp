/*
 * Switches the rope's state between its two directions and lets a hooked load go.
 */
#include "cargo/CargoHook.h"

#include "cargo/CargoItem.h"
#include "engine/core/Log.h"

ENGINE_COMPONENT(CargoHook);

void CargoHook::AttachDetachHook() {
    if (HasHookedItem()) {
        hookedItem = nullptr;
        return;
    }
    engine::Log::Debug("CargoHook on {}: no item in reach to hook", name());
}

bool CargoHook::ExtendRetractHook() {
    if (!IsAvailable) return false;
    // 0 and -1 become 1, while 1 and 2 become -1, so a call during travel reverses it.
    RopeExtendedState = RopeExtendedState == 0 || RopeExtendedState == -1 ? 1 : -1;
    return true;
}

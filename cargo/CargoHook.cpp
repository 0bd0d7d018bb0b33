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

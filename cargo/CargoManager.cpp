/*
 * Publishes the manager through Useful on Awake and drops the populate request on Clear.
 */
#include "cargo/CargoManager.h"

#include "foundation/Useful.h"

ENGINE_COMPONENT(CargoManager);

void CargoManager::Awake() {
    Useful::UseCargoManager = this;
}

void CargoManager::Clear() {
    ToPopulateGlobalCargoItems = false;
}

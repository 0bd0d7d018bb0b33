/*
 * Opens the free-flight lock at start-up if the mission's status allows, with the lock object's
 * own active flag as the only record kept here.
 */
#include "shell/MenuMainQV.h"

#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuMainQV);

void MenuMainQV::OneTimeInit(UIManager* manager) {
    MissionsManager* missions = manager ? manager->MissionsMng.get() : nullptr;
    Mission* freeFlight = missions ? missions->FindMission(Mission::UniqueIdFreeFlight, true) : nullptr;
    // Relies on LockState ordering its open states after Locked.
    if (freeFlight && freeFlight->LockStatus > LockState::Locked) UnlockFreeFlight();
}

void MenuMainQV::UnlockFreeFlight() {
    if (engine::GameObject* lock = FreeFlightLock.get()) lock->SetActive(false);
}

bool MenuMainQV::IsFreeFlightUnlocked() const {
    engine::GameObject* lock = FreeFlightLock.get();
    // With no lock object assigned the answer is false.
    return lock && !lock->activeSelf();
}

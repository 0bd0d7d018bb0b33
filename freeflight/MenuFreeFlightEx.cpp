/*
 * Takes an unlock through two steps joined by the stored id. Asking works only when the manager,
 * its missions object and the unlock record are all found; it then stores the id and opens the box
 * with the record's cost. Confirming takes the id back and lets the missions manager settle it.
 * The manager comes from the one-time setup, so asking before that does nothing.
 */
#include "freeflight/MenuFreeFlightEx.h"

#include "engine/store/Settings.h"
#include "freeflight/FFParam.h"
#include "missions/ActionUnlock.h"
#include "missions/MissionsManager.h"
#include "missions/UnlockAcquisition.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuFreeFlightEx);

void MenuFreeFlightEx::SetActive(bool value) {
    MenuBase::SetActive(value);
}

void MenuFreeFlightEx::OneTimeInit(UIManager* uiManager) {
    manager = uiManager;
}

void MenuFreeFlightEx::PrepareFreeFlightMission(Mission* mission) {
    if (mission) ++preparedMissions;
}

void MenuFreeFlightEx::AskUnlockItem(const std::string& unlockId, const std::string& category,
                                     const std::string& name) {
    UIManager* ui = manager.get();
    MissionsManager* missions = ui ? ui->MissionsMng.get() : nullptr;
    UnlockAcquisition* unlock = missions ? missions->FindUnlock(unlockId) : nullptr;
    if (!ui || !unlock) return;
    pendingUnlockId = unlockId;
    ui->ShowMessageUnlock(category, name, unlock->Cost);
}

bool MenuFreeFlightEx::UnlockCurrentItem() {
    if (pendingUnlockId.empty()) return true;
    std::string id = std::move(pendingUnlockId);
    // A moved-from string has no guaranteed content, so it is emptied by hand; a second
    // confirmation then finds nothing pending and returns true.
    pendingUnlockId.clear();
    UIManager* ui = manager.get();
    MissionsManager* missions = ui ? ui->MissionsMng.get() : nullptr;
    if (!missions) return false;
    ActionUnlock result = missions->CheckSavedUnlockStatus(id, true);
    return result == ActionUnlock::Unlocked || result == ActionUnlock::UnlockedForCost;
}

bool MenuFreeFlightEx::IsCustomItemInUse(FFParamType, const std::string*) const {
    // No custom items are configured yet.
    return false;
}

void MenuFreeFlightEx::EndReimbursement() {
    engine::Settings::SetInt(ReimbursedKey, 1);
}

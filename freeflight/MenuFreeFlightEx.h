// The free-flight configurator as the UI manager sees it: a full-screen menu that asks for the unlock
// boxes, unlocks the item it asked for, writes the player's choices into the free-flight mission and
// marks a reimbursement as done. Its item lists and choices come with the configurator itself; so far it
// remembers which item it asked to unlock.
#pragma once
#include <string>

#include "engine/ui/UIButton.h"
#include "freeflight/ControllableItem.h"
#include "shell/MenuBaseMain.h"

enum class FFParamType : int;
class Mission;
class UIManager;

class MenuFreeFlightEx : public MenuBaseMain {
public:
    static constexpr const char* ReimbursedKey = "ReimbursedAPAR";
    using ControllableItem = ::ControllableItem;

    engine::Ref<engine::UICheckbox> MenuCheckbox;

    template <class V>
    void Fields(V& v) {
        MenuBaseMain::Fields(v);
        v("MenuCheckbox", MenuCheckbox);
    }

    void SetActive(bool value) override;
    engine::UICheckbox* GetMenuCheckbox() override { return MenuCheckbox.get(); }

    void OneTimeInit(UIManager* manager);
    // Writes the configured flight into the mission; the caller then starts it.
    void PrepareFreeFlightMission(Mission* mission);
    // Shows the unlock box for an item of this price and remembers it.
    void AskUnlockItem(const std::string& unlockId, const std::string& category, const std::string& name);
    // Pays for the item the box was shown for; false, the item forgotten, when the coins fall short.
    // True after unlocking and also when no item was pending.
    bool UnlockCurrentItem();
    // Whether a custom item of the kind is in use (by the named vehicle when one is named).
    bool IsCustomItemInUse(FFParamType itemType, const std::string* controllableUnlockId) const;
    void EndReimbursement();

    const std::string& PendingUnlockId() const { return pendingUnlockId; }
    int PreparedMissions() const { return preparedMissions; }

private:
    engine::Ref<UIManager> manager;
    std::string pendingUnlockId;
    int preparedMissions = 0;
};

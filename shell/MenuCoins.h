// The coins menu. Its packs and adverts come later; it already opens with its not-enough-funds note.
#pragma once
#include "engine/ui/UIButton.h"
#include "shell/MenuBase.h"

class UIManager;

class MenuCoins : public MenuBase {
public:
    engine::Ref<engine::UICheckbox> MenuCheckbox;

    template <class V>
    void Fields(V& v) {
        v("MenuCheckbox", MenuCheckbox);
    }

    // Shown, and cleared, when the menu next becomes active.
    bool EnableNotEnoughFunds = false;

    engine::UICheckbox* GetMenuCheckbox() override { return MenuCheckbox.get(); }
    void SetActive(bool value) override;
    void OneTimeInit(UIManager* uiManager);
    bool NotEnoughFundsShown() const { return notEnoughFundsShown; }

private:
    engine::Ref<UIManager> manager;
    bool notEnoughFundsShown = false;
};

// The privacy-policy menu: its text is built from a template each time the menu shows and goes when it
// hides, so the long text costs nothing the rest of the time.
#pragma once
#include <string>

#include "engine/ui/UIButton.h"
#include "shell/MenuBaseMain.h"

class MenuPrivacyPolicy : public MenuBaseMain {
public:
    engine::Ref<engine::UICheckbox> MenuCheckbox;
    engine::Ref<engine::Transform> TextParent;
    std::string NamePrivacyPolicyPrefab;  // resource name of the text's template

    template <class V>
    void Fields(V& v) {
        MenuBaseMain::Fields(v);
        v("MenuCheckbox", MenuCheckbox);
        v("TextParent", TextParent);
        v("NamePrivacyPolicyPrefab", NamePrivacyPolicyPrefab);
    }

    void SetActive(bool value) override;
    engine::UICheckbox* GetMenuCheckbox() override { return MenuCheckbox.get(); }
    engine::GameObject* PolicyText() const { return privacyPolicy.get(); }

private:
    engine::Ref<engine::GameObject> privacyPolicy;
    bool reportedMissing = false;
};

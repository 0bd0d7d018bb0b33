// The information menu: three sections behind tick boxes, and the author's name whose logo turns into a
// picture every other press, each such press a tap on the hidden developer sequence.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/UIButton.h"
#include "shell/MenuBase.h"

namespace engine {
class UISprite;
}

class MenuInfo : public MenuBase {
public:
    static constexpr int NumSections = 3;  // 0 how-to, 1 what's new, 2 hot topics
    static constexpr int NameHotSpot = 1;

    engine::Ref<engine::UISprite> LogoSprite;
    std::string NameProfileLogo = "ProfileLogo";
    std::string NameProfilePic = "ProfilePic";
    std::vector<engine::Ref<engine::GameObject>> InfoSections;
    engine::Ref<engine::UICheckbox> FirstSectionCheckbox;
    // The authors' tools fill the questions table from these; nothing at run time reads them.
    engine::Ref<engine::GameObject> ManagerForEditor, FAQTableForEditor, PrefabFAQItemForEditor;
    int IdxInsertFAQItem = 11;
    float DistBetweenFAQItems = 76;

    template <class V>
    void Fields(V& v) {
        v("LogoSprite", LogoSprite);
        v("NameProfileLogo", NameProfileLogo);
        v("NameProfilePic", NameProfilePic);
        v("InfoSections", InfoSections);
        v("FirstSectionCheckbox", FirstSectionCheckbox);
        v("ManagerForEditor", ManagerForEditor);
        v("FAQTableForEditor", FAQTableForEditor);
        v("PrefabFAQItemForEditor", PrefabFAQItemForEditor);
        v("IdxInsertFAQItem", IdxInsertFAQItem);
        v("DistBetweenFAQItems", DistBetweenFAQItems);
    }
    static void Messages(engine::MessageTable<MenuInfo>& m);

    void SetActive(bool value) override;
    // Opened from the panel's own buttons, not through the menus bar.
    engine::UICheckbox* GetMenuCheckbox() override { return nullptr; }

    // The section tick boxes report their plain state; only a tick shows a section.
    void OnInfoHowTo(bool check);
    void OnInfoWhatsNew(bool check);
    void OnInfoHotTopics(bool check);
    void ActivateInfoSection(int idxSection);
    void OnNamePress();

    // 0 never shown, 1 first showing under way, 2 a section has been shown.
    int MenuActivatedAlready() const { return menuActivatedAlready; }

private:
    uint8_t menuActivatedAlready = 0;
};

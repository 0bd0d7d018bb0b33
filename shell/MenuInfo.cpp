/*
 * Switches between sections of one panel by showing the chosen one and hiding the rest, and counts
 * presses on the name through the sprite currently shown.
 */
#include "shell/MenuInfo.h"

#include "engine/ui/UISprite.h"
#include "foundation/Useful.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuInfo);

void MenuInfo::Messages(engine::MessageTable<MenuInfo>& m) {
    m.On("OnInfoHowTo", &MenuInfo::OnInfoHowTo);
    m.On("OnInfoWhatsNew", &MenuInfo::OnInfoWhatsNew);
    m.On("OnInfoHotTopics", &MenuInfo::OnInfoHotTopics);
    m.On("OnNamePress", &MenuInfo::OnNamePress);
}

void MenuInfo::SetActive(bool value) {
    MenuBase::SetActive(value);
    if (menuActivatedAlready != 0) return;
    // Must be set before the tick below: the handler that the tick sets off reads 1, stays silent
    // and moves the state on to 2.
    menuActivatedAlready = 1;
    // Its handler shows the first section, silently this once.
    if (engine::UICheckbox* first = FirstSectionCheckbox.get()) first->SetChecked(true);
}

void MenuInfo::OnInfoHowTo(bool check) {
    if (check) ActivateInfoSection(0);
}

void MenuInfo::OnInfoWhatsNew(bool check) {
    if (check) ActivateInfoSection(1);
}

void MenuInfo::OnInfoHotTopics(bool check) {
    if (check) ActivateInfoSection(2);
}

void MenuInfo::ActivateInfoSection(int idxSection) {
    // Each section is set on every call, so an index that matches none would hide them all.
    for (int i = static_cast<int>(InfoSections.size()) - 1; i >= 0; --i)
        if (engine::GameObject* section = InfoSections[i].get()) section->SetActive(i == idxSection);
    if (menuActivatedAlready == 2)
        Useful::PlayClickButtonSound();
    else
        menuActivatedAlready = 2;
}

void MenuInfo::OnNamePress() {
    engine::UISprite* logo = LogoSprite.get();
    if (!logo) return;
    // The sprite's name is the only state: four presses starting from the logo give picture, logo,
    // picture, logo, and so two taps on the sequence.
    if (logo->spriteName != NameProfileLogo) {
        logo->SetSpriteName(NameProfileLogo);
        return;
    }
    logo->SetSpriteName(NameProfilePic);
    if (UIManager* ui = Useful::UseUIManager.get()) ui->AddDevSequenceItem(NameHotSpot);
}

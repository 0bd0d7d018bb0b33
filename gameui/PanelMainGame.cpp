/*
 * Shows a mode button for each of the mission's first controllables and turns taps into links to
 * them. Linking to a mission fills the buttons, hides the sub-mode buttons and ticks the first
 * mode button; from then on checkbox callbacks drive the panel. A callback's state decides how far
 * it goes: any checked state refreshes the sub-mode buttons, but just a tap (2) links to a
 * controllable and clicks. Control groups work separately, by comparing location masks to decide
 * which containers may be visible together.
 */
#include "gameui/PanelMainGame.h"

#include "combat/BrakkorFireCtrl.h"
#include "displays/WarningsDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITweener.h"
#include "flight/Controllable.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(PanelMainGame);

template <class V>
void PanelMainGame::Fields(V& v) {
    PanelGame::Fields(v);
    v("ModesDrawer", ModesDrawer);
    v("ModesArrows", ModesArrows);
    v("ModeButtons", ModeButtons);
    v("SubModeButtons", SubModeButtons);
    v("CtrlsDrawer", CtrlsDrawer);
    v("CtrlsArrows", CtrlsArrows);
    v("CtrlsGroups", CtrlsGroups);
}
// The body of Fields lives in this file and not in the header, so this instantiation is what other
// files link against.
template void PanelMainGame::Fields(engine::FieldVisitor&);

void PanelMainGame::Messages(engine::MessageTable<PanelMainGame>& m) {
    PanelGame::Messages(m);
    m.On("OnModeButtonOne", &PanelMainGame::OnModeButtonOne);
    m.On("OnModeButtonTwo", &PanelMainGame::OnModeButtonTwo);
    m.On("OnModeButtonThree", &PanelMainGame::OnModeButtonThree);
    m.On("OnSubModeButtonOne", &PanelMainGame::OnSubModeButtonOne);
    m.On("OnSubModeButtonTwo", &PanelMainGame::OnSubModeButtonTwo);
    m.On("OnSubModeButtonThree", &PanelMainGame::OnSubModeButtonThree);
    m.On("OnCtrlsGroup", &PanelMainGame::OnCtrlsGroup);
    m.On("OnExtendRetractModes", &PanelMainGame::OnExtendRetractModes);
    m.On("OnExtendRetractCtrls", &PanelMainGame::OnExtendRetractCtrls);
}

// ---- The buttons.

void PanelMainGame::ModeButton::SetActive(bool active, const std::string& text) {
    if (engine::UICheckbox* c = Checkbox.get()) c->gameObject()->SetActive(active);
    if (engine::UILabel* l = Label.get()) l->SetText(text);
}

// Hiding also drops the parent index, and OnSubModeButton ignores a button whose parent is -1.
// Showing leaves the index alone; SetData supplies it.
void PanelMainGame::SubModeButton::SetActive(bool active, const std::string& text) {
    ModeButton::SetActive(active, text);
    if (!active) IdxParentModeButton = -1;
}

void PanelMainGame::SubModeButton::SetData(int idxParentModeButton, MechanismType mechanismType) {
    IdxParentModeButton = idxParentModeButton;
    Type = mechanismType;
}

// Compares place by place, up to MaskLocations or the end of the shorter mask, so a missing
// character counts as a free place. "110" and "010" overlap at index 1; "100" and "011" do not,
// and an empty mask overlaps nothing.
bool PanelMainGame::MasksOverlap(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < static_cast<size_t>(MaskLocations) && i < a.size() && i < b.size(); ++i)
        if (a[i] == '1' && b[i] == '1') return true;
    return false;
}

// ---- Linking.

void PanelMainGame::OneTimeInit() {
    PanelGame::OneTimeInit();
    // The radio group must hold its start state before the first link checks a button.
    for (ModeButton& b : ModeButtons)
        if (engine::UICheckbox* c = b.Checkbox.get()) c->ForceInit();
}

void PanelMainGame::InitiateModesOnLinkToMission() {
    PanelGame::InitiateModesOnLinkToMission();
    // Clears parents left over from the previous mission before new buttons are assigned.
    for (SubModeButton& b : SubModeButtons) b.SetActive(false, "");
    Mission* m = LinkedMission();
    const int count = m ? m->Controllables().Count() : 0;
    WarningsDisplay* w = WarnDisplay.get();
    for (int i = 0; i < static_cast<int>(ModeButtons.size()) && i < ModeButtonCount; ++i) {
        // Without a mission the count is 0, so every slot takes the null path and its button is
        // hidden.
        Controllable* c = i < count ? m->Controllables()[i].get() : nullptr;
        if (!c) {
            ModeButtons[i].SetActive(false, "");
            continue;
        }
        if (w)
            if (auto* receivers = c->WarningEventReceivers()) w->LinkToWarningsSource(*receivers, false);
        ModeButtons[i].SetActive(true, c->gameObject()->name());
    }
    if (!ModeButtons.empty())
        if (engine::UICheckbox* c = ModeButtons[0].Checkbox.get()) c->SetChecked(true);
    // State 1 brings the sub-mode buttons in line with the first mode button without linking or
    // playing the click. Calling it directly means this does not depend on the tick above raising
    // a callback.
    OnModeButton(0, 1);
}

// Brings a change of controllable that did not start at a button back through the buttons. With
// three buttons, index 1 ticks the second one, whose callback reaches OnModeButton with state 2
// and links there; index 3 or a negative index skips the buttons.
void PanelMainGame::ExecuteChangeModeByPhysSystem(int controllableIdx, MechanismType /*mechanismType*/) {
    // Past the mode buttons there is no button to tick: that body is linked directly.
    if (controllableIdx < 0 || controllableIdx >= static_cast<int>(ModeButtons.size()) ||
        !ModeButtons[controllableIdx].Checkbox) {
        LinkToControllable(controllableIdx, nullptr);
        return;
    }
    // Ticked as a tap, so the link runs through the button and the radio group shows the new body; an
    // already ticked button changes nothing.
    ModeButtons[controllableIdx].Checkbox->SetChecked(true, true);
}

void PanelMainGame::OnModeButton(int buttonIdx, int state) {
    // Ticking one button of the radio group unticks another, and that button's callback must not
    // touch what the newly ticked one sets up.
    if (state <= 0) return;
    Mission* m = LinkedMission();
    const int count = m ? m->Controllables().Count() : 0;
    Controllable* c = buttonIdx >= 0 && buttonIdx < count ? m->Controllables()[buttonIdx].get() : nullptr;
    // The weapon sub-mode is offered when the controllable has a BrakkorFireCtrl anywhere in its
    // object tree.
    if (c && c->gameObject()->GetComponentInChildren<BrakkorFireCtrl>(true) && buttonIdx >= 0 &&
        buttonIdx < static_cast<int>(SubModeButtons.size())) {
        SubModeButtons[buttonIdx].SetActive(true, WeaponModeText);
        // Must come before the loop below: with its parent still at -1 the button would be hidden
        // again at once.
        SubModeButtons[buttonIdx].SetData(buttonIdx, &Mechanism<BrakkorFireCtrl>);
    }
    // Leaves the sub-mode button of the chosen mode alone. Going from mode 0 to mode 1, sub-mode
    // button 0 has parent 0, which differs from 1, so it is hidden and its parent becomes -1.
    for (SubModeButton& b : SubModeButtons)
        if (b.IdxParentModeButton != buttonIdx) b.SetActive(false, "");
    if (state == 2) {
        LinkToControllable(buttonIdx, nullptr);
        Useful::PlayClickButtonSound();
    }
}

void PanelMainGame::OnSubModeButton(int buttonIdx, int state) {
    // Ticks made by code (state 1) and unticks are ignored, so a mechanism is chosen by a tap
    // alone.
    if (state != 2 || buttonIdx < 0 || buttonIdx >= static_cast<int>(SubModeButtons.size())) return;
    const SubModeButton& b = SubModeButtons[buttonIdx];
    if (b.IdxParentModeButton < 0) return;
    LinkToControllable(b.IdxParentModeButton, b.Type);
    Useful::PlayClickButtonSound();
}

// ---- Drawers.

namespace {

void TurnArrows(std::vector<engine::Ref<engine::Transform>>& arrows, float degrees) {
    for (auto& a : arrows)
        if (engine::Transform* t = a.get()) t->SetLocalRotation(engine::Quaternion::Euler(0, 0, degrees));
}

}  // namespace

void PanelMainGame::OnExtendRetractModes() {
    // The direction is read after ToggleDrawer, so the arrows follow the way the drawer is left
    // heading. A missing drawer counts as not forwards.
    engine::TweenPosition* drawer = ModesDrawer.get();
    ToggleDrawer(drawer);
    const bool forwards = drawer && drawer->direction() == engine::UITweener::Direction::Forward;
    TurnArrows(ModesArrows, forwards ? -90.0f : 90.0f);
    Useful::PlayClickButtonSound();
}

void PanelMainGame::OnExtendRetractCtrls() {
    engine::TweenPosition* drawer = CtrlsDrawer.get();
    ToggleDrawer(drawer);
    const bool forwards = drawer && drawer->direction() == engine::UITweener::Direction::Forward;
    // The signs are the reverse of those for the modes drawer.
    TurnArrows(CtrlsArrows, forwards ? 90.0f : -90.0f);
    Useful::PlayClickButtonSound();
}

void PanelMainGame::OnCtrlsGroup(int state) {
    // Both ticking and unticking by tap click; changes made by code (1 or -1) stay silent.
    if (state == 2 || state == -2) Useful::PlayClickButtonSound();
    CtrlsGroup* group = nullptr;
    // One handler serves all the groups, so the box whose callback is running,
    // UICheckbox::current, tells which group changed.
    for (CtrlsGroup& g : CtrlsGroups)
        if (g.Checkbox && g.Checkbox.get() == engine::UICheckbox::current) group = &g;
    if (!group) {
        engine::Log::Debug("PanelMainGame: a control group's callback from a box that is none of them");
        return;
    }
    const bool show = state > 0;
    if (engine::GameObject* c = group->Container.get()) c->SetActive(show);
    if (!show) return;
    // Groups sharing a place on screen give way; their boxes keep their state.
    for (CtrlsGroup& other : CtrlsGroups) {
        engine::GameObject* c = other.Container.get();
        // Skips the group just shown, which would otherwise overlap itself and be hidden, and
        // containers that are already off.
        if (&other == group || !c || !c->activeSelf()) continue;
        if (MasksOverlap(group->MaskLocation, other.MaskLocation)) c->SetActive(false);
    }
}

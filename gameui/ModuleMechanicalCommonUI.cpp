/*
 * Fills and refreshes the controls shared by all mechanical bodies. LinkTo resolves the body, and
 * only a body different from the linked one goes through RebuildDrawer, which offers buttons to
 * the engines first, then lights, then the interior. ResetOnLinkOrCamChanged decides which cockpit
 * buttons the current view shows, so it depends on the body and cockpit that LinkTo stored.
 * UpdateUI then reads engine and head-up display states each frame and drives the lamps. A null
 * mechanicalPhys means that nothing is linked, and both of these methods check it before doing
 * their work.
 */
#include "gameui/ModuleMechanicalCommonUI.h"

#include <string>

#include "displays/Cockpit.h"
#include "displays/FollowCams.h"
#include "engine/core/Transform.h"
#include "engine/text/Format.h"
#include "engine/ui/UIDraggablePanel.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "flight/AircraftPhysics.h"
#include "flight/Controllable.h"
#include "flight/ObjectLights.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/UIButtonMessage.h"
#include "ground/Interior.h"

ENGINE_COMPONENT(ModuleMechanicalCommonUI);

using Flavour = CamPivot::Flavour;

template <class V>
void ModuleMechanicalCommonUI::Fields(V& v) {
    ModuleGameUI::Fields(v);
    v("MiscDrawer", MiscDrawer);
    v("MiscArrows", MiscArrows);
    v("MiscItemsPanel", MiscItemsPanel);
    v("MiscButtons", MiscButtons);
    v("EnginesButtons", EnginesButtons);
    v("EnginesLightsON", EnginesLightsON);
    v("EnginesLightsOFF", EnginesLightsOFF);
    v("HiddenMiscButtonsParent", HiddenMiscButtonsParent);
    v("FirstMiscBttnXPos", FirstMiscBttnXPos);
    v("MiscBttnsXDist", MiscBttnsXDist);
    v("ToggleHUDButton", ToggleHUDButton);
    v("ToggleHUDLight", ToggleHUDLight);
    v("CycleScreensButton", CycleScreensButton);
    v("CycleScreensLabel", CycleScreensLabel);
}
// The template body lives in this source file, so it is instantiated here for the visitor type;
// without this, other translation units that use it would fail to link.
template void ModuleMechanicalCommonUI::Fields(engine::FieldVisitor&);

// Binds message names to handlers; a sender reaches a handler through the quoted text, so renaming
// a method does not change the name that must be sent. OnExtendRetractMisc is also called
// directly, by RebuildDrawer.
void ModuleMechanicalCommonUI::Messages(engine::MessageTable<ModuleMechanicalCommonUI>& m) {
    m.On("OnExtendRetractMisc", &ModuleMechanicalCommonUI::OnExtendRetractMisc);
    m.On("OnCycleCockpitScreens", &ModuleMechanicalCommonUI::OnCycleCockpitScreens);
}

namespace {

// Shown fully, blinking on the shared level, or not at all.
void Lamp(engine::UISprite* lamp, bool on, bool blinking) {
    if (!lamp) return;
    lamp->SetEnabled(on || blinking);
    // The sprite stays enabled through a blink and only its alpha moves; setting 1 otherwise keeps
    // a lamp that has stopped blinking from staying half faded.
    lamp->SetAlpha(blinking ? Useful::FlickerAnim : 1.0f);
}

// With either side null nothing moves, so unset slots in the button lists can be passed straight
// in.
void Park(engine::Component* c, engine::Transform* parent) {
    if (c && parent) c->transform()->SetParent(parent, false);
}

}  // namespace

// A negative malfunction value is tested first and wins over the RPM, so such an engine shows
// steady OFF even while it still turns. With an idle of 600, 700 RPM gives steady ON and 300 gives
// blinking ON. At zero RPM the OFF lamp blinks during a shutdown, and otherwise both lamps stay
// dark.
ModuleMechanicalCommonUI::EngineLamps ModuleMechanicalCommonUI::LampsOf(float malfunction, float rpm,
                                                                        float idleRPM, bool shuttingDown) {
    EngineLamps l;
    if (malfunction < 0) {
        l.off = true;
    } else if (rpm > 0) {
        l.on = rpm >= idleRPM;
        l.onBlinking = !l.on;
    } else {
        l.offBlinking = shuttingDown;
    }
    return l;
}

// A range test on the enum's order: inserting or moving a Flavour between these two values changes
// which views show the button.
bool ModuleMechanicalCommonUI::ViewShowsHUDButton(Flavour flavour) {
    return flavour >= Flavour::Cockpit_Captain && flavour <= Flavour::Cockpit_Close_Copilot;
}

// Starts at the same view as the head-up display's range but ends at Cockpit_Center; it too relies
// on the order of the enum.
bool ModuleMechanicalCommonUI::ViewShowsCycleButton(Flavour flavour) {
    return flavour >= Flavour::Cockpit_Captain && flavour <= Flavour::Cockpit_Center;
}

void ModuleMechanicalCommonUI::OneTimeInit(PanelGame* panel) {
    ModuleGameUI::OneTimeInit(panel);
    if (engine::TweenPosition* drawer = MiscDrawer.get()) {
        // The drawer's initial height is taken as its closed position. Placed at y = -50 it
        // travels between -50 and 48.
        const float y = drawer->transform()->localPosition().y;
        drawer->from = {0, y, 0};
        drawer->to = {0, y + MiscDrawerTravel, 0};
        // Closed, so that the first toggle opens it.
        drawer->ResetToFactor(0);
    }
}

// Accepts either a PhysSystem itself or a component that sits on the same object as one. A body
// that is not mechanical is treated like an unlink: containers are hidden and button targets are
// cleared.
void ModuleMechanicalCommonUI::LinkTo(engine::Component* mechanism, bool /*missionOver*/) {
    PhysSystem* body = nullptr;
    if (mechanism) {
        body = mechanism->As<PhysSystem>();
        if (!body) body = mechanism->GetComponent<PhysSystem>();
        if (body && !body->IsMechanical()) body = nullptr;
    }
    if (body) {
        // A camera or mode change relinks the same body: its drawer stays as it is.
        if (body != mechanicalPhys.get()) RebuildDrawer(body);
    } else {
        ShowContainers(false);
        for (const auto& ref : MiscButtons)
            if (ButtonGeneric* b = ref.get(); b && b->BttnMessage) b->BttnMessage->target = nullptr;
        cockpit = nullptr;
    }
    // Stored only after the comparison above, which needs the previous body to tell a relink from
    // a new machine. An unlink stores null, so linking the same body again later does rebuild the
    // drawer.
    mechanicalPhys = body;
    aircraftPhys = body ? body->As<AircraftPhysics>() : nullptr;
    engine::GameObject* target = body ? body->gameObject() : nullptr;
    for (const auto& ref : EnginesButtons)
        if (UIButtonMessage* b = ref.get()) b->target = target;
    if (UIButtonMessage* hud = ToggleHUDButton.get()) hud->target = target;
}

// Lays out one row from left to right: accepted engine buttons first, then those taken by the
// lights and the interior. Buttons left over are parked under the hidden parent, ready for the
// next machine.
void ModuleMechanicalCommonUI::RebuildDrawer(PhysSystem* body) {
    ShowContainers(true);
    engine::GameObject* go = body->gameObject();
    cockpit = go->GetComponent<Cockpit>();
    engine::Transform* panelContent = MiscItemsPanel ? MiscItemsPanel->transform() : nullptr;
    engine::Transform* hidden = HiddenMiscButtonsParent.get();

    Controllable* ctrl = go->GetComponent<Controllable>();
    float x = FirstMiscBttnXPos;
    int placed = 0;
    for (size_t j = 0; j < EnginesButtons.size(); ++j) {
        UIButtonMessage* b = EnginesButtons[j].get();
        if (!b) continue;
        // The command number follows the slot, not the place in the row: slot 0 asks for
        // "Engine1", and a null or refused slot does not renumber those after it. A refused button
        // takes no space either, since x advances only for placed ones.
        const bool accepted = ctrl && ctrl->LinkAuxCommandToButton("Engine" + std::to_string(j + 1),
                                                                   b->gameObject(), "OnClick");
        if (!accepted || !panelContent) {
            Park(b, hidden);
            continue;
        }
        Park(b, panelContent);
        b->transform()->SetLocalPosition({x, 0, 0});
        // With the default -160 and 90, two accepted engines sit at -160 and -70, and x is left at
        // 20 for the first light.
        x += MiscBttnsXDist;
        ++placed;
    }

    std::vector<ButtonGeneric*> pool;
    pool.reserve(MiscButtons.size());
    for (const auto& ref : MiscButtons) pool.push_back(ref.get());
    // Counts the pool buttons in use. The lights and then the interior work with the same idx and
    // x, so the order of the two calls sets the order in the row.
    int idx = 0;
    if (auto* lights = go->GetComponent<ObjectLights>())
        lights->AssignButtons(pool, idx, x, 0, MiscBttnsXDist);
    if (auto* interior = go->GetComponent<Interior>())
        interior->AssignButtons(pool, idx, x, 0, MiscBttnsXDist);
    // Buttons below idx were taken and join the panel; the rest are hidden. Both ends are handled,
    // because a button may still sit where the previous machine left it.
    for (int i = 0; i < static_cast<int>(pool.size()); ++i) Park(pool[i], i < idx ? panelContent : hidden);
    placedButtons = placed + idx;

    if (engine::UIDraggablePanel* scroll = MiscItemsPanel.get()) {
        // A hidden panel cannot measure its content: shown for this, then hidden again.
        engine::GameObject* parent =
            scroll->transform()->parent() ? scroll->transform()->parent()->gameObject() : nullptr;
        const bool wasHidden = parent && !parent->activeSelf();
        if (wasHidden) parent->SetActive(true);
        scroll->UpdateScrollbars(true);
        scroll->RestrictWithinBounds(true);
        if (wasHidden) parent->SetActive(false);
    }
    // A drawer left fully open by the previous machine is closed for the new one through the
    // normal toggle, which also turns the arrows and plays the click.
    if (engine::TweenPosition* drawer = MiscDrawer.get(); drawer && drawer->tweenFactor() >= 1)
        OnExtendRetractMisc();
}

void ModuleMechanicalCommonUI::OnExtendRetractMisc() {
    engine::TweenPosition* drawer = MiscDrawer.get();
    if (PanelGame* panel = gamePanel.get()) panel->ToggleDrawer(drawer);
    // Read after ToggleDrawer, so that the direction is the one the drawer now moves in and the
    // arrows match it.
    const bool opening = drawer && drawer->direction() == engine::UITweener::Direction::Forward;
    for (const auto& ref : MiscArrows)
        if (engine::Transform* arrow = ref.get())
            arrow->SetLocalRotation(engine::Quaternion::Euler(0, 0, opening ? 180 : 0));
    Useful::PlayClickButtonSound();
}

void ModuleMechanicalCommonUI::UpdateUI() {
    if (!mechanicalPhys) return;
    if (AircraftPhysics* ap = aircraftPhys.get()) {
        for (int j = static_cast<int>(ap->Engines.size()) - 1; j >= 0; --j) {
            const AircraftPhysics::EnginePropFan& e = ap->Engines[j];
            const EngineLamps l = LampsOf(ap->GetMalfunction(Damageable::DamageType::Engine1, j), e.RPM,
                                          ap->EngineIdleRPM, e.IsShuttingDown());
            // The lamp lists may be shorter than the engine list, and each is checked by itself;
            // engines beyond a list simply have no lamp there.
            if (j < static_cast<int>(EnginesLightsON.size()))
                Lamp(EnginesLightsON[j].get(), l.on, l.onBlinking);
            if (j < static_cast<int>(EnginesLightsOFF.size()))
                Lamp(EnginesLightsOFF[j].get(), l.off, l.offBlinking);
        }
    }
    UIButtonMessage* hud = ToggleHUDButton.get();
    Cockpit* c = cockpit.get();
    if (hud && c && hud->gameObject()->activeSelf()) {
        const int state = c->HUDCrtState();
        if (engine::UISprite* lamp = ToggleHUDLight.get())
            lamp->SetEnabled(state == 1 || (state != 0 && Useful::FlickerOn));
    }
}

void ModuleMechanicalCommonUI::ResetOnLinkOrCamChanged() {
    bool showHUD = false, showCycle = false;
    if (mechanicalPhys) {
        FollowCams* cams = GetCams();
        const CamPivot* pivot = cams ? cams->CrtCamPivot() : nullptr;
        const Flavour f = pivot ? pivot->Flavo : Flavour::Invalid;
        Cockpit* c = cockpit.get();
        // The head-up display button needs a cockpit that has such a display as well as a fitting
        // view, whereas the cycle button depends on the view alone.
        showHUD = ViewShowsHUDButton(f) && c && c->HasHUD();
        showCycle = ViewShowsCycleButton(f);
    }
    if (UIButtonMessage* hud = ToggleHUDButton.get()) hud->gameObject()->SetActive(showHUD);
    if (UIButtonMessage* cycle = CycleScreensButton.get()) cycle->gameObject()->SetActive(showCycle);
    if (showCycle) RefreshCycleScreensLabel();
}

void ModuleMechanicalCommonUI::RefreshCycleScreensLabel() {
    int crt = 0, total = 0;
    // Both numbers keep their zeros without a cockpit, so the label then reads "0 / 0".
    if (Cockpit* c = cockpit.get()) c->GetUsedScreensPreset(crt, total);
    if (engine::UILabel* label = CycleScreensLabel.get())
        label->SetText(engine::Format("{0} / {1}", crt, total));
}

void ModuleMechanicalCommonUI::OnCycleCockpitScreens() {
    // The layout changes before the label is refreshed, because the label reads the numbers back
    // from the cockpit.
    if (Cockpit* c = cockpit.get()) c->UseScreensPreset(true);
    RefreshCycleScreensLabel();
    Useful::PlayClickButtonSound();
}

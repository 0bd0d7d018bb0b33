/*
 * Mirrors the cargo hook's rope on the lamps and moves the host's camera to the hook view while
 * the rope is out. The view button merely records a wish in specialCam; UpdateUI carries it out
 * and follows the rope from then on. SubLinkTo supplies host and hook, and without a hook nothing
 * here acts.
 */
#include "gameui/submodules/SubModuleHookUI.h"

#include "cargo/CargoHook.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "gameui/ModuleAircraftCommonUI.h"

ENGINE_COMPONENT(SubModuleHookUI);

template <class V>
void SubModuleHookUI::Fields(V& v) {
    v("PrepLightON", PrepLightON);
    v("ViewLightON", ViewLightON);
    v("AttachedLightON", AttachedLightON);
}
template void SubModuleHookUI::Fields(engine::FieldVisitor&);

void SubModuleHookUI::Messages(engine::MessageTable<SubModuleHookUI>& m) {
    m.On("OnPrepareHook", &SubModuleHookUI::OnPrepareHook);
    m.On("OnSpecialHookView", &SubModuleHookUI::OnSpecialHookView);
    m.On("OnAttachDetachHook", &SubModuleHookUI::OnAttachDetachHook);
}

CargoHook* SubModuleHookUI::Hook() const {
    return hook.get();
}

void SubModuleHookUI::SubLinkTo(ModuleGameUI* module, bool enable) {
    auto* aircraftHost = enable ? dynamic_cast<ModuleAircraftCommonUI*>(module) : nullptr;
    AircraftPhysics* ap = aircraftHost ? aircraftHost->AircraftPhys() : nullptr;
    CargoHook* found = ap ? ap->gameObject()->GetComponentInChildren<CargoHook>(true) : nullptr;
    if (!found) {
        host = nullptr;
        hook = nullptr;
        return;
    }
    host = aircraftHost;
    hook = found;
    // Matches neither 0 nor 2, so the first UpdateUI sets the lamp even when the rope is at rest.
    prevRopeState = -100;
    // Has the first UpdateUI set the camera and its lamp to suit the rope, whether it is in or
    // out.
    specialCam = CamWanted;
}

void SubModuleHookUI::SpecialView(bool on) {
    if (ModuleAircraftCommonUI* h = host.get()) {
        if (on)
            h->SubModuleResetCamViews(CamPivot::Flavour::Cargo_Hook_Behind, CamPivot::Grouping::AirCargoHook);
        else
            h->SubModuleResetCamViews(CamPivot::Flavour::Invalid, CamPivot::Grouping::Any);
    }
    if (engine::UISprite* l = ViewLightON.get()) l->SetEnabled(on);
}

void SubModuleHookUI::UpdateUI() {
    const CargoHook* h = hook.get();
    if (!h) return;
    const int rope = h->RopeExtendedState;
    if (engine::UISprite* lamp = PrepLightON.get()) {
        // The lamp is written once on reaching state 0 or 2; any other rope state flickers it on
        // each update.
        if (rope != prevRopeState && rope == 0)
            lamp->SetAlpha(0);
        else if (rope != prevRopeState && rope == 2)
            lamp->SetAlpha(1);
        else if (rope != 0 && rope != 2)
            lamp->SetAlpha(Useful::FlickerAnim);
    }
    prevRopeState = rope;
    if (engine::UISprite* lamp = AttachedLightON.get()) lamp->SetEnabled(h->HasHookedItem());
    const bool out = rope != 0;
    switch (specialCam) {
        case CamWanted:
            SpecialView(out);
            specialCam = out ? CamOn : CamAuto;
            break;
        // When the rope comes in the view is dropped but not declined: CamAuto brings it back the
        // next time the rope goes out.
        case CamOn:
            if (!out) {
                SpecialView(false);
                specialCam = CamAuto;
            }
            break;
        case CamAuto:
            if (out) {
                SpecialView(true);
                specialCam = CamOn;
            }
            break;
        // Restores the camera once and then rests in CamDeclined, where a moving rope no longer
        // brings the view back.
        case CamLeaving:
            SpecialView(false);
            specialCam = CamDeclined;
            break;
        default:  // declined: until the view button is pressed
            break;
    }
}

void SubModuleHookUI::OnSpecialHookView() {
    const CargoHook* h = hook.get();
    if (!h || h->RopeExtendedState == 0) return;
    // The comparison rests on the numeric values of the camera states: zero or below asks for the
    // view, above zero leaves it.
    specialCam = specialCam <= 0 ? CamWanted : CamLeaving;
    Useful::PlayClickButtonSound();
}

void SubModuleHookUI::OnPrepareHook(engine::GameObject* sender) {
    CargoHook* h = hook.get();
    if (!h) return;
    // ExtendRetractHook stands first so that it also runs without a sender; the click needs both
    // its success and a sender.
    if (h->ExtendRetractHook() && sender) Useful::PlayClickButtonSound();
}

void SubModuleHookUI::OnAttachDetachHook() {
    CargoHook* h = hook.get();
    // Attaching and detaching wait for rope state 2, the one shown by the steady lamp.
    if (!h || h->RopeExtendedState != 2) return;
    h->AttachDetachHook();
    Useful::PlayClickButtonSound();
}

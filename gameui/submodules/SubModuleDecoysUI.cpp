/*
 * Turns a press, slide and release on the deploy button into program changes on the aircraft's
 * decoy dispenser. SubLinkTo finds the host and dispenser and puts the block in its idle layout;
 * without them the handlers do nothing. A press that passes the checks shows the program
 * container, whose active state then serves as the record that a release is under way. Slides and
 * the final release are acted on while it is active, and StopDeployDecoys restores the idle
 * layout.
 */
#include "gameui/submodules/SubModuleDecoysUI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "gameui/ModuleAircraftCommonUI.h"

ENGINE_COMPONENT(SubModuleDecoysUI);

using Mix = FlaresChaffs::ReleaseMix;
using Flag = VoSimpleDrag::DragFlag;

template <class V>
void SubModuleDecoysUI::Fields(V& v) {
    v("DeployDecoysBttn", DeployDecoysBttn);
    v("MinXDeployDecoysBttn", MinXDeployDecoysBttn);
    v("MaxXDeployDecoysBttn", MaxXDeployDecoysBttn);
    v("AutoDeployInfoLabel", AutoDeployInfoLabel);
    v("DecoysMixBttn", DecoysMixBttn);
    v("DecoysMixLabel", DecoysMixLabel);
    v("ProgramCont", ProgramCont);
    v("ProgramLabel", ProgramLabel);
    v("ProgramHelpInfo", ProgramHelpInfo);
    v("MaxDragXOffsetProgram", MaxDragXOffsetProgram);
}
template void SubModuleDecoysUI::Fields(engine::FieldVisitor&);

void SubModuleDecoysUI::Messages(engine::MessageTable<SubModuleDecoysUI>& m) {
    m.On("OnDeployDecoys", &SubModuleDecoysUI::OnDeployDecoys);
    m.On("OnChangeDecoysMix", &SubModuleDecoysUI::OnChangeDecoysMix);
}

// The four automatic mixes share one text, and a value without a case of its own reads as FLARES.
const char* SubModuleDecoysUI::MixText(Mix mix) {
    switch (mix) {
        case Mix::Chaffs:
            return "CHAFFS";
        case Mix::Both:
            return "FLARES\nCHAFFS";
        case Mix::Auto:
        case Mix::AutoFlares:
        case Mix::AutoChaffs:
        case Mix::AutoBoth:
            return "AUTO";
        default:
            return "FLARES";
    }
}

// NaN fails this test too. OnDeployDecoys uses the value both as divisor and as the upper bound of
// a clamp, which must not lie below the lower bound of zero.
void SubModuleDecoysUI::Awake() {
    // The slide divides by this distance: a scene without one is told once, and the default used.
    if (!(MaxDragXOffsetProgram > 0)) {
        engine::Log::Debug("{}: MaxDragXOffsetProgram {} is not a distance; using {}", name(),
                           MaxDragXOffsetProgram, DefaultMaxDragXOffsetProgram);
        MaxDragXOffsetProgram = DefaultMaxDragXOffsetProgram;
    }
}

void SubModuleDecoysUI::SubLinkTo(ModuleGameUI* module, bool enable) {
    auto* aircraftHost = enable ? dynamic_cast<ModuleAircraftCommonUI*>(module) : nullptr;
    AircraftPhysics* ap = aircraftHost ? aircraftHost->AircraftPhys() : nullptr;
    FlaresChaffs* dispenser = ap ? ap->gameObject()->GetComponentInChildren<FlaresChaffs>(true) : nullptr;
    if (!dispenser) {
        host = nullptr;
        flaresChaffs = nullptr;
        return;
    }
    // Both references are set before the resets below, because ResetMixLabel and
    // ResetAutoDeployInfo return early when either is null.
    host = aircraftHost;
    flaresChaffs = dispenser;
    ResetButtons(true);
    ResetMixLabel(dispenser->CrtReleaseMix);
    ResetAutoDeployInfo();
}

// Ends a running program as soon as gameplay is disabled, without waiting for the button to be let
// go. Enabling starts nothing.
void SubModuleDecoysUI::EnableDisableGameplay(bool enable) {
    if (!enable && flaresChaffs) StopDeployDecoys();
}

void SubModuleDecoysUI::SetButtonX(float x) {
    if (engine::GameObject* b = DeployDecoysBttn.get()) {
        // The whole position is read and written back so that y and z keep their values.
        engine::Vector3 p = b->transform()->localPosition();
        p.x = x;
        b->transform()->SetLocalPosition(p);
    }
}

// True gives the idle layout, with the mix button and information label; false swaps them for the
// program container. Going idle also returns the button to its left end and clears the program
// text, while the other direction leaves that text to OnDeployDecoys.
void SubModuleDecoysUI::ResetButtons(bool show) {
    if (engine::UILabel* l = AutoDeployInfoLabel.get()) l->gameObject()->SetActive(show);
    if (engine::GameObject* g = DecoysMixBttn.get()) g->SetActive(show);
    if (engine::GameObject* g = ProgramCont.get()) g->SetActive(!show);
    if (!show) return;
    SetButtonX(MinXDeployDecoysBttn);
    if (engine::UILabel* l = ProgramLabel.get()) l->SetText("");
}

void SubModuleDecoysUI::ResetMixLabel(Mix mix) {
    const FlaresChaffs* dispenser = flaresChaffs.get();
    ModuleAircraftCommonUI* h = host.get();
    if (!dispenser || !h) return;
    // Depends on the numeric order of ReleaseMix: values above 3 count as automatic. MixText lists
    // the same group by name, so a new mix has to be considered in both places.
    const bool automatic = static_cast<int>(mix) > 3;
    if (engine::UILabel* l = AutoDeployInfoLabel.get()) l->SetEnabled(automatic);
    if (engine::UILabel* l = DecoysMixLabel.get()) {
        l->SetText(MixText(mix));
        // The warning colour marks an automatic mix chosen without the detector it needs; a manual
        // mix keeps the selected colour either way.
        l->SetColor(automatic && !dispenser->HasMissileDetector() ? h->GetColorWarning()
                                                                  : h->GetColorSelected());
    }
}

void SubModuleDecoysUI::ResetAutoDeployInfo() {
    const FlaresChaffs* dispenser = flaresChaffs.get();
    ModuleAircraftCommonUI* h = host.get();
    engine::UILabel* l = AutoDeployInfoLabel.get();
    if (!dispenser || !h || !l) return;
    const bool detector = dispenser->HasMissileDetector();
    l->SetColor(detector ? h->GetColorSelected() : h->GetColorWarning());
    l->SetText(detector ? "AUTO-RELEASES DECOYS\nWHEN MISSILES INCOMING"
                        : "AUTO-RELEASE REQUIRES\nMISSILE DETECTOR");
    // Taken last, so that setting the colour above cannot override the alpha shared with the
    // program label.
    if (const engine::UILabel* program = ProgramLabel.get()) l->SetAlpha(program->alpha());
}

void SubModuleDecoysUI::OnChangeDecoysMix() {
    FlaresChaffs* dispenser = flaresChaffs.get();
    if (!dispenser) return;
    // The label shows the mix the dispenser reports back, not one worked out here.
    ResetMixLabel(dispenser->ChangeReleaseMix());
    Useful::PlayClickButtonSound();
}

void SubModuleDecoysUI::StopDeployDecoys() {
    FlaresChaffs* dispenser = flaresChaffs.get();
    if (!dispenser) return;
    // -1 lies outside the 0 to 1 range that presses and slides pass, and is what stops the
    // program.
    dispenser->ChangeProgram(-1, 2, false);
    ResetButtons(true);
}

void SubModuleDecoysUI::OnDeployDecoys(VoSimpleDrag::DragData dragData) {
    FlaresChaffs* dispenser = flaresChaffs.get();
    ModuleAircraftCommonUI* h = host.get();
    if (!dispenser || !h) return;
    if (dragData.Flag == Flag::Pressed) {
        const AircraftPhysics* ap = h->AircraftPhys();
        // Tested before the landed case, so an aircraft that is both destroyed and grounded shows
        // the inoperable warning. Without aircraft physics the dispenser's own flags decide.
        if (dispenser->CantReleaseDestroyed || (ap && ap->IsMostlyDestroyed)) {
            h->DisplayWarning(WarningsDisplay::WarnType::Inoperable);
            return;
        }
        if (dispenser->CantReleaseLanded || (ap && ap->IsGrounded)) {
            h->DisplayWarning(WarningsDisplay::WarnType::CantUseDecoysLanded);
            return;
        }
        ResetButtons(false);
        if (engine::UILabel* l = ProgramLabel.get()) l->SetText(dispenser->ChangeProgram(0, 2, false));
        // The help appears with the press and goes away once a slide has picked a program.
        if (engine::GameObject* g = ProgramHelpInfo.get()) g->SetActive(true);
        Useful::PlayClickButtonSound();
        return;
    }
    // A press refused with a warning leaves the container hidden, so the slide and release that
    // follow it are ignored here.
    const engine::GameObject* programs = ProgramCont.get();
    if (!programs || !programs->activeSelf()) return;
    if (dragData.Flag == Flag::Normal) {
        // With the default distance of 0.127, an offset of 0.0635 becomes 0.5, a leftward slide
        // becomes 0, and anything past the end becomes 1.
        const float offset = std::clamp(dragData.OffsetX, 0.0f, MaxDragXOffsetProgram);
        const std::string text = dispenser->ChangeProgram(offset / MaxDragXOffsetProgram, 2, true);
        // An empty text ends the step with label, button and help unchanged and no roller sound.
        if (text.empty()) return;
        if (engine::UILabel* l = ProgramLabel.get()) l->SetText(text);
        // Placed from the program the dispenser settled on, not from the finger, so the button
        // rests at that program's position.
        SetButtonX(
            engine::Mathf::Lerp(MinXDeployDecoysBttn, MaxXDeployDecoysBttn, dispenser->NormalizedProgram()));
        if (engine::GameObject* g = ProgramHelpInfo.get()) g->SetActive(false);
    } else {
        // Flags other than Pressed and Normal end up here, so letting go stops the release.
        StopDeployDecoys();
    }
    Useful::PlayRollerSound();
}

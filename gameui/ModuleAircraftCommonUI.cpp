/*
 * Keeps the aircraft panel tied to one aircraft while the player moves between piloting, autopilot
 * and search camera. LinkTo derives the aircraft and the mode from the mechanism it is given,
 * caches the aircraft's components and refills the drawer, whose rows ChooseShelves picks from its
 * inputs alone. A mode button ends in SwitchMode, which asks the panel for a new link instead of
 * changing the mode here. While an aircraft is linked, UpdateUI marks the buttons, takes control
 * back from the AI, places the vector icon and then runs the submodules. The smoothed distance and
 * the pointed checkpoint carry over from frame to frame.
 */
#include "gameui/ModuleAircraftCommonUI.h"

#include "ai/AircraftAIInput.h"
#include "cargo/CargoBay.h"
#include "cargo/CargoHook.h"
#include "cargo/SkyHook.h"
#include "combat/AimController.h"
#include "displays/AircraftCockpit.h"
#include "displays/FollowCams.h"
#include "displays/HeadsUpDisplay.h"
#include "displays/MarkersDisplay.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "flight/Controllable.h"
#include "flight/JATOLSystem.h"
#include "foundation/Useful.h"
#include "freeflight/FFParam.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ModuleCommonUI.h"
#include "gameui/submodules/SubModuleUI.h"
#include "missions/Mission.h"
#include "missions/SignalDetector.h"
#include "missions/checkpoints/Checkpoint.h"

ENGINE_COMPONENT(ModuleAircraftCommonUI);

using Mechanism = PanelGame::UIMechanism;
using Shelf = MultiDrawerShelves::ShelfType;
using Gameplay = Mission::TypeGameplay;

// The visitor knows a field by its string, so a member can be renamed freely, while a changed
// string is a different field to the visitor.
template <class V>
void ModuleAircraftCommonUI::Fields(V& v) {
    ModuleGameUI::Fields(v);
    v("SubModules", SubModules);
    v("ModesParams", ModesParams);
    v("HUD", HUD);
    v("PilotModeButton", PilotModeButton);
    v("AutoPilotModeButton", AutoPilotModeButton);
    v("SearchCamModeButton", SearchCamModeButton);
    v("SignalDetectorButton", SignalDetectorButton);
    v("VectorIcon", VectorIcon);
    v("ElevationIcon", ElevationIcon);
    v("VectorIconSprite", VectorIconSprite);
    v("ElevationIconSprite", ElevationIconSprite);
    v("MultipurposeDrawer", MultipurposeDrawer);
    v("AIFlyingMessage", AIFlyingMessage);
}
// The template's body lives in this source file, so other translation units can link only against
// the instantiation made here. A further visitor type needs its own line.
template void ModuleAircraftCommonUI::Fields(engine::FieldVisitor&);

// A sender names its handler by string, so a key has to match the sender's text letter for letter.
// The switch to the person uses the public constant, which lets both ends share one spelling.
void ModuleAircraftCommonUI::Messages(engine::MessageTable<ModuleAircraftCommonUI>& m) {
    m.On("OnSwitchToPilotMode", &ModuleAircraftCommonUI::OnSwitchToPilotMode);
    m.On("OnSwitchToAutoPilotMode", &ModuleAircraftCommonUI::OnSwitchToAutoPilotMode);
    m.On("OnSwitchToSearchCamMode", &ModuleAircraftCommonUI::OnSwitchToSearchCamMode);
    m.On(NameSwitchToPersonCallback, &ModuleAircraftCommonUI::OnSwitchAircraftToInPerson);
}

// ---- Pure rules.

ModuleAircraftCommonUI::ShelfChoice ModuleAircraftCommonUI::ChooseShelves(const ShelfInputs& in) {
    // Without a record no shelf is vetoed. Only cargo and hook ask the record; the other shelves
    // depend on the fitted parts, the options and the mission type.
    auto allows = [&](Shelf s) { return !in.Record || in.Record->CanShowShelfType(s); };
    const auto type = static_cast<Gameplay>(in.MissionType);
    bool cargo = in.HasCargoBay && allows(Shelf::Cargo);
    bool hook = false, devices = false, skyhook = false, jato = false;
    ShelfChoice out;
    // In a free flight a fitted part also needs the player's option, except the cargo bay and the
    // AI pilot, which have none here. JATO is offered by option and fitting, without a look at
    // JatoAvailable.
    if (type == Gameplay::FreeFlight) {
        hook = in.OptCargoHook && in.HasCargoHook && allows(Shelf::Hook);
        devices = in.OptSignalDetect && in.HasSignalDetector;
        skyhook = in.OptSkyhook && in.HasSkyHook;
        jato = in.OptJato && in.HasJato;
        out.AutoPilotMode = in.HasAIInput;
        out.SearchCamMode = !in.RemoteInUse && in.OptSearchCamera && in.HasAimController;
    } else {
        // Outside free flight the options are ignored, and skyhook and devices stay off. For
        // example, a Generic mission with a permitted cargo hook and an AI pilot, but no cargo
        // bay, JATO or aim controller, gives the shelves Hook and Modes with AutoPilotMode set.
        hook = in.HasCargoHook && allows(Shelf::Hook);
        jato = in.HasJato && in.JatoAvailable;
        if (type == Gameplay::Generic) {
            out.AutoPilotMode = in.HasAIInput;
            out.SearchCamMode = !in.RemoteInUse && in.HasAimController;
        }
    }
    // Pilot mode does not count here: with neither of the other two modes on offer there is
    // nothing to switch to, and the Modes shelf is left out.
    const bool modes = out.AutoPilotMode || out.SearchCamMode;
    // The order the rows are filled in.
    if (jato) out.Shelves.push_back(Shelf::Jato);
    if (skyhook) out.Shelves.push_back(Shelf::Skyhook);
    if (hook) out.Shelves.push_back(Shelf::Hook);
    if (cargo) out.Shelves.push_back(Shelf::Cargo);
    if (devices) out.Shelves.push_back(Shelf::Devices);
    if (modes) out.Shelves.push_back(Shelf::Modes);
    return out;
}

// The scale falls in a straight line with distance: 50 m gives 0.4 + 0.8 = 1.2, 825 m is halfway
// and gives 0.8, and 1600 m gives 0.4.
float ModuleAircraftCommonUI::VectorIconScale(float checkDist) {
    const float t = engine::Mathf::InverseLerp(VectorNearDist, VectorFarDist, checkDist);
    return VectorMinScale + VectorScaleSpan * (1 - t);
}

bool ModuleAircraftCommonUI::ElevationIconShown(bool mightBeLanding) {
    // A rate output has no wanted elevation to show.
    return Useful::PitchOutputType != Useful::MobileControlMethod::AngSpeed && !mightBeLanding;
}

engine::Vector3 ModuleAircraftCommonUI::ElevationDirection(const engine::Vector3& forward,
                                                           const engine::Vector3& right, float pitchElevation,
                                                           float pitchOffsetDeg) {
    // Both axes are flattened to the horizon first, so the aircraft's present pitch and bank do
    // not tilt the result; the heading and the angle below decide it.
    const engine::Vector3 flatForward = engine::Vector3(forward.x, 0, forward.z).normalized();
    const engine::Vector3 flatRight = engine::Vector3(right.x, 0, right.z).normalized();
    // The elevation is in radians and the offset in degrees, so the first is converted before the
    // subtraction. An elevation of 0.1 rad is about 5.7 degrees; less an offset of 2 it leaves 3.7
    // degrees below the horizon.
    const float angle = pitchElevation * engine::Mathf::Rad2Deg - pitchOffsetDeg;
    return engine::Quaternion::AngleAxis(angle, flatRight) * flatForward;
}

// ---- Links.

AircraftPhysics* ModuleAircraftCommonUI::AircraftPhys() const {
    return aircraft.get();
}

CargoBay* ModuleAircraftCommonUI::AircraftCargoBay() const {
    return cargoBay.get();
}

Checkpoint* ModuleAircraftCommonUI::PointedCheckpoint() const {
    return lastCheckpoint.get();
}

// Null without a panel, so callers have to test the result.
MarkersDisplay* ModuleAircraftCommonUI::MarkDisplay() const {
    PanelGame* panel = gamePanel.get();
    return panel ? panel->MarkDisplay.get() : nullptr;
}

void ModuleAircraftCommonUI::EnableDisableInput(bool enable, bool /*inMainMenu*/) {
    for (const auto& sub : SubModules)
        if (SubModuleUI* s = sub.get()) s->EnableDisableGameplay(enable);
}

void ModuleAircraftCommonUI::LinkSubModules(bool enable) {
    for (const auto& sub : SubModules)
        if (SubModuleUI* s = sub.get()) s->SubLinkTo(this, enable);
}

// The mechanism's type tells the mode: the physics itself means piloting, the AI input means
// autopilot, and another component means the search camera. A null mechanism, or one without an
// aircraft beside it, takes the unlink branch.
void ModuleAircraftCommonUI::LinkTo(engine::Component* mechanism, bool missionOver) {
    // Read before the reference is cleared, because the comparison further down must tell a new
    // aircraft from a mere change of mode.
    AircraftPhysics* previous = aircraft.get();
    aircraft = nullptr;
    Mechanism mode = Mechanism::None;
    if (mechanism) {
        if (auto* ap = dynamic_cast<AircraftPhysics*>(mechanism)) {
            aircraft = ap;
            mode = Mechanism::AircraftPilot;
        } else {
            aircraft = mechanism->GetComponent<AircraftPhysics>();
            mode = dynamic_cast<AircraftAIInput*>(mechanism) ? Mechanism::AircraftAutoPilot
                                                             : Mechanism::AircraftSearchCam;
        }
    }
    AircraftPhysics* ap = aircraft.get();
    PanelGame* panel = gamePanel.get();
    if (ap) {
        SetCurrentUIMechanism(mode, false);
        const ModeParams* record = ModeParams::Find(ModesParams, mode);
        refreshAfterLink = true;
        // A change of mode keeps the aircraft, so its cached components and the submodules' links
        // remain valid and are not fetched again.
        if (ap != previous) {
            ShowContainers(true);
            engine::GameObject* go = ap->gameObject();
            userInput = go->GetComponent<AircraftUserInput>();
            aiInput = go->GetComponent<AircraftAIInput>();
            cockpit = go->GetComponentInChildren<AircraftCockpit>(true);
            cargoBay = go->GetComponentInChildren<CargoBay>(true);
            LinkSubModules(true);
        }
        // Runs for the same aircraft too, since the record belongs to the mode and may allow other
        // shelves. It comes after the caching above because it reads cargoBay and aiInput.
        ConfigureMultipurposeDrawer(true, record);
        if (AircraftUserInput* input = userInput.get()) {
            const ControlStatusUI stateUI = input->StateUI();
            // The comparison relies on the order of the enum's values: from Managed upward, the
            // panel's aircraft controls are left as they are.
            if (stateUI < ControlStatusUI::Managed && panel) panel->EnableDisableAircraftUI(stateUI);
            if (engine::GameObject* msg = AIFlyingMessage.get())
                msg->SetActive(stateUI == ControlStatusUI::ExclusiveAI);
        }
    } else {
        userInput = nullptr;
        aiInput = nullptr;
        cockpit = nullptr;
        cargoBay = nullptr;
        ShowContainers(false);
        LinkSubModules(false);
        ConfigureMultipurposeDrawer(false, nullptr);
        // Unless the mission is over, the pointed checkpoint survives the unlink. At the mission's
        // end it is dropped directly and not through PointCheckpoint, so no marker is refreshed.
        if (missionOver) {
            if (panel) panel->EnableDisableAircraftUI(ControlStatusUI::Full);
            lastCheckpoint = nullptr;
        }
    }
    // Reached by both branches, so the HUD also hears of an unlink, as a null aircraft.
    if (HeadsUpDisplay* hud = HUD.get()) hud->LinkToAircraft(ap);
}

// Collects what ChooseShelves needs from the mission, the aircraft and the options, then fills the
// chosen shelves. Without an aircraft, or with nothing chosen, the whole drawer is shut.
void ModuleAircraftCommonUI::ConfigureMultipurposeDrawer(bool populate, const ModeParams* record) {
    MultiDrawerShelves* drawer = MultipurposeDrawer.get();
    if (!drawer) return;
    AircraftPhysics* ap = aircraft.get();
    if (!populate || !ap) {
        drawer->DeactivateAllShelves();
        return;
    }
    PanelGame* panel = gamePanel.get();
    Mission* m = panel ? panel->LinkedMission() : nullptr;
    engine::GameObject* go = ap->gameObject();
    ShelfInputs in;
    in.MissionType = m ? static_cast<int>(m->TypeOfMission) : 0;
    in.Record = record;
    in.HasCargoBay = cargoBay.get() != nullptr;
    in.HasCargoHook = go->GetComponentInChildren<CargoHook>(true) != nullptr;
    const auto* detector = go->GetComponentInChildren<SignalDetector>(true);
    in.HasSignalDetector = detector && detector->Status != SignalDetector::State::NA;
    in.HasSkyHook = go->GetComponentInChildren<SkyHook>(true) != nullptr;
    const auto* jato = go->GetComponentInChildren<JATOLSystem>(true);
    in.HasJato = jato != nullptr;
    in.JatoAvailable = jato && jato->IsAvailable();
    in.HasAIInput = aiInput.get() != nullptr;
    in.HasAimController = go->GetComponentInChildren<AimController>(true) != nullptr;
    in.RemoteInUse = panel && panel->IsRemoteInUse();
    // The options are looked up in a free flight only, because ChooseShelves reads them in that
    // case alone.
    if (in.MissionType == static_cast<int>(Gameplay::FreeFlight)) {
        in.OptCargoHook = Useful::UseCustomItem(FFParamType::ItemCargoHook, go);
        in.OptSignalDetect = Useful::UseCustomItem(FFParamType::ItemSignalDetect, go);
        in.OptSkyhook = Useful::UseCustomItem(FFParamType::ItemSkyhook, go);
        in.OptJato = Useful::UseCustomItem(FFParamType::ItemJATO, go);
        in.OptSearchCamera = Useful::UseCustomItem(FFParamType::ItemSearchCamera, go);
    }
    const ShelfChoice choice = ChooseShelves(in);
    if (choice.Shelves.empty()) {
        drawer->DeactivateAllShelves();
        return;
    }
    // The shelves are activated together before the loop fills them one by one in the same order.
    drawer->Step1ActivateShelves(choice.Shelves);
    // The shelves get this module's object as receiver, where the handlers listed in Messages
    // live.
    engine::GameObject* receiver = gameObject();
    for (Shelf shelf : choice.Shelves) {
        std::vector<ButtonGeneric*> buttons;
        if (shelf == Shelf::Devices) {
            buttons.push_back(SignalDetectorButton.get());
        } else if (shelf == Shelf::Modes) {
            // The pilot button accompanies whichever other mode is offered, as the way back from
            // it.
            buttons.push_back(PilotModeButton.get());
            if (choice.AutoPilotMode) buttons.push_back(AutoPilotModeButton.get());
            if (choice.SearchCamMode) buttons.push_back(SearchCamModeButton.get());
        }
        // A button reference may be unset in the data; the drawer is handed the existing ones
        // only. Shelves other than Devices and Modes get an empty list from here.
        std::erase(buttons, nullptr);
        drawer->Step2PopulateShelf(shelf, receiver, buttons);
    }
}

// ---- Modes.

void ModuleAircraftCommonUI::SwitchMode(int idxMode) {
    PanelGame* panel = gamePanel.get();
    Mission* m = panel ? panel->LinkedMission() : nullptr;
    Controllable* crt = m ? m->CrtControllable() : nullptr;
    // A controllable can only have come through a mission, and the mission through a panel, so
    // past this point panel and m are used without further tests.
    if (!crt) return;
    PanelGame::MechanismType type = nullptr;
    switch (idxMode) {
        case 3: {
            if (IsCurrentUIMechanism(Mechanism::AircraftSearchCam)) return;
            const auto* aim = crt->gameObject()->GetComponentInChildren<AimController>(true);
            // A missing or broken camera ends in a warning, with the link and the mode unchanged
            // and no click sound.
            if (!aim || aim->IsBroken) {
                DisplayWarning(WarningsDisplay::WarnType::Inoperable);
                return;
            }
            type = &PanelGame::Mechanism<AimController>;
            break;
        }
        case 2:
            if (IsCurrentUIMechanism(Mechanism::AircraftAutoPilot)) return;
            type = &PanelGame::Mechanism<AircraftAIInput>;
            break;
        case 1:
            if (IsCurrentUIMechanism(Mechanism::AircraftPilot)) return;
            // Pilot mode leaves the type null: the link request then names no particular
            // mechanism.
            crt->SetState(ControlStatus::NoUserInput);
            break;
        default:
            return;
    }
    panel->LinkToControllable(m->IdxCrtControllable(), type);
    Useful::PlayClickButtonSound();
}

void ModuleAircraftCommonUI::OnSwitchToPilotMode() {
    SwitchMode(1);
}

void ModuleAircraftCommonUI::OnSwitchToAutoPilotMode() {
    SwitchMode(2);
}

void ModuleAircraftCommonUI::OnSwitchToSearchCamMode() {
    SwitchMode(3);
}

void ModuleAircraftCommonUI::OnSwitchAircraftToInPerson() {
    // The aircraft flies itself home when the player leaves it; stepping out on foot comes with the
    // person's own controls.
    if (AircraftAIInput* ai = aiInput.get()) ai->ArmAutoReturn();
    Useful::PlayClickButtonSound();
}

// ---- The frame.

void ModuleAircraftCommonUI::UpdateUI() {
    // StepVectorIcon uses the aircraft without testing it and depends on this return.
    if (!aircraft) return;
    StepModeButtonsAfterLink();
    StepHandBackFromAI();
    StepVectorIcon();
    for (const auto& sub : SubModules)
        if (SubModuleUI* s = sub.get()) s->UpdateUI();
}

// Runs once after a link, on the next update. The flag is raised by a mode change as well, so the
// lit button follows the mode even when the aircraft stays the same.
void ModuleAircraftCommonUI::StepModeButtonsAfterLink() {
    if (!refreshAfterLink) return;
    refreshAfterLink = false;
    auto mark = [this](const engine::Ref<ButtonGeneric>& button, Mechanism mode) {
        if (ButtonGeneric* b = button.get()) b->EnableDisableFrontSprites(IsCurrentUIMechanism(mode));
    };
    mark(PilotModeButton, Mechanism::AircraftPilot);
    mark(AutoPilotModeButton, Mechanism::AircraftAutoPilot);
    mark(SearchCamModeButton, Mechanism::AircraftSearchCam);
}

void ModuleAircraftCommonUI::StepHandBackFromAI() {
    AircraftUserInput* input = userInput.get();
    AircraftAIInput* ai = aiInput.get();
    if (!input || input->StateUI() != ControlStatusUI::ExclusiveAI) return;
    // While the AI refuses to be overridden, the attempt is repeated on the next update. An
    // aircraft without an AI input gets control back at once.
    if (ai && !ai->CanOverrideNow()) return;
    // The input's state, its UI state and the panel change together. Leaving the UI state at
    // ExclusiveAI would make this step run again on each update.
    input->SetState(ControlStatus::Active);
    input->SetStateUI(ControlStatusUI::Full);
    if (PanelGame* panel = gamePanel.get()) panel->EnableDisableAircraftUI(ControlStatusUI::Full);
    if (engine::GameObject* msg = AIFlyingMessage.get()) msg->SetActive(false);
}

void ModuleAircraftCommonUI::StepVectorIcon() {
    AircraftPhysics* ap = aircraft.get();
    engine::Transform* icon = VectorIcon.get();
    engine::UISprite* iconSprite = VectorIconSprite.get();
    PanelGame* panel = gamePanel.get();
    MarkersDisplay* markers = MarkDisplay();
    Mission* m = panel ? panel->LinkedMission() : nullptr;
    bool drawn = false, elevationDrawn = false;
    if (ap->IsVectorVisible() && icon && markers && m) {
        float blend = 1;
        // An enabled sprite means the icon was drawn last time, so the distance glides: from 1000
        // m toward 500 m the first step gives 900. A newly shown icon takes the measured distance
        // and full blend at once, instead of sliding in from an old place.
        if (iconSprite && iconSprite->enabled()) {
            lastCheckDist = engine::Mathf::Lerp(lastCheckDist, ap->LastCheckedDist, 0.2f);
            blend = 0.3f;
        } else {
            lastCheckDist = ap->LastCheckedDist;
        }
        const engine::Transform* t = ap->transform();
        const engine::Vector3 pos = t->position();
        const engine::Vector3 dir = ap->Velocity().normalized();
        Checkpoint* pointed = m->DirectionOverCheckpoint(pos, dir, lastCheckDist);
        // The icon sits on the line of flight at the smoothed distance, so it shows where the
        // aircraft is going and not where its nose points.
        drawn = markers->RefreshExternalIndicator(icon, pos + dir * lastCheckDist, t->right(), blend);
        if (drawn) {
            const float near = engine::Mathf::InverseLerp(VectorNearDist, VectorFarDist, lastCheckDist);
            const float s = VectorIconScale(lastCheckDist);
            icon->SetLocalScale({s, s, s});
            engine::Transform* elevation = ElevationIcon.get();
            if (elevation && ElevationIconShown(ap->MightBeLanding())) {
                const engine::Vector3 flatRight = engine::Vector3(t->right().x, 0, t->right().z).normalized();
                const engine::Vector3 toward = ElevationDirection(
                    t->forward(), t->right(), ap->PitchElevation, ap->PitchAngleInFlightOffset());
                elevationDrawn = markers->RefreshExternalIndicator(elevation, pos + toward * lastCheckDist,
                                                                   flatRight, near);
                if (elevationDrawn) elevation->SetLocalScale({s, s, s});
            }
            // Markers are refreshed only when the pointed checkpoint changes, not on each frame.
            if (pointed != lastCheckpoint.get()) PointCheckpoint(pointed);
        }
    }
    // Once the icon is gone, the checkpoint it marked must get its arrow back, or it would be left
    // with neither.
    if (!drawn && lastCheckpoint) PointCheckpoint(nullptr);
    if (iconSprite) iconSprite->SetEnabled(drawn);
    if (engine::UISprite* s = ElevationIconSprite.get()) s->SetEnabled(elevationDrawn);
}

void ModuleAircraftCommonUI::PointCheckpoint(Checkpoint* checkpoint) {
    // The pointed checkpoint hides its own arrow while the vector icon marks it; a landing checkpoint
    // keeps its arrow, which shows the runway's direction.
    MarkersDisplay* markers = MarkDisplay();
    // The old arrow is restored before the new one is hidden. With the same checkpoint passed
    // twice, the arrow therefore still ends up hidden.
    if (Checkpoint* previous = lastCheckpoint.get(); previous && markers)
        markers->RefreshMarkerVisual(previous, MarkersDisplay::VisualType::ShowArrow, true);
    lastCheckpoint = checkpoint;
    if (checkpoint && markers && checkpoint->TypeCheckpoint != Checkpoint::CheckType::Landing)
        markers->RefreshMarkerVisual(checkpoint, MarkersDisplay::VisualType::ShowArrow, false);
}

// Releases the pointed checkpoint and turns both sprites off. With the sprite off, the next
// StepVectorIcon starts from the measured distance and not from one smoothed for the former
// aircraft or view.
void ModuleAircraftCommonUI::ResetOnLinkOrCamChanged() {
    PointCheckpoint(nullptr);
    if (engine::Transform* icon = VectorIcon.get()) {
        const FollowCams* cams = GetCams();
        const CamPivot* pivot = cams ? cams->CrtCamPivot() : nullptr;
        // The whole icon object is switched by the camera pivot's permission, while StepVectorIcon
        // switches just the sprites from frame to frame.
        icon->gameObject()->SetActive(aircraft.get() != nullptr && pivot && pivot->CanShowVectorIcon);
    }
    if (engine::UISprite* s = VectorIconSprite.get()) s->SetEnabled(false);
    if (engine::UISprite* s = ElevationIconSprite.get()) s->SetEnabled(false);
}

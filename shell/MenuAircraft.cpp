/*
 * Runs the aircraft viewer on objects that the current mission already holds. OneTimeInit wires
 * the buttons, OnEnable looks up the parts of the aircraft and selects the first, and OnDisable
 * lets the parts go and restores the camera zoom. SelectAircraft refreshes the figures, camera,
 * doors and livery, while Update keeps the gear and doors buttons in step with the animations. The
 * handlers act on the selected entry, and a selection of -1 makes them find no aircraft. While
 * atStart holds, unselected aircraft stay on until the opening fade allows hiding them.
 */
#include "shell/MenuAircraft.h"

#include "ai/BaseTrafficItem.h"
#include "displays/CamViews.h"
#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "flight/AircraftPhysics.h"
#include "flight/TiltWingPhysics.h"
#include "flight/VTOLPhysics.h"
#include "foundation/CommonMatManager.h"
#include "foundation/MatIllumOcc.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/UIButtonMessage.h"
#include "ground/Interior.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuAircraft);

using engine::GameObject;
using US = Useful::UnitsStandard;

namespace {

void SetLabel(engine::UILabel* label, std::string text) {
    if (label) label->SetText(std::move(text));
}

bool IsVTOL(const AircraftPhysics* a) {
    return dynamic_cast<const VTOLPhysics*>(a) != nullptr;
}

// A door takes part in the viewer's toggles when it is the first of its pair and not a removable one.
bool TakesPart(const Interior::DoorOperation& op, int idx) {
    // Of two doors that name each other as twins, say 0 and 1, door 0 fails the test and door 1
    // passes, so the pair is handled once.
    return idx > op.IdxTwinOperation && op.Removable == 0;
}

// The records name an aircraft by its template's name; the preparation records by the template's path.
MissionsManager::VehiclePrepPrms* FindPrep(MissionsManager* mm, std::string_view name) {
    if (!mm || name.empty()) return nullptr;
    for (MissionsManager::VehiclePrepPrms& p : mm->VehiclesPrep) {
        std::string_view path = p.NamePrefabData;
        size_t slash = path.rfind('/');
        // The slash must come right before the name: "Planes/Jet" matches "Jet", but
        // "Planes/BigJet" does not. The returned pointer leads into VehiclesPrep itself, so it
        // must not be kept across changes to that vector.
        if (path == name || (slash != std::string_view::npos && path.substr(slash + 1) == name)) return &p;
    }
    return nullptr;
}

const std::string& MaterialName(const engine::Material* m) {
    // Static, so that the returned reference stays valid when there is no material.
    static const std::string none;
    return m ? m->name() : none;
}

}  // namespace

void MenuAircraft::Messages(engine::MessageTable<MenuAircraft>& m) {
    // The names of the four handlers below this one are also written into the buttons by
    // OneTimeInit, so a rename has to be made in both places.
    m.On("OnSelectAircraft", &MenuAircraft::OnSelectAircraft);
    m.On("OnLandingGear", &MenuAircraft::OnLandingGear);
    m.On("OnDoors", &MenuAircraft::OnDoors);
    m.On("OnInterior", &MenuAircraft::OnInterior);
    m.On("OnLivery", &MenuAircraft::OnLivery);
}

// ---- One aircraft's parts.

bool MenuAircraft::AircraftData::Fill(Mission* crtMission, int id) {
    GameObject* obj = crtMission ? crtMission->GetMissionGameObject(id) : nullptr;
    Aircraft = obj ? obj->GetComponent<AircraftPhysics>() : nullptr;
    if (!Aircraft) {
        engine::Log::Debug("MenuAircraft: the viewer mission has no aircraft {} for '{}'", id, Name);
        return false;
    }
    AircraftCamViews = obj->GetComponent<CamViews>();
    AircraftInterior = AircraftCamViews ? AircraftCamViews->Interior.get() : nullptr;
    AircraftMat = obj->GetComponent<MatIllumOcc>();
    if (AircraftInterior) AircraftInterior->ChangeInnerObjectsVisibility(true, Interior::ReasonPerson);
    Aircraft->ShowcasedInViewer = true;
    // Nothing flies a showcase: its ground distance, which the gear toggle checks, is measured here.
    Aircraft->CalculateAltitudeAndGroundDist();
    if (auto* traffic = obj->GetComponent<BaseTrafficItem>()) traffic->ForceFirstLevelOfDetailAndDisable();
    // An object that is already off gives false although its parts were filled, and OnEnable then
    // drops atStart.
    return obj->activeSelf();
}

// Lets go of the mission's parts but keeps the texts and the button, which come from the scene.
// The next OnEnable fills the parts again.
void MenuAircraft::AircraftData::Release() {
    Aircraft = nullptr;
    AircraftCamViews = nullptr;
    AircraftInterior = nullptr;
    AircraftMat = nullptr;
}

// ---- Set-up, showing and hiding.

void MenuAircraft::OneTimeInit(UIManager* uiManager) {
    manager = uiManager;
    missionsMng = uiManager ? uiManager->MissionsMng.get() : nullptr;
    // Ordered by the Idx...Bttn constants: IdxDoorsBttn is 1, so the second name is the doors
    // handler.
    static constexpr const char* handlers[NumButtons] = {"OnLandingGear", "OnDoors", "OnInterior",
                                                         "OnLivery"};
    for (int i = 0; i < NumButtons; ++i)
        if (ButtonGeneric* b = Button(i); b && b->BttnMessage) b->BttnMessage->functionName = handlers[i];
}

void MenuAircraft::OnEnable() {
    // Assumed true until an aircraft is missing or its object is off. In that case the unselected
    // ones are hidden at once by SelectAircraft instead of later by Update.
    atStart = true;
    FollowCams* cams = manager ? manager->Cams.get() : nullptr;
    if (cams) {
        // Remembered before it is overwritten, so that OnDisable can put it back.
        zoomCloseIn = cams->ZoomCloseIn;
        cams->ZoomCloseIn = true;
    }
    Mission* mission = missionsMng ? missionsMng->CrtMission.get() : nullptr;
    // The position in Data doubles as the mission object identifier, so reordering the entries
    // would pair texts with the wrong aircraft.
    for (size_t i = 0; i < Data.size(); ++i)
        if (!Data[i].Fill(mission, static_cast<int>(i))) atStart = false;
    idxSelectedAircraft = -1;
    // Has to follow the fills, because it reads the parts they look up.
    SelectAircraft(0);
}

void MenuAircraft::OnDisable() {
    for (AircraftData& d : Data) d.Release();
    // OnEnable turned the zoom on, so there is something to undo just when it was off before.
    if (FollowCams* cams = manager ? manager->Cams.get() : nullptr; cams && !zoomCloseIn)
        cams->ZoomCloseIn = false;
    idxSelectedAircraft = -1;
}

void MenuAircraft::Update() {
    const AircraftData* d = Selected();
    if (!d || !d->Aircraft) return;
    if (ButtonGeneric* gear = Button(IdxLndGearBttn)) {
        int state = d->Aircraft->GearStateByAnimation();
        // State 1 lights the button steadily, a negative state blinks it with FlickerOn, and other
        // values leave it dark.
        gear->EnableDisableFrontSprites(state == 1 || (state < 0 && Useful::FlickerOn));
    }
    if (ButtonGeneric* doors = Button(IdxDoorsBttn)) {
        int state = GetDoorsStates();
        // DoorsMixed is neither Open nor Closed, so doors that disagree blink just as moving ones
        // do.
        doors->EnableDisableFrontSprites(
            state == static_cast<int>(Interior::DoorState::Open) ||
            (state != static_cast<int>(Interior::DoorState::Closed) && Useful::FlickerOn));
    }
    // Runs once per opening: when the deep fade is over, the aircraft that SelectAircraft left on
    // are switched off and atStart is cleared.
    if (atStart && manager && !manager->IsDeepFadeOut()) {
        for (size_t i = 0; i < Data.size(); ++i)
            if (static_cast<int>(i) != idxSelectedAircraft && Data[i].Aircraft)
                Data[i].Aircraft->gameObject()->SetActive(false);
        atStart = false;
    }
}

// ---- Selection and figures.

void MenuAircraft::SelectAircraft(int idx) {
    // An index out of range becomes -1, which matches no entry: the loop then treats every
    // aircraft as unselected and darkens its button.
    idxSelectedAircraft = idx >= 0 && idx < static_cast<int>(Data.size()) ? idx : -1;
    for (size_t i = 0; i < Data.size(); ++i) {
        AircraftData& d = Data[i];
        AircraftPhysics* a = d.Aircraft.get();
        if (static_cast<int>(i) != idxSelectedAircraft) {
            if (a && !atStart) a->gameObject()->SetActive(false);
            if (d.Button) d.Button->EnableDisableFrontSprites(false);
            continue;
        }
        if (d.Button) d.Button->EnableDisableFrontSprites(true);
        SetLabel(Name.get(), d.Name);
        SetLabel(Description.get(), d.Description);
        // Without an aircraft the name and description are still shown, but the figures keep their
        // former text.
        if (!a) continue;
        a->gameObject()->SetActive(true);
        SetLabel(Length.get(), GetDistString(a->InfoLength, true));
        SetLabel(Width.get(), GetDistString(a->InfoWidth, true));
        SetLabel(Height.get(), GetDistString(a->InfoHeight, true));
        SetLabel(MaxSpeed.get(), GetSpeedString(a->MaxSpeed));
        SetLabel(CriticalSpeed.get(), GetSpeedString(a->CriticalSpeed));
        SetLabel(GLimits.get(), engine::Format("+{0:F1}  / {1:F1}", a->GLimitPositive, a->GLimitNegative));
        SetVariableInfo(a, false);
        ShowLivery(d);
        if (FollowCams* cams = manager ? manager->Cams.get() : nullptr) {
            cams->ResetCamViews(d.AircraftCamViews.get(), CamPivot::Flavour::Free_Orbit,
                                CamPivot::Grouping::Any);
            // The default orbit is applied for the opening selection, whereas the field of view is
            // set again on every change of aircraft.
            if (atStart) cams->SetOrbit(DefaultCamDist, DefaultCamXDeg, DefaultCamYDeg);
            cams->SetCamerasFOV(DefaultCamFOV);
        }
        if (Interior* in = d.AircraftInterior.get())
            for (Interior::DoorOperation& op : in->DoorsOperations) op.CloseIfStartsOpenInViewerMenu();
    }
    // OnInterior reads this button's sprites as its state, so after a new selection the first
    // press switches the interior view on.
    if (ButtonGeneric* b = Button(IdxInteriorBttn)) b->EnableDisableFrontSprites(false);
}

// A VTOL aircraft has two sets of figures, chosen by its gear: with the gear down or lowering it
// shows zero speeds and distances, otherwise the same figures as a conventional aircraft.
// OnLandingGear therefore calls this again after a toggle.
void MenuAircraft::SetVariableInfo(AircraftPhysics* aircraft, bool /*refreshLndGearLabel*/) {
    if (!aircraft) return;
    bool vtol = IsVTOL(aircraft);
    if (!vtol || !aircraft->GearDownOrLowering()) {
        SetLabel(StallSpeed.get(), GetSpeedString(aircraft->StallSpeed));
        SetLabel(TakeoffSpeed.get(), GetSpeedString(aircraft->TakeOffSpeed));
        SetLabel(LandingSpeed.get(), GetSpeedString(aircraft->LandingSpeed));
        SetLabel(TakeoffDist.get(), GetDistString(aircraft->InfoTakeoffDist, false));
        SetLabel(LandingDist.get(), GetDistString(aircraft->InfoLandingDist, false));
        // The factor counts gravity as 10, so an acceleration of 8 shows as 0.80.
        SetLabel(TWRatio.get(), engine::Format("{0:F2}", aircraft->MaxThrustAcc * 0.1f));
    } else {
        for (engine::Ref<engine::UILabel>* l :
             {&StallSpeed, &TakeoffSpeed, &LandingSpeed, &TakeoffDist, &LandingDist})
            SetLabel(l->get(), "0  (VTOL)");
        auto* tilt = dynamic_cast<TiltWingPhysics*>(aircraft);
        // A tilt-wing has its own full thrust value for this case, while other VTOL aircraft use
        // the common one.
        float acc = tilt ? tilt->MaxThrustAccFull : aircraft->MaxThrustAcc;
        SetLabel(TWRatio.get(), engine::Format("{0:F2}  (VTOL)", acc * 0.1f));
    }
    SetLabel(LandingGearTitle.get(), vtol ? "LND.GEAR\n& WINGS" : "LND.GEAR\n& FLAPS");
}

// Takes metres per second: 100 gives 360 in metric units on the first line, then 194 in aviation
// and 224 in imperial units on the second.
std::string MenuAircraft::GetSpeedString(float speedMS) {
    return engine::Format("{0:F0} {1}\n{2:F0} {3}   {4:F0} {5}", speedMS * 3.6f,
                          Useful::GetSpeedUnitString(US::Metric), speedMS * 1.94384f,
                          Useful::GetSpeedUnitString(US::Aviation), speedMS * 2.23694f,
                          Useful::GetSpeedUnitString(US::Imperial));
}

// The short form keeps one decimal on a single line, so 10 m reads 10.0 and 32.8. The long form
// rounds to whole numbers on two lines, so 1000 m reads 1000 and 3281.
std::string MenuAircraft::GetDistString(float distM, bool shortDist) {
    const char* m = Useful::GetDistanceUnitString(true, US::Metric);
    const char* ft = Useful::GetDistanceUnitString(true, US::Aviation);
    return shortDist ? engine::Format("{0:F1} {1}   {2:F1} {3}", distM, m, distM * 3.28084f, ft)
                     : engine::Format("{0:F0} {1}\n{2:F0} {3}", distM, m, distM * 3.28084f, ft);
}

int MenuAircraft::GetDoorsStates() const {
    const AircraftData* d = Selected();
    const Interior* in = d ? d->AircraftInterior.get() : nullptr;
    // No interior or no doors counts as closed, which leaves the doors button dark.
    if (!in || in->DoorsOperations.empty()) return static_cast<int>(Interior::DoorState::Closed);
    // Door 0 sets the state to compare with, whether or not it passes TakesPart; the later doors
    // are compared if they do.
    Interior::DoorState first = in->DoorsOperations.front().crtDoorState;
    for (size_t i = 1; i < in->DoorsOperations.size(); ++i) {
        const Interior::DoorOperation& op = in->DoorsOperations[i];
        if (TakesPart(op, static_cast<int>(i)) && op.crtDoorState != first) return DoorsMixed;
    }
    return static_cast<int>(first);
}

void MenuAircraft::ShowLivery(const AircraftData& d) {
    ButtonGeneric* b = Button(IdxLiveryBttn);
    if (!b) return;
    MissionsManager::VehiclePrepPrms* prep = FindPrep(missionsMng.get(), d.Name);
    int num = prep ? static_cast<int>(prep->Liveries.size()) : 0;
    b->EnableDisableButton(num > 0);
    std::string text;
    if (num > 0) {
        const std::string& crt = MaterialName(d.AircraftMat ? d.AircraftMat->GetLiveryMaterial() : nullptr);
        // A material that is not in the list is shown under the first livery's name.
        int idx = 0;
        for (int i = 0; i < num; ++i)
            if (prep->Liveries[static_cast<size_t>(i)] == crt) idx = i;
        text = CommonMatManager::GetLiveryName(idx, num);
    }
    if (b->Label) b->Label->SetText(text);
}

// ---- Handlers.

void MenuAircraft::OnSelectAircraft(GameObject* buttonSender) {
    for (size_t i = 0; i < Data.size(); ++i) {
        ButtonGeneric* b = Data[i].Button.get();
        if (!b || !buttonSender || b->gameObject() != buttonSender) continue;
        // Pressing the button of the aircraft already shown does nothing, so its camera and doors
        // are not reset, and no click is heard.
        if (static_cast<int>(i) == idxSelectedAircraft) return;
        SelectAircraft(static_cast<int>(i));
        if (manager) manager->PlayClickButtonSound();
        return;
    }
}

void MenuAircraft::OnLandingGear() {
    AircraftData* d = Selected();
    AircraftPhysics* a = d ? d->Aircraft.get() : nullptr;
    // A refused toggle ends here, leaving flaps, thrust angle and figures as they were, without a
    // click.
    if (!a || !a->ToggleLandingGear(false)) return;
    // Read after the toggle, so it tells where the gear is heading.
    bool down = a->GearDownOrLowering();
    if (auto* vtol = dynamic_cast<VTOLPhysics*>(a)) {
        // The wings follow the gear through the thrust angle input: -1 with the gear down, 0 with
        // it up. Other aircraft move their flaps instead, fully out at 1 and in at 0.
        vtol->ReceiveThrustAngleInput({0, down ? -1.0f : 0.0f});
        SetVariableInfo(a, true);
    } else {
        a->ChangeFlapsState(down ? 1.0f : 0.0f, false);
    }
    if (manager) manager->PlayClickButtonSound();
}

void MenuAircraft::OnDoors() {
    AircraftData* d = Selected();
    Interior* in = d ? d->AircraftInterior.get() : nullptr;
    int state = GetDoorsStates();
    // A press counts just when the doors agree on Open or Closed. Toggling from a mixed or moving
    // state could leave them out of step with one another.
    if (!in || (state != static_cast<int>(Interior::DoorState::Closed) &&
                state != static_cast<int>(Interior::DoorState::Open)))
        return;
    for (size_t i = 0; i < in->DoorsOperations.size(); ++i)
        if (TakesPart(in->DoorsOperations[i], static_cast<int>(i)))
            in->DoorOperationToggle(static_cast<int>(i), false);
    if (manager) manager->PlayClickButtonSound();
}

void MenuAircraft::OnInterior() {
    ButtonGeneric* b = Button(IdxInteriorBttn);
    // The button's sprites hold the on/off state, so a missing button makes every call switch the
    // view on.
    bool on = !(b && b->AreFrontSpritesEnabled());
    if (b) b->EnableDisableFrontSprites(on);
    AircraftData* d = Selected();
    if (CamViews* views = d ? d->AircraftCamViews.get() : nullptr) views->ChangeNearObjects(on, true);
    if (FollowCams* cams = manager ? manager->Cams.get() : nullptr) cams->EnableDisableNearCamera(on);
    if (manager) manager->PlayClickButtonSound();
}

void MenuAircraft::OnLivery() {
    AircraftData* d = Selected();
    MatIllumOcc* mat = d ? d->AircraftMat.get() : nullptr;
    MissionsManager::VehiclePrepPrms* prep = d ? FindPrep(missionsMng.get(), d->Name) : nullptr;
    // The button is only disabled for an aircraft without liveries: a press then must not divide by zero.
    if (!mat || !prep || prep->Liveries.empty()) return;
    int num = static_cast<int>(prep->Liveries.size());
    const std::string& crt = MaterialName(mat->GetLiveryMaterial());
    // Starting at -1 tells an unlisted material from livery 0, so the next press begins at 0
    // rather than skipping it.
    int idx = -1;
    for (int i = 0; i < num; ++i)
        if (prep->Liveries[static_cast<size_t>(i)] == crt) idx = i;
    // Wraps round at the end: with 3 liveries, index 2 is followed by 0.
    int next = idx < 0 ? 0 : (idx + 1) % num;
    mat->SetNewLiveryMaterial(prep->Liveries[static_cast<size_t>(next)]);
    // Interiors pair with liveries by index, which works just when both lists are equally long;
    // otherwise the interior keeps its material.
    if (prep->Interiors.size() == prep->Liveries.size())
        mat->SetNewInteriorMaterial(prep->Interiors[static_cast<size_t>(next)]);
    if (ButtonGeneric* b = Button(IdxLiveryBttn); b && b->Label)
        b->Label->SetText(CommonMatManager::GetLiveryName(next, num));
    if (manager) manager->PlayClickButtonSound();
}

// ---- Lookups.

MenuAircraft::AircraftData* MenuAircraft::Selected() {
    // Null for -1 or an index beyond Data, so callers test the result first.
    return idxSelectedAircraft >= 0 && idxSelectedAircraft < static_cast<int>(Data.size())
               ? &Data[static_cast<size_t>(idxSelectedAircraft)]
               : nullptr;
}

const MenuAircraft::AircraftData* MenuAircraft::Selected() const {
    // Reuses the bounds check above; the cast changes nothing, and the result is const again for
    // the caller.
    return const_cast<MenuAircraft*>(this)->Selected();
}

ButtonGeneric* MenuAircraft::Button(int idx) const {
    // The scene may list fewer than NumButtons buttons, and callers take null to mean that the
    // button is absent.
    return idx >= 0 && idx < static_cast<int>(Buttons.size()) ? Buttons[static_cast<size_t>(idx)].get()
                                                              : nullptr;
}

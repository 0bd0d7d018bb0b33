/*
 * Binds the interface modules to the body the player controls and keeps blocks, displays and
 * cameras in step with it. OneTimeInit must come first, as it caches the cameras and the two
 * modules the rest relies on. LinkToMission then stores the mission and goes through
 * LinkToControllable, which sets the body's control state and hands one mechanism to the modules.
 * They answer with claims, and the camera code reads and writes one stored flavour for vehicles
 * and one for other bodies. References are tested before use, so an absent display, module or
 * camera skips its own step only.
 */
#include "gameui/PanelGame.h"

#include <algorithm>
#include <vector>

#include "ai/AircraftAIInput.h"
#include "ai/TrafficManager.h"
#include "displays/CamViews.h"
#include "displays/FollowCams.h"
#include "displays/MarkersDisplay.h"
#include "displays/WarningsDisplay.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/text/Format.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITweener.h"
#include "engine/ui/UIWidget.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "flight/Controllable.h"
#include "flight/VoSimpleDrag.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/MessageDisplay.h"
#include "gameui/ModuleAircraftCtrlsUI.h"
#include "gameui/ModuleCommonUI.h"
#include "gameui/ModuleGameUI.h"
#include "gameui/widgets/DrawerShelf.h"
#include "missions/Mission.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(PanelGame);

using engine::GameObject;
using Flavour = CamPivot::Flavour;
using Grouping = CamPivot::Grouping;

// The body stays in this file because the referenced types are only forward-declared in the
// header.
template <class V>
void PanelGame::Fields(V& v) {
    v("ShowMobileControls", ShowMobileControls);
    v("OwnUIPanel", OwnUIPanel);
    v("Modules", Modules);
    v("WarnDisplay", WarnDisplay);
    v("MarkDisplay", MarkDisplay);
    v("MsgDisplay", MsgDisplay);
    v("PaningArea", PaningArea);
    v("SubPanel", SubPanel);
    v("EndContainer", EndContainer);
    v("FinishLabel", FinishLabel);
    v("AnchorLeft", AnchorLeft);
    v("AnchorRight", AnchorRight);
    v("AnchoredBottomItems", AnchoredBottomItems);
    v("ColorNormal", ColorNormal);
    v("ColorSelected", ColorSelected);
    v("ColorWarning", ColorWarning);
    v("ColorBad", ColorBad);
    v("FPSLabel", FPSLabel);
    v("DebugLabel", DebugLabel);
    v("UIBlocks", UIBlocks);
    v("CamLabel", CamLabel);
    v("CamNameLabel", CamNameLabel);
    v("CamInfoDrawer", CamInfoDrawer);
    v("CamSetDefaultBttn", CamSetDefaultBttn);
    v("CamSetZoomModeBttn", CamSetZoomModeBttn);
    v("CamSetLookAtPointBttn", CamSetLookAtPointBttn);
    v("CamBttnOffsetX", CamBttnOffsetX);
    v("CamBttnTopY", CamBttnTopY);
    v("CamBttnBottomY", CamBttnBottomY);
}
// Other files cannot see the template's body, so they link against this instantiation; a different
// visitor type would need its own line here.
template void PanelGame::Fields(engine::FieldVisitor&);

void PanelGame::Messages(engine::MessageTable<PanelGame>& m) {
    m.On("OnNextCamera", &PanelGame::OnNextCamera);
    m.On("OnTestAI", &PanelGame::OnTestAI);
    m.On("OnDrawerTweenComplete", &PanelGame::OnDrawerTweenComplete);
    m.On("OnCamPivotReset", &PanelGame::OnCamPivotReset);
    m.On("OnCamPivotZoomMode", &PanelGame::OnCamPivotZoomMode);
    m.On("OnCamPivotLookAtPoint", &PanelGame::OnCamPivotLookAtPoint);
}

// ---- Start-up.

void PanelGame::OneTimeInit() {
    // Registered before the modules are set up, so a module that looks the panel up during its own
    // OneTimeInit already finds it.
    Useful::UseGamePanel = this;
    cams = Useful::UseFollowCams;
    storedCamFlavourVehicle = Flavour::Forward_Floating;

    AdjustAnchors(0);
    for (auto& item : AnchoredBottomItems)
        if (engine::Transform* t = item.get()) {
            engine::Vector3 p = t->localPosition();
            // The offset is added to the present position, so a second run would move the items
            // again.
            p.y += Useful::UseUIBottomOffsetGame;
            t->SetLocalPosition(p);
        }

    for (auto& ref : Modules) {
        ModuleGameUI* module = ref.get();
        if (!module) continue;
        module->OneTimeInit(this);
        // The first matching kind takes it; a later module of a kind replaces the earlier one.
        if (auto* common = dynamic_cast<ModuleCommonUI*>(module))
            moduleCommon = common;
        else if (auto* ctrls = dynamic_cast<ModuleAircraftCtrlsUI*>(module))
            moduleAircraftCtrls = ctrls;
    }

    if (WarningsDisplay* w = WarnDisplay.get())
        w->OneTimeInit();
    else
        engine::Log::Debug("{}: no warnings display", gameObject()->name());
    if (MarkersDisplay* m = MarkDisplay.get()) m->OneTimeInit();
    // A scene may put the box beside the panel without naming it.
    if (!MsgDisplay) MsgDisplay = GetComponentInChildren<MessageDisplay>(true);
    if (MessageDisplay* m = MsgDisplay.get()) m->OneTimeInit();
}

// ---- Linking.

Mission* PanelGame::LinkedMission() const {
    return mission.get();
}

FollowCams* PanelGame::Cams() const {
    return cams.get();
}

ModuleCommonUI* PanelGame::ModuleCommon() const {
    return moduleCommon.get();
}

ModuleAircraftCtrlsUI* PanelGame::ModuleAircraftCtrls() const {
    return moduleAircraftCtrls.get();
}

// The warnings are linked from the argument, before the mission is stored. A null mission takes
// the lower path: the stored reference is emptied first, then the displays, and finally the
// modules are told.
void PanelGame::LinkToMission(Mission* newMission) {
    LinkWarnings(newMission);
    if (newMission) {
        mission = newMission;
        // Index -1 keeps the mission's own current controllable. Menu and viewer missions return
        // false here, so their modules get no AfterLinkToMission.
        if (LinkToControllable(-1, nullptr)) InitiateModesOnLinkToMission();
        return;
    }
    mission = nullptr;
    // Read as "restore Active" by the next enable.
    inputPrevState = ControlStatus::Paused;
    if (WarningsDisplay* w = WarnDisplay.get()) w->LinkToWarningsSource(nullptr, true);
    if (MarkersDisplay* m = MarkDisplay.get()) m->RemoveAllMarkers();
    if (MessageDisplay* m = MsgDisplay.get()) m->Clear();
    // The mission reference is already empty at this point, so a module asking for LinkedMission
    // during this call gets none.
    for (auto& m : Modules)
        if (ModuleGameUI* module = m.get()) module->LinkTo(nullptr, true);
}

void PanelGame::InitiateModesOnLinkToMission() {
    for (auto& m : Modules)
        if (ModuleGameUI* module = m.get()) module->AfterLinkToMission();
}

// An index below zero leaves the current body and its state alone, and one past the end only logs;
// both still relink the modules. With three controllables, 2 switches to the last entry, while 3
// logs and keeps the current one.
bool PanelGame::LinkToControllable(int idxControllable, MechanismType mechanismType) {
    // Claims only ever rise within a link, so the old one has to go first: a leftover VehicleDrive
    // (11) would beat the AircraftPilot (1) of the next body.
    crtUIMechanism = UIMechanism::None;
    crtUIMechanismUsesSpecialCams = false;
    Mission* m = mission.get();
    if (!m) return false;
    Controllable* crt = m->CrtControllable();
    if (idxControllable >= m->Controllables().Count()) {
        engine::Log::Debug("PanelGame: mission '{}' has no controllable {}", m->MissionCode, idxControllable);
    } else if (idxControllable >= 0) {
        // An AI still flying the previous body keeps it.
        if (crt && crt->State() != ControlStatus::ExternalInput) crt->SetState(ControlStatus::NoUserInput);
        // The entry may be empty. The mission is then given a null controllable and the modules
        // are linked to a null mechanism.
        crt = m->Controllables()[idxControllable].get();
        if (crt && !mechanismType) {
            crt->SetState(ControlStatus::Active);
            // An AI that cannot hand over yet refuses the change: the player only watches.
            if (crt->State() == ControlStatus::ExternalInput) crt->SetStateUI(ControlStatusUI::ExclusiveAI);
        } else if (crt) {
            // With a mechanism type the controller component drives the body, so it goes to
            // ExternalInput and never passes through Active.
            crt->SetState(ControlStatus::ExternalInput);
        }
        m->SetCrtControllable(crt);
    }

    if (VoSimpleDrag* drag = PaningArea.get()) {
        FollowCams* c = cams.get();
        // Each link gives the drags back to the cameras, which ends a receiver set by
        // ResetCamViewsAfterSpecialCameraSet.
        drag->Receiver.ReceiverObject = c ? c->gameObject() : nullptr;
    }
    if (DrawerShelf* info = CamInfoDrawer.get()) info->ResetThis(true);

    engine::Component* mechanism = nullptr;
    if (crt) {
        // These missions get the camera on the body and nothing more. Dropping the mission makes
        // Update return at once and keeps the modules from being linked to the body.
        if (m->TypeOfMission == Mission::TypeGameplay::Menu ||
            m->TypeOfMission == Mission::TypeGameplay::Viewer) {
            ResetCamViews(crt, Flavour::Invalid, Grouping::Any);
            mission = nullptr;
            return false;
        }
        // The look-up gives null when the body's object has no such component, and the modules are
        // then linked to nothing.
        mechanism = mechanismType ? mechanismType(*crt->gameObject()) : crt->GetPhysSystem();
    }
    // Linking and resetting are separate passes. A module's claim may come during LinkTo, so a
    // reset that reads CrtUIMechanism must wait until every module has been linked.
    for (auto& ref : Modules)
        if (ModuleGameUI* module = ref.get()) module->LinkTo(mechanism, false);
    for (auto& ref : Modules)
        if (ModuleGameUI* module = ref.get()) module->ResetOnLinkOrCamChanged();
    return true;
}

// The larger enum value wins whatever the module order: claims 1, 3, 2 leave AircraftSearchCam
// (3). A claim without special views also puts the camera back on the stored view of the current
// body.
void PanelGame::SetCurrentUIMechanism(UIMechanism uiMechanism, bool useSpecialCamViews) {
    crtUIMechanism = std::max(crtUIMechanism, uiMechanism);
    crtUIMechanismUsesSpecialCams = useSpecialCamViews;
    if (!useSpecialCamViews) ResetCamViews(nullptr, Flavour::Invalid, Grouping::Any);
}

// Bodies come in list order with empty entries left out, so a position here need not match the
// index that LinkToControllable expects.
std::vector<PhysSystem*> PanelGame::ControllablePhysSystems() const {
    std::vector<PhysSystem*> out;
    Mission* m = mission.get();
    if (!m) return out;
    const auto& list = m->Controllables();
    for (int i = 0; i < list.Count(); ++i)
        if (Controllable* c = list[i].get()) out.push_back(c->GetPhysSystem());
    return out;
}

// ---- A change of mode by physics system.

void PanelGame::StartChangeModeByPhysSystem(PhysSystem* physSystem, Flavour camFlavour) {
    // The fade starts in this frame and the relink waits for the next one.
    if (UIManager* ui = Useful::UseUIManager.get()) ui->FadeOut(false);
    StartRoutine(ChangeModeByPhysSystem(physSystem, camFlavour));
}

// The body is held as a Ref across the wait and resolved only afterwards, since it may be gone by
// the next frame; then nothing is relinked.
engine::Routine PanelGame::ChangeModeByPhysSystem(engine::Ref<PhysSystem> physSystem, Flavour camFlavour) {
    co_await engine::NextFrame{};
    PhysSystem* body = physSystem.get();
    // Stored before the relink, because a module's claim during it can call ResetCamViews, which
    // reads the stored flavour. A body that is not mechanical leaves both flavours as they were.
    if (body && camFlavour != Flavour::Invalid && body->IsMechanical())
        SetStoredCamFlavour(camFlavour, body->PhysType());
    if (Mission* m = mission.get(); m && body) {
        const auto& list = m->Controllables();
        // The newest body first: the one just boarded or taken over.
        for (int i = list.Count() - 1; i >= 0; --i) {
            Controllable* c = list[i].get();
            if (!c || c->GetPhysSystem() != body) continue;
            MechanismType type = nullptr;
            // An aircraft whose autopilot is in use is linked to its AI input, so
            // LinkToControllable sets ExternalInput and does not take the controls away from it.
            if (dynamic_cast<AircraftPhysics*>(body))
                if (auto* ai = body->GetComponent<AircraftAIInput>(); ai && ai->AutoPilotModeInUse())
                    type = &Mechanism<AircraftAIInput>;
            ExecuteChangeModeByPhysSystem(i, type);
            break;
        }
    }
    // Reached even when no controllable matched the body.
    if (TrafficManager* traffic = Useful::UseTrafficManager.get()) traffic->ResetLODsForLongDistJump();
}

void PanelGame::ExecuteChangeModeByPhysSystem(int controllableIdx, MechanismType mechanismType) {
    LinkToControllable(controllableIdx, mechanismType);
}

// ---- Gameplay.

void PanelGame::EnableDisableGameplay(bool enable, bool inMainMenu, bool adjustCamera) {
    // Switching off saves the body's control state and switching on restores it, so a body that
    // was in ExternalInput before a pause returns to ExternalInput and not to the player. Without
    // a mission only the camera step can run.
    if (Mission* m = mission.get()) {
        if (enable) RefreshUIPanelsOpacity(nullptr);
        if (Controllable* crt = m->CrtControllable()) {
            if (enable) {
                crt->SetState(inputPrevState == ControlStatus::Paused ? ControlStatus::Active
                                                                      : inputPrevState);
            } else {
                // Read before the next line overwrites it; afterwards the state to return to would
                // be lost.
                inputPrevState = crt->State();
                crt->SetState(inMainMenu ? ControlStatus::NoUserInput : ControlStatus::Paused);
            }
        }
        for (auto& ref : Modules)
            if (ModuleGameUI* module = ref.get()) module->EnableDisableInput(enable, inMainMenu);
    }
    if (adjustCamera) CamStepOnGameplay(enable, inMainMenu);
}

void PanelGame::CamStepOnGameplay(bool enable, bool inMainMenu) {
    FollowCams* c = cams.get();
    if (!c) return;
    // The main menu skips the exception for special and inside views, so such a view is replaced
    // there as well.
    if (inMainMenu) {
        c->ResetOutsideFOVParam();
    } else if (c->IsCrtPivotSpecial() || c->IsCrtPivotInside()) {
        // A special or inside view stays as it is behind a pause.
        if (enable) {
            c->SetAutoRotateAroundTarget(false);
            RefreshCamInfo();
        }
        return;
    }
    // Both branches select the pivot directly and not through ChangeCamera, which would store the
    // orbiting view as the player's preference and leave nothing to return to.
    if (enable) {
        c->SelectCamPivot(GetStoredCamFlavour(PhysTypeSystem::None), inMainMenu, Grouping::Any);
        c->SetAutoRotateAroundTarget(false);
        RefreshCamInfo();
    } else {
        // The slowly orbiting view behind the pause menus.
        c->SelectCamPivot(Flavour::Forward_Floating, inMainMenu, Grouping::Any);
        c->SetAutoRotateAroundTarget(true);
    }
}

// A cut scene shows neither view: the play view needs Play, and the end view needs one of the two
// end modes. The label keeps its last colour outside the end modes.
void PanelGame::EnableDisableGameUI(UIMode mode) {
    uiMode = mode;
    bool end = mode == UIMode::EndSuccess || mode == UIMode::EndFailure;
    if (GameObject* sub = SubPanel.get()) sub->SetActive(mode == UIMode::Play);
    if (GameObject* container = EndContainer.get()) container->SetActive(end);
    if (engine::UILabel* label = FinishLabel.get(); label && end)
        label->SetColor(mode == UIMode::EndSuccess ? ColorSelected : ColorWarning);
}

namespace {
// A block past the end of the authored list yields null, so a shorter list is allowed. With 26
// entries CamsBlock (25) is the last one found, and _Switch_ (255) finds nothing.
GameObject* BlockObject(const std::vector<engine::Ref<GameObject>>& blocks, PanelGame::UIBlock block) {
    size_t i = static_cast<size_t>(block);
    return i < blocks.size() ? blocks[i].get() : nullptr;
}
}  // namespace

void PanelGame::ShowBlock(UIBlock block, bool show) {
    if (GameObject* go = BlockObject(UIBlocks, block)) go->SetActive(show);
}

// A block that is not authored counts as hidden.
bool PanelGame::BlockShown(UIBlock block) const {
    GameObject* go = BlockObject(UIBlocks, block);
    return go && go->activeSelf();
}

void PanelGame::EnableDisableAircraftUI(ControlStatusUI stateUI) {
    // Each thumb is reset only when its block goes from hidden to shown. The test has to precede
    // ShowBlock, after which the block would count as shown; a repeated Full therefore does not
    // move a thumb the player is holding.
    const bool full = stateUI == ControlStatusUI::Full;
    ModuleAircraftCtrlsUI* ctrls = moduleAircraftCtrls.get();
    // A thumb shown again sits on the aircraft's present value, not where it was left.
    if (full && ctrls && !BlockShown(UIBlock::Throttle)) ctrls->ResetThrottleThumbPos();
    ShowBlock(UIBlock::Throttle, full);
    if (full && ctrls && !BlockShown(UIBlock::ThrustAngle)) ctrls->ResetThrustAngThumbPos();
    ShowBlock(UIBlock::ThrustAngle, full);
    for (UIBlock b :
         {UIBlock::RollPitch, UIBlock::Yaw, UIBlock::Brakes, UIBlock::AutoBrakes, UIBlock::Reverse,
          UIBlock::LandingGear, UIBlock::FlapsOrVTOL, UIBlock::AuxCtrls, UIBlock::MultiDrawer})
        ShowBlock(b, full);
    for (UIBlock b : {UIBlock::FuelBlock, UIBlock::Info, UIBlock::MultiDrawerLeft}) ShowBlock(b, true);
    // CargoCinematic takes away the camera blocks because the scene has its own view, while
    // ExclusiveAI keeps them for watching but drops the miscellaneous items.
    const bool cargoCinematic = stateUI == ControlStatusUI::CargoCinematic;
    ShowBlock(UIBlock::Cams, !cargoCinematic);
    ShowBlock(UIBlock::CamsBlock, !cargoCinematic);
    ShowBlock(UIBlock::MiscItems, stateUI != ControlStatusUI::ExclusiveAI);
}

// ---- Layout and opacity.

void PanelGame::AdjustAnchors(float newSidesOffset) {
    // Positions are measured from the screen's centre. A height of 720 at aspect 1.5 gives a half
    // width of 540, so an offset of 20 puts the anchors at -520 and 520.
    const float halfWidth = Useful::UseUIScreenHeight * Useful::UseScreenAspect / 2;
    if (engine::Transform* left = AnchorLeft.get()) {
        engine::Vector3 p = left->localPosition();
        p.x = newSidesOffset - halfWidth;
        left->SetLocalPosition(p);
    }
    if (engine::Transform* right = AnchorRight.get()) {
        engine::Vector3 p = right->localPosition();
        p.x = halfWidth - newSidesOffset;
        right->SetLocalPosition(p);
    }
}

// Only records the value; the panel changes at the next RefreshUIPanelsOpacity without a parent,
// such as the one made when gameplay is switched on.
void PanelGame::SetUIAlpha(float value) {
    uiAlpha = value;
    uiAlphaDirty = true;
}

void PanelGame::RefreshUIPanelsOpacity(engine::Transform* parent) {
    // A setting of 0 is drawn at 0.002, while UIAlpha still returns 0.
    const float alpha = std::max(MinPanelAlpha, uiAlpha);
    if (parent) {
        for (engine::UIPanel* p : parent->gameObject()->GetComponentsInChildren<engine::UIPanel>(true))
            p->alpha = alpha;
        return;
    }
    // The flag covers the panel's own tree only. The parent branch above neither tests nor clears
    // it, so refreshing a subtree cannot swallow a pending change.
    if (!uiAlphaDirty) return;
    if (engine::UIPanel* own = OwnUIPanel.get()) own->SetAlphaRecursive(alpha);
    uiAlphaDirty = false;
}

// ---- Drawers of the panel's own tweens.

void PanelGame::ToggleDrawer(engine::UITweener* drawer) {
    if (!drawer) return;
    // OnDrawerTweenComplete switched off content when the drawer last closed, so it must be back
    // on before the tween starts or the drawer would open empty.
    for (engine::Transform* child : drawer->transform()->children()) child->gameObject()->SetActive(true);
    drawer->Toggle();
}

void PanelGame::OnDrawerTweenComplete(engine::UITweener* drawer) {
    // The message arrives at either end of the tween; a factor above 0 means the drawer did not
    // finish closed, and its content stays.
    if (!drawer || drawer->tweenFactor() > 0) return;
    // A closed drawer's content is not drawn; its buttons keep their own state.
    for (engine::Transform* child : drawer->transform()->children())
        if (!child->gameObject()->GetComponent<engine::UIButton>()) child->gameObject()->SetActive(false);
}

// Any state other than ExternalInput, a pause included, goes to the AI; only ExternalInput goes
// back to Active.
void PanelGame::OnTestAI() {
    Mission* m = mission.get();
    auto* input = m ? m->GetComponentOfMissionObject<AircraftUserInput>(0) : nullptr;
    if (!input) return;
    input->SetState(input->State() == ControlStatus::ExternalInput ? ControlStatus::Active
                                                                   : ControlStatus::ExternalInput);
}

// ---- The frame.

void PanelGame::Update() {
    if (!mission) return;
    // With touch controls the axis button is not read, and the camera changes through the
    // OnNextCamera message.
    if (!Useful::UseTouchControls && engine::Input::GetButtonDown("Camera")) OnNextCamera();
    for (auto& ref : Modules)
        if (ModuleGameUI* module = ref.get()) module->UpdateUI();
    StepFrameRate();
}

// Averages over a window that closes once it exceeds a quarter of a second. At 0.02 s a frame, 12
// frames make 0.24 and the window stays open; the 13th makes 0.26, and 13 / 0.26 gives 50. Until
// the first window closes the label reads 0.
void PanelGame::StepFrameRate() {
    timePile += Useful::RealDT();
    ++frameCount;
    if (timePile > updateRateInv) {
        fps = static_cast<float>(frameCount) / timePile;
        // Each window counts its own frames over its own time: carrying the overshoot into the next window
        // without its frame would read low (about 17 % at 20 frames a second).
        timePile = 0;
        frameCount = 0;
    }
    if (engine::UILabel* label = FPSLabel.get()) label->SetText(engine::Format("{0:F0} FPS", fps));
}

// ---- Cameras.

CamPivot::Flavour PanelGame::GetStoredCamFlavour(PhysTypeSystem physType) const {
    // None is resolved from the current controllable. If there is none, it stays None and the
    // aircraft flavour is returned, as for every type but Vehicle.
    if (physType == PhysTypeSystem::None)
        if (Mission* m = mission.get())
            if (Controllable* c = m->CrtControllable()) physType = c->PhysType();
    return physType == PhysTypeSystem::Vehicle ? storedCamFlavourVehicle : storedCamFlavourAircraft;
}

// Resolves None in the same way as GetStoredCamFlavour, so a flavour stored for the current body
// is the one read back for it.
void PanelGame::SetStoredCamFlavour(Flavour camFlavour, PhysTypeSystem physType) {
    if (physType == PhysTypeSystem::None)
        if (Mission* m = mission.get())
            if (Controllable* c = m->CrtControllable()) physType = c->PhysType();
    (physType == PhysTypeSystem::Vehicle ? storedCamFlavourVehicle : storedCamFlavourAircraft) = camFlavour;
}

namespace {

// One row of the translation: a requested flavour, and the flavour and group that replace it.
struct RemoteView {
    Flavour requested;
    Flavour used;
    Grouping group;
};
// While a remote aircraft is flown every view lands on one of its own; the last row takes the rest.
constexpr RemoteView kRemoteViews[] = {
    {Flavour::Incoming_Missile, Flavour::Remote_Incoming, Grouping::RemoteIncoming},
    {Flavour::Cargo_Drop_Behind, Flavour::Remote_Drop, Grouping::RemoteAirdrop},
    {Flavour::Cargo_Hook_Behind, Flavour::Remote_Hook, Grouping::RemoteHook},
    {Flavour::Invalid, Flavour::Remote_HUD, Grouping::RemoteDefault},
};

// Cargo_Hook_Behind finds its row and becomes Remote_Hook. Forward_Floating matches no row and
// falls to the last one, Remote_HUD, so that row must stay at the end of the table.
const RemoteView& RemoteViewFor(Flavour requested) {
    for (const RemoteView& r : kRemoteViews)
        if (r.requested == requested) return r;
    return kRemoteViews[std::size(kRemoteViews) - 1];
}

}  // namespace

// Without a controllable, or without CamViews on it, the cameras are left alone and only the
// camera information is refreshed.
void PanelGame::ResetCamViews(Controllable* crtControllable, Flavour flavour, Grouping group) {
    if (!crtControllable)
        if (Mission* m = mission.get()) crtControllable = m->CrtControllable();
    CamViews* views = crtControllable ? crtControllable->GetComponent<CamViews>() : nullptr;
    if (views) {
        // Remote use is tested before the stored flavour, so an Invalid request becomes Remote_HUD
        // here and the player's preference is not consulted.
        if (IsRemoteInUse()) {
            const RemoteView& r = RemoteViewFor(flavour);
            flavour = r.used;
            group = r.group;
        } else if (flavour == Flavour::Invalid) {
            // The stored flavour may belong to any group, so the caller's group is dropped along
            // with the Invalid request.
            flavour = GetStoredCamFlavour(crtControllable->PhysType());
            group = Grouping::Any;
        }
        if (FollowCams* c = cams.get()) c->ResetCamViews(views, flavour, group);
    }
    RefreshCamInfo();
}

void PanelGame::ChangeCamera(Flavour camFlavour) {
    FollowCams* c = cams.get();
    if (!c) return;
    // What gets stored below is the flavour of the pivot actually reached, not the request, so
    // stepping through the cycle is remembered just like a direct choice.
    if (camFlavour == Flavour::Invalid)
        c->SelectNextCamPivot(false);
    else
        c->SelectCamPivot(camFlavour, false, Grouping::Any);
    // A special view is a passing one: the next link returns to the stored view.
    if (CamPivot* pivot = c->CrtCamPivot(); pivot && !c->IsCrtPivotSpecial())
        SetStoredCamFlavour(pivot->Flavo, PhysTypeSystem::None);
    RefreshCamInfo();
    for (auto& ref : Modules)
        if (ModuleGameUI* module = ref.get()) module->ResetOnLinkOrCamChanged();
}

void PanelGame::OnNextCamera() {
    ChangeCamera(Flavour::Invalid);
    Useful::PlayClickButtonSound();
}

void PanelGame::RefreshCamInfo() {
    FollowCams* c = cams.get();
    if (!c) return;
    if (engine::UILabel* label = CamLabel.get()) label->SetText(c->CrtCamString());
    if (engine::UILabel* label = CamNameLabel.get()) label->SetText(c->CrtCamName());
    // Both start as None, so a view that allows customising but names no option shows the reset
    // button alone.
    CamPivot::Customize first = CamPivot::Customize::None, second = CamPivot::Customize::None;
    bool allowed = c->CanCustomizeCrtView(first, second);
    ShowCamCustomizations(allowed, first, second);
}

namespace {
// A null pointer keeps that coordinate, so a button can be moved along one axis without disturbing
// the other.
void SetLocalXY(engine::Transform* t, const float* x, const float* y) {
    engine::Vector3 p = t->localPosition();
    if (x) p.x = *x;
    if (y) p.y = *y;
    t->SetLocalPosition(p);
}
}  // namespace

void PanelGame::ShowCamCustomizations(bool allowed, CamPivot::Customize cstm1, CamPivot::Customize cstm2) {
    using Cu = CamPivot::Customize;
    ButtonGeneric* zoom = CamSetZoomModeBttn.get();
    ButtonGeneric* lookAt = CamSetLookAtPointBttn.get();
    // Both are hidden first so that a button allowed by the previous view does not linger.
    if (zoom) zoom->gameObject()->SetActive(false);
    if (lookAt) lookAt->gameObject()->SetActive(false);
    engine::Transform* reset = CamSetDefaultBttn.get();
    if (!allowed) {
        if (reset) reset->gameObject()->SetActive(false);
        return;
    }
    // With the default rows at 18 and -38 the lone reset sits at -10.
    if (cstm1 == Cu::None) {
        // The reset alone sits between the two rows.
        float y = (CamBttnTopY + CamBttnBottomY) / 2;
        if (reset) SetLocalXY(reset, nullptr, &y);
    } else {
        // Any first option other than SetZoomMode is taken as the look-at point.
        ButtonGeneric* shown = cstm1 == Cu::SetZoomMode ? zoom : lookAt;
        if (cstm1 == Cu::SetZoomMode)
            RefreshCamZoomModeLabel();
        else
            RefreshCamLookAtPointLabel();
        if (shown) {
            shown->gameObject()->SetActive(true);
            float x = cstm2 != Cu::None ? -CamBttnOffsetX : 0;
            SetLocalXY(shown->transform(), &x, nullptr);
        }
        // The option button keeps its own height, and the reset takes the lower row beneath it.
        if (reset) SetLocalXY(reset, nullptr, &CamBttnBottomY);
    }
    if (reset) reset->gameObject()->SetActive(true);
}

// The text names the mode in force, read from the cameras, so this must run after the flag has
// changed. Without cameras the old text stays.
void PanelGame::RefreshCamZoomModeLabel() {
    FollowCams* c = cams.get();
    if (ButtonGeneric* b = CamSetZoomModeBttn.get(); b && b->Label && c)
        b->Label->SetText(c->ZoomCloseIn ? "CLOSE-IN" : "FOCUS LENS");
}

void PanelGame::RefreshCamLookAtPointLabel() {
    FollowCams* c = cams.get();
    if (ButtonGeneric* b = CamSetLookAtPointBttn.get(); b && b->Label && c)
        b->Label->SetText(c->LookAtPivot ? "CAM PIVOT" : "OBJECT CENTER");
}

// Both labels are read again after the default view is set, so they follow whatever the cameras'
// flags are by then.
void PanelGame::OnCamPivotReset() {
    if (FollowCams* c = cams.get()) c->SetDefaultView();
    RefreshCamZoomModeLabel();
    RefreshCamLookAtPointLabel();
    Useful::PlayClickButtonSound();
}

// The flag is flipped before the label is refreshed; in the other order the button would show the
// mode just left.
void PanelGame::OnCamPivotZoomMode() {
    if (FollowCams* c = cams.get()) c->ZoomCloseIn = !c->ZoomCloseIn;
    RefreshCamZoomModeLabel();
    Useful::PlayClickButtonSound();
}

void PanelGame::OnCamPivotLookAtPoint() {
    if (FollowCams* c = cams.get()) c->LookAtPivot = !c->LookAtPivot;
    RefreshCamLookAtPointLabel();
    Useful::PlayClickButtonSound();
}

// A null receiver leaves the drags where they go now. One that is given keeps them until
// LinkToControllable returns them to the cameras.
void PanelGame::ResetCamViewsAfterSpecialCameraSet(GameObject* paningAreaReceiver) {
    RefreshCamInfo();
    if (VoSimpleDrag* drag = PaningArea.get(); drag && paningAreaReceiver)
        drag->Receiver.ReceiverObject = paningAreaReceiver;
}

// ---- Forwarding.

bool PanelGame::IsRemoteInUse() const {
    ModuleCommonUI* common = moduleCommon.get();
    return common && common->IsRemoteInUse();
}

PhysSystem* PanelGame::GetDirectCtrlPhys() const {
    ModuleCommonUI* common = moduleCommon.get();
    return common ? common->GetDirectCtrlPhys() : nullptr;
}

// Works from its argument because LinkToMission calls it before the mission is stored. With no
// mission it empties both displays.
void PanelGame::LinkWarnings(Mission* newMission) {
    WarningsDisplay* warnings = WarnDisplay.get();
    if (!newMission) {
        if (warnings) warnings->LinkToWarningsSource(nullptr, true);
        if (MarkersDisplay* markers = MarkDisplay.get()) markers->RemoveAllMarkers();
        return;
    }
    if (!warnings) return;
    std::vector<Controllable*> controllables = newMission->GetComponentsOfMissionObjects<Controllable>();
    // The current controllable need not be among the mission's objects. It is added only when the
    // search misses it, so its receivers are not linked twice.
    if (Controllable* crt = newMission->CrtControllable())
        if (std::find(controllables.begin(), controllables.end(), crt) == controllables.end())
            controllables.push_back(crt);
    // A controllable that returns no receiver list is passed over.
    for (Controllable* c : controllables)
        if (std::vector<Useful::EventReceivers>* receivers = c->WarningEventReceivers())
            warnings->LinkToWarningsSource(*receivers, false);
}

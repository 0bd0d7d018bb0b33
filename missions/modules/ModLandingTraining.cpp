/*
 * Holds two lessons, the taxi and take-off one built on the landing one: its preparation,
 * clean-up, messages and button events each call the base version and add to it. Named messages
 * drive the later phases, switching cameras and holding or freeing the controls, while the
 * manager's checkpoint event steers what the follow camera tracks. What preparation moves or
 * subscribes to, OnDestroy restores or removes.
 */
#include "missions/modules/ModLandingTraining.h"

#include "displays/FollowCams.h"
#include "flight/Controllable.h"
#include "gameui/PanelGame.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "missions/modules/Tutorial.h"

ENGINE_COMPONENT(ModLandingTraining);
ENGINE_COMPONENT(ModTaxiTakeoffTraining);

using engine::GameObject;

// ---- Landing.

void ModLandingTraining::Messages(engine::MessageTable<ModLandingTraining>& m) {
    m.On("OnGoToRouteCheckpoints", &ModLandingTraining::OnGoToRouteCheckpoints);
}

void ModLandingTraining::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModTraining::PrepareBeforeMission(mission, record);
    // The list is kept because the taxi lesson's first button event points the camera at its first
    // entry.
    triggerCheckpoints = ReadTriggers(record);
    // RestoreWarnings in OnDestroy is the counterpart of this shift.
    MoveWarnings(WarningMessagesYOffset);
    PrepSwitchToScreen1();
}

void ModLandingTraining::OnDestroy() {
    ModTraining::OnDestroy();
    RestoreWarnings();
}

void ModLandingTraining::ExecuteButtonEvent(int idx) {
    // Other indices are ignored here, so a derived lesson can use them for itself.
    if (idx == Tutorial::IdxBttnEventFinishTutorial) FinishLesson();
}

// ---- Taxi and take-off.

void ModTaxiTakeoffTraining::Messages(engine::MessageTable<ModTaxiTakeoffTraining>& m) {
    // Registers the base message too; without this call the taxi lesson would not list
    // OnGoToRouteCheckpoints in its table.
    ModLandingTraining::Messages(m);
    m.On("OnAlignedWithRunway", &ModTaxiTakeoffTraining::OnAlignedWithRunway);
    m.On("OnStartTakeoff", &ModTaxiTakeoffTraining::OnStartTakeoff);
    m.On("OnLiftOff", &ModTaxiTakeoffTraining::OnLiftOff);
    m.On("OnGearUp", &ModTaxiTakeoffTraining::OnGearUp);
}

void ModTaxiTakeoffTraining::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModLandingTraining::PrepareBeforeMission(mission, record);
    if (PanelGame* panel = gamePanel.get())
        panel->SetStoredCamFlavour(CamPivot::Flavour::Forward_Floating, PhysTypeSystem::Aircraft);
    if (MissionsManager* manager = mission ? mission->MissionsMng() : nullptr) {
        manager->OnCheckpointsEvent.Add(this, &ModTaxiTakeoffTraining::OnCheckpointsEvent);
        // Remembers that the handler was added, so OnDestroy removes it just in that case.
        subscribed = true;
    }
}

void ModTaxiTakeoffTraining::OnDestroy() {
    ModLandingTraining::OnDestroy();
    Mission* mission = OwnMission();
    // The manager is reached through the mission, so with the mission gone there is nothing to
    // unsubscribe from.
    if (MissionsManager* manager = subscribed && mission ? mission->MissionsMng() : nullptr)
        manager->OnCheckpointsEvent.Remove(this, &ModTaxiTakeoffTraining::OnCheckpointsEvent);
    subscribed = false;
}

// With no next checkpoint the tracking is cleared. A next checkpoint of the Trigger type changes
// nothing, so the camera keeps its earlier target, and other types become the new target.
void ModTaxiTakeoffTraining::OnCheckpointsEvent(Checkpoint*, const ArrayR<engine::Ref<Checkpoint>>& next) {
    FollowCams* cams = Useful::UseFollowCams.get();
    if (!cams) return;
    Checkpoint* first = next.Count() > 0 ? next[0].get() : nullptr;
    if (!first)
        cams->SetTrackOther(nullptr, CamTrackAngle, true);
    else if (first->TypeCheckpoint != Checkpoint::CheckType::Trigger)
        cams->SetTrackOther(first->transform(), CamTrackAngle, true);
}

void ModTaxiTakeoffTraining::ExecuteButtonEvent(int idx) {
    // Index 1 is handled here and returns; the others go to the base, which keeps the finish
    // button working.
    if (idx == 1) {
        if (FollowCams* cams = Useful::UseFollowCams.get(); cams && !triggerCheckpoints.empty())
            if (CheckpointTrigger* t = triggerCheckpoints[0].get())
                cams->SetTrackOther(t->transform(), CamTrackAngle, true);
        StartRoutine(KeepBoxBesideMiscItems());
        return;
    }
    ModLandingTraining::ExecuteButtonEvent(idx);
}

// Keeps the current tutorial box at the same vertical offset from the bar: it waits for the bar to
// show, then copies each change of the bar's height to the box, and ends once the bar is hidden or
// gone.
engine::Routine ModTaxiTakeoffTraining::KeepBoxBesideMiscItems() {
    PanelGame* panel = gamePanel.get();
    const auto idx = static_cast<size_t>(PanelGame::UIBlock::MiscItems);
    // The size check makes a panel with fewer blocks count as having no bar, which ends the
    // routine below.
    miscItemsBar = panel && idx < panel->UIBlocks.size() ? panel->UIBlocks[idx] : nullptr;
    if (!miscItemsBar) co_return;
    // The lambdas capture the module only: the routine goes with it.
    co_await engine::WaitUntil{[this] { return !miscItemsBar || miscItemsBar->activeSelf(); }};
    // Taken once the bar is visible, so its position at that moment is the reference and the box
    // does not jump on the first pass.
    float lastY = miscItemsBar ? miscItemsBar->transform()->localPosition().y : 0;
    while (miscItemsBar && miscItemsBar->activeSelf()) {
        const float y = miscItemsBar->transform()->localPosition().y;
        Tutorial* t = tutorial.get();
        Tutorial::TutorialBox* box = t ? t->CurrentBox() : nullptr;
        if (y != lastY && box && box->MessageBox) {
            engine::Transform* boxTr = box->MessageBox->transform();
            engine::Vector3 p = boxTr->localPosition();
            // The change is added, not the height itself: a bar moving from 40 to 55 raises the
            // box by 15 from wherever it stands.
            p.y += y - lastY;
            boxTr->SetLocalPosition(p);
        }
        // Updated even with no box on screen, so a box that appears later is not shifted by
        // earlier movement.
        lastY = y;
        co_await engine::NextFrame{};
    }
}

void ModTaxiTakeoffTraining::LimitControls(LimitedControl limit) {
    Mission* mission = OwnMission();
    // Applies to whichever controllable the mission has at the time of the call, and does nothing
    // without one.
    if (Controllable* c = mission ? mission->CrtControllable() : nullptr) c->SetLimited(limit);
}

void ModTaxiTakeoffTraining::OnAlignedWithRunway() {
    if (PanelGame* panel = gamePanel.get()) panel->ChangeCamera(CamPivot::Flavour::Forward_Attached);
    // OnStartTakeoff is the counterpart that lifts this; until that message comes the aircraft
    // stays held.
    LimitControls(LimitedControl::ForceStop);  // held on the runway until the take-off box
}

void ModTaxiTakeoffTraining::OnStartTakeoff() {
    // Tilt is calibrated before the controls are freed, so the player's present grip is the
    // reference from the first moment of control.
    Useful::CalibrateTiltControl();
    LimitControls(LimitedControl::Unlimited);
}

void ModTaxiTakeoffTraining::OnLiftOff() {
    // The side view lasts until OnGearUp returns the camera to the forward one.
    if (PanelGame* panel = gamePanel.get()) panel->ChangeCamera(CamPivot::Flavour::Left_Attached);
}

void ModTaxiTakeoffTraining::OnGearUp() {
    if (PanelGame* panel = gamePanel.get()) panel->ChangeCamera(CamPivot::Flavour::Forward_Attached);
}

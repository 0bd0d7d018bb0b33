/*
 * Works through the stall exercises from the front of `series`: a gate leads the aircraft until it
 * stalls, then a recovery trigger leads it out. StepSeries moves the checkpoints and returns the
 * stage, which Update turns into messages, removing an exercise when it is done. The gate
 * reference also marks the stage: OnCheckpoint clears it, and StepSeries then turns to the
 * recovery. With no exercises left, a short timer runs before the mission's current trigger is
 * opened.
 */
#include "missions/modules/ModStallTraining.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "flight/Controllable.h"
#include "gameui/MessageDisplay.h"
#include "gameui/PanelGame.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointNormal.h"
#include "missions/checkpoints/CheckpointTrigger.h"

ENGINE_COMPONENT(ModStallTraining);

using engine::Mathf;
using engine::Vector3;

namespace {
constexpr float kMessageTime = 9000;   // s: until replaced
constexpr float kRecoverAhead = 1600;  // m along the flight path
}  // namespace

void ModStallTraining::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModMission::PrepareBeforeMission(mission, record);
    const std::vector<std::vector<float>> lines = ModDataLines(record);
    if (lines.empty() || lines[0].size() < 2 || !mission) {
        SwitchOff();
        return;
    }
    Controllable* c = mission->GetControllableOfPhysType(PhysTypeSystem::Aircraft);
    aircraft = c ? dynamic_cast<AircraftPhysics*>(c->GetPhysSystem()) : nullptr;
    // Converted because it is compared with ForwardSpeed() in m/s: 180 km/h becomes 50.
    SpeedModifyPosStallCP = lines[0][0] * Useful::KMHtoMS;
    if (AircraftPhysics* a = aircraft.get()) a->SetWantedSpeed(lines[0][1], 0.02f, true);
    MissionsManager* manager = mission->MissionsMng();
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<float>& l = lines[i];
        // A short line costs just its own exercise; the others keep their order.
        if (l.size() < 5) continue;
        StallCheckpointSeries s;
        // A checkpoint of another type gives null here, and StepSeries then passes over that
        // stage.
        s.StallCP = dynamic_cast<CheckpointNormal*>(mission->GetCheckpoint(static_cast<int>(l[0])));
        s.RecoverCP = dynamic_cast<CheckpointTrigger*>(mission->GetCheckpoint(static_cast<int>(l[1])));
        s.InitialDist = l[2];
        s.SlopeVComp = l[3];
        s.TimerStart = l[4];
        if (CheckpointNormal* gate = s.StallCP.get(); gate && manager)
            gate->SetMarkerObject(manager->PrefabRouteStall.get());
        series.push_back(s);
    }
    mission->AddCheckpointListener(this, &ModStallTraining::OnCheckpoint);
    // Tells OnDestroy that there is a listener to remove; the early return above leaves it false.
    listening = true;
}

void ModStallTraining::OnDestroy() {
    if (!listening || Useful::IsApplicationQuitting()) return;
    if (Mission* mission = OwnMission())
        mission->RemoveCheckpointListener(this, &ModStallTraining::OnCheckpoint);
}

void ModStallTraining::OnCheckpoint(Checkpoint* checkpoint) {
    if (series.empty() || !checkpoint || checkpoint != series[0].StallCP.get()) return;
    series[0].StallCP = nullptr;  // reached or missed, the recovery follows
    // Zero matches neither recovery text, so the next recovery step is sure to show one.
    messageRecover = 0;
}

void ModStallTraining::ShowMessage(const char* title, const char* msg) {
    PanelGame* panel = Useful::UseGamePanel.get();
    if (MessageDisplay* box = panel ? panel->MsgDisplay.get() : nullptr)
        box->ShowMessage(title, msg, kMessageTime);
}

void ModStallTraining::Update() {
    const float dt = engine::Time::deltaTime();
    AircraftPhysics* a = aircraft.get();
    if (!series.empty()) {
        if (!a) return;
        switch (StepSeries(series[0], dt)) {
            case StepStarted:
                ShowMessage(TitleInduce, MsgInduce);
                break;
            case StepRecovering: {
                // With a StallSpeed of 60, flying at 35 gives the pointing text and 25 the waiting
                // one. The box is called only when the choice changes.
                const int choice = a->ForwardSpeed() > a->StallSpeed * 0.5f ? 1 : 2;
                if (choice != messageRecover) {
                    messageRecover = choice;
                    ShowMessage(TitleRecover, choice == 1 ? MsgRecoverPoint : MsgRecoverWait);
                }
                break;
            }
            case StepDone: {
                // The next exercise moves to the front, and its distMin of 0 makes StepSeries
                // start it next frame.
                series.erase(series.begin());
                PanelGame* panel = Useful::UseGamePanel.get();
                if (MessageDisplay* box = panel ? panel->MsgDisplay.get() : nullptr) box->HideMessage(true);
                break;
            }
            default:
                break;
        }
        return;
    }
    // The timer is not reset and the module stays on, so later frames also open a trigger that
    // becomes the first current checkpoint.
    finishTimer -= dt;
    if (finishTimer > 0) return;
    Mission* mission = OwnMission();
    if (auto* trigger = dynamic_cast<CheckpointTrigger*>(mission ? mission->FirstCrtCheckpoint() : nullptr))
        trigger->Trigger = CheckpointTrigger::TriggerType::ExternalReached;
}

int ModStallTraining::StepSeries(StallCheckpointSeries& s, float dt) {
    AircraftPhysics& a = *aircraft;
    int result = StepChasing;
    if (!s.IsInitialized()) {
        // The flight model has not yet worked out where the nose points.
        if (Mathf::Approximately(a.FlatForward.y, 1)) return StepWaiting;
        s.InitialDist = -s.InitialDist;  // marks the first placement
        CheckpointNormal* gate = s.StallCP.get();
        // The nearest the gate is aimed: an extent of 40 and an aircraft length of 20 give 50.
        s.distMin = (gate ? gate->MaxExtent() : 0) + a.Length * 0.5f;
        // IsInitialized() tests for a value above 0; with zero the exercise would start again each
        // frame.
        if (s.distMin <= 0) s.distMin = Useful::SmallNumber;
        result = StepStarted;
    }
    if (CheckpointNormal* gate = s.StallCP.get()) {
        if (a.IsStalling()) {
            // StallCP stays set here; the recovery waits for OnCheckpoint to clear it.
            gate->SetIsCollected(Checkpoint::Collected::Yes);  // settled even if never flown through
            return result;
        }
        const Vector3 p = a.transform()->position();
        // Two signs of a coming stall are scaled from 0 to 1 and the stronger one counts: speed
        // falling toward StallSpeed, or angle of attack rising toward its maximum. With an
        // approach speed of 100 and a stall speed of 60, flying at 80 gives 0.5.
        const float closeness = std::max(
            Mathf::Clamp01(Mathf::InverseLerp(SpeedModifyPosStallCP, a.StallSpeed, a.ForwardSpeed())),
            Mathf::Clamp01(Mathf::InverseLerp(a.AngleOfAttackTakeOff, a.AngleOfAttackMax, a.AngleOfAttack)));
        float dist;
        if (closeness > 0 && s.TimerStart <= 0) {
            // At closeness 0.5, with 300 far and 50 near, the gate is aimed 175 m ahead.
            dist = Mathf::Lerp(DistModifyPosStallCP, s.distMin, closeness);
        } else {
            s.TimerStart -= dt;
            // The first placement uses the distance from the data and turns its sign back; later
            // frames keep the gate's present distance, but no less than DistModifyPosStallCP.
            if (s.InitialDist < 0) {
                dist = -s.InitialDist;
                s.InitialDist = dist;
            } else {
                dist = std::max((gate->transform()->position() - p).magnitude(), DistModifyPosStallCP);
            }
        }
        Vector3 dir = a.transform()->forward();
        // The lift fades in as the gate nears: with the defaults, a distance of 400, midway from
        // 500 to 300, adds 0.1. The clamp keeps the gate from being aimed below level when the
        // nose drops. SlopeVComp must not be negative, since std::clamp needs ordered bounds.
        dir.y = std::clamp(dir.y + SlopeVIncStallCP * Mathf::Clamp01(Mathf::InverseLerp(
                                                          DistRaisePosStallCP, DistModifyPosStallCP, dist)),
                           0.0f, s.SlopeVComp);
        dir.Normalize();
        // Covers a share of the remaining way per call, a tenth by default, so the gate glides
        // instead of jumping.
        const Vector3 to = Vector3::Lerp(gate->transform()->position(), p + dir * dist, LerpModifyPosStallCP);
        Vector3 away = to - p;
        // A rotation needs a direction with some length, so dir stands in when the gate would sit
        // on the aircraft.
        if (away.sqrMagnitude() < Useful::SmallNumber) away = dir;
        gate->transform()->SetPositionAndRotation(to, engine::Quaternion::LookRotation(away));
        return result;
    }
    if (CheckpointTrigger* recover = s.RecoverCP.get()) {
        // Follows the velocity, not the nose, as the two can point far apart in a stall.
        recover->transform()->SetPosition(a.transform()->position() + a.VeloNorm() * kRecoverAhead);
        if (a.IsStalling()) return StepRecovering;
        recover->Trigger = CheckpointTrigger::TriggerType::ExternalReached;
    }
    // Also reached at once when the exercise has no recovery trigger, even if the stall goes on.
    return StepDone;
}

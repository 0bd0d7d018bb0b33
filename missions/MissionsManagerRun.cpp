// The missions manager while a mission runs: the checkpoint step with its counts, announcements, messages
// and markers, the timer and distance, and the progress texts.

#include "displays/MarkersDisplay.h"
#include "displays/WarningsDisplay.h"
#include "engine/core/Time.h"
#include "engine/text/Format.h"
#include "flight/AircraftPhysics.h"
#include "flight/Controllable.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "gameui/MessageDisplay.h"
#include "gameui/PanelGame.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/Checkpoint.h"

using Collected = Checkpoint::Collected;
using Type = Mission::TypeGameplay;

namespace {

// Below this height or stalling, a free flight's aircraft is not counted as flying.
constexpr float kFlyingMinGroundDist = 2;

MessageDisplay* MessageBox() {
    PanelGame* panel = Useful::UseGamePanel.get();
    return panel ? panel->MsgDisplay.get() : nullptr;
}

MarkersDisplay* Markers() {
    PanelGame* panel = Useful::UseGamePanel.get();
    return panel ? panel->MarkDisplay.get() : nullptr;
}

}  // namespace

void MissionsManager::OnCheckpoint(Checkpoint* cp, const ArrayR<engine::Ref<Checkpoint>>& nextCps,
                                   bool addMarkers, bool react) {
    if (MissionOver != 0) return;
    Mission* mission = CrtMission.get();
    if (cp) {
        std::string title, msg;
        float time = -1;
        if (react) {
            if (!cp->IsSilent()) {
                bool reached = cp->IsCollected() == Collected::Yes;
                (reached ? NumCheckpointsReached : NumCheckpointsMissed) += 1;
                PanelGame* panel = Useful::UseGamePanel.get();
                if (panel && panel->gameObject()->activeInHierarchy())
                    Useful::UseWarningMessage(
                        static_cast<int>(reached ? WarningsDisplay::WarnType::CheckpointReached
                                                 : WarningsDisplay::WarnType::CheckpointMissed));
            }
            time = cp->GetMessageText(true, title, msg);
        }
        if (!mission || !mission->IsFreeFlightMission()) {
            if (nextCps.Count() == 0) {
                OnMissionOver(true, msg, false, false);
            } else if (time != 0 || !title.empty() || !msg.empty()) {
                if (time < 0)
                    if (Checkpoint* next = nextCps[0].get()) time = next->GetMessageText(false, title, msg);
                if (MessageDisplay* box = MessageBox()) box->ShowMessage(title, msg, time);
            } else if (MessageDisplay* box = MessageBox()) {
                box->HideMessage(false);
            }
        }
    }
    if (MarkersDisplay* markers = Markers()) {
        if (addMarkers) {
            markers->RemoveAllMarkersOfType(MarkersDisplay::TargetType::Checkpoint);
            for (int i = 0; i < nextCps.Count(); ++i)
                if (Checkpoint* next = nextCps[i].get(); next && !next->IsSilent())
                    markers->AddMarker(next, 0, MarkersDisplay::Relation::Own);
        } else if (cp) {
            markers->RemoveMarker(cp);
        }
    }
    OnCheckpointsEvent.Invoke(cp, nextCps);
}

void MissionsManager::UpdateMissionStatus() {
    if (MissionOver != 0) return;
    const float dt = engine::Time::deltaTime();
    TimerMission += dt;
    Mission* mission = CrtMission.get();
    if (!mission || !mission->IsFreeFlightMission()) return;
    Controllable* c = mission->CrtControllable();
    PhysSystem* body = c ? c->GetPhysSystem() : nullptr;
    AircraftPhysics* aircraft = dynamic_cast<AircraftPhysics*>(body);
    if (!aircraft && body && body->PhysType() == PhysTypeSystem::Person)
        if (engine::Component* rigid = body->IsOnProxyLinkedToRigid())
            aircraft = rigid->gameObject()->GetComponent<AircraftPhysics>();
    if (aircraft && aircraft->GroundDist() > kFlyingMinGroundDist && !aircraft->IsStalling())
        DistanceFlown += dt * aircraft->ForwardSpeed();
}

const std::array<std::string, 3>& MissionsManager::GetMissionProgressInfo(int textType) {
    Mission* mission = CrtMission.get();
    Type type = mission ? mission->TypeOfMission : Type::Empty;
    std::array<std::string, 3>& s = ProgressInfoStrings;
    const bool labels = textType <= 2;
    const Useful::UnitsStandard units = Useful::UnitsStandard::None;
    const std::string timer = Useful::TimeStringSec(TimerMission);
    const std::string reachedOfAll =
        engine::Format("{0} / {1}", NumCheckpointsReached, mission ? mission->NumCheckpoints : 0);
    switch (type) {
        case Type::FreeFlight:
            if (labels)
                s = {"TIME", "DISTANCE FLOWN", ""};
            else
                s = {timer,
                     engine::Format("{0:F1} {1}", DistanceFlown * Useful::GetDistanceConversion(false),
                                    Useful::GetDistanceUnitString(false, units)),
                     ""};
            break;
        case Type::Route:
            if (labels)
                s = {"LEVEL TIME", "CHECKPOINTS REACHED", "CHECKPOINTS MISSED"};
            else
                s = {timer, reachedOfAll, engine::Format("{0}", NumCheckpointsMissed)};
            break;
        case Type::Flags:
            if (labels)
                s = {"LEVEL TIME", "FLAGS COLLECTED", "FLAGS REMAINING"};
            else
                s = {timer, reachedOfAll,
                     engine::Format("{0}", (mission ? mission->NumCheckpoints : 0) - NumCheckpointsReached)};
            break;
        case Type::CargoHook:
            if (labels)
                s = {"LEVEL TIME", "CARGO G-LOAD", "G-LOAD LIMIT"};
            else
                s = {
                    timer, engine::Format("{0:F2}", Param01Mission),
                    Param01Mission <= Param02Mission ? engine::Format("{0:F2}", Param02Mission) : "EXCEEDED"};
            break;
        case Type::EmergencyLanding:
            if (labels)
                s = {"LEVEL TIME", "DISTANCE TO LOCATION", ""};
            else
                s = {timer,
                     engine::Format("{0:F0} {1}", Param01Mission * Useful::GetDistanceConversion(true),
                                    Useful::GetDistanceUnitString(true, units)),
                     ""};
            break;
        case Type::Follow:
            if (labels)
                s = {"LEVEL TIME", "ROUTE PROGRESS", "NEAR FLYING PERCENT"};
            else
                s = {timer, engine::Format("{0:F0}%", Param01Mission * 100),
                     engine::Format("{0:F0}%", Param02Mission * 100)};
            break;
        default:
            if (labels)
                s = {"LEVEL TIME", "", ""};
            else
                s = {timer, "", ""};
    }
    return s;
}

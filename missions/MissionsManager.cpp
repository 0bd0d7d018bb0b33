/*
 * Carries the game from one mission to the next and keeps the lookups and the checkpoint highlight
 * that go with it. Awake publishes the manager, OneTimeInit hands it and the cameras to the
 * missions and makes the first one current, and StartNewMission later replaces that one. The start
 * is a coroutine: it clears the old mission, resets the run state, prepares the new mission,
 * attaches the UI and then starts play, with frames and physics steps passing between the stages.
 * CrtMission links the stages and is read again after each wait, since objects may go away in
 * between.
 */
#include "missions/MissionsManager.h"

#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/store/Settings.h"
#include "engine/text/Format.h"
#include "engine/text/Strings.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/checkpoints/Checkpoint.h"
#include "shell/MenuBaseMissions.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(MissionsManager);

template <class V>
void MissionsManager::Fields(V& v) {
    v("DefaultStartFunds", DefaultStartFunds);
    v("SkipMissionFee", SkipMissionFee);
    v("ResetFunds", ResetFunds);
    v("ResetMissionsStats", ResetMissionsStats);
    v("ResetMissionStats", ResetMissionStats);
    v("AllMissionsUnlocked", AllMissionsUnlocked);
    v("ResetSavedUnlocks", ResetSavedUnlocks);
    v("EditorShowMissionParams", EditorShowMissionParams);
    v("EditorShowMissionObjects", EditorShowMissionObjects);
    v("Missions", Missions);
    v("IdxFirstMainTutorial", IdxFirstMainTutorial);
    v("IdxLastMainTutorial", IdxLastMainTutorial);
    v("Unlocks", Unlocks);
    v("InPersonUnlockId", InPersonUnlockId);
    v("Prefabs", Prefabs);
    v("VehiclesPrep", VehiclesPrep);
    v("PrefabCheckpointNormal", PrefabCheckpointNormal);
    v("PrefabCheckpointLanding", PrefabCheckpointLanding);
    v("PrefabCheckpointTrigger", PrefabCheckpointTrigger);
    v("PrefabCheckpointDamage", PrefabCheckpointDamage);
    v("PrefabCheckpointFree", PrefabCheckpointFree);
    v("PrefabCheckpointFlag", PrefabCheckpointFlag);
    v("PrefabRouteStop", PrefabRouteStop);
    v("PrefabRouteFinishNormal", PrefabRouteFinishNormal);
    v("PrefabRouteFinishLandingStop", PrefabRouteFinishLandingStop);
    v("PrefabRouteFinishLandingSlow", PrefabRouteFinishLandingSlow);
    v("PrefabRouteStall", PrefabRouteStall);
    v("CpHighlight", CpHighlight);
    v("FreeFlightWeatherPresetId", FreeFlightWeatherPresetId);
    v("UIMng", UIMng);
    v("Cams", Cams);
    v("TempMissionObject", TempMissionObject);
    v("LocatorHelper", LocatorHelper);
}
// The template's body is in this source file, so a visitor type used elsewhere needs its own
// instantiation here or it will not link.
template void MissionsManager::Fields(engine::FieldVisitor&);

using engine::Log;

namespace {

// The fixed-step clock is summed in double from float steps: a microsecond of slack keeps a wait point
// from passing one step early.
constexpr double kFixedClockSlack = 1e-6;

// The time of the latest fixed physics step.
double FixedClock() {
    return engine::World::Current().clock().fixedTime;
}

}  // namespace

void MissionsManager::Awake() {
    Useful::UseMissionsMng = this;
    // From here on the fee is read from its masked copy, so a later change to SkipMissionFee alone
    // has no effect.
    SetSkipMissionFeeW(SkipMissionFee);
    InGame = true;
    // The authored scale must be taken before the first gate gets the highlight, as
    // SetCheckpointHighlight overwrites it. Only x is kept, so the scale is taken as uniform.
    if (engine::GameObject* highlight = CpHighlight.get())
        scaleCpHighlight = highlight->transform()->localScale().x;
}

void MissionsManager::OneTimeInit() {
    // The name is kept because TempMissionObject later points at the containers that missions
    // make.
    if (engine::GameObject* container = TempMissionObject.get()) NameTempMissionObject = container->name();
    FollowCams* cams = Cams.get();
    for (engine::Ref<Mission>& m : Missions)
        if (Mission* mission = m.get()) mission->OneTimeInit(this, cams);
    CrtMission = Missions.empty() ? nullptr : Missions.front().get();
}

Mission* MissionsManager::FindMission(std::string_view code, bool fullCode) const {
    for (const engine::Ref<Mission>& m : Missions) {
        Mission* mission = m.get();
        if (!mission) continue;
        if (fullCode ? mission->MissionCode == code : engine::Contains(mission->MissionCode, code))
            return mission;
    }
    return nullptr;
}

int MissionsManager::FindMissionIdx(const Mission* mission) const {
    if (!mission) mission = CrtMission.get();
    if (!mission) return -1;
    for (size_t i = 0; i < Missions.size(); ++i)
        if (Missions[i].get() == mission) return static_cast<int>(i);
    return -1;
}

// Both ends of the range count: with 6 and 8, the missions at 6, 7 and 8 are main tutorials. An
// absent mission has index -1 and falls below such a range.
bool MissionsManager::IsCrtMissionMainTutorial() const {
    if (!CrtMission) return false;
    int idx = FindMissionIdx();
    return idx >= IdxFirstMainTutorial && idx <= IdxLastMainTutorial;
}

void MissionsManager::ResetRunState() {
    MissionOver = 0;
    TimerMission = 0;
    NumCheckpointsReached = 0;
    NumCheckpointsMissed = 0;
    DistanceFlown = 0;
    Param01Mission = 0;
    Param02Mission = 0;
    LatestEarnings = {0, 0, 0};
    MissionOverTitle.clear();
    MissionOverMsg.clear();
}

void MissionsManager::LogStage(std::string_view code, int stage) const {
    Log::Info("Mission '{}' start: stage {} at frame {}, fixed-step clock {} s", code, stage,
              engine::Time::frameCount(), engine::FormatFloat(FixedClock(), "F2"));
}

// The code is taken by value because the coroutine outlives the call and needs its own copy. It
// runs on another component, so self is checked after each wait before a member is touched.
engine::Routine MissionsManager::StartNewMission(std::string code) {
    engine::Ref<MissionsManager> self = this;
    if (!FindMission(code, true)) {
        Log::Warning("Mission start refused: no mission has the code '{}'", code);
        co_return;
    }
    // A wait point: the next stage runs in the first frame whose fixed-step clock is past the latest fixed
    // step plus one step, so the physics has stepped at least once (as a rule twice) in between.
    double waitPoint = 0;
    auto waitPointPassed = [&waitPoint]() { return FixedClock() > waitPoint + kFixedClockSlack; };
    // With a step of 0.02 s and the clock at 10.00, the wait point is 10.02. A clock of 10.02 does
    // not pass, being within the slack, but 10.04 does.
    auto setWaitPoint = [&waitPoint]() { waitPoint = FixedClock() + engine::Time::fixedDeltaTime(); };

    LogStage(code, 0);
    if (UIManager* ui = UIMng.get()) ui->Step0BlackScreen();
    co_await engine::NextFrame{};
    if (!self) co_return;

    LogStage(code, 1);
    if (UIManager* ui = UIMng.get()) ui->Step1CleanupForNewMission();
    // The old mission clears itself before the manager does, while CrtMission still points at it.
    if (Mission* old = CrtMission.get()) old->CleanupAfterMission();
    CleanupAfterPrevMission();
    setWaitPoint();
    co_await engine::NextFrame{};
    co_await engine::WaitUntil{waitPointPassed};
    if (!self) co_return;

    LogStage(code, 2);
    // Reset after the old mission's cleanup, so that cleanup still finds the figures of its own
    // run.
    ResetRunState();
    if (engine::GameObject* highlight = CpHighlight.get()) highlight->SetActive(false);
    // Looked up again because waits have passed since the first check. The result may be null, and
    // the later stages allow for that.
    CrtMission = FindMission(code, true);
    if (Mission* mission = CrtMission.get()) mission->PrepareBeforeMission();
    setWaitPoint();
    co_await engine::NextFrame{};
    co_await engine::WaitUntil{waitPointPassed};
    if (!self) co_return;

    LogStage(code, 3);
    if (UIManager* ui = UIMng.get()) ui->Step2AttachUIToMission(CrtMission.get());
    setWaitPoint();
    co_await engine::NextFrame{};
    co_await engine::WaitUntil{waitPointPassed};
    if (!self) co_return;

    LogStage(code, 4);
    Mission* mission = CrtMission.get();
    // A null mission, the menu and the viewer all count as not in game.
    bool inGame = mission && mission->TypeOfMission != Mission::TypeGameplay::Menu &&
                  mission->TypeOfMission != Mission::TypeGameplay::Viewer;
    if (UIManager* ui = UIMng.get()) ui->Step3StartNewMission(inGame);
    CleanupForNewMission();
}

// One highlight object is shared by the gates and moves between them as a child, so enabling it on
// one gate takes it from the previous one.
void MissionsManager::SetCheckpointHighlight(Checkpoint* checkpoint, bool enable) {
    engine::GameObject* highlight = CpHighlight.get();
    if (!highlight || !checkpoint) return;
    engine::Transform* t = highlight->transform();
    if (enable) {
        t->SetParent(checkpoint->transform(), false);
        t->SetLocalPosition(engine::Vector3::zero);
        t->SetLocalEulerAngles(engine::Vector3::zero);
        // Worked from the authored scale, not the current one, so repeated moves do not add up: an
        // authored 2 on a gate of scale 1.5 gives 3 each time.
        float s = scaleCpHighlight * checkpoint->Scale();
        t->SetLocalScale(engine::Vector3(s, s, s));
        highlight->SetActive(true);
    } else if (t->parent() == checkpoint->transform()) {
        // Hidden before it goes back under the manager, so it does not show there.
        highlight->SetActive(false);
        t->SetParent(transform(), false);
    }
}

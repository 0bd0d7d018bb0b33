// The lessons after the first: the stall gate that closes in as the aircraft slows, the formation lesson's
// share of the route flown close, and the sling load's published load factor and delivery.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cargo/CargoHook.h"
#include "cargo/CargoItem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/RealDTUpdate.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointLanding.h"
#include "missions/checkpoints/CheckpointNormal.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "missions/modules/ModCargoHook.h"
#include "missions/modules/ModFollowTraining.h"
#include "missions/modules/ModStallTraining.h"
#include "tests/support/UsefulSettingsGuard.h"
#include "tests/world/paths/PathsFixture.h"
#include "world/WorldContainer.h"

using namespace engine;
using Trig = CheckpointTrigger::TriggerType;
using PT = Mission::MsTypeParam;

// An item the test can destroy.
class FragileItem : public CargoItem {
public:
    bool IsFullyDestroyed() const override { return destroyed; }
    bool destroyed = false;
};
ENGINE_COMPONENT(FragileItem);

namespace {

constexpr float kDt = 0.02f;

class TrainingModulesTest : public PathsFixture {
protected:
    TrainingModulesTest() {
        world.MakeCurrent();
        world.Create("Time")->AddComponent<RealDTUpdate>();
        world.Create("Island")->AddComponent<WorldContainer>();
        manager = world.Create("Missions")->AddComponent<MissionsManager>();
        Useful::UseMissionsMng = manager;
        mission = world.Create("T-09", manager->transform())->AddComponent<Mission>();
        mission->MissionCode = "T-09";
        mission->OneTimeInit(manager, nullptr);
        manager->CrtMission = mission;
    }
    // An aircraft that does not fly: the test sets what the lessons read.
    AircraftPhysics* Plane(int uniqueId, bool player) {
        GameObject* go = world.Create("Plane" + std::to_string(uniqueId));
        go->SetActive(false);
        auto* a = go->AddComponent<AircraftPhysics>();
        Mission::MsObj rec(uniqueId, go->name());
        rec.GameObjReference = go;
        mission->MissionObjects.Add(rec);
        if (player) {
            auto* input = go->AddComponent<AircraftUserInput>();
            input->ExplicitInit();
            mission->AddControllable(input, 0);
        }
        return a;
    }
    void Record(int uniqueId, GameObject* go) {
        Mission::MsObj rec(uniqueId, go->name());
        rec.GameObjReference = go;
        mission->MissionObjects.Add(rec);
    }
    template <class T>
    T* Module(const std::string& data) {
        mission->LoadCheckpoints();
        Mission::MsObj record(50, "Lesson");
        record.Params = {{PT::ModMissionData, data}};
        auto* mod = world.Create("Lesson")->template AddComponent<T>();
        mod->PrepareBeforeMission(mission, record);
        return mod;
    }

    testsupport::UsefulSettingsGuard guard;
    MissionsManager* manager = nullptr;
    Mission* mission = nullptr;
};

TEST_F(TrainingModulesTest, TheStallGateKeepsAheadUntilTheAircraftSlowsThenClosesInAndAStallSettlesIt) {
    AircraftPhysics* a = Plane(0, true);
    a->StallSpeed = 50;
    a->AngleOfAttackTakeOff = 8;
    a->AngleOfAttackMax = 25;
    a->AngleOfAttack = 3;
    a->AngleDeflectionMax = 90;
    a->Length = 20;
    a->FlatForward = {0, 0, 1};
    a->SetForwardSpeed(120);
    a->transform()->SetPosition({0, 1000, 0});
    auto* gate = world.Create("Gate", mission->transform())->AddComponent<CheckpointNormal>();
    gate->Id = 1;
    gate->transform()->SetPosition({0, 1000, 300});
    auto* recover = world.Create("Recover", mission->transform())->AddComponent<CheckpointTrigger>();
    recover->Id = 2;
    recover->Trigger = Trig::External;
    // Approach 360 km/h (100 m/s), held 400; one exercise starting at 300 m, slope up to 0.3, no delay.
    auto* lesson = Module<ModStallTraining>("360; 400\r\n1; 2; 300; 0.3; 0");
    ASSERT_EQ(lesson->Series().size(), 1u);
    EXPECT_NEAR(a->WantedSpeed(), 400 / 3.6f, 1e-3f);
    auto ahead = [&]() { return (gate->transform()->position() - a->transform()->position()).magnitude(); };
    for (int i = 0; i < 200; ++i) world.Frame(kDt);
    EXPECT_GE(ahead(), 300 - 0.5f) << "faster than the approach speed: it keeps its distance";
    // Halfway from the approach speed down to the stall speed: halfway in.
    a->SetForwardSpeed(75);
    for (int i = 0; i < 200; ++i) world.Frame(kDt);
    const float distMin = gate->MaxExtent() + 10;
    EXPECT_NEAR(ahead(), (300 + distMin) / 2, 1);
    // The angle of attack beyond the take-off value closes in as well, all the way at the stall's angle.
    a->SetForwardSpeed(120);
    a->AngleOfAttack = 24.99f;
    for (int i = 0; i < 300; ++i) world.Frame(kDt);
    EXPECT_NEAR(ahead(), distMin, 1) << "half the aircraft's length plus the gate's radius";
    EXPECT_EQ(gate->IsCollected(), Checkpoint::Collected::TBD);
    // Stalling settles it where it is.
    a->AngleOfAttack = 26;
    world.Frame(kDt);
    EXPECT_EQ(gate->IsCollected(), Checkpoint::Collected::Yes);
    mission->NotifyCheckpointListeners(gate);
    EXPECT_EQ(lesson->Series()[0].StallCP.get(), nullptr);
    // Recovering while it still stalls; the trigger settles once it no longer does.
    world.Frame(kDt);
    EXPECT_EQ(recover->Trigger, Trig::External);
    a->AngleOfAttack = 3;
    world.Frame(kDt);
    EXPECT_EQ(recover->Trigger, Trig::ExternalReached);
    EXPECT_TRUE(lesson->Series().empty());
}

TEST_F(TrainingModulesTest, TheStallRecoveryShowsOneOfTwoTextsByTheForwardSpeed) {
    AircraftPhysics* a = Plane(0, true);
    a->StallSpeed = 50;
    a->FlatForward = {0, 0, 1};
    a->AngleOfAttackMax = 25;
    a->AngleDeflectionMax = 90;
    auto* recover = world.Create("Recover", mission->transform())->AddComponent<CheckpointTrigger>();
    recover->Id = 2;
    auto* lesson = Module<ModStallTraining>("360; 400\r\n9; 2; 300; 0.3; 0");  // no gate: recovery at once
    a->SetForwardSpeed(40);  // stalling, above half the stall speed
    world.Frame(kDt);
    EXPECT_EQ(lesson->MessageRecover(), 1);
    a->SetForwardSpeed(20);
    world.Frame(kDt);
    EXPECT_EQ(lesson->MessageRecover(), 2);
}

TEST_F(TrainingModulesTest, FollowingCloseForTooShortAShareOfTheRouteFailsWithTheLongCause) {
    struct Case {
        float closeShare;
        bool success;
    };
    for (const Case& c : {Case{0.59f, false}, Case{0.65f, true}}) {
        SCOPED_TRACE(c.closeShare);
        manager->MissionOver = 0;
        manager->Param01Mission = manager->Param02Mission = 0;
        AircraftPhysics* own = Plane(10, true);
        AircraftPhysics* other = Plane(11, false);
        Path* path = NewPath();
        Point(path, V3(0, 0, 1000), V3::forward, Point(path, V3(0, 0, 0), V3::forward), Straight);
        Record(12, path->gameObject());
        auto* lesson = Module<ModFollowTraining>("10; 11; 200; 12; 60");
        ASSERT_TRUE(lesson->enabled());
        other->SetForwardSpeed(100);                 // 2 m a frame
        other->transform()->SetPosition({0, 0, 0});  // the distance is all that counts
        float lastProgress = 0;
        int frames = 0;
        while (manager->MissionOver == 0 && frames < 1000) {
            const float flown = lesson->RouteTraveled();
            own->transform()->SetPosition({0, 0, flown < c.closeShare * 1000 - 1 ? 100.0f : 500.0f});
            lastProgress = manager->Param01Mission;
            world.Frame(kDt);
            ++frames;
        }
        EXPECT_NEAR(lesson->RouteLength(), 1000, 1e-2f);
        EXPECT_NEAR(frames, 500, 1);
        EXPECT_LT(lastProgress, 1);
        EXPECT_FLOAT_EQ(manager->Param01Mission, 1) << "exactly when the route is flown";
        EXPECT_NEAR(manager->Param02Mission, c.closeShare, 0.005f);
        EXPECT_EQ(manager->MissionOver, c.success ? 1 : -1);
        EXPECT_EQ(manager->MissionOverMsg,
                  c.success ? ModFollowTraining::MsgSuccess : ModFollowTraining::MsgShort);
        EXPECT_FALSE(lesson->enabled());
        world.DestroyImmediate(lesson->gameObject());
        mission->MissionObjects.Clear();
    }
}

TEST_F(TrainingModulesTest, TheLeaderDestroyedEndsTheFormationLesson) {
    Plane(10, true);
    AircraftPhysics* other = Plane(11, false);
    Path* path = NewPath();
    Point(path, V3(0, 0, 1000), V3::forward, Point(path, V3(0, 0, 0), V3::forward), Straight);
    Record(12, path->gameObject());
    auto* lesson = Module<ModFollowTraining>("10; 11; 200; 12; 60");
    other->IsMostlyDestroyed = true;
    world.Frame(kDt);
    EXPECT_EQ(manager->MissionOver, -1);
    EXPECT_EQ(manager->MissionOverMsg, ModFollowTraining::MsgDestroyed);
    EXPECT_FALSE(lesson->enabled());
    EXPECT_FALSE(Module<ModFollowTraining>("10; 11; 200")->enabled()) << "short data";
}

TEST_F(TrainingModulesTest, TheSlingLoadFilterRisesByThirtyPercentOfTheGapAndHalvesAFallingOne) {
    float r = 1;
    for (int i = 0; i < 5; ++i) {
        const float next = ModCargoHook::FilterGLoad(r, 1.5f);
        EXPECT_NEAR(next - r, 0.3f * (1.5f - r), 1e-6f);
        r = next;
    }
    for (int i = 0; i < 5; ++i) {
        const float next = ModCargoHook::FilterGLoad(r, 1.0f);
        EXPECT_NEAR(next - 1, (r - 1) / 2, 1e-6f);
        r = next;
    }
}

TEST_F(TrainingModulesTest, TheSlingLoadLiftsOnHookingMeasuresAndDeliversAnItemAtRestInTheZone) {
    GameObject* hookObj = world.Create("Hook");
    auto* hook = hookObj->AddComponent<CargoHook>();
    Record(20, hookObj);
    GameObject* itemObj = world.Create("Crate");
    auto* item = itemObj->AddComponent<FragileItem>();
    auto* rigid = itemObj->AddComponent<Rigidbody>();
    rigid->useGravity = false;
    Record(21, itemObj);
    auto* lift = world.Create("Lift", mission->transform())->AddComponent<CheckpointTrigger>();
    lift->Id = 1;
    lift->Trigger = Trig::External;
    auto* zone = world.Create("Zone", mission->transform())->AddComponent<CheckpointLanding>();
    zone->Id = 2;
    auto* lesson = Module<ModCargoHook>("20; 21; 15; 1; 2");
    ASSERT_TRUE(lesson->enabled());
    EXPECT_FLOAT_EQ(manager->Param01Mission, 1);
    EXPECT_FLOAT_EQ(manager->Param02Mission, 1.5f);
    world.Frame(kDt);
    EXPECT_EQ(lift->Trigger, Trig::External) << "not hooked yet";
    hook->hookedItem = item;
    world.Frame(kDt);
    EXPECT_EQ(lift->Trigger, Trig::ExternalReached);
    lift->SetIsCollected(Checkpoint::Collected::Yes);  // as the mission's next test does
    // Carried at rest on the hook: 1 g once the pick-up's two seconds are over.
    for (int i = 0; i < 150; ++i) world.Frame(kDt);
    EXPECT_NEAR(lesson->ReachedGLoad(), 1, 1e-3f);
    // Set down outside the zone: nothing; inside and at rest for two seconds: delivered.
    hook->hookedItem = nullptr;
    for (int i = 0; i < 50; ++i) world.Frame(kDt);
    EXPECT_EQ(zone->IsCollected(), Checkpoint::Collected::TBD);
    item->Flag = CargoItem::InsideTriggerFlag;
    world.Frame(kDt);
    EXPECT_EQ(zone->IsCollected(), Checkpoint::Collected::Yes);
    EXPECT_EQ(manager->MissionOver, 0);
}

TEST_F(TrainingModulesTest, ADestroyedSlingLoadFailsTheLesson) {
    GameObject* hookObj = world.Create("Hook");
    hookObj->AddComponent<CargoHook>();
    Record(20, hookObj);
    GameObject* itemObj = world.Create("Crate");
    auto* item = itemObj->AddComponent<FragileItem>();
    Record(21, itemObj);
    auto* lift = world.Create("Lift", mission->transform())->AddComponent<CheckpointTrigger>();
    lift->Id = 1;
    world.Create("Zone", mission->transform())->AddComponent<CheckpointLanding>()->Id = 2;
    auto* lesson = Module<ModCargoHook>("20; 21; 15; 1; 2");
    item->destroyed = true;
    world.Frame(kDt);
    EXPECT_EQ(manager->MissionOver, -1);
    EXPECT_EQ(manager->MissionOverMsg, ModCargoHook::MsgDestroyed);
    EXPECT_FALSE(lesson->enabled());
    EXPECT_FALSE(Module<ModCargoHook>("20; 21; 15; 1; 9")->enabled()) << "no delivery zone";
}

}  // namespace

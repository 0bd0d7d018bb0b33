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
#include "ground/Interior.h"
#include "ground/PersonInteraction.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointLanding.h"
#include "missions/checkpoints/CheckpointNormal.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "missions/modules/ModCargoHook.h"
#include "missions/modules/ModFollowTraining.h"
#include "missions/modules/ModInPersonTraining.h"
#include "missions/modules/ModLandingTraining.h"
#include "missions/modules/ModStallTraining.h"
#include "missions/modules/Tutorial.h"
#include "tests/flight/WarningsPanel.h"
#include "tests/support/PlayerSeat.h"
#include "tests/support/TempSettingsStore.h"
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
// An aircraft whose flight path the test sets.
class MovingAircraft : public AircraftPhysics {
public:
    // Both overrides read the one vector below, so direction and speed cannot disagree: setting
    // {30, -40, 0} makes Velo() return 50.
    Vector3 Velocity() const override { return velocity; }
    float Velo() const override { return velocity.magnitude(); }
    Vector3 velocity;
};
ENGINE_COMPONENT(MovingAircraft);

namespace {

// The frame step in seconds. Loop counts below are times in this unit: 50 frames are one second,
// 200 frames four.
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
    template <class A = AircraftPhysics>
    A* Plane(int uniqueId, bool player) {
        GameObject* go = world.Create("Plane" + std::to_string(uniqueId));
        // Switched off before the components go on, so no frame update moves the aircraft or
        // overwrites the speeds and angles a test writes. The lessons still read those fields
        // through the record made below.
        go->SetActive(false);
        auto* a = go->template AddComponent<A>();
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
    // Enters an object that is not an aircraft, such as a path, a hook or a crate, under a number.
    // It has to run before Module(), whose data string refers to objects by these numbers.
    void Record(int uniqueId, GameObject* go) {
        Mission::MsObj rec(uniqueId, go->name());
        rec.GameObjReference = go;
        mission->MissionObjects.Add(rec);
    }
    template <class T>
    T* Module(const std::string& data) {
        // Loading comes first so that the lesson finds the checkpoints by Id when it prepares. A
        // gate or trigger created after this call is not among those loaded, so tests create them
        // beforehand.
        mission->LoadCheckpoints();
        Mission::MsObj record(50, "Lesson");
        record.Params = {{PT::ModMissionData, data}};
        auto* mod = world.Create("Lesson")->template AddComponent<T>();
        // Preparing is what reads the data. With data it cannot use, the module comes back
        // disabled and not null, which the tests check through enabled().
        mod->PrepareBeforeMission(mission, record);
        return mod;
    }

    testsupport::UsefulSettingsGuard guard;
    MissionsManager* manager = nullptr;
    Mission* mission = nullptr;
};

TEST_F(TrainingModulesTest, TheStallGateKeepsAheadUntilTheAircraftSlowsThenClosesInAndAStallSettlesIt) {
    MovingAircraft* a = Plane<MovingAircraft>(0, true);
    // The values fix two scales for the gate: speed from the approach's 100 m/s down to the
    // stall's 50, and angle of attack from 8 up to 25. An angle of 3 lies below the second scale,
    // so at first the speed alone can draw the gate in.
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
    // Straight-line distance, so height counts as well as the way forward. The aircraft stays put
    // here: a change comes from the gate.
    auto ahead = [&]() { return (gate->transform()->position() - a->transform()->position()).magnitude(); };
    for (int i = 0; i < 200; ++i) world.Frame(kDt);
    EXPECT_GE(ahead(), 300 - 0.5f) << "faster than the approach speed: it keeps its distance";
    // Halfway from the approach speed down to the stall speed: halfway in.
    a->SetForwardSpeed(75);
    // At 75 m/s the share is (100 - 75) / (100 - 50) = 0.5, so the gate should come to rest midway
    // between 300 m and the least distance.
    for (int i = 0; i < 200; ++i) world.Frame(kDt);
    // The 10 is half of Length, 20, set above; with the gate's own extent added, the aircraft's
    // nose does not reach into the gate.
    const float distMin = gate->MaxExtent() + 10;
    EXPECT_NEAR(ahead(), (300 + distMin) / 2, 1);
    // The angle of attack beyond the take-off value closes in as well, all the way at the stall's angle.
    a->SetForwardSpeed(120);
    // A hair under the limit of 25: the share is (24.99 - 8) / (25 - 8), about 0.999, which draws
    // the gate fully in without counting as a stall. At 120 m/s the speed contributes nothing.
    a->AngleOfAttack = 24.99f;
    for (int i = 0; i < 300; ++i) world.Frame(kDt);
    EXPECT_NEAR(ahead(), distMin, 1) << "half the aircraft's length plus the gate's radius";
    EXPECT_EQ(gate->IsCollected(), Checkpoint::Collected::TBD);
    // Stalling settles it where it is.
    a->AngleOfAttack = 26;
    world.Frame(kDt);
    EXPECT_EQ(gate->IsCollected(), Checkpoint::Collected::Yes);
    // The lesson hears of the gate through the mission's listeners, a call the test makes itself.
    // After it the finished gate is gone from the exercise, while the entry stays for the
    // recovery.
    mission->NotifyCheckpointListeners(gate);
    EXPECT_EQ(lesson->Series()[0].StallCP.get(), nullptr);
    // Recovering while it still stalls, the trigger shows where to point: 1600 m along the flight path,
    // falling and to the right. It settles once the aircraft no longer stalls.
    a->velocity = {30, -40, 0};
    world.Frame(kDt);
    EXPECT_EQ(recover->Trigger, Trig::External);
    // The flight path {30, -40, 0} has length 50, so its direction is {0.6, -0.8, 0}; times 1600 m
    // that is 960 to the right and 1280 down.
    const Vector3 toRecover = recover->transform()->position() - a->transform()->position();
    EXPECT_NEAR(toRecover.x, 960, 0.05f);
    EXPECT_NEAR(toRecover.y, -1280, 0.05f);
    EXPECT_NEAR(toRecover.z, 0, 0.05f);
    // Back below 25, and at 120 m/s well above the stall speed, the aircraft no longer stalls. The
    // trigger settles and the exercise leaves the series.
    a->AngleOfAttack = 3;
    world.Frame(kDt);
    EXPECT_EQ(recover->Trigger, Trig::ExternalReached);
    EXPECT_TRUE(lesson->Series().empty());
}

// Both speeds lie under the stall speed of 50, so the recovery goes on throughout; the text turns
// at half of it, 25 m/s. 40 gives text 1 and 20 gives text 2.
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

// Flies the same 1000 m route twice, with the aircraft close for 59% and then 65% of it. The
// shares lie on either side of the 60 in the data, so one run fails and the other succeeds.
TEST_F(TrainingModulesTest, FollowingCloseForTooShortAShareOfTheRouteFailsWithTheLongCause) {
    struct Case {
        float closeShare;
        bool success;
    };
    for (const Case& c : {Case{0.59f, false}, Case{0.65f, true}}) {
        SCOPED_TRACE(c.closeShare);
        // The manager is shared by both runs. Without this reset the loop below would not start
        // the second time, since the first run leaves MissionOver at -1.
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
            // Read before the frame, as the lesson will add this frame's 2 m. For 0.59 the limit
            // is 589, so positions 0, 2, up to 588 count as close: 295 frames, or 590 m. The 1
            // taken off keeps the limit between two steps, away from rounding.
            const float flown = lesson->RouteTraveled();
            own->transform()->SetPosition({0, 0, flown < c.closeShare * 1000 - 1 ? 100.0f : 500.0f});
            // Holds the progress from before the frame that ends the loop, so the checks can show
            // that the value reached 1 on that last frame and not earlier.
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
        // Lesson and records go before the next run, which uses the numbers 10, 11 and 12 again;
        // old entries would leave two objects under each number.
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

// FilterGLoad takes the last value and the new reading. Upward it runs 1, 1.15, 1.255, 1.3285,
// each step 0.3 of what is left, so it nears 1.5 without passing it.
TEST_F(TrainingModulesTest, TheSlingLoadFilterRisesByThirtyPercentOfTheGapAndHalvesAFallingOne) {
    float r = 1;
    for (int i = 0; i < 5; ++i) {
        const float next = ModCargoHook::FilterGLoad(r, 1.5f);
        EXPECT_NEAR(next - r, 0.3f * (1.5f - r), 1e-6f);
        r = next;
    }
    // Carries on from the raised value, about 1.416. With a reading of 1 the excess halves each
    // time, to about 1.208 after the first step, so a falling load is followed faster than a
    // rising one.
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
    // Nothing holds the crate up in this world; with gravity on it would fall and not be at rest.
    rigid->useGravity = false;
    Record(21, itemObj);
    auto* lift = world.Create("Lift", mission->transform())->AddComponent<CheckpointTrigger>();
    lift->Id = 1;
    lift->Trigger = Trig::External;
    auto* zone = world.Create("Zone", mission->transform())->AddComponent<CheckpointLanding>();
    zone->Id = 2;
    // Hook 20 and item 21 are records, 1 and 2 are checkpoint ids. The 15 is in tenths and appears
    // as 1.5 in Param02Mission.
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
    // Set by hand in place of entering the zone. The crate has been still for 200 frames, four
    // seconds, so a single frame with the flag is enough.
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

// The lessons with a tutorial: a panel with its blocks, and a tutorial template of `boxes` boxes that wait
// for their buttons.
class TutorialLessonsTest : public TrainingModulesTest {
protected:
    TutorialLessonsTest() {
        for (int i = 0; i < PanelGame::UIBlockCount; ++i)
            panel.panel->UIBlocks.emplace_back(world.Create("Block" + std::to_string(i)));
        tutorialTpl = world.CreateAsset("TutorialTpl");
        auto* t = tutorialTpl->AddComponent<Tutorial>();
        for (int i = 0; i < 4; ++i) {
            Tutorial::TutorialBox b;
            b.MessageBox = world.CreateAsset("Box" + std::to_string(i), tutorialTpl->transform());
            b.EnterConditions = {{Tutorial::ConditionType::TimeWait_ms, Tutorial::ComparisonType::BiggerEqual,
                                  40, Tutorial::OperatorType::And}};
            b.ExitConditions = {{Tutorial::ConditionType::Button, Tutorial::ComparisonType::Equal, 1,
                                 Tutorial::OperatorType::And}};
            t->SequenceBoxes.push_back(b);
        }
    }
    template <class T>
    T* Lesson(const std::string& data) {
        // Differs from Module() in two ways. The template is assigned before preparing, which
        // needs it to make the tutorial, and empty data leaves the record without Params at all,
        // the case of a lesson given none.
        mission->LoadCheckpoints();
        Mission::MsObj record(50, "Lesson");
        if (!data.empty()) record.Params = {{PT::ModMissionData, data}};
        auto* mod = world.Create("Lesson")->template AddComponent<T>();
        mod->PrefabTutorial = tutorialTpl;
        mod->PrepareBeforeMission(mission, record);
        return mod;
    }
    CheckpointTrigger* Trigger(int id) {
        auto* cp =
            world.Create("Cp" + std::to_string(id), mission->transform())->AddComponent<CheckpointTrigger>();
        cp->Id = id;
        cp->Trigger = Trig::External;
        return cp;
    }

    testsupport::TempSettingsStore store{world};
    flighttest::WarningsPanel panel{world};
    GameObject* tutorialTpl = nullptr;
};

// Runs the lesson's steps in order through the messages a tutorial box would send. SendMessage
// finds the handlers by name, so a renamed one shows up here and not when compiling.
TEST_F(TutorialLessonsTest, TheTaxiLessonOpensItsRouteHoldsTheAircraftOnTheRunwayAndFreesItForTakeOff) {
    Plane(0, true);
    CheckpointTrigger* a = Trigger(1);
    CheckpointTrigger* b = Trigger(2);
    auto* lesson = Lesson<ModTaxiTakeoffTraining>("1; 2; 7");
    EXPECT_EQ(lesson->Triggers().size(), 2u) << "an id that names no trigger is left out";
    EXPECT_FLOAT_EQ(panel.display->CustomYOffset, -80);
    EXPECT_EQ(panel.panel->GetStoredCamFlavour(PhysTypeSystem::Aircraft),
              CamPivot::Flavour::Forward_Floating);
    lesson->gameObject()->SendMessage("OnGoToRouteCheckpoints");
    EXPECT_EQ(a->Trigger, Trig::ExternalReached);
    EXPECT_EQ(b->Trigger, Trig::ExternalReached);
    Controllable* player = mission->CrtControllable();
    lesson->gameObject()->SendMessage("OnAlignedWithRunway");
    EXPECT_EQ(player->Limited(), LimitedControl::ForceStop);
    lesson->gameObject()->SendMessage("OnStartTakeoff");
    EXPECT_EQ(player->Limited(), LimitedControl::Unlimited);
    lesson->ExecuteButtonEvent(Tutorial::IdxBttnEventFinishTutorial);
    EXPECT_EQ(manager->MissionOver, 1);
    EXPECT_EQ(manager->MissionOverMsg, "");
    world.DestroyImmediate(lesson->gameObject());
    EXPECT_FLOAT_EQ(panel.display->CustomYOffset, 0);
    // The call itself is the check: a listener still registered would run on the destroyed lesson.
    manager->OnCheckpointsEvent.Invoke(nullptr, mission->CrtCheckpoints());  // no listener left behind
}

// The box takes over the bar's movement and not its position: from 30 to 50 the bar moves by 20,
// and so does the box.
TEST_F(TutorialLessonsTest, TheTaxiLessonsBoxFollowsTheMiscItemsBarWhileItShows) {
    Plane(0, true);
    auto* lesson = Lesson<ModTaxiTakeoffTraining>("");
    GameObject* bar = panel.panel->UIBlocks[static_cast<size_t>(PanelGame::UIBlock::MiscItems)].get();
    bar->SetActive(false);
    lesson->ExecuteButtonEvent(1);
    world.Frame(kDt);  // the first box shows
    Transform* box = lesson->GetTutorial()->CurrentBox()->MessageBox->transform();
    const float y0 = box->localPosition().y;
    // Moved while hidden, so this 30 leaves the box alone; it is the start from which later moves
    // are measured.
    bar->transform()->SetLocalPosition({0, 30, 0});
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(box->localPosition().y, y0) << "the bar is hidden: nothing yet";
    bar->SetActive(true);
    world.Frame(kDt);
    bar->transform()->SetLocalPosition({0, 50, 0});
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(box->localPosition().y, y0 + 20);
    bar->SetActive(false);
    world.Frame(kDt);
    bar->SetActive(true);
    bar->transform()->SetLocalPosition({0, 90, 0});
    world.Frame(kDt);
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(box->localPosition().y, y0 + 20) << "the routine ended with the bar hidden";
}

TEST_F(TutorialLessonsTest, TheLandingLessonOpensItsTriggersAndFinishes) {
    Plane(0, true);
    CheckpointTrigger* a = Trigger(3);
    auto* lesson = Lesson<ModLandingTraining>("3");
    lesson->OnGoToRouteCheckpoints();
    EXPECT_EQ(a->Trigger, Trig::ExternalReached);
    lesson->ExecuteButtonEvent(5);
    EXPECT_EQ(manager->MissionOver, 0) << "only the finish button ends it";
    lesson->ExecuteButtonEvent(Tutorial::IdxBttnEventFinishTutorial);
    EXPECT_EQ(manager->MissionOver, 1);
}

TEST_F(TutorialLessonsTest, InPersonWithTheFeatureOwnedTheListedBoxesPassUnseen) {
    UnlockAcquisition walk;
    walk.UniqueId = manager->InPersonUnlockId;
    walk.LockStatus = LockState::Unlocked;
    manager->Unlocks.push_back(walk);
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        AircraftPhysics* a = Plane(0, true);
        a->gameObject()->AddComponent<PersonInteraction>();
        // Aircraft 0, then the mode, then the boxes to pass over. Mode 2 leaves out 1 and 2; mode
        // 1 shows all four in spite of the list.
        auto* lesson = Lesson<ModInPersonTraining>("0; " + std::to_string(mode) + "; 1; 2");
        Tutorial* t = lesson->GetTutorial();
        EXPECT_TRUE(a->GetComponent<PersonInteraction>()->FreezeInteraction);
        std::vector<int> shown;
        for (int i = 0; i < 40 && t->CurrentBoxIdx() >= 0; ++i) {
            world.Frame(kDt);
            if (t->CurrentBoxOn()) {
                shown.push_back(t->CurrentBoxIdx());
                // Pressed in the frame it is seen, so the box is gone by the next one and its
                // index is recorded once.
                t->CurrentBox()->buttonPressed = true;
            }
        }
        EXPECT_EQ(shown, mode == 2 ? std::vector<int>({0, 3}) : std::vector<int>({0, 1, 2, 3}));
        world.DestroyImmediate(lesson->gameObject());
        mission->MissionObjects.Clear();
    }
    EXPECT_FALSE(Lesson<ModInPersonTraining>("")->enabled()) << "no data";
}

// Mode 3 needs the doors closed for the first step, then running engines and the player in the
// seat for the second. The conditions are met one at a time, to show that a step waits for the
// missing one.
TEST_F(TutorialLessonsTest, InPersonTheStepsSettleAsTheDoorsTheEnginesAndTheSeatAllow) {
    UnlockAcquisition walk;
    walk.UniqueId = manager->InPersonUnlockId;
    walk.LockStatus = LockState::Unlocked;
    manager->Unlocks.push_back(walk);
    AircraftPhysics* a = Plane(0, true);
    auto* person = a->gameObject()->AddComponent<PersonInteraction>();
    auto* interior = a->gameObject()->AddComponent<Interior>();
    interior->DoorsOperations.resize(2);
    // The second of two doors is the open one, so a check that stopped at the first would fail
    // here.
    interior->DoorsOperations[1].crtDoorState = Interior::DoorState::Open;
    CheckpointTrigger* step1 = Trigger(1);
    CheckpointTrigger* step2 = Trigger(2);
    step2->Previous = step1;
    a->EnginesActiveRatio = 0;
    a->AutoFlaps = false;
    GameObject* walker = world.Create("Walker");
    walker->SetActive(false);
    mission->SetCrtControllable(walker->AddComponent<testsupport::PlayerSeat>());  // on foot
    auto* lesson = Lesson<ModInPersonTraining>("0; 3");
    mission->PrepCheckpoints();
    ASSERT_EQ(mission->FirstCrtCheckpoint(), step1);
    lesson->OnEnableInteraction();
    EXPECT_FALSE(person->FreezeInteraction);
    world.Frame(kDt);
    EXPECT_EQ(step1->Trigger, Trig::External) << "a door still open";
    interior->DoorsOperations[1].crtDoorState = Interior::DoorState::Closed;
    world.Frame(kDt);
    EXPECT_EQ(step1->Trigger, Trig::ExternalReached);
    step1->SetIsCollected(Checkpoint::Collected::Yes);  // as the mission's next test does
    mission->GoToNextCheckpoint(step1);
    ASSERT_EQ(mission->FirstCrtCheckpoint(), step2);
    EXPECT_FALSE(a->AutoFlaps) << "the flaps wait for the last step";
    a->EnginesActiveRatio = 1;
    for (int i = 0; i < 5; ++i) world.Frame(kDt);
    EXPECT_EQ(step2->Trigger, Trig::External) << "the player is not yet in the aircraft";
    // The input component was added by Plane(). Making it current seats the player, and the flaps
    // go to automatic in the same frame as the step settles.
    mission->SetCrtControllable(a->GetComponent<AircraftUserInput>());
    world.Frame(kDt);
    EXPECT_EQ(step2->Trigger, Trig::ExternalReached);
    EXPECT_TRUE(a->AutoFlaps);
}

// Mode 1 asks for the opposite of mode 3: a door that opens. Its second step has no condition of
// its own here and settles by itself shortly after.
TEST_F(TutorialLessonsTest, InPersonModeOneSettlesTwiceOnceADoorOpensAndPutsTheFlapsOnAutomatic) {
    AircraftPhysics* a = Plane(0, true);
    a->gameObject()->AddComponent<PersonInteraction>();
    auto* interior = a->gameObject()->AddComponent<Interior>();
    interior->DoorsOperations.resize(2);
    a->AutoFlaps = false;
    CheckpointTrigger* step1 = Trigger(1);
    CheckpointTrigger* step2 = Trigger(2);
    step2->Previous = step1;
    auto* lesson = Lesson<ModInPersonTraining>("0; 1");
    mission->PrepCheckpoints();
    lesson->OnEnableInteraction();
    for (int i = 0; i < 5; ++i) world.Frame(kDt);
    EXPECT_EQ(step1->Trigger, Trig::External) << "every door closed";
    // Opening is enough: the door need not have reached Open.
    interior->DoorsOperations[0].crtDoorState = Interior::DoorState::Opening;
    world.Frame(kDt);
    EXPECT_EQ(step1->Trigger, Trig::ExternalReached);
    step1->SetIsCollected(Checkpoint::Collected::Yes);
    mission->GoToNextCheckpoint(step1);
    for (int i = 0; i < 3; ++i) world.Frame(kDt);
    EXPECT_EQ(step2->Trigger, Trig::ExternalReached) << "two frames later";
    EXPECT_TRUE(a->AutoFlaps);
}

}  // namespace

// The staged mission start: five stages over frames and fixed steps, the old mission cleaned up first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/missions/MissionsFixture.h"
#include "world/paths/Path.h"
#include "world/paths/PathsManager.h"

using namespace engine;
using namespace missionstest;
using MsObj = Mission::MsObj;

namespace {

// The closing quote after the code keeps one mission's lines apart from those of a mission whose
// code merely begins the same way. The stage number follows the searched text, so the callers
// check it themselves.
std::vector<std::string> StageLines(const LogCapture& log, const std::string& code) {
    return LinesWith(log, "Mission '" + code + "' start: stage");
}

// The log capture is made before the scene, because the menu mission starts by itself on the first
// frame and its stage 0 line would otherwise be lost.
TEST(StagedStartTest, TheMenuMissionStartsInFiveStagesAtStartUpAndEndsInTheMenus) {
    LogCapture log;
    MissionsScene s;
    // FramesUntilFadeIn gives -1 when no fade begins within its limit of 20 frames, so a positive
    // count proves that the last stage was reached.
    ASSERT_GT(s.FramesUntilFadeIn(), 0);
    std::vector<std::string> stages = StageLines(log, "MENU");
    // This has to stop the test on failure, because the loop below indexes all five lines.
    ASSERT_EQ(stages.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(stages[i].find("stage " + std::to_string(i) + " at frame"), std::string::npos);
    // The frame and the fixed-step clock of each stage are in the line.
    EXPECT_NE(stages[0].find("at frame 1, fixed-step clock 0.02 s"), std::string::npos) << stages[0];
    EXPECT_EQ(s.manager->CrtMission.get(), s.Find("MENU"));
    // Step3StartNewMission(false): the menus, not the game view, and the fade-in began.
    EXPECT_FALSE(s.panel->ActiveSelf());
    // The helper returns in the very frame in which the fade appears, so the whole duration must
    // still be left.
    EXPECT_FLOAT_EQ(s.ui->FadeOutTime(), UIManager::FadeInSeconds);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

// The menu mission is already current after start-up, so it comes last in the table: by then
// VIEWER is current and going back to MENU is a real change. The inGame flag is both the argument
// of the start and the expected state of the game panel.
TEST(StagedStartTest, ARegularMissionEndsInTheGameViewAMenuTypeOneInTheMenus) {
    struct Case {
        const char* code;
        bool inGame;
    } cases[] = {{"L-01", true}, {"VIEWER", false}, {"MENU", false}};
    MissionsScene s;
    s.FramesUntilFadeIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // 60 frames are 1.2 s. FramesUntilFadeIn looks only for a fade time above zero, so a
        // remainder of the last fade could make it return before the new start is done.
        s.Frames(60);  // the previous fade is over
        s.ui->ExecuteStartMission(c.code, c.inGame);
        ASSERT_GT(s.FramesUntilFadeIn(), 0);
        EXPECT_EQ(s.manager->CrtMission.get(), s.Find(c.code));
        EXPECT_EQ(s.panel->ActiveSelf(), c.inGame);
        EXPECT_TRUE(s.Find(c.code)->gameObject()->activeSelf());
    }
}

// The fixed-step clock is set so that stage 1 sees 10.00 s; frames of several lengths.
TEST(StagedStartTest, EachStageWaitsUntilTheFixedClockIsPastTheLastStepPlusOne) {
    // With a fixed step of 0.02 s these give one step in each frame, a step in only some of the
    // frames, and two or three steps in a frame.
    for (double frame : {0.02, 0.01, 0.05}) {
        SCOPED_TRACE(frame);
        MissionsScene s;
        s.FramesUntilFadeIn();
        s.Frames(60);
        Mission* lesson = s.Find("L-01");
        ASSERT_FALSE(lesson->gameObject()->activeSelf());
        // The next frame's fixed steps end exactly on 10.00 s.
        World::Clock& clock = s.world.clock();
        clock.time = 10.0 - frame;
        // The clock is set back by the number of steps the next frame will run: 1 for 0.02 and
        // 0.01, which gives 9.98, and 3 for 0.05 (2.5 rounded up), which gives 9.94. The small
        // 1e-9 keeps rounding noise in the division from adding a step.
        clock.fixedTime = 10.0 - 0.02 * std::ceil(frame / 0.02 - 1e-9);
        s.ui->ExecuteStartMission("L-01", true);
        s.world.Frame(frame);
        // This checks the setup itself: the limits of 10.02 further down hold only if stage 1 ran
        // with the clock at 10.00.
        ASSERT_NEAR(clock.fixedTime, 10.0, 1e-9);
        ASSERT_FALSE(lesson->gameObject()->activeSelf()) << "stage 1 cleaned up only";
        double before = clock.fixedTime;
        int frames = 0;
        // The lesson's object becoming active is the sign that stage 2 ran. The variable before
        // keeps the clock of the previous frame, and the limit of 20 ends the loop if the stage
        // never comes.
        while (!lesson->gameObject()->activeSelf() && frames < 20) {
            before = clock.fixedTime;
            s.world.Frame(frame);
            ++frames;
        }
        ASSERT_TRUE(lesson->gameObject()->activeSelf());
        // The limit is stage 1's 10.00 plus one step of 0.02. With frames of 0.02 the clock reads
        // 10.02 after one frame, which is not yet past it, and 10.04 after the next, when stage 2
        // runs. The pair of checks pins the stage to the first possible frame, and 1e-6 absorbs
        // the rounding of the summed steps.
        EXPECT_GT(clock.fixedTime, 10.02 + 1e-6) << "stage 2 ran with the clock at " << clock.fixedTime;
        EXPECT_LE(before, 10.02 + 1e-6) << "stage 2 could have run a frame earlier";
    }
}

TEST(StagedStartTest, TheRunStateIsResetWhenTheNewMissionIsPrepared) {
    MissionsScene s;
    s.FramesUntilFadeIn();
    MissionsManager& m = *s.manager;
    // Each field gets a value other than its reset value, so that a field left out of the reset
    // shows up below.
    m.MissionOver = 1;
    m.TimerMission = 95;
    m.NumCheckpointsReached = 4;
    m.NumCheckpointsMissed = 1;
    m.DistanceFlown = 1200;
    m.Param01Mission = 0.5f;
    m.Param02Mission = 7;
    m.LatestEarnings = {50, 20, 10};
    s.ui->ExecuteStartMission("L-01", true);
    s.Frames(1);
    EXPECT_EQ(m.MissionOver, 1) << "stage 1 keeps the old mission's outcome";
    s.FramesUntilFadeIn();
    EXPECT_EQ(m.MissionOver, 0);
    // Reset at the preparation; the prepared mission's timer has run for the frames of the last stages.
    EXPECT_LT(m.TimerMission, 0.1f);
    // Both counters were set to positive numbers, so a zero sum means that neither kept its value.
    EXPECT_EQ(m.NumCheckpointsReached + m.NumCheckpointsMissed, 0);
    EXPECT_EQ(m.DistanceFlown, 0);
    EXPECT_EQ(m.Param01Mission + m.Param02Mission, 0);
    EXPECT_EQ(m.LatestEarningsTotal(), 0);
}

TEST(StagedStartTest, TheFirstStartDestroysTheAdoptedControllableAndTheAuthoredContainer) {
    MissionsScene s;
    // The scene's raw pointers stay non-null after their objects are destroyed. A Ref turns false
    // instead, so destruction can be tested only through these two.
    Ref<GameObject> parked = s.parked;
    Ref<GameObject> authored = s.container;
    s.Frames(1);  // start-up: the menu mission adopts the parked body
    Mission* menu = s.Find("MENU");
    EXPECT_EQ(menu->CrtControllable(), s.seat);
    EXPECT_EQ(s.cams->Views(), s.parkedViews);
    // The name is taken from the authored container while that still exists. The container made
    // after its destruction gets the same name, as checked below.
    EXPECT_EQ(s.manager->NameTempMissionObject, "MissionObjects");
    // The other missions switched themselves off.
    EXPECT_FALSE(s.Find("L-01")->gameObject()->activeSelf());

    s.FramesUntilFadeIn();
    EXPECT_FALSE(parked);
    EXPECT_FALSE(authored);
    // The menu mission made its own container, under the world container at its zero.
    GameObject* made = s.manager->TempMissionObject.get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "MissionObjects");
    EXPECT_EQ(made->transform()->parent(), s.island->transform());
    EXPECT_EQ(made->transform()->localPosition(), Vector3::zero);
    // The scene's own repositioned root stays.
    ASSERT_EQ(s.cams->RepositionObjects.size(), 1u);
    EXPECT_EQ(s.cams->RepositionObjects[0].get(), s.island->transform());
}

// The clean-up is called directly rather than through a new start, so its effects can be checked
// with no frame in between and no later stage filling the fields again.
TEST(StagedStartTest, CleanUpRunsItsNineStepsInOrder) {
    MissionsScene s;
    s.FramesUntilFadeIn();
    s.Frames(60);
    s.ui->ExecuteStartMission("L-01", true);
    s.FramesUntilFadeIn();
    s.Frames(60);
    Mission* lesson = s.Find("L-01");

    // What the lesson holds while it runs: a checkpoint layout, a body outside the container registered for
    // repositioning, an object in the container and the camera on a reduced follow.
    Ref<GameObject> layout = s.world.Create("Gate1", lesson->transform());
    GameObject* body = s.world.Create("Plane");
    s.cams->AddReposObject(body->transform());
    Ref<GameObject> bodyRef = body;
    Ref<GameObject> inContainer = s.world.Create("Truck", s.manager->TempMissionObject->transform());
    Ref<GameObject> container = s.manager->TempMissionObject.get();
    lesson->AddControllable(body->AddComponent<Seat>(), 0);
    // A path the lesson made, registered with the paths manager.
    auto* paths = s.world.Create("PathsManager")->AddComponent<PathsManager>();
    // The table gets a single entry of type Path at index 0, and the lesson's record for the route
    // is added with that same 0.
    s.manager->Prefabs = {{"Route", "Templates/Route", MissionsManager::PrefabType::Path, 0}};
    GameObject* route = s.world.Create("Route", s.manager->TempMissionObject->transform());
    auto* path = route->AddComponent<Path>();
    paths->RegisterUnregisterPrefabPath(path, true);
    lesson->MissionObjects.Add(MsObj(5, "Route", 0, false)).GameObjReference = route;
    // Both factors are moved away from 1, the value the clean-up has to restore.
    s.cams->ReducedDistFactor = 0.01f;
    s.cams->ReducedHeightFactor = 0.9f;

    // The capture opens only now, so the nine lines counted below come from this one call.
    LogCapture log;
    lesson->CleanupAfterMission();
    std::vector<std::string> steps = LinesWith(log, "Mission 'L-01' clean-up");
    ASSERT_EQ(steps.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_NE(steps[i].find("clean-up " + std::to_string(i + 1) + ":"), std::string::npos) << steps[i];
    // Each on the objects, at once.
    EXPECT_EQ(s.cams->Views(), nullptr);
    EXPECT_FLOAT_EQ(s.cams->ReducedDistFactor, 1);
    EXPECT_FLOAT_EQ(s.cams->ReducedHeightFactor, 1);
    EXPECT_FALSE(layout);
    EXPECT_EQ(lesson->transform()->childCount(), 0);
    EXPECT_FALSE(lesson->gameObject()->activeSelf());
    EXPECT_FALSE(bodyRef);
    EXPECT_FALSE(inContainer);
    EXPECT_FALSE(container);
    EXPECT_EQ(s.manager->TempMissionObject.get(), nullptr);
    EXPECT_TRUE(paths->Paths.empty());
    // The record itself stays in the list and only its object reference is cleared, which is what
    // lets a restart prepare the same records again.
    EXPECT_FALSE(lesson->MissionObjects[0].GameObjReference);
    EXPECT_EQ(lesson->Controllables().Count(), 0);
    EXPECT_EQ(lesson->CrtControllable(), nullptr);
    EXPECT_TRUE(lesson->PhysControllables().empty());

    // Again, with nothing left: step 7 finds no container.
    LogCapture again;
    // A second clean-up must be harmless: it still reports step 7, but takes the branch for a
    // missing container instead of touching a destroyed one.
    lesson->CleanupAfterMission();
    EXPECT_TRUE(again.Contains("Mission 'L-01' clean-up 7: no container"));
}

// The last argument of MsObj tells the two kinds apart: records added with false outlive a
// restart, those added with true are dropped.
TEST(StagedStartTest, ARestartPreparesTheSameRecordsAndDropsTheRunTimeOnes) {
    MissionsScene s;
    s.FramesUntilFadeIn();
    Mission* lesson = s.Find("L-01");
    lesson->MissionObjects.Add(MsObj(0, "TwinTurboprop", -1, false));
    lesson->MissionObjects.Add(MsObj(1, "Truck", -1, false));
    s.ui->ExecuteStartMission("L-01", true);
    s.FramesUntilFadeIn();
    lesson->MissionObjects.Add(MsObj(40, "Tanker", -1, true));  // spawned while the lesson runs
    // The reference gives the restart something to clear; without it the later check for an empty
    // reference would prove nothing.
    lesson->MissionObjects[0].GameObjReference = s.world.Create("TwinTurboprop");
    ASSERT_EQ(lesson->MissionObjects.Count(), 3);

    s.Frames(60);
    s.ui->ExecuteStartMission("L-01", true);
    s.FramesUntilFadeIn();
    ASSERT_EQ(lesson->MissionObjects.Count(), 2);
    EXPECT_EQ(lesson->MissionObjects[0].Description, "TwinTurboprop");
    EXPECT_EQ(lesson->MissionObjects[1].Description, "Truck");
    EXPECT_FALSE(lesson->MissionObjects[0].GameObjReference);
    EXPECT_EQ(MsObj::NextSpawnRefreshIdx, 1) << "the run-time numbering starts again";
}

TEST(StagedStartTest, ACodeThatNamesNoMissionIsRefusedBeforeAnythingChanges) {
    MissionsScene s;
    s.FramesUntilFadeIn();
    s.Frames(60);
    Mission* menu = s.Find("MENU");
    Ref<GameObject> container = s.manager->TempMissionObject.get();
    LogCapture log;
    // The routine is started directly with a code that is the beginning of L-01, so a lookup by
    // partial code would wrongly find the lesson.
    s.ui->StartRoutine(s.manager->StartNewMission("L-0"));  // a part of a code is not a code
    s.Frames(10);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Mission start refused: no mission has the code 'L-0'"));
    EXPECT_TRUE(StageLines(log, "L-0").empty());
    EXPECT_EQ(s.manager->CrtMission.get(), menu);
    EXPECT_TRUE(menu->gameObject()->activeSelf());
    EXPECT_TRUE(container);
    // The earlier 60 frames let the start-up fade run out, so any time left here would come from
    // the refused start.
    EXPECT_FLOAT_EQ(s.ui->FadeOutTime(), 0);
}

TEST(MissionsManagerTest, MissionsAreFoundByExactOrPartialCode) {
    MissionsScene s({{"MENU", Mission::TypeGameplay::Menu},
                     {"TR-BASIC", Mission::TypeGameplay::Route},
                     {"TR-BASIC-2", Mission::TypeGameplay::Route}});
    // BASIC is part of both TR-BASIC and TR-BASIC-2, and the earlier one in the list is returned.
    // With the exact flag set, the same text finds nothing.
    EXPECT_EQ(s.manager->FindMission("BASIC", false), s.missions[1]);
    EXPECT_EQ(s.manager->FindMission("BASIC-2", false), s.missions[2]);
    EXPECT_EQ(s.manager->FindMission("BASIC", true), nullptr);
    EXPECT_EQ(s.manager->FindMission("TR-BASIC", true), s.missions[1]);
    EXPECT_EQ(s.manager->FindMissionIdx(s.missions[2]), 2);
    // The constructor runs no frame, so the menu mission has not started and there is no current
    // mission to look up.
    EXPECT_EQ(s.manager->FindMissionIdx(), -1) << "no current mission before start-up";
    EXPECT_FALSE(s.manager->IsCrtMissionMainTutorial());
}

// MENU takes index 0 and M1 to M9 take 1 to 9, so the range covers M6 to M8, with M5 and M9
// testing its edges. The check goes by position and not by code, so reordering the missions
// changes which ones count.
TEST(MissionsManagerTest, TheMainTutorialIsTheMissionsAtIndicesSixToEight) {
    std::vector<MissionSpec> specs = {{"MENU", Mission::TypeGameplay::Menu}};
    static const char* codes[] = {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9"};
    for (const char* code : codes) specs.push_back({code, Mission::TypeGameplay::Route});
    MissionsScene s(specs);
    // Start-up makes the menu mission current, so it has to happen before the loop sets CrtMission
    // by hand.
    s.Frames(1);
    for (int idx = 0; idx < static_cast<int>(s.missions.size()); ++idx) {
        SCOPED_TRACE(idx);
        s.manager->CrtMission = s.missions[static_cast<size_t>(idx)];
        EXPECT_EQ(s.manager->IsCrtMissionMainTutorial(), idx >= 6 && idx <= 8);
    }
}

}  // namespace

// Mission modules read their data from their record: checkpoints moved on circles, the distance to an
// emergency landing's destination, and data lines that do not parse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/AircraftAIInput.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointFlag.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "missions/modules/ModAIRoute.h"
#include "missions/modules/ModCheckpointsAnim.h"
#include "missions/modules/ModEmergencyLanding.h"
#include "missions/modules/ModMenuMissionHack.h"
#include "tests/support/LogLines.h"

using namespace engine;
using PT = Mission::MsTypeParam;

namespace {

constexpr float kDt = 0.02f;

class ModulesTest : public ::testing::Test {
protected:
    ModulesTest() {
        world.MakeCurrent();
        manager = world.Create("Missions")->AddComponent<MissionsManager>();
        mission = world.Create("E-01", manager->transform())->AddComponent<Mission>();
        mission->MissionCode = "E-01";
        mission->TypeOfMission = Mission::TypeGameplay::Route;
        mission->OneTimeInit(manager, nullptr);
    }
    CheckpointTrigger* Cp(int id, const Vector3& local, bool visible = true) {
        auto* cp =
            world.Create("Cp" + std::to_string(id), mission->transform())->AddComponent<CheckpointTrigger>();
        cp->Id = id;
        cp->Visible = visible;
        cp->transform()->SetLocalPosition(local);
        return cp;
    }
    template <class T>
    T* Module(const std::string& data, bool withData = true) {
        mission->LoadCheckpoints();
        Mission::MsObj record(7, "Module");
        if (withData) record.Params = {{PT::ModMissionData, data}};
        auto* mod = world.Create("Mod")->AddComponent<T>();  // among the mission's objects, running
        mod->PrepareBeforeMission(mission, record);
        return mod;
    }
    void Show(Checkpoint* cp) {
        cp->SetNextState(true);
        cp->SetNextState(false);
        cp->ChangeVisibility(true);
    }

    World world;
    MissionsManager* manager = nullptr;
    Mission* mission = nullptr;
};

TEST_F(ModulesTest, LinesOfEightValuesTurnShownCheckpointsAboutTheirCentresUntilTheyAreDisabled) {
    CheckpointTrigger* turning = Cp(1, {100, 50, 0});
    CheckpointTrigger* hidden = Cp(2, {0, 50, 100}, false);
    CheckpointTrigger* shortLine = Cp(3, {0, 50, 200});
    CheckpointTrigger* notShown = Cp(4, {0, 50, 300});
    const Quaternion facing = Quaternion::Euler(0, 30, 0);
    turning->transform()->SetLocalRotation(facing);
    // 90 degrees per second about the vertical through (0, 50, 0); the invisible one and the short line are
    // skipped, so are a missing checkpoint and a line that does not parse.
    auto* mod = Module<ModCheckpointsAnim>(
        "1; 90; 0; 50; 0; 0; 0; 0\r\n2; 90; 0; 50; 0; 0; 0; 0\r\n3; 90; 0; 50; 0\r\n9; 90; 0; 0; 0; 0; 0; "
        "0\r\n"
        "4; 45; 0; 50; 0; 0; 0; 0\r\n");
    EXPECT_TRUE(mod->enabled());
    ASSERT_EQ(mod->Motions().size(), 2u);
    EXPECT_EQ(mod->Motions()[0].Checkpoint.get(), turning);
    EXPECT_EQ(mod->Motions()[1].Checkpoint.get(), notShown);
    Show(turning);
    for (int i = 0; i < 50; ++i) world.Frame(kDt);  // a second: a quarter turn
    const Vector3 p = turning->transform()->localPosition();
    EXPECT_NEAR(std::hypot(p.x, p.z), 100, 0.05f) << "on its circle";
    EXPECT_NEAR(p.y, 50, 1e-3);
    EXPECT_NEAR(std::fabs(p.z), 100, 0.5f) << "a quarter turn";
    EXPECT_NEAR(Quaternion::Angle(turning->transform()->localRotation(), facing), 0, 1e-3)
        << "only the position";
    EXPECT_EQ(notShown->transform()->localPosition(), Vector3(0, 50, 300)) << "not shown: stands";
    EXPECT_EQ(hidden->transform()->localPosition(), Vector3(0, 50, 100));
    EXPECT_EQ(shortLine->transform()->localPosition(), Vector3(0, 50, 200));

    turning->SetNextState(false);  // disabled: its record goes
    world.Frame(kDt);
    EXPECT_EQ(mod->Motions().size(), 1u);
    const Vector3 held = turning->transform()->localPosition();
    world.Frame(kDt);
    EXPECT_EQ(turning->transform()->localPosition(), held);
}

TEST_F(ModulesTest, ADataLineThatDoesNotParseIsLoggedWithMissionAndLineAndSkipped) {
    CheckpointTrigger* a = Cp(1, {100, 0, 0});
    Cp(2, {0, 0, 100});
    LogCapture log;
    auto* mod = Module<ModCheckpointsAnim>("1; 90; 0; 0; 0; 0; 0; 0\r\n2; fast; 0; 0; 0; 0; 0; 0\r\n");
    ASSERT_EQ(mod->Motions().size(), 1u);
    EXPECT_EQ(mod->Motions()[0].Checkpoint.get(), a);
    const auto lines = testsupport::LinesWith(log, "does not parse");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'E-01'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("line 2"), std::string::npos) << lines[0];
}

TEST_F(ModulesTest, TheEmergencyLandingPublishesTheHorizontalDistanceToItsDestinationEveryFrame) {
    CheckpointTrigger* dest = Cp(5, {0, 0, 0});
    dest->transform()->SetPosition({300, 2, 400});
    GameObject* plane = world.Create("Plane");
    plane->SetActive(false);  // only its place matters here
    plane->AddComponent<AircraftPhysics>();
    Mission::MsObj rec(3, "Plane");
    rec.GameObjReference = plane;
    mission->MissionObjects.Add(rec);
    auto* mod = Module<ModEmergencyLanding>("3; 5");
    ASSERT_TRUE(mod->enabled());
    plane->transform()->SetPosition({0, 900, 0});
    world.Frame(kDt);
    EXPECT_NEAR(manager->Param01Mission, 500, 1e-3) << "3-4-5: the height does not count";
    plane->transform()->SetPosition({300, 50, 100});
    world.Frame(kDt);
    EXPECT_NEAR(manager->Param01Mission, 300, 1e-3);
}

TEST_F(ModulesTest, TheAIRouteTakesTheAircraftAtItsStartAndSettlesTheEndTriggerOnceTheAIHasStopped) {
    CheckpointTrigger* start = Cp(1, {0, 0, 0});
    CheckpointTrigger* end = Cp(2, {0, 0, 500});
    end->Trigger = CheckpointTrigger::TriggerType::External;
    auto* flagObj = world.Create("Cp3", mission->transform());
    flagObj->AddComponent<CheckpointFlag>()->Id = 3;
    GameObject* plane = world.Create("Plane");
    plane->SetActive(false);
    auto* ai = plane->AddComponent<AircraftAIInput>();
    auto* user = plane->AddComponent<AircraftUserInput>();
    user->ExplicitInit();  // finds the AI beside it
    Mission::MsObj rec(3, "Plane");
    rec.GameObjReference = plane;
    mission->MissionObjects.Add(rec);
    struct Case {
        const char* name;
        const char* data;
        bool endSettled;
    };
    const Case cases[] = {
        {"with an end trigger", "3; 1; 2", true},
        {"two integers: no end", "3; 1", false},
        {"an end that is no trigger", "3; 1; 3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user->SetStateUI(ControlStatusUI::Full);
        ai->ShouldFollowScriptedRoute = false;
        ai->ReachedFullStop = false;
        end->Trigger = CheckpointTrigger::TriggerType::External;
        start->SetNextState(true);
        auto* mod = Module<ModAIRoute>(c.data);
        start->SetIsCollected(Checkpoint::Collected::No);
        mission->NotifyCheckpointListeners(start);
        EXPECT_FALSE(ai->ShouldFollowScriptedRoute) << "a missed start does nothing";
        start->SetNextState(true);
        start->SetIsCollected(Checkpoint::Collected::Yes);
        mission->NotifyCheckpointListeners(start);
        EXPECT_TRUE(ai->ShouldFollowScriptedRoute);
        EXPECT_EQ(user->State(), ControlStatus::ExternalInput);
        EXPECT_EQ(user->StateUI(), ControlStatusUI::ExclusiveAI);
        world.Frame(kDt);
        EXPECT_EQ(end->Trigger, CheckpointTrigger::TriggerType::External) << "still flying the route";
        ai->ReachedFullStop = true;
        world.Frame(kDt);
        EXPECT_EQ(end->Trigger == CheckpointTrigger::TriggerType::ExternalReached, c.endSettled);
        EXPECT_EQ(mod->TriggerEndRouteId(), -1);
        world.DestroyImmediate(mod->gameObject());  // its listener goes with it
        ai->ShouldFollowScriptedRoute = false;
        mission->NotifyCheckpointListeners(start);
        EXPECT_FALSE(ai->ShouldFollowScriptedRoute);
    }
}

TEST_F(ModulesTest, TheMenuFlightStartsItsEnginesAfter25SecondsAndItsRouteEightSecondsLater) {
    GameObject* plane = world.Create("MenuPlane");
    plane->SetActive(false);  // parked: only what the module switches matters
    auto* ap = plane->AddComponent<AircraftPhysics>();
    ap->Engines.resize(2);
    auto* ai = plane->AddComponent<AircraftAIInput>();
    Mission::MsObj rec(4, "MenuPlane");
    rec.GameObjReference = plane;
    mission->MissionObjects.Add(rec);
    auto* mod = Module<ModMenuMissionHack>("4");
    ASSERT_TRUE(mod->enabled());
    float enginesAt = -1, routeAt = -1;
    for (int i = 1; i <= 40 * 50; ++i) {
        world.Frame(kDt);
        if (enginesAt < 0 && ap->Engines[0].RPM > 0) enginesAt = i * kDt;  // turning over
        if (routeAt < 0 && ai->ShouldFollowScriptedRoute) routeAt = i * kDt;
    }
    EXPECT_NEAR(enginesAt, 25, kDt * 1.5f);
    EXPECT_NEAR(routeAt, 33, kDt * 1.5f);
    EXPECT_TRUE(ai->Active()) << "no user input: the AI itself takes over";
    EXPECT_FALSE(mod->enabled());
    EXPECT_FALSE(Module<ModMenuMissionHack>("99")->enabled()) << "an id naming no AI aircraft";
}

TEST_F(ModulesTest, AModuleWithoutItsDataSwitchesOff) {
    Cp(1, {0, 0, 0});
    struct Case {
        const char* name;
        bool anim;
        const char* data;
        bool withData;
    };
    const Case cases[] = {
        {"circles without data", true, "", false},
        {"distance without data", false, "", false},
        {"distance with one id", false, "3", true},
        {"distance naming nothing", false, "3; 1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModMission* mod = c.anim ? static_cast<ModMission*>(Module<ModCheckpointsAnim>(c.data, c.withData))
                                 : Module<ModEmergencyLanding>(c.data, c.withData);
        EXPECT_FALSE(mod->enabled());
    }
}

}  // namespace

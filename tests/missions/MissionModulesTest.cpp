// Mission modules read their data from their record: checkpoints moved on circles, the distance to an
// emergency landing's destination, and data lines that do not parse.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ai/AircraftAIInput.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/CommonSFXManager.h"
#include "gameui/PanelGame.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointFlag.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "missions/modules/ModAIRoute.h"
#include "missions/modules/ModCheckpointsAnim.h"
#include "missions/modules/ModCheckpointsGlide.h"
#include "missions/modules/ModEmergencyLanding.h"
#include "missions/modules/ModMenuMissionHack.h"
#include "missions/modules/ModSignalDetector.h"
#include "tests/support/LogLines.h"

using namespace engine;
using PT = Mission::MsTypeParam;

namespace {

// Seconds per simulated frame, so 50 frames make one second. Timed checks mostly allow 1.5 frames
// of tolerance, because an event can only be seen on a frame boundary.
constexpr float kDt = 0.02f;

// Runs single modules without a full mission start. A test first makes checkpoints with Cp and
// aircraft or records by hand, then calls Module, which collects the checkpoints, creates the
// module and prepares it. From there world.Frame drives the module, and the tests read its effect
// on the checkpoints, the aircraft or the manager.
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
    // The checkpoint is placed in the mission's local space. It has to exist before Module is
    // called, since that is where LoadCheckpoints runs.
    CheckpointTrigger* Cp(int id, const Vector3& local, bool visible = true) {
        auto* cp =
            world.Create("Cp" + std::to_string(id), mission->transform())->AddComponent<CheckpointTrigger>();
        cp->Id = id;
        cp->Visible = visible;
        cp->transform()->SetLocalPosition(local);
        return cp;
    }
    // Prepares a module from a record that lives only for this call and is not added to
    // MissionObjects. With withData false the record has no parameter at all, which is a different
    // case from a ModMissionData parameter with little in it. The setup callback runs before
    // PrepareBeforeMission, so values it assigns are in place when the module prepares itself.
    template <class T>
    T* Module(const std::string& data, bool withData = true, const std::function<void(T&)>& setup = {}) {
        mission->LoadCheckpoints();
        Mission::MsObj record(7, "Module");
        if (withData) record.Params = {{PT::ModMissionData, data}};
        auto* mod = world.Create("Mod")->AddComponent<T>();  // among the mission's objects, running
        if (setup) setup(*mod);                              // its authored values
        mod->PrepareBeforeMission(mission, record);
        return mod;
    }
    // A parked aircraft (not simulated: the test sets its height over the ground and its speed) with the
    // player's input, as mission object `id`.
    AircraftUserInput* Plane(int id) {
        GameObject* plane = world.Create("Plane" + std::to_string(id));
        plane->SetActive(false);
        auto* ap = plane->AddComponent<AircraftPhysics>();
        auto* user = plane->AddComponent<AircraftUserInput>();
        user->SetPhysSystem(ap);
        Mission::MsObj rec(id, "Plane");
        rec.GameObjReference = plane;
        // The aircraft is made known in two ways: as a record, so that module data can name it by
        // id, and as controllable number 0, which makes it the mission's current one.
        mission->MissionObjects.Add(rec);
        mission->AddControllable(user, 0);
        return user;
    }
    // The cast holds for seats made by Plane, which gives them an AircraftPhysics as their body.
    static AircraftPhysics& Body(AircraftUserInput* user) {
        return *static_cast<AircraftPhysics*>(user->GetPhysSystem());
    }
    // Takes the checkpoint through next on, next off and visible, after which the modules move it;
    // one that never went through this stays where it is. A further SetNextState(false) on a shown
    // checkpoint counts as disabling it.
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
    // 50 frames of 0.02 s at 90 degrees per second give 90 degrees. The checkpoint starts 100 m
    // from the centre along x, so it ends with x near 0 and z near 100 in size; the sign is left
    // open.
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
    // The module drops the motion during its own frame, so one frame has to pass before the count
    // and the resting place are read.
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
    // The data names the aircraft's record first and the destination checkpoint second.
    auto* mod = Module<ModEmergencyLanding>("3; 5");
    ASSERT_TRUE(mod->enabled());
    plane->transform()->SetPosition({0, 900, 0});
    world.Frame(kDt);
    EXPECT_NEAR(manager->Param01Mission, 500, 1e-3) << "3-4-5: the height does not count";
    // Now x agrees and z differs by 400 - 100 = 300. The second reading shows that the distance is
    // worked out again and not kept from the first frame.
    plane->transform()->SetPosition({300, 50, 100});
    world.Frame(kDt);
    EXPECT_NEAR(manager->Param01Mission, 300, 1e-3);
}

TEST_F(ModulesTest, TheAIRouteTakesTheAircraftAtItsStartAndSettlesTheEndTriggerOnceTheAIHasStopped) {
    CheckpointTrigger* start = Cp(1, {0, 0, 0});
    CheckpointTrigger* end = Cp(2, {0, 0, 500});
    end->Trigger = CheckpointTrigger::TriggerType::External;
    auto* flagObj = world.Create("Cp3", mission->transform());
    // A checkpoint that exists but is no CheckpointTrigger, for the third case. Its id 3 equals
    // the aircraft's record id without a clash, because checkpoints and records are looked up
    // separately.
    flagObj->AddComponent<CheckpointFlag>()->Id = 3;
    GameObject* plane = world.Create("Plane");
    plane->SetActive(false);
    auto* ai = plane->AddComponent<AircraftAIInput>();
    auto* user = plane->AddComponent<AircraftUserInput>();
    // Called by hand, after the AI component has been added, because this is the step that looks
    // for it.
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
        // The aircraft and the checkpoints serve all three cases, so whatever the previous case
        // changed is set back before the next module is made.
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
        // Reaching the start takes the aircraft from the player: control goes from Full to
        // ExclusiveAI, and the seat now runs on external input.
        EXPECT_EQ(user->State(), ControlStatus::ExternalInput);
        EXPECT_EQ(user->StateUI(), ControlStatusUI::ExclusiveAI);
        world.Frame(kDt);
        EXPECT_EQ(end->Trigger, CheckpointTrigger::TriggerType::External) << "still flying the route";
        // The AI only raises its flag; the module notices it in its next frame and then settles
        // the end trigger.
        ai->ReachedFullStop = true;
        world.Frame(kDt);
        EXPECT_EQ(end->Trigger == CheckpointTrigger::TriggerType::ExternalReached, c.endSettled);
        // Reads -1 in all three cases, whether an end was just settled or there was no usable one.
        EXPECT_EQ(mod->TriggerEndRouteId(), -1);
        // The module has to go before the next round, or two listeners would answer the same start
        // checkpoint. The notification below checks that none is left.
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
    // 2000 frames are 40 s, enough to pass the expected 33 s. The value -1 means not yet seen, so
    // only the first frame of each event is recorded.
    for (int i = 1; i <= 40 * 50; ++i) {
        world.Frame(kDt);
        if (enginesAt < 0 && ap->Engines[0].RPM > 0) enginesAt = i * kDt;  // turning over
        if (routeAt < 0 && ai->ShouldFollowScriptedRoute) routeAt = i * kDt;
    }
    EXPECT_NEAR(enginesAt, 25, kDt * 1.5f);
    // 25 s until the engines plus 8 s more until the route.
    EXPECT_NEAR(routeAt, 33, kDt * 1.5f);
    EXPECT_TRUE(ai->Active()) << "no user input: the AI itself takes over";
    EXPECT_FALSE(mod->enabled());
    EXPECT_FALSE(Module<ModMenuMissionHack>("99")->enabled()) << "an id naming no AI aircraft";
}

TEST_F(ModulesTest, AModuleWithoutItsDataSwitchesOff) {
    Cp(1, {0, 0, 0});
    Plane(3);
    // This object has no record, so the last case's id 8 finds nothing even though something
    // called "Source" exists in the world.
    world.Create("Source");
    enum class Kind { Anim, Distance, Detector };
    struct Case {
        const char* name;
        Kind kind;
        const char* data;
        bool withData;
    };
    const Case cases[] = {
        {"circles without data", Kind::Anim, "", false},
        {"distance without data", Kind::Distance, "", false},
        {"distance with one id", Kind::Distance, "3", true},
        {"distance naming nothing", Kind::Distance, "4; 1", true},
        {"detector without data", Kind::Detector, "", false},
        {"detector with one id", Kind::Detector, "3", true},
        {"detector without its source", Kind::Detector, "3; 8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModMission* mod = nullptr;
        // Module takes its type at compile time, so the table carries a Kind and the switch picks
        // the instantiation.
        switch (c.kind) {
            case Kind::Anim:
                mod = Module<ModCheckpointsAnim>(c.data, c.withData);
                break;
            case Kind::Distance:
                mod = Module<ModEmergencyLanding>(c.data, c.withData);
                break;
            case Kind::Detector:
                mod = Module<ModSignalDetector>(c.data, c.withData);
                break;
        }
        EXPECT_FALSE(mod->enabled());
    }
}

TEST_F(ModulesTest, GlidingCheckpointsKeepTheAircraftsHeightButNeverSinkBelowTheirGroundClearance) {
    CheckpointTrigger* open = Cp(1, {0, 400, 1000});
    CheckpointTrigger* hidden = Cp(2, {0, 400, 2000});
    CheckpointTrigger* hill = Cp(3, {500, 400, 3000});
    // A hill top 300 m up under the third; the first has nothing under it.
    GameObject* ground = world.Create("Hill");
    ground->SetLayer(engine::LayerMask::NameToLayer("Terrains"));
    // The box is 300 m high and centred at 150, so its top is at 300. It spans x from 400 to 600
    // and z from 2900 to 3100, which puts it under the third checkpoint only.
    ground->transform()->SetPosition({500, 150, 3000});
    ground->AddComponent<BoxCollider>()->SetSize(Vector3(200, 300, 200));
    AircraftUserInput* user = Plane(3);
    AircraftPhysics& plane = Body(user);
    // High and fast enough that the module does not take the aircraft for landed and end the
    // mission during the test.
    plane.SetGroundDist(500);
    plane.SetForwardSpeed(60);
    auto* mod = Module<ModCheckpointsGlide>("", false, [](ModCheckpointsGlide& m) {
        m.StationaryLayers = engine::LayerMask::GetMask("Terrains", "Structures");
    });
    ASSERT_TRUE(mod->enabled()) << "needs no data";
    ASSERT_EQ(mod->GlideCheckpoints().size(), 3u);
    Show(open);
    Show(hill);
    struct Step {
        float planeY;
        float openY, hillY;
    };
    // The clearance: the hill top plus the checkpoint's own reach.
    const float clearance = 300 + hill->MaxExtent();
    // At 200 the open checkpoint follows the aircraft down, while the one over the hill stops at
    // its clearance. At 650 both follow again, so having been held up once leaves no lasting
    // effect.
    const Step steps[] = {{800, 800, 800}, {200, 200, clearance}, {650, 650, 650}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.planeY);
        plane.transform()->SetPosition({0, st.planeY, 0});
        world.Frame(kDt);
        EXPECT_NEAR(open->transform()->localPosition().y, st.openY, 1e-3);
        EXPECT_NEAR(hill->transform()->localPosition().y, st.hillY, 0.01f);
        EXPECT_EQ(hidden->transform()->localPosition().y, 400) << "not shown: left alone";
    }
    EXPECT_EQ(mod->GlideCheckpoints()[0].MinHeight, 0) << "nothing under it";
    // The two values differ in meaning: 0 is a measurement that found no ground, -1 stands for a
    // checkpoint not measured yet. Measuring waits until the checkpoint is shown.
    EXPECT_EQ(mod->GlideCheckpoints()[1].MinHeight, -1) << "never shown, never measured";
    EXPECT_EQ(open->transform()->localPosition().x, 0) << "only the height";

    open->SetNextState(false);
    world.Frame(kDt);
    EXPECT_EQ(mod->GlideCheckpoints().size(), 2u) << "a disabled checkpoint's record goes";
}

TEST_F(ModulesTest, LandingAndStoppingAnywhereEndsTheGlideInSuccessWithSound) {
    Cp(1, {0, 400, 1000});
    AircraftUserInput* user = Plane(3);
    AircraftPhysics& plane = Body(user);
    auto* mod = Module<ModCheckpointsGlide>("", false);
    struct Step {
        float groundDist, speed;
        bool over;
    };
    // Rolling out, then a bounce, then standing on the ground.
    const Step steps[] = {{1, 5, false}, {3, 0.5f, false}, {1.2f, 0.5f, true}};
    LogCapture log;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.groundDist);
        plane.SetGroundDist(st.groundDist);
        plane.SetForwardSpeed(st.speed);
        world.Frame(kDt);
        EXPECT_EQ(manager->MissionOver, st.over ? 1 : 0);
    }
    EXPECT_EQ(manager->MissionOverMsg, "Landed safely.");
    EXPECT_FALSE(mod->enabled());
    EXPECT_EQ(testsupport::LinesWith(log, "warning 230").size(), 1u) << "the success sound";
}

// Adds the aircraft as record 3 and the signal source as record 4, the ids in the detector's data.
// The source lies at the origin, 20 m up, so an aircraft's x and z give its horizontal distance
// directly, and 20 has to be taken off its height.
class SignalDetectorTest : public ModulesTest {
protected:
    SignalDetectorTest() {
        world.Create("Sounds")->AddComponent<CommonSFXManager>();
        user = Plane(3);
        source = world.Create("Source");
        source->transform()->SetPosition({0, 20, 0});
        Mission::MsObj rec(4, "Source");
        rec.GameObjReference = source;
        mission->MissionObjects.Add(rec);
    }
    ModSignalDetector* Detector() {
        auto* mod = Module<ModSignalDetector>("3; 4", true, [](ModSignalDetector& m) {
            m.PrefabDetectorUI = Resources::Load<GameObject>("Templates/UI/SignalDetectorDisplay");
            m.BeepClip = Resources::Load<AudioClip>("Audio/DetectorBeep");
        });
        // These are EXPECT and not ASSERT checks because gtest's ASSERT macros return without a
        // value and do not compile in a function that returns a pointer.
        EXPECT_TRUE(mod->enabled());
        EXPECT_NE(mod->RangeLabel(), nullptr);
        EXPECT_NE(mod->BeepSprite(), nullptr);
        EXPECT_NE(mod->BeepSource(), nullptr);
        return mod;
    }
    // Sets ground distance and speed as well as the place, so the detector sees an aircraft in
    // flight. Nothing simulates the aircraft, so it stays at that point until the next call.
    void Fly(const Vector3& at) {
        AircraftPhysics& plane = Body(user);
        plane.SetGroundDist(300);
        plane.SetForwardSpeed(80);
        plane.transform()->SetPosition(at);
    }
    // Frames until the label changes or the time runs out; the seconds waited.
    float UntilCheck(ModSignalDetector* mod, float limit = 5) {
        const std::string before = mod->RangeLabel()->text;
        // The label is emptied so that a check writing the same text again is noticed too. If no
        // check comes within the limit, the old text is put back.
        mod->RangeLabel()->SetText("");
        float t = 0;
        while (mod->RangeLabel()->text.empty() && t < limit) {
            world.Frame(kDt);
            t += kDt;
        }
        if (mod->RangeLabel()->text.empty()) mod->RangeLabel()->SetText(before);
        return t;
    }

    AircraftUserInput* user = nullptr;
    GameObject* source = nullptr;
};

TEST_F(SignalDetectorTest, StandingItAsksForTheTakeOffAndAfterItTheFirstCheckReadsGettingCloser) {
    auto* mod = Detector();
    Body(user).transform()->SetPosition({9000, 20, 0});
    world.Frame(kDt);
    EXPECT_EQ(mod->RangeLabel()->text, "TAKEOFF");
    EXPECT_FALSE(mod->BeepSource()->isPlaying());
    Fly({9000, 300, 0});
    // The horizontal distance is the same as on the ground, so there is no approach to measure
    // yet; the first check reads "GETTING CLOSER" all the same.
    world.Frame(kDt);
    EXPECT_EQ(mod->RangeLabel()->text, "GETTING CLOSER");
    EXPECT_TRUE(mod->BeepSource()->isPlaying());
    EXPECT_FLOAT_EQ(mod->BeepSource()->pitch, 1.2f);
    EXPECT_TRUE(mod->BeepSprite()->gameObject()->activeSelf());
    // 11 frames are 0.22 s, just past the 0.2 s for which the light is on.
    for (int i = 0; i < 11; ++i) world.Frame(kDt);
    EXPECT_FALSE(mod->BeepSprite()->gameObject()->activeSelf()) << "the beep light is out after 0.2 s";

    Fly({9500, 300, 0});
    // Those 11 frames already belong to the interval, so they are added to the wait.
    EXPECT_NEAR(11 * kDt + UntilCheck(mod), 2, kDt * 1.5f) << "every 2 s at 4000 m or more";
    EXPECT_EQ(mod->RangeLabel()->text, "MOVING FARTHER");
    EXPECT_FLOAT_EQ(mod->BeepSource()->pitch, 0.8f);
    EXPECT_EQ(mod->RangeLabel()->color, PanelGame::DefaultColorWarning);
    EXPECT_EQ(mod->BeepSprite()->color, PanelGame::DefaultColorWarning);
    // 9400 is nearer than the last check at 9500 but farther than the first at 9000. The text
    // compares with the previous check, not with the nearest distance so far.
    Fly({9400, 300, 0});
    UntilCheck(mod);
    EXPECT_EQ(mod->RangeLabel()->text, "GETTING CLOSER");
    EXPECT_EQ(mod->RangeLabel()->color, PanelGame::DefaultColorSelected);
}

TEST_F(SignalDetectorTest, ChecksComeFasterNearerTheSourceAndDirectlyAboveIt1700MHigherItIsNotFound) {
    auto* mod = Detector();
    struct Case {
        Vector3 at;
        float interval;
    };
    // The interval runs from 0.4 s at the source to 2 s at 4000 m; 1700 m up is above the found height.
    const Case cases[] = {
        {{6000, 300, 0}, 2}, {{3000, 300, 0}, 1.6f}, {{0, 1720, 1000}, 0.8f}, {{0, 1720, 0}, 0.4f}};
    Fly(cases[0].at);
    world.Frame(kDt);  // the first check
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x + c.at.z);
        UntilCheck(mod);  // the check at this place sets the next interval
        Fly(c.at);
        // The aircraft has just moved, but this wait still runs on the interval set at the
        // previous place. The check that ends it sets the new interval, which the third wait
        // measures.
        UntilCheck(mod);
        EXPECT_NEAR(UntilCheck(mod), c.interval, kDt * 1.5f);
        EXPECT_FALSE(mod->Found());
        EXPECT_NE(mod->RangeLabel()->text, "FOUND!");
    }
}

TEST_F(SignalDetectorTest, FoundWithin800MAndBelow1600MAboveItEndsInSuccessThreeSecondsLaterAndClimbsAway) {
    auto* mod = Detector();
    Fly({2000, 500, 0});
    world.Frame(kDt);
    // The horizontal distance is the root of 700² + 300², about 762 m, and the height above the
    // source is 500 - 20 = 480 m, so both limits are met.
    Fly({700, 500, 300});
    LogCapture log;
    UntilCheck(mod);
    EXPECT_EQ(mod->RangeLabel()->text, "FOUND!");
    EXPECT_TRUE(mod->Found());
    EXPECT_TRUE(mod->BeepSprite()->gameObject()->activeSelf());
    EXPECT_EQ(mod->BeepSprite()->color, PanelGame::DefaultColorSelected);
    EXPECT_EQ(testsupport::LinesWith(log, "warning 230").size(), 1u) << "the success sound";
    float t = 0;
    while (manager->MissionOver == 0 && t < 5) {
        world.Frame(kDt);
        t += kDt;
    }
    EXPECT_NEAR(t, 3, kDt * 1.5f);
    EXPECT_EQ(manager->MissionOver, 1);
    EXPECT_EQ(manager->MissionOverMsg, "S.O.S. signal source found!");
    // The sound was played when the source was found. The count is still 1 after the mission has
    // ended, so it is not played a second time.
    EXPECT_EQ(testsupport::LinesWith(log, "warning 230").size(), 1u) << "the end is silent";
    EXPECT_FLOAT_EQ(user->ThrottleReceived(), 1);
    EXPECT_EQ(user->Limited(), LimitedControl::ForcePitchUp);
    EXPECT_FALSE(mod->enabled());
}

TEST_F(SignalDetectorTest, ItsDisplayAndBeepGoWithTheModule) {
    auto* mod = Detector();
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> display = mod->DetectorUI();
    ASSERT_TRUE(display);
    world.DestroyImmediate(mod->gameObject());
    world.Frame(kDt);
    EXPECT_FALSE(display);
}

}  // namespace

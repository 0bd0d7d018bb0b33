// A running mission: the checkpoint chain steps once per frame with its counts, announcements, messages
// and markers, and the mission ends once, by its last checkpoint, a destroyed body or an exclusion zone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "displays/CamPivot.h"
#include "displays/CamViews.h"
#include "displays/FollowCams.h"
#include "displays/MarkersDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UILabel.h"
#include "flight/Damageable.h"
#include "foundation/PhysSystem.h"
#include "gameui/MessageDisplay.h"
#include "missions/checkpoints/CheckpointFlag.h"
#include "missions/checkpoints/CheckpointLanding.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "tests/missions/MissionsFixture.h"

using namespace engine;
using namespace missionstest;
using Collected = Checkpoint::Collected;
using Kind = Checkpoint::CheckType;
using Type = Mission::TypeGameplay;
using PT = Mission::MsTypeParam;

// A checkpoint whose result the test decides, with the messages the test gives it.
class RunCp : public CheckpointTrigger {
public:
    // TBD keeps the checkpoint waiting. A test changes this between frames, and the next check
    // picks it up.
    Collected Answer = Collected::TBD;
    bool Silent = false;
    // A negative time means the checkpoint has no message of its own for that moment. Zero is
    // different: it is an answer, and without texts it hides the box.
    float AfterTime = -1, BeforeTime = -1;
    std::string AfterTitle, AfterMsg, BeforeTitle, BeforeMsg;
    int asked = 0;

    // The answer is taken over only while the result is still open, so a settled checkpoint keeps
    // its result even if Answer changes later. The bodies passed in are ignored.
    Collected CheckCollected(std::span<PhysSystem* const>, int) override {
        ++asked;
        if (isCollected == Collected::TBD) isCollected = Answer;
        return isCollected;
    }
    bool IsSilent() const override { return Silent; }
    // The return value is the display time in seconds, and the texts go out through the two
    // references. The flag picks the pair for after the checkpoint or the pair for before it.
    float GetMessageText(bool after, std::string& title, std::string& msg) const override {
        title = after ? AfterTitle : BeforeTitle;
        msg = after ? AfterMsg : BeforeMsg;
        return after ? AfterTime : BeforeTime;
    }
};
ENGINE_COMPONENT(RunCp);

// A landing zone of a given size, without corner meshes.
class SizedZone : public CheckpointLanding {
public:
    void CalculateExtents() override { SetExtents(Vector3(20, 0, 100)); }
};
ENGINE_COMPONENT(SizedZone);

// The player's seat in a body of the mission.
class RunSeat : public testsupport::PlayerSeat {
public:
    void ExplicitInit() override {
        // The seat takes the PhysSystem found on its own object, so it has to be added to a body
        // that carries one.
        initialized = true;
        SetPhysSystem(GetComponent<PhysSystem>());
    }
};
ENGINE_COMPONENT(RunSeat);

namespace {

// A scene with a menu, a route and a free flight. The constructor connects the message box and the
// markers and gives both flyable missions their two bodies. A test then adds checkpoints with Cp,
// calls Start once they are linked, and moves on with Frames.
class RunScene : public MissionsScene {
public:
    RunScene() : MissionsScene({{"MENU", Type::Menu}, {"R-01", Type::Route}, {"F-01", Type::FreeFlight}}) {
        // The only prefab has index 0, which the PrefabIdx of the mission objects below refers to.
        manager->Prefabs = {{"Flyer", "Templates/Flyer", MissionsManager::PrefabType::Aircraft, 0}};
        box = world.Create("MessageBox")->AddComponent<MessageDisplay>();
        box->Title = world.Create("Title", box->transform())->AddComponent<UILabel>();
        box->Msg = world.Create("Msg", box->transform())->AddComponent<UILabel>();
        panel->MsgDisplay = box;
        markers = world.Create("Markers")->AddComponent<MarkersDisplay>();
        panel->MarkDisplay = markers;
        // Both missions get the same two bodies, 50 apart at height 100. Id 0 is the one the
        // player starts in; id 1 is there to show what happens to a body the player is not in.
        for (const char* code : {"R-01", "F-01"}) {
            Mission::MsObj mine(0, "Mine");
            mine.PrefabIdx = 0;
            mine.LocationString = "0; 100; 0 | 0; 0; 0";
            mine.Params = {{PT::UserControlled, "0"}};
            Mission::MsObj other(1, "Other");
            other.PrefabIdx = 0;
            other.LocationString = "50; 100; 0 | 0; 0; 0";
            other.Params = {{PT::UserControlled, "1"}};
            Find(code)->MissionObjects.Add(mine);
            Find(code)->MissionObjects.Add(other);
        }
        // The first load is run to its end here, so that a test adds its checkpoints to a settled
        // scene.
        FramesUntilFadeIn();
    }
    // A checkpoint of the mission's layout, before the mission starts.
    RunCp* Cp(const char* code, int id, RunCp* previous = nullptr, Kind kind = Kind::Normal) {
        // The checkpoint is parented to the mission it belongs to. Previous links backwards:
        // nullptr makes it active from the start, and two checkpoints with the same Previous are
        // alternatives to each other.
        auto* cp = world.Create("Cp" + std::to_string(id), Find(code)->transform())->AddComponent<RunCp>();
        cp->Id = id;
        cp->Previous = previous;
        cp->TypeCheckpoint = kind;
        return cp;
    }
    Mission* Start(const char* code) {
        // Frames pass both before the start and during the fade, so a test that measures time has
        // to compare with a value read after this call.
        Frames(60);
        ui->ExecuteStartMission(code, true);
        FramesUntilFadeIn();
        return Find(code);
    }
    // Copies the active checkpoints as plain pointers in the mission's own order, so a comparison
    // with a list checks the order as well as the members.
    std::vector<Checkpoint*> Active(Mission* m) const {
        std::vector<Checkpoint*> out;
        for (int i = 0; i < m->CrtCheckpoints().Count(); ++i) out.push_back(m->CrtCheckpoints()[i].get());
        return out;
    }
    // The id is that of the mission object: 0 for the player's body, 1 for the other.
    Damageable* DamageableOf(Mission* m, int id) { return m->GetComponentOfMissionObject<Damageable>(id); }

    // Members are built after the base class but before the constructor body, so the content
    // exists by the time the body runs its first frames.
    FixtureContent content;
    MessageDisplay* box = nullptr;
    MarkersDisplay* markers = nullptr;
};

TEST(MissionRunTest, TheChainStepsOnAtMostOneCheckpointPerFrameAndShowsOneStepAhead) {
    RunScene s;
    RunCp* a = s.Cp("R-01", 1);
    RunCp* b = s.Cp("R-01", 2, a);
    RunCp* c = s.Cp("R-01", 3, b);
    RunCp* f1 = s.Cp("R-01", 4, nullptr, Kind::Flag);
    RunCp* f2 = s.Cp("R-01", 5, nullptr, Kind::Flag);
    Mission* m = s.Start("R-01");
    // All three without a predecessor start active, the chain's head and both flags. The
    // checkpoints b and c wait for their predecessors.
    EXPECT_EQ(s.Active(m), (std::vector<Checkpoint*>{a, f1, f2}));
    EXPECT_EQ(a->CrtState(), Checkpoint::State::Active);
    EXPECT_TRUE(b->IsVisibleNow()) << "one step ahead";
    EXPECT_EQ(b->CrtState(), Checkpoint::State::Inactive);
    EXPECT_FALSE(c->IsVisibleNow());

    // Two flags reached together: the first this frame, the other on the next.
    f1->Answer = f2->Answer = Collected::Yes;
    // Both flags already answer Yes, yet one frame settles only f1. The second flag stays active
    // and is counted by the next frame, so the count goes 1, then 2.
    s.Frames(1);
    EXPECT_EQ(s.manager->NumCheckpointsReached, 1);
    EXPECT_EQ(s.Active(m), (std::vector<Checkpoint*>{a, f2}));
    s.Frames(1);
    EXPECT_EQ(s.manager->NumCheckpointsReached, 2);
    EXPECT_EQ(s.Active(m), (std::vector<Checkpoint*>{a}));

    // A miss advances the chain just as a hit does: b becomes active, and c, now one step ahead,
    // becomes visible.
    a->Answer = Collected::No;
    s.Frames(1);
    EXPECT_EQ(s.manager->NumCheckpointsMissed, 1);
    EXPECT_EQ(s.Active(m), (std::vector<Checkpoint*>{b}));
    EXPECT_TRUE(c->IsVisibleNow());
    EXPECT_EQ(s.manager->MissionOver, 0) << "a miss does not stop the chain";
}

TEST(MissionRunTest, OfTwoAlternativesReachedTogetherTheFirstSettlesAndTheOtherLeaves) {
    RunScene s;
    RunCp* a = s.Cp("R-01", 1);
    RunCp* b1 = s.Cp("R-01", 2, a);
    RunCp* b2 = s.Cp("R-01", 3, a);
    // Only b1 leads on to c, so c becoming active shows which of the two alternatives was settled.
    RunCp* c = s.Cp("R-01", 4, b1);
    Mission* m = s.Start("R-01");
    a->Answer = Collected::Yes;
    s.Frames(1);
    EXPECT_EQ(s.Active(m), (std::vector<Checkpoint*>{b1, b2}));
    b1->Answer = b2->Answer = Collected::Yes;
    s.Frames(1);
    EXPECT_EQ(s.Active(m), (std::vector<Checkpoint*>{c}));
    // Not asked any more once the first settled: it leaves unsettled, playing its leaving animation.
    EXPECT_EQ(b2->IsCollected(), Collected::TBD);
    EXPECT_EQ(b2->CrtState(), Checkpoint::State::Disabled);
    // The two are a and b1. The alternative b2 was not settled, so it adds to neither count.
    EXPECT_EQ(s.manager->NumCheckpointsReached, 2);
}

TEST(MissionRunTest, ReachedAndMissedAreAnnouncedASilentCheckpointCountsAndMarksNothing) {
    // Created before the scene, so that lines logged while the mission starts are captured too.
    LogCapture log;
    RunScene s;
    RunCp* silent = s.Cp("R-01", 1);
    silent->Silent = true;
    RunCp* a = s.Cp("R-01", 2, silent);
    RunCp* b = s.Cp("R-01", 3, a);
    // A fourth checkpoint keeps b from being the last one; otherwise missing b would also end the
    // mission.
    s.Cp("R-01", 4, b);
    Mission* m = s.Start("R-01");
    EXPECT_EQ(s.markers->Count(), 0) << "no marker on a silent head";
    silent->Answer = Collected::Yes;
    s.Frames(1);
    EXPECT_EQ(s.manager->NumCheckpointsReached + s.manager->NumCheckpointsMissed, 0);
    EXPECT_TRUE(LinesWith(log, "warning 220").empty());
    // The silent head had no marker, so the single one now must belong to a, which has just become
    // active.
    ASSERT_EQ(s.markers->Count(), 1);
    EXPECT_EQ(s.markers->At(0).Target.get(), a);
    a->Answer = Collected::Yes;
    s.Frames(1);
    b->Answer = Collected::No;
    s.Frames(1);
    // The scene has no warnings display, so each announcement leaves a log line instead. Warning
    // 220 stands for reached, here a, and 221 for missed, here b.
    EXPECT_EQ(LinesWith(log, "No warnings display for warning 220").size(), 1u);
    EXPECT_EQ(LinesWith(log, "No warnings display for warning 221").size(), 1u);
    EXPECT_EQ(s.manager->NumCheckpointsReached, 1);
    EXPECT_EQ(s.manager->NumCheckpointsMissed, 1);
    (void)m;
}

TEST(MissionRunTest, NoMessageOfItsOwnShowsTheNextOnesTimeZeroWithoutTextsHidesTheBox) {
    RunScene s;
    RunCp* a = s.Cp("R-01", 1);
    RunCp* b = s.Cp("R-01", 2, a);
    b->BeforeTitle = "NEXT";
    b->BeforeMsg = "Gate two is over the lake";
    b->BeforeTime = 5;
    // An explicit zero without texts asks for an empty screen. With the default -1, the box would
    // go on to the text that c has for before it.
    b->AfterTime = 0;
    RunCp* c = s.Cp("R-01", 3, b);
    c->AfterTitle = "DONE";
    c->AfterMsg = "The course is flown";
    c->AfterTime = 7;
    s.Start("R-01");
    // Since a has no message for after it, the text b has for before it is shown, for the 5
    // seconds b asks for.
    a->Answer = Collected::Yes;
    s.Frames(1);
    EXPECT_EQ(s.box->Title->text, "NEXT");
    EXPECT_EQ(s.box->Msg->text, "Gate two is over the lake");
    // The tolerance leaves room for a frame of 0.02 seconds that may already have run off the
    // timer.
    EXPECT_NEAR(s.box->MessageTimer(), 5, 0.05f);
    b->Answer = Collected::Yes;
    s.Frames(1);
    EXPECT_FALSE(s.box->IsShown());
    // The last checkpoint ends the mission in success with its message for after it, until hidden.
    c->Answer = Collected::Yes;
    s.Frames(1);
    EXPECT_EQ(s.manager->MissionOver, 1);
    EXPECT_EQ(s.manager->MissionOverTitle, "LEVEL COMPLETED");
    EXPECT_EQ(s.manager->MissionOverMsg, "The course is flown");
    // The end of the mission overrides c's own title and its 7 seconds. Only its message text is
    // kept.
    EXPECT_EQ(s.box->Title->text, "LEVEL COMPLETED");
    EXPECT_GE(s.box->MessageTimer(), MessageDisplay::PersistentMessageTime);
}

TEST(MissionRunTest, ARouteEndsInSuccessOnceItsBodyHasStoppedInTheLandingZoneAtItsEnd) {
    RunScene s;
    RunCp* a = s.Cp("R-01", 1);
    auto* zone = s.world.Create("CpLanding02", s.Find("R-01")->transform())->AddComponent<SizedZone>();
    zone->Id = 2;
    zone->Previous = a;
    Mission* m = s.Start("R-01");
    auto* body = m->GetComponentOfMissionObject<PhysSystem>(0);
    ASSERT_NE(body, nullptr);
    // The zone is moved and the body is left alone, because landing also requires the body to have
    // stopped. At 5000 along z it lies far outside the zone's extents.
    const Vector3 far = body->Position() + Vector3(0, 0, 5000);
    zone->transform()->SetPosition(far);
    a->Answer = Collected::Yes;
    s.Frames(1);
    EXPECT_EQ(s.Active(m), (std::vector<Checkpoint*>{zone}));
    // With no message for after a, the text of the landing zone appears in the frame that makes
    // the zone active.
    EXPECT_EQ(s.box->Title->text, "PREPARE FOR LANDING");
    EXPECT_EQ(s.box->Msg->text, "Land and stop on the runway.");
    // The body is just as still during these frames as later, so standing still outside the zone
    // is shown not to be enough.
    s.Frames(10);
    EXPECT_EQ(s.manager->MissionOver, 0) << "not there yet";
    zone->transform()->SetPosition(body->Position());  // stopped in it
    s.Frames(1);
    EXPECT_EQ(zone->IsCollected(), Collected::Yes);
    EXPECT_EQ(s.manager->MissionOver, 1);
    EXPECT_EQ(s.manager->MissionOverTitle, "LEVEL COMPLETED");
    // The landing zone counts like any other checkpoint: one for a and one for the zone.
    EXPECT_EQ(s.manager->NumCheckpointsReached, 2);
}

TEST(MissionRunTest, RealFlagsReachedTogetherSettleOnConsecutiveFramesAndTheLastEndsTheMission) {
    RunScene s;
    std::vector<CheckpointFlag*> flags;
    for (int id : {1, 2, 3}) {
        GameObject* go = s.world.Create("CpFlag0" + std::to_string(id), s.Find("R-01")->transform());
        s.world.Create("Flag", go->transform());
        auto* flag = go->AddComponent<CheckpointFlag>();
        // The flag object has to exist as a child before it is looked up here by name.
        flag->Flag = go->transform()->Find("Flag");
        flag->Id = id;
        flags.push_back(flag);
    }
    Mission* m = s.Start("R-01");
    // None of the flags has a Previous, so they can be collected in any order.
    EXPECT_EQ(s.Active(m).size(), 3u) << "all flags at once";
    auto* body = m->GetComponentOfMissionObject<PhysSystem>(0);
    ASSERT_NE(body, nullptr);
    // Two flags are put within reach, 5 away along z and 5 above, and the third is left 3000 away.
    // Both near ones qualify in the same frame, but they are still settled one per frame.
    flags[0]->transform()->SetPosition(body->Position() + Vector3(0, 0, 5));
    flags[1]->transform()->SetPosition(body->Position() + Vector3(0, 5, 0));
    flags[2]->transform()->SetPosition(body->Position() + Vector3(0, 0, 3000));
    s.Frames(1);
    EXPECT_EQ(s.manager->NumCheckpointsReached, 1);
    s.Frames(1);
    EXPECT_EQ(s.manager->NumCheckpointsReached, 2);
    EXPECT_EQ(s.Active(m), (std::vector<Checkpoint*>{flags[2]}));
    EXPECT_EQ(flags[0]->CrtState(), Checkpoint::State::Disabled);
    EXPECT_EQ(s.manager->MissionOver, 0);
    // Moving the last open flag onto the body settles it, and the mission ends in that same frame
    // because no checkpoint remains.
    flags[2]->transform()->SetPosition(body->Position());
    s.Frames(1);
    EXPECT_EQ(s.manager->MissionOver, 1) << "none left";
}

TEST(MissionRunTest, AMissedLastCheckpointStillEndsInSuccessAndTheFirstEndWins) {
    RunScene s;
    // The only checkpoint is also the last, so a single miss both raises the missed count and ends
    // the mission.
    RunCp* a = s.Cp("R-01", 1);
    a->AfterMsg = "Missed, but flown";
    s.Start("R-01");
    a->Answer = Collected::No;
    s.Frames(1);
    EXPECT_EQ(s.manager->MissionOver, 1);
    EXPECT_EQ(s.manager->NumCheckpointsMissed, 1);
    EXPECT_EQ(s.manager->MissionOverMsg, "Missed, but flown");
    // A later call reporting failure must change neither the result nor the text, whatever else
    // happens after the end.
    s.manager->OnMissionOver(false, "later", false, false);
    EXPECT_EQ(s.manager->MissionOver, 1);
    EXPECT_EQ(s.manager->MissionOverMsg, "Missed, but flown");
    // Over: the timer stands and nothing more is counted.
    float timer = s.manager->TimerMission;
    s.Frames(10);
    EXPECT_FLOAT_EQ(s.manager->TimerMission, timer);
}

TEST(MissionRunTest, TheTimerRunsOnGameTimeAndStandsAtTimeScaleZero) {
    RunScene s;
    s.Cp("R-01", 1);
    s.Start("R-01");
    // The timer already holds the time that passed during the start, so only the difference from
    // here is checked.
    float before = s.manager->TimerMission;
    s.Frames(50);
    // Fifty frames make one second, so a frame is 0.02 seconds of game time.
    EXPECT_NEAR(s.manager->TimerMission - before, 1.0f, 1e-3f);
    s.world.clock().timeScale = 0;
    s.Frames(50);
    // Still 1 and not 2: frames go on while the clock is stopped, but they add no mission time.
    EXPECT_NEAR(s.manager->TimerMission - before, 1.0f, 1e-3f);
}

// In the route, losing the body with id 0 ends the mission in failure. In free flight only the
// body the player sits in matters, so losing the other changes nothing. Partial damage ends the
// mission only in its "but dead" form.
TEST(MissionRunTest, ADestroyedControlledBodyEndsTheMissionPartialDamageDoesNot) {
    struct Case {
        const char* name;
        const char* code;
        int body;
        Damageable::DamageType type;
        int over;
        const char* msg;
    } cases[] = {
        {"partial", "R-01", 0, Damageable::DamageType::Partial, 0, ""},
        {"partial but dead", "R-01", 0, Damageable::DamageType::PartialButDead, -1,
         "CAUSE: Aircraft destroyed"},
        {"full", "R-01", 0, Damageable::DamageType::Full, -1, "CAUSE: Aircraft destroyed"},
        {"free flight, the player's", "F-01", 0, Damageable::DamageType::Full, -1,
         "CAUSE: Aircraft destroyed while being in it"},
        {"free flight, another", "F-01", 1, Damageable::DamageType::Full, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own scene, because a mission that has ended ignores any further end.
        RunScene s;
        // This checkpoint stays open, so the mission cannot end by its chain and any end seen
        // below comes from the damage.
        s.Cp(c.code, 1);
        Mission* m = s.Start(c.code);
        s.DamageableOf(m, c.body)->SendDamageEventMessage(c.type, Damageable::DamageMsgParam::None,
                                                          Damageable::DamageMsgParam::None);
        // No frame runs between the event and this check: the manager reacts while the message is
        // being sent.
        EXPECT_EQ(s.manager->MissionOver, c.over);
        EXPECT_EQ(s.manager->MissionOverMsg, c.msg);
        if (c.over < 0) {
            EXPECT_EQ(s.manager->MissionOverTitle,
                      c.code == std::string("F-01") ? "FREE-FLIGHT ENDED" : "LEVEL FAILED");
        }
    }
}

TEST(MissionRunTest, TheWreckViewTracksTheWreckUnlessTheCameraIsCinematic) {
    struct Case {
        const char* name;
        CamPivot::Category category;
        bool tracks;
    } cases[] = {{"floating", CamPivot::Category::Floating, true},
                 {"attached", CamPivot::Category::Attached, true},
                 {"cinematic", CamPivot::Category::Cinematic, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunScene s;
        s.Cp("R-01", 1);
        Mission* m = s.Start("R-01");
        GameObject* body = m->GetMissionGameObject(0);
        // The views get a single pivot, so resetting them below has to settle on the category
        // under test.
        auto* views = body->AddComponent<CamViews>();
        auto* pivot = s.world.Create("Pivot", body->transform())->AddComponent<CamPivot>();
        pivot->Categ = c.category;
        pivot->Flavo = CamPivot::Flavour::Forward_Attached;
        views->Pivots.emplace_back(pivot);
        s.cams->ResetCamViews(views, CamPivot::Flavour::Forward_Attached, CamPivot::Grouping::Any);
        // Checked first, because the rest of the case means nothing if another camera category is
        // current.
        ASSERT_EQ(s.cams->CrtCamGategory(), c.category);
        Transform* wreck = s.world.Create("Wreck", body->transform())->transform();
        auto* damageable = s.DamageableOf(m, 0);
        // The wreck has to be set before the event is sent, since the camera is redirected while
        // the event is handled.
        damageable->WreckPartCamTrack = wreck;
        damageable->SendDamageEventMessage(Damageable::DamageType::Full, Damageable::DamageMsgParam::None,
                                           Damageable::DamageMsgParam::None);
        EXPECT_EQ(s.manager->MissionOver, -1);
        // Compares two booleans, so it also fails when a cinematic camera does follow the wreck.
        EXPECT_EQ(s.cams->TrackOther() == wreck, c.tracks);
        // The distance factor moves over time, so it gets 150 frames, or 3 seconds, to settle.
        // With tracking it closes in to 0.01; without, it stays at 1.
        s.Frames(150);
        EXPECT_NEAR(s.cams->ReducedDistFactor, c.tracks ? 0.01f : 1.0f, 1e-4f);
    }
}

TEST(MissionRunTest, AnExclusionZoneWarnsOnEveryTestInTheRingAndEndsTheFlightOnceInside) {
    LogCapture log;
    RunScene s;
    s.Cp("F-01", 1);
    Mission* m = s.Start("F-01");
    Vector3 at = m->GetMissionGameObject(0)->transform()->position();
    // Both limits are squared distances: 9,000,000 for the warning and 1,000,000 for the end.
    const float warn = 3000 * 3000, stop = 1000 * 1000;
    // The offset gives 2000 * 2000 = 4,000,000, or 4,250,000 with the height, which lies between
    // the limits either way. Three calls within one frame give three warnings, so repeats are not
    // held back.
    for (int i = 0; i < 3; ++i) s.manager->OnEnteringExclusionZone(at + Vector3(2000, 500, 0), warn, stop);
    EXPECT_EQ(LinesWith(log, "No warnings display for warning 104").size(), 3u);
    EXPECT_EQ(s.manager->MissionOver, 0);
    // 600 * 600 twice is 720,000, below the limit of 1,000,000, so this ends the flight. The next
    // call, at distance zero, meets a mission that is already over and must not report a second
    // end.
    s.manager->OnEnteringExclusionZone(at + Vector3(600, 0, 600), warn, stop);
    s.manager->OnEnteringExclusionZone(at, warn, stop);
    EXPECT_EQ(s.manager->MissionOver, -1);
    EXPECT_EQ(s.manager->MissionOverMsg, "ENTERED THE EXCLUSION ZONE");
    EXPECT_EQ(LinesWith(log, "over: FREE-FLIGHT ENDED ENTERED THE EXCLUSION ZONE").size(), 1u);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "straight to the pause";
    // Still three: the tests inside the inner limit do not add a warning to the end they cause.
    EXPECT_EQ(LinesWith(log, "No warnings display for warning 104").size(), 3u);
}

TEST(MissionRunTest, BetweenTheCleanUpAndThePreparationAnExclusionZoneIsIgnored) {
    RunScene s;
    s.Cp("R-01", 1);
    s.Start("R-01");
    s.Frames(60);
    s.ui->ExecuteStartMission("F-01", true);
    s.Frames(2);  // stage 1 has run: the old mission has no controllable any more
    // These two checks pin down the moment under test: the old mission is still the current one,
    // but it has no body left to measure a distance from.
    ASSERT_EQ(s.manager->CrtMission.get(), s.Find("R-01"));
    ASSERT_EQ(s.Find("R-01")->CrtControllable(), nullptr);
    // Limits of 1e12 correspond to a radius of a million, so any body of this scene would count as
    // inside. Only ignoring the call can leave the mission running.
    s.manager->OnEnteringExclusionZone(Vector3::zero, 1e12f, 1e12f);
    EXPECT_EQ(s.manager->MissionOver, 0);
    // The load is completed to show that the ignored call leaves nothing behind that would end the
    // new mission.
    s.FramesUntilFadeIn();
    EXPECT_EQ(s.manager->CrtMission.get(), s.Find("F-01"));
    EXPECT_EQ(s.manager->MissionOver, 0);
}

TEST(MissionRunTest, TheProgressTextsFollowTheMissionType) {
    struct Case {
        Type type;
        std::array<std::string, 3> labels, values;
    } cases[] = {
        {Type::Route, {"LEVEL TIME", "CHECKPOINTS REACHED", "CHECKPOINTS MISSED"}, {"01:05", "3 / 8", "1"}},
        {Type::Flags, {"LEVEL TIME", "FLAGS COLLECTED", "FLAGS REMAINING"}, {"01:05", "3 / 8", "5"}},
        {Type::CargoHook, {"LEVEL TIME", "CARGO G-LOAD", "G-LOAD LIMIT"}, {"01:05", "2.10", "EXCEEDED"}},
        {Type::Follow, {"LEVEL TIME", "ROUTE PROGRESS", "NEAR FLYING PERCENT"}, {"01:05", "210%", "200%"}},
        {Type::FreeFlight, {"TIME", "DISTANCE FLOWN", ""}, {"01:05", "12.3 km", ""}},
        {Type::EmergencyLanding, {"LEVEL TIME", "DISTANCE TO LOCATION", ""}, {"01:05", "2 m", ""}},
        {Type::Generic, {"LEVEL TIME", "", ""}, {"01:05", "", ""}},
    };
    RunScene s;
    Mission* m = s.Find("R-01");
    // The mission is made current directly and never started, so no frame can change the numbers
    // set below.
    s.manager->CrtMission = m;
    m->NumCheckpoints = 8;
    // The part of a second is cut off, not rounded: 65.5 gives "01:05".
    s.manager->TimerMission = 65.5f;
    s.manager->NumCheckpointsReached = 3;
    s.manager->NumCheckpointsMissed = 1;
    // The same two parameters are read differently by type. As a G-load, 2.1 is above the limit of
    // 2.0 and gives "EXCEEDED". As route progress they become 210% and 200%, and as a distance 2.1
    // becomes "2 m".
    s.manager->Param01Mission = 2.1f;
    s.manager->Param02Mission = 2.0f;
    s.manager->DistanceFlown = 12340;
    // The unit standard is a static setting, so it is fixed here: 12340 metres then read as "12.3
    // km".
    Useful::UnitsMeasureStandard = Useful::UnitsStandard::Metric;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        m->TypeOfMission = c.type;
        // Argument 2 asks for the labels and 3 for the values. Types with fewer than three entries
        // fill the rest with empty texts.
        EXPECT_EQ(s.manager->GetMissionProgressInfo(2), c.labels);
        EXPECT_EQ(s.manager->GetMissionProgressInfo(3), c.values);
    }
    // A load exactly at the limit does not exceed it, so the third value shows the limit itself,
    // "2.00".
    s.manager->Param01Mission = 2.0f;
    m->TypeOfMission = Type::CargoHook;
    EXPECT_EQ(s.manager->GetMissionProgressInfo(3)[2], "2.00");
}

}  // namespace

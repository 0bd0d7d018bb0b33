// The contextual buttons on the fixture panel: which candidates the aircraft's equipment allows, their
// scores by situation and view, the pass once a second of game time, buttons kept after a press, the walk
// over free candidates, and the main tutorial's single button.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cargo/CargoBay.h"
#include "cargo/CargoHook.h"
#include "cargo/CargoItem.h"
#include "combat/FlaresChaffs.h"
#include "combat/MissileDetector.h"
#include "combat/MissilePhysics.h"
#include "combat/WarManager.h"
#include "displays/AircraftCockpit.h"
#include "displays/FollowCams.h"
#include "displays/HUDScreensDisplay.h"
#include "displays/MapDisplay.h"
#include "displays/ScreenDTC.h"
#include "displays/ScreenMAP.h"
#include "displays/ScreenNAV.h"
#include "displays/WarningsDisplay.h"
#include "engine/core/Time.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/JATOLSystem.h"
#include "flight/ObjectLights.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ModuleCommonUI.h"
#include "ground/Interior.h"
#include "missions/MissionsManager.h"
#include "tests/gameui/ClickCounter.h"
#include "tests/gameui/FlightPanelFixture.h"
#include "tests/gameui/WarningsProbe.h"

namespace gameuitest {
namespace {

using Kind = ModuleAircraftCtrlsUI::ContextualKind;
using Params = ModuleAircraftCtrlsUI::ContextualParams;
using Flavour = CamPivot::Flavour;

// Every score the table test expects is 70, 30, 20 or -1. As these values all differ, a failed
// comparison shows at once which branch of the scoring answered: full, reduced, the brakes'
// minimum or not on offer.
constexpr int P = 70;  // a candidate's priority
constexpr int R = 30;  // and its reduced one

// With reserved left at -1 the candidate belongs to no button and competes in the free walk; an
// index such as 0 ties it to that button. Hold behaviour is not a parameter, so tests that need it
// set FunctionHoldPressed on the result.
Params Candidate(Kind kind, int priority = P, int reduced = R, const char* function = "", int reserved = -1) {
    Params c;
    c.Title = "T";
    c.Symbol = "S";
    c.Kind = kind;
    c.Priority = priority;
    c.ReducedPriority = reduced;
    c.FunctionName = function;
    c.ReservedBttnIdx = reserved;
    return c;
}

// The aircraft's optional equipment, fitted before the link that reads it.
struct Equipment {
    // Only a reference is kept, so the scene must outlive this object. The reverse is not needed:
    // what the methods add lives on the aircraft or in the scene's world, so a temporary Equipment
    // is enough to fit something.
    explicit Equipment(FlightPanelScene& scene) : s(scene) {}
    // The launcher is given the detector from Detector(), the same one LockMissile() writes to.
    // That is how a locked missile reaches the decoys' score, whichever of the two is called
    // first.
    FlaresChaffs* Decoys() {
        auto* d = s.plane->AddComponent<FlaresChaffs>();
        d->MissileDetector = Detector();
        return d;
    }
    MissileDetector* Detector() {
        // The detector is remembered in this object and not looked up on the aircraft, so one
        // Equipment should do all the fitting of a scene; a second one would add a second
        // detector.
        if (!detector) detector = s.plane->AddComponent<MissileDetector>();
        return detector;
    }
    // A missile aimed at the aircraft 5 km ahead, held there (its object inactive) and listed, so the
    // detector keeps it locked on frame after frame.
    void LockMissile() {
        // AddMissile below goes through this global, so a manager must have registered itself by
        // then. One that is already registered is used again.
        if (!Useful::UseWarManager) s.world.Create("War")->AddComponent<WarManager>();
        GameObject* go = s.world.Create("Missile");
        go->SetActive(false);
        go->transform()->SetPosition(s.plane->transform()->position() + Vector3(0, 0, 5000));
        auto* m = go->AddComponent<MissilePhysics>();
        m->Store(nullptr, EnemiesConfig::EnemyMissileTracking::Fair);
        m->Launch(s.aircraft);
        Useful::UseWarManager->AddMissile(m);
        // The lock is written directly instead of waiting for the detector to find the missile, so
        // it is there from the first measurement. Detector() also adds the detector when nothing
        // has fitted one yet.
        Detector()->missileLockedOn = m;
    }
    // The hook comes back available, with its rope state left to the caller. The cases use
    // RopeExtendedState 2 for a rope fully out and 1 for one still extending.
    CargoHook* Hook() {
        auto* h = s.plane->AddComponent<CargoHook>();
        h->IsAvailable = true;
        return h;
    }
    CargoBay* Bay() {
        // An interior that Doors() added earlier is used again and grown to two doors. The other
        // order does not combine, since Doors() adds an interior without looking for one.
        auto* interior = s.plane->GetComponent<Interior>();
        if (!interior) interior = s.plane->AddComponent<Interior>();
        interior->DoorsOperations.resize(2);
        auto* bay = s.plane->AddComponent<CargoBay>();
        // These are indices into the interior's DoorsOperations, which is why that list is sized
        // to two above: entry 0 is the flat door and entry 1 the ramp.
        bay->IdxFlatDoorOperation = 0;
        bay->IdxRampDoorOperation = 1;
        return bay;
    }
    // One door operation is enough for the main door; the door handler's case reads its result
    // from entry 0.
    Interior* Doors() {
        auto* interior = s.plane->AddComponent<Interior>();
        interior->DoorsOperations.resize(1);
        return interior;
    }
    // The panel's cockpit screens, one of each kind, Shown on display.
    template <class Shown = ScreenCockpit>
    HUDScreensDisplay* Screens() {
        // Call this before the scene is linked, since the link is what reads the row. The four
        // screens are made as children of one object, which also serves as the row's pivot.
        GameObject* go = s.world.Create("Screens");
        auto* screens = go->AddComponent<HUDScreensDisplay>();
        // The link rebuilds the row from these, in the same order as the screens below.
        screens->AircraftScreensPrefabsNames = {"Templates/Screens/PLAN", "Templates/Screens/DTC",
                                                "Templates/Screens/MAP", "Templates/Screens/NAV"};
        screens->Pivot = go->transform();
        // The row always shows one screen: a plain one until told otherwise.
        screens->Screens.emplace_back(
            s.world.Create("Plain", go->transform())->AddComponent<ScreenCockpit>());
        screens->Screens.emplace_back(s.world.Create("DTC", go->transform())->AddComponent<ScreenDTC>());
        screens->Screens.emplace_back(s.world.Create("MAP", go->transform())->AddComponent<ScreenMAP>());
        screens->Screens.emplace_back(s.world.Create("NAV", go->transform())->AddComponent<ScreenNAV>());
        // With the default type nothing is switched and the plain screen stays up, so the missile,
        // map and navigation screens all exist but none of them is showing. Cases that need one
        // showing name its type.
        if constexpr (!std::is_same_v<Shown, ScreenCockpit>) screens->template SwitchToScreen<Shown>(0);
        s.panel->ModuleCommon()->ScreensDisplay = screens;
        return screens;
    }

    FlightPanelScene& s;
    // Null until Detector() is first called, so a scene without decoys, missile or detector cases
    // keeps an aircraft with no detector at all.
    MissileDetector* detector = nullptr;
};

// Put() turns these into a ground flag and a speed: Air is off the ground at 60, Moving is
// grounded at 5, Stopped is grounded at 0.
enum class Where { Air, Moving, Stopped };

// The aircraft frozen in a situation: its input paused, so no step changes what the scores read.
void Put(FlightPanelScene& s, Where where, bool inside) {
    s.user->SetState(ControlStatus::Paused);
    s.aircraft->IsGrounded = where != Where::Air;
    s.aircraft->SetVelo(where == Where::Air ? 60 : where == Where::Moving ? 5 : 0);
    // The forward speed is set to match the velocity, so scores that read either one see the same
    // situation. A case that needs another forward speed must set it after Put(), or it is
    // overwritten here.
    s.aircraft->SetForwardSpeed(s.aircraft->Velo());
    // The view is chosen after the link by every caller, and the check below proves that the
    // camera really is inside or outside. A failed check ends only Put(), not the test that called
    // it.
    s.panel->ChangeCamera(inside ? Flavour::Cockpit_Captain : Flavour::Forward_Floating);
    ASSERT_EQ(s.panel->Cams()->IsCrtPivotInside(), inside);
}

// Each kind is tried on the bare aircraft and, where a fit is given, again with it fitted. The
// hook, for example, must be impossible bare and possible fitted. A kind with neither a fit nor
// alwaysMet, such as FireWeapon, must stay impossible on this aircraft.
TEST(ContextualButtonsTest, EquipmentDecidesWhichCandidatesCanEverBeOffered) {
    struct Case {
        Kind kind;
        std::function<void(Equipment&)> fit;  // what makes it possible; none: nothing can
        bool alwaysMet;
    } cases[] = {
        {Kind::ManualBrakes, {}, true},
        {Kind::StartAllEngines, {}, true},
        {Kind::ScreenMAP, {}, true},
        {Kind::ScreenNAV, {}, true},
        {Kind::JATOLBoost, {}, false},  // the twin turboprop carries no rockets
        {Kind::FlaresChaffs, [](Equipment& e) { e.Decoys(); }, false},
        {Kind::CargoHook, [](Equipment& e) { e.Hook(); }, false},
        {Kind::CargoFlat, [](Equipment& e) { e.Bay(); }, false},
        {Kind::CargoRamp, [](Equipment& e) { e.Bay(); }, false},
        {Kind::MainDoor, [](Equipment& e) { e.Doors(); }, false},
        {Kind::MissileCam, [](Equipment& e) { e.Detector(); }, false},
        {Kind::ScreenDTC, [](Equipment& e) { e.Detector(); }, false},
        {Kind::FireWeapon, {}, false},
        {Kind::BrakkorMode, {}, false},
        {Kind::WeaponMode, {}, false},
        {Kind::StopAllEngines, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        for (bool fitted : {false, true}) {
            // Without a fit a second run would be the same as the first, yet the expectation below
            // would wrongly count it as fitted.
            if (fitted && !c.fit) continue;
            SCOPED_TRACE(fitted);
            // A new scene for each run, so equipment from one run cannot make the next one's
            // candidate possible.
            FlightPanelScene s("Templates/Aircraft/TwinTurboprop", false);
            if (fitted) {
                Equipment e(s);
                c.fit(e);
            }
            s.ctrls->ContextParams = {Candidate(c.kind)};
            // The candidate list has to be in place before this call, and the equipment before the
            // link. The condition is read only after both.
            s.ctrls->OneTimeInitContextualButtons();
            s.Link();
            // For brakes this is true || false, so the bare aircraft must do. For the flat cargo
            // door it is false || false on the bare run and false || true once the bay is fitted.
            EXPECT_EQ(s.ctrls->ContextParams[0].IsMeetingStaticConditions(), c.alwaysMet || fitted);
        }
    }
    // Lights and cockpit come with the templates: both aircraft carry lights, only the twin turboprop
    // has a cockpit to toggle head-up displays in.
    struct Carried {
        const char* aircraft;
        Kind kind;
        bool met;
    } carried[] = {
        {"Templates/Aircraft/TwinTurboprop", Kind::MainLight, true},
        {"Templates/Aircraft/TwinTurbopropJATO", Kind::MainLight, true},
        {"Templates/Aircraft/TwinTurboprop", Kind::ToggleHUDs, true},
        {"Templates/Aircraft/TwinTurbopropJATO", Kind::ToggleHUDs, false},
    };
    for (const Carried& c : carried) {
        SCOPED_TRACE(std::string(c.aircraft) + " " + std::to_string(static_cast<int>(c.kind)));
        FlightPanelScene s(c.aircraft, false);
        ASSERT_TRUE(s.loaded);
        if (c.kind == Kind::ToggleHUDs) {
            // Checks the premise of the table itself: if a template gains or loses its cockpit,
            // the failure shows here and not only as a puzzling condition below.
            EXPECT_EQ(s.plane->GetComponentInChildren<AircraftCockpit>(true) != nullptr, c.met);
        }
        s.ctrls->ContextParams = {Candidate(c.kind)};
        s.ctrls->OneTimeInitContextualButtons();
        s.Link();
        EXPECT_EQ(s.ctrls->ContextParams[0].IsMeetingStaticConditions(), c.met);
    }
}

using Fit = std::function<void(Equipment&)>;
using Then = std::function<void(FlightPanelScene&)>;

// Each row gets its own scene and goes through fixed steps: fit equipment, link, freeze the
// situation, apply the last changes, measure, then score one candidate. No pass over the buttons
// is needed, so a row tests the score alone and not who wins a button.
TEST(ContextualButtonsTest, ScoresFollowTheSituationAndTheView) {
    const Fit lock = [](Equipment& e) { e.LockMissile(); };
    // Only one engine is stopped, which is enough for the start button to be offered at rest. The
    // same change while rolling must still give -1.
    const Then engineStopped = [](FlightPanelScene& s) { s.aircraft->Engines[1].RPM = 0; };
    struct Case {
        const char* name;
        Kind kind;
        Where where;
        bool inside;
        Fit before;  // fitted before the link
        Then after;
        int expected;
    } cases[] = {
        {"brakes in the air", Kind::ManualBrakes, Where::Air, false, {}, {}, P},
        {"brakes rolling", Kind::ManualBrakes, Where::Moving, false, {}, {}, P},
        {"brakes stopped: the least score", Kind::ManualBrakes, Where::Stopped, false, {}, {}, 20},
        {"brakes under a missile, inside, camera not automatic",
         Kind::ManualBrakes,
         Where::Air,
         true,
         lock,
         {},
         R},
        {"brakes under a missile, outside, its screen not shown",
         Kind::ManualBrakes,
         Where::Air,
         false,
         lock,
         {},
         R},
        {"brakes under a missile, outside, its screen shown",
         Kind::ManualBrakes,
         Where::Air,
         false,
         [](Equipment& e) {
             // The missile and its screen go together here: with the screen already showing, the
             // brakes get their full 70 back, where the row before, without it, expects 30.
             e.LockMissile();
             e.Screens<ScreenDTC>();
         },
         {},
         P},
        {"decoys in the air", Kind::FlaresChaffs, Where::Air, false, [](Equipment& e) { e.Decoys(); }, {}, R},
        {"decoys under a missile",
         Kind::FlaresChaffs,
         Where::Air,
         false,
         [](Equipment& e) {
             e.Decoys();
             e.LockMissile();
         },
         {},
         P},
        {"decoys destroyed",
         Kind::FlaresChaffs,
         Where::Air,
         false,
         [](Equipment& e) { e.Decoys()->CantReleaseDestroyed = true; },
         {},
         -1},
        {"decoys on the ground",
         Kind::FlaresChaffs,
         Where::Moving,
         false,
         [](Equipment& e) { e.Decoys(); },
         {},
         -1},
        {"hook fully out",
         Kind::CargoHook,
         Where::Air,
         false,
         [](Equipment& e) { e.Hook()->RopeExtendedState = 2; },
         {},
         P},
        {"hook extending",
         Kind::CargoHook,
         Where::Air,
         false,
         [](Equipment& e) { e.Hook()->RopeExtendedState = 1; },
         {},
         -1},
        {"hook on the ground",
         Kind::CargoHook,
         Where::Stopped,
         false,
         [](Equipment& e) { e.Hook()->RopeExtendedState = 2; },
         {},
         -1},
        {"flat door, empty bay in the air",
         Kind::CargoFlat,
         Where::Air,
         false,
         [](Equipment& e) { e.Bay(); },
         {},
         R},
        {"flat door, loaded bay in the air",
         Kind::CargoFlat,
         Where::Air,
         false,
         [](Equipment& e) {
             // A single item is enough to make the bay count as loaded, which lifts the flat
             // door's score in the air from 30 to 70.
             e.Bay()->AddCargoItem(e.s.world.Create("Box")->AddComponent<CargoItem>(), 0, 0, 0);
         },
         {},
         P},
        {"flat door rolling", Kind::CargoFlat, Where::Moving, false, [](Equipment& e) { e.Bay(); }, {}, P},
        {"ramp stopped", Kind::CargoRamp, Where::Stopped, false, [](Equipment& e) { e.Bay(); }, {}, P},
        {"ramp rolling", Kind::CargoRamp, Where::Moving, false, [](Equipment& e) { e.Bay(); }, {}, -1},
        {"door stopped", Kind::MainDoor, Where::Stopped, false, [](Equipment& e) { e.Doors(); }, {}, P},
        {"door in the air", Kind::MainDoor, Where::Air, false, [](Equipment& e) { e.Doors(); }, {}, -1},
        {"start engines, all running", Kind::StartAllEngines, Where::Stopped, false, {}, {}, -1},
        {"start engines, one stopped", Kind::StartAllEngines, Where::Stopped, false, {}, engineStopped, P},
        {"start engines, one stopped while rolling",
         Kind::StartAllEngines,
         Where::Moving,
         false,
         {},
         engineStopped,
         -1},
        {"light outside", Kind::MainLight, Where::Air, false, {}, {}, P},
        {"light inside", Kind::MainLight, Where::Air, true, {}, {}, R},
        {"head-up displays inside", Kind::ToggleHUDs, Where::Air, true, {}, {}, P},
        {"head-up displays outside", Kind::ToggleHUDs, Where::Air, false, {}, {}, -1},
        {"missile camera inside", Kind::MissileCam, Where::Air, true, lock, {}, P},
        {"missile camera when automatic", Kind::MissileCam, Where::Air, true, lock,
         [](FlightPanelScene&) { MissileDetector::AutoMissileCamera = true; }, -1},
        {"missile screen outside",
         Kind::ScreenDTC,
         Where::Air,
         false,
         [](Equipment& e) {
             // Screens() without a type leaves the plain screen up, so there is still a missile
             // screen to switch to. The next row shows that screen first and expects -1.
             e.LockMissile();
             e.Screens();
         },
         {},
         P},
        {"missile screen already shown",
         Kind::ScreenDTC,
         Where::Air,
         false,
         [](Equipment& e) {
             e.LockMissile();
             e.Screens<ScreenDTC>();
         },
         {},
         -1},
        {"map, gear up",
         Kind::ScreenMAP,
         Where::Air,
         false,
         {},
         [](FlightPanelScene& s) { s.aircraft->GearDown = false; },
         P},
        {"map, gear down and slow", Kind::ScreenMAP, Where::Moving, false, {}, {}, R},
        {"map, gear down at full-lift speed",
         Kind::ScreenMAP,
         Where::Air,
         false,
         {},
         [](FlightPanelScene& s) {
             // With the gear down the map scores 30 at rolling speed and 70 once the forward speed
             // reaches FullLiftSpeed. Both values are set here because this step runs after Put(),
             // which has just set the speed to 60.
             s.aircraft->GearDown = true;
             s.aircraft->SetForwardSpeed(s.aircraft->FullLiftSpeed);
         },
         P},
        {"map shown",
         Kind::ScreenMAP,
         Where::Air,
         false,
         [](Equipment& e) { e.Screens<ScreenMAP>(); },
         {},
         -1},
        {"map inside", Kind::ScreenMAP, Where::Air, true, {}, {}, -1},
        {"navigation outside", Kind::ScreenNAV, Where::Air, false, {}, {}, P},
        {"navigation shown",
         Kind::ScreenNAV,
         Where::Air,
         false,
         [](Equipment& e) { e.Screens<ScreenNAV>(); },
         {},
         -1},
        {"the gun aircraft's mode: nowhere", Kind::BrakkorMode, Where::Air, false, {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlightPanelScene s("Templates/Aircraft/TwinTurboprop", false);
        s.Frames(5);
        // Fitted after the first frames but before the link, which is when the panel takes in what
        // the aircraft carries.
        Equipment e(s);
        if (c.before) c.before(e);
        s.Link();
        Put(s, c.where, c.inside);
        // Runs after Put() so that it can override what Put() set, and before the measurement so
        // that the scores take it into account.
        if (c.after) c.after(s);
        // The scoring call works from what this one measured, so it has to come first and after
        // the last change to the situation.
        s.ctrls->MeasureContextSituation();
        EXPECT_EQ(s.ctrls->EvaluateDynamicContextConditions(Candidate(c.kind)), c.expected);
        // The flag is static and outlives the scene. Left on by the automatic camera row, it would
        // carry over into the rows after it.
        MissileDetector::AutoMissileCamera = false;
    }
}

// The same candidate is scored twice with only the rocket mode changed in between: automatic gives
// -1 and manual gives 70.
TEST(ContextualButtonsTest, RocketsScoreOnlyInManualMode) {
    FlightPanelScene s("Templates/Aircraft/TwinTurbopropJATO", false);
    ASSERT_TRUE(s.loaded);
    auto* jato = s.plane->GetComponentInChildren<JATOLSystem>(true);
    ASSERT_NE(jato, nullptr);
    jato->SetIsAvailable(true);
    s.Frames(5);
    s.Link();
    Put(s, Where::Air, false);
    s.ctrls->MeasureContextSituation();
    // The system may start off or already in automatic. One switch takes it from off to automatic,
    // so both starts meet at the check below, and the next switch must then lead to manual.
    if (jato->CrtMode() == JATOLSystem::Mode::OFF) {
        ASSERT_TRUE(jato->SwitchMode());
    }
    ASSERT_EQ(jato->CrtMode(), JATOLSystem::Mode::AUTO);
    EXPECT_EQ(s.ctrls->EvaluateDynamicContextConditions(Candidate(Kind::JATOLBoost)), -1);
    ASSERT_TRUE(jato->SwitchMode());
    ASSERT_EQ(jato->CrtMode(), JATOLSystem::Mode::MANUAL);
    // The situation is not measured again after the switch, so the new score has to come from the
    // rockets' present mode.
    EXPECT_EQ(s.ctrls->EvaluateDynamicContextConditions(Candidate(Kind::JATOLBoost)), P);
}

// The press is made through the button's own message, so the test covers the whole path from press
// to handler to rockets. The first run expects a boost that lasts while the button is held, the
// second a warning and no boost.
TEST(ContextualButtonsTest, TheRocketButtonBoostsWhileHeldAndWarnsWhenTheRocketsRefuse) {
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "refused" : "boosting");
        FlightPanelScene s("Templates/Aircraft/TwinTurbopropJATO", false);
        ASSERT_TRUE(s.loaded);
        auto* jato = s.plane->GetComponentInChildren<JATOLSystem>(true);
        jato->SetIsAvailable(true);
        WarningsDisplay* warnings = AddWarningsProbe(s.world, *s.panel);
        s.ctrls->ContextButtons.resize(1);
        Params rockets = Candidate(Kind::JATOLBoost, P, R, "OnContextualJATOL", 0);
        // Makes the button send its function on both press and release. Without it the release
        // below would not reach the handler and the boost would not be ended by it.
        rockets.FunctionHoldPressed = true;
        s.ctrls->ContextParams = {rockets};
        s.ctrls->OneTimeInitContextualButtons();
        s.Frames(5);
        s.Link();
        Put(s, Where::Air, false);
        while (jato->CrtMode() != JATOLSystem::Mode::MANUAL) ASSERT_TRUE(jato->SwitchMode());
        s.Frames(1);
        const ModuleAircraftCtrlsUI::ContextualButton& b = s.ctrls->ContextButtons[0];
        ASSERT_EQ(b.CrtUsedContextParam, 0);
        // Set only after the pass has put the rockets on the button, so what is tested is a
        // refusal at the moment of the press and not a candidate that was never offered.
        s.aircraft->IsBodyDestroyed = destroyed;
        UIButtonMessage* message = b.Bttn->BttnMessage.get();
        message->OnPress(true);
        EXPECT_EQ(Warned(*warnings, WarningsDisplay::WarnType::JatoCantUseNow), destroyed);
        EXPECT_EQ(jato->ManualBoostOn(), !destroyed);
        if (destroyed) {
            EXPECT_FLOAT_EQ(b.CrtUsedTimeAllowChange, 0) << "a refused press keeps nothing";
            continue;
        }
        // The largest float stands for no end at all: game time cannot reach it, so no pass may
        // take the button while it is held.
        EXPECT_EQ(b.CrtUsedTimeAllowChange, std::numeric_limits<float>::max()) << "kept while held";
        message->OnPress(false);
        EXPECT_FALSE(jato->ManualBoostOn());
        // The release replaces the endless keep with the present time plus 2 seconds. No frame
        // runs between the release and this line, so the clock has not moved and the tolerance
        // covers only rounding.
        EXPECT_NEAR(b.CrtUsedTimeAllowChange - Time::time(), 2, 1e-4);
    }
}

// Two buttons of the fixture's row, the candidates given; the aircraft in the air with its gear up,
// seen from outside, after a first pass.
class ContextPass : public ::testing::Test {
protected:
    // The order matters: buttons and candidates are set before the one-time init, the link
    // follows, and the situation is frozen before the single frame that runs the first pass. Tests
    // can read the buttons as soon as this returns.
    void Build(std::vector<Params> candidates) {
        scene = std::make_unique<FlightPanelScene>("Templates/Aircraft/TwinTurboprop", false);
        FlightPanelScene& s = *scene;
        s.ctrls->ContextButtons.resize(2);
        s.ctrls->ContextParams = std::move(candidates);
        s.ctrls->OneTimeInitContextualButtons();
        s.Frames(5);
        s.Link();
        Freeze();
        s.Frames(1);
    }
    void Freeze() {
        Put(*scene, Where::Air, false);
        // With the gear up the map scores its full priority, so the numbers given to the
        // candidates are the ones that compete. This comes after Put(), which leaves the gear
        // alone.
        scene->aircraft->GearDown = false;
    }
    // The panel's screens with the navigation screen shown; the next link reads them.
    void ShowNavigationScreen() {
        // This row has no prefab names to be rebuilt from, unlike the one in Equipment. Its
        // callers therefore run just PrepareContextualButtonsOnLink() afterwards and not a whole
        // link.
        auto* screens = scene->world.Create("Screens")->AddComponent<HUDScreensDisplay>();
        screens->Screens.emplace_back(scene->world.Create("NAV")->AddComponent<ScreenNAV>());
        screens->SwitchToScreen<ScreenNAV>(0);
        scene->panel->ModuleCommon()->ScreensDisplay = screens;
    }
    // What each button offers: its candidate's kind, -1 for none.
    std::vector<int> Offered() const {
        // The expected lists in these tests are kind numbers: 10 is the brakes, 135 the map and
        // 140 the navigation screen. Comparing kinds and not list positions keeps a failure
        // readable when a test changes its candidates.
        std::vector<int> out;
        const auto& ctrls = *scene->ctrls;
        for (const auto& b : ctrls.ContextButtons)
            out.push_back(b.CrtUsedContextParam < 0
                              ? -1
                              : static_cast<int>(ctrls.ContextParams[b.CrtUsedContextParam].Kind));
        return out;
    }
    ButtonGeneric* Bttn(int j) const { return scene->ctrls->ContextButtons[j].Bttn.get(); }

    // Empty until Build() or the test itself makes a scene; Offered() and Bttn() must not be
    // called before that.
    std::unique_ptr<FlightPanelScene> scene;
};

// The brakes take button 0 at 50. The empty button 1 is then the weakest and takes the navigation
// screen at 60. The lowest score on the row is now 50, so the map's 40 ends the walk and the
// light's 30 is never tried.
TEST_F(ContextPass, TheFreeWalkFillsTheWeakestButtonAndStopsBelowTheLowestScore) {
    // Brakes reserved for the first button score 50; free candidates score 60, 40 and 30.
    Build({Candidate(Kind::ManualBrakes, 50, 10, "OnContextualBrakes", 0), Candidate(Kind::ScreenNAV, 60, 60),
           Candidate(Kind::ScreenMAP, 40, 40), Candidate(Kind::MainLight, 30, 30)});
    EXPECT_EQ(Offered(), (std::vector<int>{10, 140}));
    EXPECT_EQ(scene->ctrls->ContextButtons[1].CrtUsedPriority, 60);
    EXPECT_FALSE(scene->ctrls->ContextParams[2].IsAssignedToButtonNow) << "the walk stopped at the 40";
    // A button shows its candidate's texts and calls its function.
    EXPECT_EQ(Bttn(0)->LabelText(), "T");
    // The second entry of the button's sprites is the label that carries the symbol, as the cast
    // assumes; the title is in the button's own label.
    EXPECT_EQ(static_cast<UILabel*>(Bttn(0)->Sprites[1].get())->text, "S");
    EXPECT_EQ(Bttn(0)->MessageFunction(), "OnContextualBrakes");
    // The candidate does not ask to be held, so its function is sent on the press alone.
    EXPECT_EQ(Bttn(0)->BttnMessage->trigger, UIButtonMessage::Trigger::OnPress);
}

// The free candidates are walked in list order and are not sorted first. The map's 40 is below the
// lowest score on the row, 50, and ends the walk, so the light's 99 is never looked at. A
// candidate's place in the list therefore matters as much as its score.
TEST_F(ContextPass, TheWalkStopsEvenWhenALaterCandidateWouldScoreHigher) {
    Build({Candidate(Kind::ManualBrakes, 50, 10, "", 0), Candidate(Kind::ScreenNAV, 60, 60),
           Candidate(Kind::ScreenMAP, 40, 40), Candidate(Kind::MainLight, 99, 99)});
    EXPECT_EQ(Offered(), (std::vector<int>{10, 140}));
    EXPECT_FALSE(scene->ctrls->ContextParams[3].IsAssignedToButtonNow);
}

// A frame here is 0.02 s of game time, so the pass after the link starts a second that takes 50
// frames. The test changes what should be offered and then watches when the buttons follow.
TEST_F(ContextPass, OnePassASecondOfGameTimeAndNoneWhilePaused) {
    Build({Candidate(Kind::ManualBrakes, 50, 10, "", 0), Candidate(Kind::ScreenNAV, 60, 60)});
    ASSERT_EQ(Offered(), (std::vector<int>{10, 140}));
    ShowNavigationScreen();
    scene->ctrls->PrepareContextualButtonsOnLink();  // what a link does: it passes on the next frame
    Freeze();
    scene->Frames(1);
    ASSERT_EQ(Offered(), (std::vector<int>{10, -1})) << "the screen shows already";
    // The next candidate is the map; paused, game time stands and no pass runs however long.
    scene->ctrls->ContextParams[1].Kind = Kind::ScreenMAP;
    // At scale 0 the 100 frames add no game time. At normal speed they would be 2 s, long enough
    // for a pass to put the map on the free button.
    Time::SetTimeScale(0);
    scene->Frames(100);
    EXPECT_EQ(Offered(), (std::vector<int>{10, -1}));
    Time::SetTimeScale(1);
    // 40 frames are 0.8 s since the last pass, still too early. The 15 frames further down bring
    // it to 1.1 s, so the pass has run by then and offers the map.
    scene->Frames(40);
    EXPECT_EQ(Offered(), (std::vector<int>{10, -1})) << "under a second of game time";
    scene->Frames(15);
    EXPECT_EQ(Offered(), (std::vector<int>{10, 135}));
}

TEST_F(ContextPass, AHeldButtonKeepsItsFunctionUntilTwoSecondsAfterRelease) {
    Build({Candidate(Kind::ScreenNAV, 60, 60), Candidate(Kind::ManualBrakes, 50, 10, "OnContextualBrakes")});
    ASSERT_EQ(Offered(), (std::vector<int>{140, 10}));
    scene->ctrls->ContextParams[1].FunctionHoldPressed = true;
    // The hold flag was changed after the first pass had already set up the button. A new pass is
    // needed before the button's trigger follows it, as the check below confirms.
    scene->ctrls->RequestContextPass();
    scene->Frames(1);
    UIButtonMessage* brakes = Bttn(1)->BttnMessage.get();
    ASSERT_EQ(brakes->trigger, UIButtonMessage::Trigger::OnPressAndRelease);
    brakes->OnPress(true);
    EXPECT_FLOAT_EQ(scene->user->BrakesReceived(), 1);
    // Something now outranks the brakes; while held, the button keeps them.
    scene->ctrls->ContextParams.push_back(Candidate(Kind::ScreenMAP, 80, 80));
    // This candidate was added after the init that covers the whole list, so it needs its own
    // before a pass can use it.
    scene->ctrls->ContextParams.back().OneTimeInit();
    // 60 frames are 1.2 s, so at least one pass runs while the button is held. The map's 80 would
    // otherwise displace the brakes, whose 50 is the lowest score on the row.
    scene->Frames(60);
    EXPECT_EQ(Offered()[1], 10);
    EXPECT_EQ(scene->ctrls->ContextButtons[1].CrtUsedPriority, ModuleAircraftCtrlsUI::HeldPriority);
    brakes->OnPress(false);
    EXPECT_FLOAT_EQ(scene->user->BrakesReceived(), 0);
    scene->Frames(75);  // 1.5 s after the release
    EXPECT_EQ(Offered()[1], 10);
    // Together with the 75 frames before it this makes 3.1 s since the release. The keep ends at 2
    // s and the next pass comes within a second of that, so the map must have taken the button by
    // now.
    scene->Frames(80);  // a whole second of passes after the keep ended
    EXPECT_EQ(Offered()[1], 135) << "free again 2 s after the release";
}

// The panel has a brakes button of its own besides the contextual one, and both feed the same
// brakes. Letting go of one must not release what the other still holds; the brakes drop to 0 only
// when both are up.
TEST_F(ContextPass, BrakesHeldOnThePanelOutlastTheContextualBrakesLetGo) {
    Build({Candidate(Kind::ManualBrakes, 50, 10, "OnContextualBrakes", 0)});
    scene->ctrls->ContextParams[0].FunctionHoldPressed = true;
    scene->ctrls->RequestContextPass();
    scene->Frames(1);
    UIButtonMessage* contextual = Bttn(0)->BttnMessage.get();
    UIButtonMessage* panel = scene->ctrls->BrakesButton.get();
    ASSERT_EQ(contextual->functionName, "OnContextualBrakes");
    panel->OnPress(true);
    contextual->OnPress(true);
    contextual->OnPress(false);
    EXPECT_FLOAT_EQ(scene->user->BrakesReceived(), 1) << "the panel's button still holds them";
    panel->OnPress(false);
    EXPECT_FLOAT_EQ(scene->user->BrakesReceived(), 0);
}

TEST_F(ContextPass, AHeldButtonWhoseFunctionBecameImpossibleIsEmptiedWithItsRecord) {
    Build({Candidate(Kind::ManualBrakes, 50, 10, "", 0),
           Candidate(Kind::ScreenNAV, 60, 60, "OnContextualScreenNAV")});
    ASSERT_EQ(Offered(), (std::vector<int>{10, 140}));
    ShowNavigationScreen();
    scene->ctrls->PrepareContextualButtonsOnLink();
    Freeze();
    // The second button held on the navigation screen, which now shows: that candidate scores -1.
    GameObject* second = Bttn(1)->gameObject();
    // The held state is written by hand, because a press could not be made on a candidate that the
    // next pass will drop. Button, pressed status and press record must all be set for the pass to
    // find a button that is really held.
    scene->ctrls->ContextButtons[1].CrtUsedContextParam = 1;
    scene->ctrls->ContextButtons[1].SetPressedStatus(true, 0);
    UIButtonMessage::AddPressAndReleaseRecord(second, true);
    scene->Frames(1);
    // Being held protects a button from stronger candidates but not from its own candidate
    // becoming impossible. The score of -1 empties the button, and its press record and function
    // must go with it.
    EXPECT_EQ(Offered()[1], -1);
    EXPECT_EQ(UIButtonMessage::FindPressAndReleaseRecord(second), nullptr);
    EXPECT_EQ(Bttn(1)->MessageFunction(), "");
}

TEST_F(ContextPass, ADoorPressSwitchesItsPrefixAtOnce) {
    scene = std::make_unique<FlightPanelScene>("Templates/Aircraft/TwinTurboprop", false);
    FlightPanelScene& s = *scene;
    // Build() is not used because the door needs equipment fitted before the link and an aircraft
    // at rest. In the air the door scores -1 and would not be offered.
    Equipment(s).Doors();
    s.ctrls->ContextButtons.resize(1);
    Params door = Candidate(Kind::MainDoor, 60, 60, "OnContextualDoor");
    door.Title = "DOOR";
    door.Symbol = "D";
    s.ctrls->ContextParams = {door};
    s.ctrls->DoorOpenContextString = "OPEN ";
    s.ctrls->DoorCloseContextString = "CLOSE ";
    s.ctrls->OneTimeInitContextualButtons();
    s.Frames(5);
    s.Link();
    Put(s, Where::Stopped, false);
    s.Frames(1);
    ButtonGeneric* b = Bttn(0);
    // The title is the prefix joined to the candidate's title, so the space has to be part of the
    // prefix. The symbol takes only the prefix's first letter: O and D give OD, and after the
    // press C and D give CD.
    ASSERT_EQ(b->LabelText(), "OPEN DOOR");
    EXPECT_EQ(static_cast<UILabel*>(b->Sprites[1].get())->text, "OD");
    b->BttnMessage->OnPress(true);
    s.Frames(1);
    EXPECT_EQ(b->LabelText(), "CLOSE DOOR") << "the next frame, not a second later";
    EXPECT_EQ(static_cast<UILabel*>(b->Sprites[1].get())->text, "CD");
}

TEST(ContextualButtonsTest, TheHandlersActAndKeepTheirButtonForTheirTime) {
    using Handler = void (ModuleAircraftCtrlsUI::*)(GameObject*);
    using Check = std::function<bool(FlightPanelScene&)>;
    // Each handler is called directly with the button's object, so no candidate has to win the
    // button first. A row says what to fit before the link, what to change just before the call,
    // how to see that the handler did its work, and how long the button is kept.
    struct Case {
        const char* name;
        Handler handler;
        Fit fit;
        Then before;
        Check acted;  // whether the handler did its work
        float keep;   // seconds the button keeps its function; -1: not pressed at all (no click, no keep)
    } cases[] = {
        {"start engines",
         &ModuleAircraftCtrlsUI::OnContextualStartEngines,
         {},
         [](FlightPanelScene& s) {
             // All engines are stopped first, so any speed on the first one afterwards must come
             // from the handler.
             for (auto& e : s.aircraft->Engines) e.RPM = 0;
         },
         [](FlightPanelScene& s) { return s.aircraft->Engines[0].RPM > 0; },
         1.5f},
        {"light",
         &ModuleAircraftCtrlsUI::OnContextualLight,
         {},
         {},
         [](FlightPanelScene& s) { return s.plane->GetComponentInChildren<ObjectLights>(true)->IsLightOn(); },
         1},
        {"head-up displays", &ModuleAircraftCtrlsUI::OnContextualHUDs, {}, {}, {}, 1},
        {"navigation screen",
         &ModuleAircraftCtrlsUI::OnContextualScreenNAV,
         [](Equipment& e) { e.Screens<ScreenMAP>(); },
         {},
         [](FlightPanelScene& s) {
             // The row was fitted with the map showing, so finding the navigation screen here
             // proves that the handler switched it.
             return dynamic_cast<ScreenNAV*>(s.panel->ModuleCommon()->ScreensDisplay->CrtScreen()) != nullptr;
         },
         0},
        {"door",
         &ModuleAircraftCtrlsUI::OnContextualDoor,
         [](Equipment& e) { e.Doors(); },
         {},
         [](FlightPanelScene& s) {
             return s.plane->GetComponent<Interior>()->DoorsOperations[0].IsOpenOrOpening();
         },
         0},
        {"ramp",
         &ModuleAircraftCtrlsUI::OnContextualRamp,
         [](Equipment& e) { e.Bay(); },
         {},
         [](FlightPanelScene& s) {
             return s.plane->GetComponent<CargoBay>()->GetRampDoorStatus()->IsOpenOrOpening();
         },
         0},
        {"hook with the rope out releases its load",
         &ModuleAircraftCtrlsUI::OnContextualHook,
         [](Equipment& e) {
             CargoHook* h = e.Hook();
             h->RopeExtendedState = 2;
             // The load is attached by hand. With the rope fully out the press lets it go, while
             // in the next row, with the rope still moving, the press must leave it hooked and
             // give no click.
             h->hookedItem = e.s.world.Create("Load")->AddComponent<CargoItem>();
         },
         {},
         [](FlightPanelScene& s) { return !s.plane->GetComponent<CargoHook>()->HasHookedItem(); },
         0},
        {"hook with the rope still going out",
         &ModuleAircraftCtrlsUI::OnContextualHook,
         [](Equipment& e) {
             CargoHook* h = e.Hook();
             h->RopeExtendedState = 1;
             h->hookedItem = e.s.world.Create("Load")->AddComponent<CargoItem>();
         },
         {},
         [](FlightPanelScene& s) { return s.plane->GetComponent<CargoHook>()->HasHookedItem(); },
         -1},
        {"missile camera",
         &ModuleAircraftCtrlsUI::OnContextualMissileCam,
         [](Equipment& e) {
             e.LockMissile();
             // Another screen is showing at the start, so that the change to the missile screen
             // can be seen. The handler has two effects to check: the automatic camera is turned
             // on and the screen is switched.
             e.Screens<ScreenNAV>();
         },
         {},
         [](FlightPanelScene& s) {
             return MissileDetector::AutoMissileCamera &&
                    dynamic_cast<ScreenDTC*>(s.panel->ModuleCommon()->ScreensDisplay->CrtScreen()) != nullptr;
         },
         0},
        {"missile camera without a detector",
         &ModuleAircraftCtrlsUI::OnContextualMissileCam,
         {},
         {},
         [](FlightPanelScene&) { return !MissileDetector::AutoMissileCamera; },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlightPanelScene s("Templates/Aircraft/TwinTurboprop", false);
        ClickCounter* clicks = ClickCounter::Add(s.world);
        s.ctrls->ContextButtons.resize(1);
        // With no candidates the passes have nothing to put on the button, so the keep time read
        // below comes from the handler alone.
        s.ctrls->ContextParams.clear();
        s.ctrls->OneTimeInitContextualButtons();
        s.Frames(5);
        Equipment e(s);
        if (c.fit) c.fit(e);
        s.Link();
        Put(s, Where::Stopped, false);
        s.Frames(1);
        if (c.before) c.before(s);
        const ModuleAircraftCtrlsUI::ContextualButton& b = s.ctrls->ContextButtons[0];
        (s.ctrls->*c.handler)(b.Bttn->gameObject());
        if (c.acted) {
            EXPECT_TRUE(c.acted(s));
        }
        // A keep of 0 is still a real press: one click, and a time equal to now. At -1 the handler
        // turned the press down, so there is no click and the time is still at its initial 0.
        if (c.keep < 0) {
            EXPECT_EQ(clicks->clicks, 0);
            EXPECT_FLOAT_EQ(b.CrtUsedTimeAllowChange, 0);
        } else {
            EXPECT_EQ(clicks->clicks, 1);
            EXPECT_NEAR(b.CrtUsedTimeAllowChange - Time::time(), c.keep, 1e-4);
        }
        // The missile camera row turns this static flag on. The row after it expects the flag to
        // be off and would fail without the reset.
        MissileDetector::AutoMissileCamera = false;
    }
}

TEST(ContextualButtonsTest, TheMainTutorialShowsOnlyTheFirstButtonWithTheBrakes) {
    FlightPanelScene s("Templates/Aircraft/TwinTurboprop", false);
    auto* missions = s.world.Create("Missions")->AddComponent<MissionsManager>();
    // First and last are both 0, so the range holds just the one mission added below, which makes
    // the current mission a main tutorial.
    missions->IdxFirstMainTutorial = 0;
    missions->IdxLastMainTutorial = 0;
    missions->Missions.emplace_back(s.mission);
    missions->CrtMission = s.mission;
    // The manager has to be in this global before the link, because the link is where the panel
    // settles on the single brakes button.
    Useful::UseMissionsMng = missions;
    ASSERT_TRUE(missions->IsCrtMissionMainTutorial());
    s.Link();
    EXPECT_FALSE(s.ctrls->FullContextFunctionality());
    const auto& buttons = s.ctrls->ContextButtons;
    EXPECT_TRUE(buttons[0].Bttn->gameObject()->activeSelf());
    EXPECT_FALSE(buttons[1].Bttn->gameObject()->activeSelf());
    EXPECT_FALSE(buttons[2].Bttn->gameObject()->activeSelf());
    EXPECT_EQ(buttons[0].Bttn->LabelText(), "BRAKES");
    EXPECT_EQ(buttons[0].Bttn->MessageFunction(), "OnContextualBrakes");
    // 100 frames are 2 s of game time, long enough for a pass to run if the tutorial did not
    // prevent it.
    s.Frames(100);
    EXPECT_EQ(buttons[0].Bttn->LabelText(), "BRAKES") << "no pass runs";
    // The manager belongs to this test's world and goes with it, so the global must not keep
    // pointing at it for the tests that follow.
    Useful::UseMissionsMng = nullptr;
}

}  // namespace
}  // namespace gameuitest

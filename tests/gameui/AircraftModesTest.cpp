// The aircraft's common module: which shelves the drawer shows for a mission and an aircraft, the mode
// buttons between piloting, autopilot and the search camera, the hand-back from an AI that holds the
// aircraft, and the size of the flight-path vector icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ai/AircraftAIInput.h"
#include "combat/AimController.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "gameui/ModuleAircraftCommonUI.h"
#include "gameui/submodules/SubModuleUI.h"
#include "missions/checkpoints/CheckpointLanding.h"
#include "missions/checkpoints/CheckpointNormal.h"
#include "tests/displays/ArrowMarkers.h"
#include "tests/gameui/FlightPanelFixture.h"
#include "tests/gameui/WarningsProbe.h"

namespace gameuitest {
namespace {

using Shelf = MultiDrawerShelves::ShelfType;
using Gameplay = Mission::TypeGameplay;
using Inputs = ModuleAircraftCommonUI::ShelfInputs;

// An aircraft with every feature fitted, options all on.
Inputs Everything(Gameplay type) {
    // The cases below start from this full set and switch single flags off, so a missing shelf can
    // be traced to the flag that was changed. RemoteInUse and Record keep their defaults.
    Inputs in;
    in.MissionType = static_cast<int>(type);
    in.HasCargoBay = in.HasCargoHook = in.HasSignalDetector = in.HasSkyHook = true;
    in.HasJato = in.JatoAvailable = in.HasAIInput = in.HasAimController = true;
    in.OptCargoHook = in.OptSignalDetect = in.OptSkyhook = in.OptJato = in.OptSearchCamera = true;
    return in;
}

TEST(AircraftModesTest, TheDrawerShowsTheShelvesTheMissionAndTheAircraftAllow) {
    // A mission record that hides the cargo shelf. The inputs keep only its address, so it has to
    // outlive the cases that point to it.
    const ModuleGameUI::ModeParams noCargo{PanelGame::UIMechanism::AircraftPilot, true, {Shelf::Cargo}};
    struct Case {
        const char* name;
        Inputs in;
        std::vector<Shelf> shelves;
        bool autoPilot, searchCam;
    };
    std::vector<Case> cases;
    // Shelves are compared as a vector, so their order counts as well as their presence.
    cases.push_back({"free flight, everything on, in populating order",
                     Everything(Gameplay::FreeFlight),
                     {Shelf::Jato, Shelf::Skyhook, Shelf::Hook, Shelf::Cargo, Shelf::Devices, Shelf::Modes},
                     true,
                     true});
    {
        // The options take away the hook, devices, skyhook and rocket shelves and the search
        // camera. Cargo and the autopilot have no option here, so the Modes shelf stays for the
        // autopilot alone.
        Inputs in = Everything(Gameplay::FreeFlight);
        in.OptCargoHook = in.OptSignalDetect = in.OptSkyhook = in.OptJato = in.OptSearchCamera = false;
        cases.push_back({"free flight, options off: cargo and the autopilot stay",
                         in,
                         {Shelf::Cargo, Shelf::Modes},
                         true,
                         false});
    }
    {
        // Two independent effects in one case: the absent detector removes the Devices shelf
        // although its option is on, and remote use removes the search camera although the
        // aircraft has an aiming controller.
        Inputs in = Everything(Gameplay::FreeFlight);
        in.HasSignalDetector = false;  // fitted as NA
        in.RemoteInUse = true;
        cases.push_back({"free flight, detector not fitted, flying remotely",
                         in,
                         {Shelf::Jato, Shelf::Skyhook, Shelf::Hook, Shelf::Cargo, Shelf::Modes},
                         true,
                         false});
    }
    // Compared with free flight, the same full aircraft loses the skyhook and devices shelves, so
    // the mission type alone can hide fitted equipment.
    cases.push_back({"generic adds the two modes",
                     Everything(Gameplay::Generic),
                     {Shelf::Jato, Shelf::Hook, Shelf::Cargo, Shelf::Modes},
                     true,
                     true});
    // The aircraft still has its AI input and aiming controller here; it is the mission type that
    // withholds the Modes shelf.
    cases.push_back({"a route mission: hook, rockets and cargo, no modes",
                     Everything(Gameplay::Route),
                     {Shelf::Jato, Shelf::Hook, Shelf::Cargo},
                     false,
                     false});
    {
        // HasJato and OptJato stay on, so JatoAvailable alone removes the rockets. The record then
        // takes cargo, which leaves only the hook of the route mission's three shelves.
        Inputs in = Everything(Gameplay::Route);
        in.JatoAvailable = false;
        in.Record = &noCargo;
        cases.push_back({"the record hides cargo, rockets not available", in, {Shelf::Hook}, false, false});
    }
    {
        // Starts from empty inputs instead of the full set. The AI input and aiming controller are
        // present, yet a Flags mission offers no modes, so the list must be empty and not hold a
        // bare Modes shelf.
        Inputs in;
        in.MissionType = static_cast<int>(Gameplay::Flags);
        in.HasAIInput = in.HasAimController = true;
        cases.push_back({"nothing fitted: no shelf at all", in, {}, false, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The choice depends on the inputs alone, so no world or panel is needed.
        const auto choice = ModuleAircraftCommonUI::ChooseShelves(c.in);
        EXPECT_EQ(choice.Shelves, c.shelves);
        EXPECT_EQ(choice.AutoPilotMode, c.autoPilot);
        EXPECT_EQ(choice.SearchCamMode, c.searchCam);
    }
}

TEST(AircraftModesTest, TheVectorIconShrinksFromFullSizeNearToLeastFar) {
    struct Case {
        float dist, scale;
    };
    // The scale is flat up to 50, falls evenly to 1600 and is flat again beyond. At 825 the icon
    // is (825 - 50) / (1600 - 50) = 0.5 of the way, so its scale is 1.2 - 0.5 * 0.8 = 0.8.
    for (const Case c :
         {Case{0, 1.2f}, Case{50, 1.2f}, Case{825, 0.8f}, Case{1600, 0.4f}, Case{9000, 0.4f}}) {
        SCOPED_TRACE(c.dist);
        EXPECT_NEAR(ModuleAircraftCommonUI::VectorIconScale(c.dist), c.scale, 1e-5f);
    }
}

TEST(AircraftModesTest, TheElevationIconPointsAlongTheWantedFlightPathUnlessThePitchIsARate) {
    using M = Useful::MobileControlMethod;
    struct Shown {
        M output;
        bool landing, shown;
    };
    // Joystick and Elevation outputs show the icon in flight and AngSpeed hides it. The last case
    // repeats Joystick while landing, so that landing alone is what hides it.
    for (const Shown c : {Shown{M::Joystick, false, true}, Shown{M::Elevation, false, true},
                          Shown{M::AngSpeed, false, false}, Shown{M::Joystick, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.output));
        Useful::PitchOutputType = c.output;
        EXPECT_EQ(ModuleAircraftCommonUI::ElevationIconShown(c.landing), c.shown);
    }
    // The setting is static and outlives this test. Setting it here leaves Joystick behind
    // whatever the order of the cases above.
    Useful::PitchOutputType = M::Joystick;

    // Positive elevation is downwards, as the pitch angle is; the nose's own pitch and the roll never
    // tilt the reference, which stays on the horizon.
    const float deg = Mathf::Deg2Rad;
    // The two angles use different units: elevation is in radians, offsetDeg in degrees. Both are
    // positive downwards, so an offset of -3 raises the direction and gives y = sin(3 degrees).
    struct Case {
        const char* name;
        Vector3 forward, right;
        float elevation, offsetDeg;
        Vector3 expected;
    };
    // A nose 20 degrees up and, below, a right wing 30 degrees off level. The expected result is
    // still the plain horizontal forward, so neither angle may leak into the direction.
    const Vector3 noseUp = Vector3(0, std::sin(20 * deg), std::cos(20 * deg));
    const Vector3 rolled = Vector3(std::cos(30 * deg), std::sin(30 * deg), 0);
    const Case cases[] = {
        {"level", Vector3::forward, Vector3::right, 0, 0, Vector3::forward},
        {"10 degrees down", Vector3::forward, Vector3::right, 10 * deg, 0,
         Vector3(0, -std::sin(10 * deg), std::cos(10 * deg))},
        {"nose up and rolled: the horizon's forward", noseUp, rolled, 0, 0, Vector3::forward},
        {"the in-flight offset lifts it", Vector3::forward, Vector3::right, 0, -3,
         Vector3(0, -std::sin(3 * deg), std::cos(3 * deg))},
        {"heading east, 5 up", Vector3::right, Vector3::back, -5 * deg, 0,
         Vector3(std::cos(5 * deg), std::sin(5 * deg), 0)},
    };
    // The eastward case checks that the direction follows the heading instead of a fixed world
    // axis: with forward along x, the right side is Vector3::back, and -5 degrees of elevation
    // gives x = cos(5 degrees), y = sin(5 degrees).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 d =
            ModuleAircraftCommonUI::ElevationDirection(c.forward, c.right, c.elevation, c.offsetDeg);
        EXPECT_NEAR(d.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(d.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(d.z, c.expected.z, 1e-4f);
    }
}

TEST(AircraftModesTest, ThePointedCheckpointHidesItsArrowAndGetsItBackWhenLeft) {
    World world;
    GameObject* panelObject = world.Create("Panel");
    // The panel stays inactive and no frame is run, so the arrows change only through the direct
    // PointCheckpoint calls below.
    panelObject->SetActive(false);
    auto* panel = panelObject->AddComponent<PanelGame>();
    panel->MarkDisplay = MakeArrowMarkers(world);
    auto* common = world.Create("Common", panelObject->transform())->AddComponent<ModuleAircraftCommonUI>();
    common->OneTimeInit(panel);
    // Gives a checkpoint a marker and returns the same pointer, so it can wrap the creation calls
    // below.
    auto marked = [&](Checkpoint* cp) {
        panel->MarkDisplay->AddMarker(cp, 0, MarkersDisplay::Relation::Neutral);
        return cp;
    };
    Checkpoint* first = marked(world.Create("First")->AddComponent<CheckpointNormal>());
    Checkpoint* second = marked(world.Create("Second")->AddComponent<CheckpointNormal>());
    Checkpoint* landing = marked(world.Create("Landing")->AddComponent<CheckpointLanding>());
    // The exception for landing checkpoints hinges on this type, so it is confirmed before the
    // behaviour is tested.
    ASSERT_EQ(landing->TypeCheckpoint, Checkpoint::CheckType::Landing);
    // Looks the marker up by its target on each call, so the answer is the flag as it stands now.
    auto arrow = [&](Checkpoint* cp) {
        const MarkersDisplay& markers = *panel->MarkDisplay;
        for (int i = 0; i < markers.Count(); ++i)
            if (markers.At(i).Target.get() == cp)
                return markers.At(i).GetVisualFlag(MarkersDisplay::VisualType::ShowArrow);
        // A fatal assertion cannot be used in a lambda that returns a value, so a missing marker
        // is recorded as a failure and false is returned.
        ADD_FAILURE() << "no marker";
        return false;
    };
    // Arrows start visible; without this, the hidden arrow in the next check could have been
    // hidden all along.
    ASSERT_TRUE(arrow(first));

    common->PointCheckpoint(first);
    EXPECT_FALSE(arrow(first));
    // Moving on does two things at once: the checkpoint left behind gets its arrow back and the
    // new one loses its own.
    common->PointCheckpoint(second);
    EXPECT_TRUE(arrow(first)) << "the one left behind";
    EXPECT_FALSE(arrow(second));
    // The landing checkpoint does become the pointed one, as PointedCheckpoint() confirms; it is
    // only spared the hiding.
    common->PointCheckpoint(landing);
    EXPECT_TRUE(arrow(second));
    EXPECT_TRUE(arrow(landing)) << "a landing checkpoint keeps its arrow";
    EXPECT_EQ(common->PointedCheckpoint(), landing);
    // Pointing at nothing must also restore the arrow, so the second checkpoint is pointed at
    // again first to have one to restore.
    common->PointCheckpoint(second);
    common->PointCheckpoint(nullptr);
    EXPECT_TRUE(arrow(second));
    EXPECT_EQ(common->PointedCheckpoint(), nullptr);
}

// The flight panel's aircraft with an AI pilot, the common module added to the panel, a warnings display
// to see what a refusal raises, and the flight controls as a panel block.
class ModesScene : public FlightPanelScene {
public:
    // Link() is left to the tests, because several of them first change the aircraft, its AI or
    // the module's children and need the link to see that.
    ModesScene() : FlightPanelScene("Templates/Aircraft/TwinTurbopropJATO", false) {
        if (!loaded) return;
        ai = plane->GetComponent<AircraftAIInput>();
        warnings = AddWarningsProbe(world, *panel);
        // Blocks are found by their enum value, so the list gets its full size before one is
        // stored; the others stay empty.
        panel->UIBlocks.resize(PanelGame::UIBlockCount);
        controls = world.Create("RollPitchBlock");
        panel->UIBlocks[static_cast<int>(PanelGame::UIBlock::RollPitch)] = controls;
        common = world.Create("AircraftCommon", panel->transform())->AddComponent<ModuleAircraftCommonUI>();
        // The notice is in place before OneTimeInit and the link, so a link to an AI-held aircraft
        // has something to show.
        aiMessage = world.Create("AIFlying", common->transform());
        common->AIFlyingMessage = aiMessage;
        panel->Modules.emplace_back(common);
        common->OneTimeInit(panel);
    }

    // The qualified name is needed: inside the class, the member Warned hides the free function of
    // the same name.
    bool Warned(WarningsDisplay::WarnType type) const { return gameuitest::Warned(*warnings, type); }

    AircraftAIInput* ai = nullptr;
    WarningsDisplay* warnings = nullptr;
    GameObject* controls = nullptr;
    GameObject* aiMessage = nullptr;
    ModuleAircraftCommonUI* common = nullptr;
};

TEST(AircraftModesTest, TheModeButtonsHandTheAircraftToItsAIAndBack) {
    ModesScene s;
    ASSERT_TRUE(s.loaded);
    ASSERT_NE(s.ai, nullptr);
    s.Link();
    s.Frames(2);
    ASSERT_EQ(s.panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftPilot);

    // Asking for the mode that is already active must leave both the panel and the user's control
    // state untouched.
    s.common->OnSwitchToPilotMode();
    EXPECT_EQ(s.panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftPilot) << "the active mode: no-op";
    EXPECT_EQ(s.user->State(), ControlStatus::Active);

    // The aircraft has no AimController in this scene, so the request is refused with a warning
    // and piloting goes on.
    s.common->OnSwitchToSearchCamMode();
    EXPECT_TRUE(s.Warned(WarningsDisplay::WarnType::Inoperable)) << "no aiming controller";
    EXPECT_EQ(s.panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftPilot);

    // The hand-over has two sides: the user's input state becomes ExternalInput and the AI becomes
    // active. Checking only one would miss an aircraft flown by both or by nobody.
    s.common->OnSwitchToAutoPilotMode();
    EXPECT_EQ(s.panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftAutoPilot);
    EXPECT_EQ(s.user->State(), ControlStatus::ExternalInput);
    EXPECT_TRUE(s.ai->Active());
    EXPECT_EQ(s.common->AircraftPhys(), s.aircraft) << "the AI's object's aircraft";

    // The way back reverses both sides, so the AI may not stay active behind the player's
    // controls.
    s.common->OnSwitchToPilotMode();
    EXPECT_EQ(s.panel->CrtUIMechanism(), PanelGame::UIMechanism::AircraftPilot);
    EXPECT_EQ(s.user->State(), ControlStatus::Active);
    EXPECT_FALSE(s.ai->Active());
}

TEST(AircraftModesTest, ABrokenAimingControllerRefusesTheSearchCameraAndAWorkingOneTakesIt) {
    // Each pass builds its own scene, so a warning raised for the broken controller cannot be
    // counted in the working pass.
    for (bool broken : {true, false}) {
        SCOPED_TRACE(broken ? "broken" : "working");
        ModesScene s;
        ASSERT_TRUE(s.loaded);
        // The controller is added before Link(), so it is already on the aircraft when the panel
        // links.
        s.plane->AddComponent<AimController>()->IsBroken = broken;
        s.Link();
        s.common->OnSwitchToSearchCamMode();
        // The warning is compared with broken itself: it must appear for the broken controller and
        // must be absent for the working one.
        EXPECT_EQ(s.Warned(WarningsDisplay::WarnType::Inoperable), broken);
        EXPECT_EQ(s.panel->CrtUIMechanism(),
                  broken ? PanelGame::UIMechanism::AircraftPilot : PanelGame::UIMechanism::AircraftSearchCam);
    }
}

TEST(AircraftModesTest, AnAIHoldingTheAircraftShowsItsNoticeAndHandsBackInTheFirstFrameItMay) {
    ModesScene s;
    ASSERT_TRUE(s.loaded);
    // The aircraft is put in the AI's hands before the link: input from outside, a scripted route
    // under way and the UI state exclusive to the AI. The link itself must then show the notice
    // and hide the controls.
    s.user->SetState(ControlStatus::ExternalInput);
    s.ai->OnScriptedRoute = true;
    s.user->SetStateUI(ControlStatusUI::ExclusiveAI);
    s.Link();
    EXPECT_TRUE(s.aiMessage->activeSelf());
    EXPECT_FALSE(s.controls->activeSelf()) << "the flight controls hidden";
    // Several frames pass so that a hand-back tried on each of them would show; the scripted route
    // has to hold it off every time.
    s.Frames(3);
    EXPECT_TRUE(s.aiMessage->activeSelf()) << "held while on the scripted route";

    // Only the route flag is cleared. One single frame must then remove the notice, show the
    // controls and return both the control state and its UI state, so a hand-back that comes a
    // frame late fails.
    s.ai->OnScriptedRoute = false;
    s.Frames(1);
    EXPECT_FALSE(s.aiMessage->activeSelf());
    EXPECT_TRUE(s.controls->activeSelf());
    EXPECT_EQ(s.user->State(), ControlStatus::Active);
    EXPECT_EQ(s.user->StateUI(), ControlStatusUI::Full);
}

// Writes every call its host makes; accepts any host (the test decides nothing about equipment).
class RecordingSubModule : public SubModuleUI {
public:
    // Calls are kept in order, so the tests can compare the sequence as well as the calls
    // themselves.
    std::vector<std::string> log;
    void EnableDisableGameplay(bool enable) override { log.push_back(enable ? "on" : "off"); }
    void SubLinkTo(ModuleGameUI* module, bool enable) override {
        // A null module adds " none" to the entry. A plain "link" or "unlink" therefore also
        // proves that the host passed a module.
        log.push_back(std::string(enable ? "link" : "unlink") + (module ? "" : " none"));
    }
    void UpdateUI() override { log.push_back("frame"); }
};

TEST(AircraftModesTest, TheSubModulesFollowTheirHostsLinksGameplayAndFrames) {
    ModesScene s;
    ASSERT_TRUE(s.loaded);
    // The submodule is in the host's list before Link(), so the first link already reaches it.
    auto* sub = s.world.Create("Sub", s.common->transform())->AddComponent<RecordingSubModule>();
    s.common->SubModules.emplace_back(sub);
    s.Link();
    // The order matters: a submodule is linked before its gameplay is switched on.
    EXPECT_EQ(sub->log, (std::vector<std::string>{"link", "on"}));
    sub->log.clear();
    s.Frames(2);
    EXPECT_EQ(sub->log, (std::vector<std::string>{"frame", "frame"}));

    // The log is cleared before each stage, so a check sees only the calls of its own stage.
    sub->log.clear();
    s.common->OnSwitchToAutoPilotMode();
    s.common->OnSwitchToPilotMode();
    // Only a new "link" is ruled out here; a mode switch may still cause other entries.
    EXPECT_TRUE(std::find(sub->log.begin(), sub->log.end(), "link") == sub->log.end())
        << "a mode switch keeps the same aircraft's link";

    sub->log.clear();
    s.panel->EnableDisableGameplay(false, false, true);
    EXPECT_EQ(sub->log, (std::vector<std::string>{"off"}));
    sub->log.clear();
    // Gameplay is already off, so dropping the mission must give a single "unlink" with no second
    // "off". The entry has no " none", so the module is passed for unlinking too.
    s.panel->LinkToMission(nullptr);
    EXPECT_EQ(sub->log, (std::vector<std::string>{"unlink"}));
    sub->log.clear();
    // The panel still runs this frame, but the host must not pass it on to a submodule that has no
    // link.
    s.Frames(1);
    EXPECT_TRUE(sub->log.empty()) << "no frame steps while unlinked";
}

}  // namespace
}  // namespace gameuitest

// The game panel's link to what the player controls: hand-over rules, menu and viewer missions, the
// modules' calls in order and their claims.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/TrafficManager.h"
#include "gameui/ModuleCommonUI.h"
#include "tests/gameui/PanelFixture.h"

namespace gameuitest {
namespace {

using Type = Mission::TypeGameplay;
using Shelf = MultiDrawerShelves::ShelfType;

// The panel takes all modules through one stage before the next begins, so B is linked before A is
// reset. Within a stage the order is that of the module list, here the order in which they were
// added.
TEST(PanelLinkTest, TheModulesAreCalledInTheirOrderAtStartLinkAndUnlink) {
    PanelScene s;
    s.AddBody("Plane");
    s.AddModule("A");
    s.AddModule("B");
    s.Start();
    // Taking the log also empties it, so each comparison in this test covers one stage alone.
    EXPECT_EQ(s.TakeLog(),
              (std::vector<std::string>{"A OneTimeInit", "B OneTimeInit", "A LinkTo Plane", "B LinkTo Plane",
                                        "A ResetOnLinkOrCamChanged", "B ResetOnLinkOrCamChanged",
                                        "A AfterLinkToMission", "B AfterLinkToMission"}));
    EXPECT_TRUE(s.panel->HasBeenLinkedToMission());
    s.Frames(1);
    EXPECT_EQ(s.TakeLog(), (std::vector<std::string>{"A UpdateUI", "B UpdateUI"}));
    s.panel->LinkToMission(nullptr);
    // An unlink passes no mechanism and marks the mission as over. The reset and after-link calls
    // that follow a link do not come here.
    EXPECT_EQ(s.TakeLog(), (std::vector<std::string>{"A LinkTo none over", "B LinkTo none over"}));
    s.Frames(1);
    EXPECT_TRUE(s.TakeLog().empty()) << "an unlinked panel does not step its modules";
}

// The previous body drops to NoUserInput unless an AI is flying it. The chosen body is offered
// Active, or goes to ExternalInput when a mechanism type is given. Two cases end in ExternalInput
// and are told apart by the interface state: ExclusiveAI when the AI refused the hand-over, Full
// when the player picked the controller.
TEST(PanelLinkTest, ControlChangesHandsByTheRulesOfTheControllables) {
    struct Case {
        const char* name;
        ControlStatus previousBefore;
        bool refusesActive;  // the new body's AI may not hand over yet
        bool withMechanism;
        ControlStatus previousAfter;
        ControlStatus chosenAfter;
        ControlStatusUI chosenUI;
        const char* linkedTo;  // what the modules got
    } cases[] = {
        {"the previous body is left to no input", ControlStatus::Active, false, false,
         ControlStatus::NoUserInput, ControlStatus::Active, ControlStatusUI::Full, "Second"},
        {"an AI flying the previous body keeps it", ControlStatus::ExternalInput, false, false,
         ControlStatus::ExternalInput, ControlStatus::Active, ControlStatusUI::Full, "Second"},
        {"a refused Active leaves the AI flying, exclusively", ControlStatus::Active, true, false,
         ControlStatus::NoUserInput, ControlStatus::ExternalInput, ControlStatusUI::ExclusiveAI, "Second"},
        {"a mechanism type hands the body to that controller", ControlStatus::Active, false, true,
         ControlStatus::NoUserInput, ControlStatus::ExternalInput, ControlStatusUI::Full, "Second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelScene s;
        TestSeat* first = s.AddBody("First");
        TestSeat* second = s.AddBody("Second");
        // The autopilot sits on the second body in every case, so its presence alone must not
        // change the link; the selector passed below does that.
        auto* autopilot = second->gameObject()->AddComponent<TestAutoPilot>();
        RecordingModule* module = s.AddModule("M");
        s.Start();
        // Writes the field directly instead of calling SetState, so the starting states are set
        // whatever the seat's refusal rule would allow.
        first->status = c.previousBefore;
        // The refusal works only from ExternalInput, so the refusing seat has to start there.
        second->status = c.refusesActive ? ControlStatus::ExternalInput : ControlStatus::NoUserInput;
        second->RefusesActiveUnderAI = c.refusesActive;
        ASSERT_TRUE(
            s.panel->LinkToControllable(1, c.withMechanism ? &PanelGame::Mechanism<TestAutoPilot> : nullptr));
        EXPECT_EQ(first->State(), c.previousAfter);
        EXPECT_EQ(second->State(), c.chosenAfter);
        EXPECT_EQ(second->StateUI(), c.chosenUI);
        EXPECT_EQ(s.mission->CrtControllable(), second);
        // Without a selector the modules receive the body itself, with one they receive the
        // controller component found on it. The casts give both branches the common type that the
        // conditional operator needs.
        Component* expected = c.withMechanism ? static_cast<Component*>(autopilot)
                                              : static_cast<Component*>(second->GetPhysSystem());
        EXPECT_EQ(module->linked.get(), expected);
    }
}

// For these two mission types the panel selects the stored camera view on the body but reports no
// link, and the modules get neither LinkTo nor the calls that follow it.
TEST(PanelLinkTest, MenuAndViewerMissionsOnlyPutTheCameraOnTheirBody) {
    for (Type type : {Type::Menu, Type::Viewer}) {
        SCOPED_TRACE(static_cast<int>(type));
        PanelScene s(type);
        TestSeat* plane = s.AddBody("Plane");
        RecordingModule* module = s.AddModule("M");
        s.panel->SetStoredCamFlavour(Flavour::Forward_Attached, PhysTypeSystem::Aircraft);
        s.Start();
        EXPECT_FALSE(s.panel->HasBeenLinkedToMission());
        EXPECT_FALSE(s.panel->LinkToControllable(0, nullptr)) << "nothing stays linked";
        // The modules stay as they were: no link, and no start of modes.
        EXPECT_EQ(s.TakeLog(), (std::vector<std::string>{"M OneTimeInit"}));
        EXPECT_FALSE(module->linked);
        // An ASSERT, because the next lines dereference the pivot.
        ASSERT_NE(s.cams->CrtCamPivot(), nullptr);
        EXPECT_EQ(s.cams->CrtCamPivot()->Flavo, Flavour::Forward_Attached);
        // The flavour alone would not show whose pivot it is. The parent proves that the camera
        // sits on this mission's body.
        EXPECT_EQ(s.cams->CrtCamPivot()->gameObject()->transform()->parent(), plane->transform());
    }
}

// The panel keeps one pointer per kind of module and a later module replaces an earlier one there,
// while the list holds both. That is why ModuleCommon and GetModule give different answers, and
// why both modules still receive the body.
TEST(PanelLinkTest, ModulesAreCachedByKindAndALaterOneOfAKindWinsWhileBothAreLinked) {
    PanelScene s;
    s.AddBody("Plane");
    auto* earlier = s.AddModule<ModuleCommonUI>("Earlier");
    auto* later = s.AddModule<ModuleCommonUI>("Later");
    s.Start();
    EXPECT_EQ(s.panel->ModuleCommon(), later);
    EXPECT_EQ(s.panel->GetModule<ModuleCommonUI>(), earlier) << "the look-up takes the first in the list";
    ASSERT_NE(earlier->CrtPhysSystem(), nullptr);
    EXPECT_EQ(earlier->CrtPhysSystem(), later->CrtPhysSystem());
    EXPECT_EQ(s.panel->GetDirectCtrlPhys(), later->CrtPhysSystem());
    EXPECT_FALSE(s.panel->IsRemoteInUse());
}

// Modules claim during LinkTo, in list order, and the panel keeps the highest mechanism. A later,
// lower claim does not replace it: with the autopilot claiming first and the pilot second, the
// autopilot stays.
TEST(PanelLinkTest, TheHighestClaimOfALinkWins) {
    struct Case {
        const char* name;
        std::vector<Mechanism> claims;  // in module order
        Mechanism expected;
    } cases[] = {
        {"no claim", {}, Mechanism::None},
        {"pilot alone", {Mechanism::AircraftPilot}, Mechanism::AircraftPilot},
        {"autopilot over pilot",
         {Mechanism::AircraftAutoPilot, Mechanism::AircraftPilot},
         Mechanism::AircraftAutoPilot},
        {"aiming over autopilot",
         {Mechanism::AircraftAutoPilot, Mechanism::AircraftSearchCam, Mechanism::AircraftAimWeapons},
         Mechanism::AircraftAimWeapons},
        {"vehicle over aiming",
         {Mechanism::AircraftAimWeapons, Mechanism::VehicleDrive},
         Mechanism::VehicleDrive},
        {"person over all",
         {Mechanism::PersonControl, Mechanism::VehicleDrive, Mechanism::AircraftPilot},
         Mechanism::PersonControl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelScene s;
        s.AddBody("Plane");
        std::vector<RecordingModule*> modules;
        for (size_t i = 0; i < c.claims.size(); ++i)
            modules.push_back(s.AddModule("M" + std::to_string(i), c.claims[i]));
        // This module claims nothing and comes last, so it shows that silence leaves the result
        // alone and that a module can ask about a claim made by another.
        RecordingModule* quiet = s.AddModule("Quiet");
        s.Start();
        EXPECT_EQ(s.panel->CrtUIMechanism(), c.expected);
        EXPECT_TRUE(quiet->IsCurrentUIMechanism(c.expected));
        // Every link starts the claims again.
        s.panel->LinkToControllable(-1, nullptr);
        EXPECT_EQ(s.panel->CrtUIMechanism(), c.expected);
    }
}

TEST(PanelLinkTest, AClaimWithoutSpecialViewsPutsTheCameraBackOnTheStoredView) {
    PanelScene s;
    s.AddBody("Plane", PhysTypeSystem::Aircraft, {Flavour::Forward_Floating, Flavour::Forward_Attached});
    RecordingModule* special = s.AddModule("Special", Mechanism::AircraftSearchCam);
    // Must be set before Start, because the claim and its flag are sent from LinkTo during the
    // link.
    special->ClaimSpecialViews = true;
    s.panel->SetStoredCamFlavour(Flavour::Forward_Attached, PhysTypeSystem::None);
    s.Start();
    EXPECT_TRUE(s.panel->CrtUIMechanismUsesSpecialCams());
    // Moves the camera off the stored view first, so that its return after the next claim can be
    // seen.
    s.cams->SelectCamPivot(Flavour::Forward_Floating, false, CamPivot::Grouping::Any);
    // The two parts of a claim follow different rules: the mechanism keeps the highest value,
    // while the special-view flag takes the latest one. This lower claim therefore changes the
    // flag and the camera but not the mechanism.
    s.panel->SetCurrentUIMechanism(Mechanism::AircraftPilot, false);
    EXPECT_FALSE(s.panel->CrtUIMechanismUsesSpecialCams()) << "the last claimer's flag counts";
    EXPECT_EQ(s.panel->CrtUIMechanism(), Mechanism::AircraftSearchCam) << "the higher claim stays";
    EXPECT_EQ(s.cams->CrtCamPivot()->Flavo, Flavour::Forward_Attached);
}

// The record lists what to hide, not what to show, so a shelf type that is not listed stays
// visible and a record left empty hides nothing.
TEST(PanelLinkTest, AModeRecordHidesOnlyItsListedShelvesAndNoneMeansAll) {
    ModuleGameUI::ModeParams empty;
    ModuleGameUI::ModeParams noCargo;
    noCargo.HideShelfTypes = {Shelf::Cargo, Shelf::Remote};
    for (Shelf shelf : {Shelf::Cargo, Shelf::Devices, Shelf::Modes, Shelf::Hook, Shelf::Jato, Shelf::Decoys,
                        Shelf::Skyhook, Shelf::ForwardGuns, Shelf::Remote}) {
        SCOPED_TRACE(static_cast<int>(shelf));
        EXPECT_TRUE(empty.CanShowShelfType(shelf));
        EXPECT_EQ(noCargo.CanShowShelfType(shelf), shelf != Shelf::Cargo && shelf != Shelf::Remote);
    }
    ModuleGameUI::ModeParams pilot;
    pilot.UIMechanism = Mechanism::AircraftPilot;
    // Find returns a pointer to the entry in the vector passed in, or null when no record has the
    // mechanism. The pointer is good only as long as the vector keeps its storage.
    std::vector<ModuleGameUI::ModeParams> records{noCargo, pilot};
    EXPECT_EQ(ModuleGameUI::ModeParams::Find(records, Mechanism::AircraftPilot), &records[1]);
    EXPECT_EQ(ModuleGameUI::ModeParams::Find(records, Mechanism::VehicleDrive), nullptr);
}

TEST(PanelLinkTest, AChangeOfBodyFadesThenRelinksOnTheNextFrameFromTheLastControllable) {
    PanelScene s;
    TestSeat* plane = s.AddBody("Plane");
    TestSeat* truck = s.AddBody("Truck", PhysTypeSystem::Vehicle);
    // A second controllable of the same body: the search starts from the newest.
    auto* again = truck->gameObject()->AddComponent<TestSeat>();
    // Both seats now share one body. The mission's list is plane, truck, again, so a search from
    // the end meets this one before the truck's first seat.
    again->SetPhysSystem(truck->GetPhysSystem());
    s.mission->AddControllable(again, 1);
    // The test does not hand this to the panel; its jump count is how the reset of the detail
    // levels is observed.
    auto* traffic = s.world.Create("Traffic")->AddComponent<TrafficManager>();
    s.AddModule("M");
    s.Start();
    s.TakeLog();
    // The request names a body, not a controllable, and also carries the view to store. Nothing is
    // relinked until a frame has run.
    s.panel->StartChangeModeByPhysSystem(truck->GetPhysSystem(), Flavour::Forward_Attached);
    EXPECT_EQ(s.mission->CrtControllable(), plane) << "nothing before the next frame";
    s.Frames(1);
    EXPECT_EQ(s.mission->CrtControllable(), again);
    EXPECT_EQ(plane->State(), ControlStatus::NoUserInput);
    EXPECT_EQ(again->State(), ControlStatus::Active);
    EXPECT_EQ(s.panel->GetStoredCamFlavour(PhysTypeSystem::Vehicle), Flavour::Forward_Attached);
    // The new view went to the vehicle's slot, by the type of the body changed to, and the
    // aircraft's slot keeps its value.
    EXPECT_EQ(s.panel->GetStoredCamFlavour(PhysTypeSystem::Aircraft), Flavour::Forward_Floating);
    EXPECT_EQ(traffic->NumLongDistJumps(), 1);

    // A body no controllable owns links nothing, and the detail levels are reset all the same.
    auto* stray = s.world.Create("Stray")->AddComponent<BareBody>();
    s.TakeLog();
    s.panel->StartChangeModeByPhysSystem(stray, Flavour::Invalid);
    s.Frames(2);
    EXPECT_EQ(s.mission->CrtControllable(), again);
    // The module is still linked and may log its frame updates, so the test looks for LinkTo lines
    // instead of expecting an empty log.
    for (const std::string& line : s.TakeLog()) EXPECT_EQ(line.find("LinkTo"), std::string::npos) << line;
    // One jump for the truck and one for the stray body, although the second change found nothing
    // to link.
    EXPECT_EQ(traffic->NumLongDistJumps(), 2);
}

// The type chooses the slot: Vehicle has its own, and Aircraft and Person share the other. None is
// resolved first, to the type of the linked body, or to the aircraft slot while there is no link.
TEST(PanelLinkTest, StoredCameraFlavoursKeepOneSlotForVehiclesAndOneForEverythingElse) {
    PanelScene s;
    s.AddBody("Truck", PhysTypeSystem::Vehicle);
    // Without a linked mission a type of None reads and writes the aircraft slot.
    s.panel->SetStoredCamFlavour(Flavour::Left_Attached, PhysTypeSystem::None);
    EXPECT_EQ(s.panel->GetStoredCamFlavour(PhysTypeSystem::Aircraft), Flavour::Left_Attached);
    s.panel->SetStoredCamFlavour(Flavour::Cockpit_Captain, PhysTypeSystem::Person);
    // A write for a person is read back as the aircraft's, which shows that the two share a slot.
    EXPECT_EQ(s.panel->GetStoredCamFlavour(PhysTypeSystem::Aircraft), Flavour::Cockpit_Captain);
    s.Start();
    EXPECT_EQ(s.panel->GetStoredCamFlavour(PhysTypeSystem::Vehicle), Flavour::Forward_Floating)
        << "the panel's start sets the vehicle's";
    // Linked to the truck, None stands for its type.
    s.panel->SetStoredCamFlavour(Flavour::Forward_Attached, PhysTypeSystem::None);
    EXPECT_EQ(s.panel->GetStoredCamFlavour(PhysTypeSystem::Vehicle), Flavour::Forward_Attached);
    EXPECT_EQ(s.panel->GetStoredCamFlavour(PhysTypeSystem::None), Flavour::Forward_Attached);
    // The start and the write through None both went to the vehicle's slot, so the value written
    // for the person is still here.
    EXPECT_EQ(s.panel->GetStoredCamFlavour(PhysTypeSystem::Aircraft), Flavour::Cockpit_Captain);
}

}  // namespace
}  // namespace gameuitest

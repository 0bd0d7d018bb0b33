// The machine module every machine shares: the drawer of engine, light and door buttons laid out in a row,
// kept when the same machine is linked again; the engine lamps by each engine's state; the cockpit buttons
// by the camera's view.
#include <gtest/gtest.h>

#include <string>

#include "displays/Cockpit.h"
#include "engine/render/Animation.h"
#include "engine/ui/UIDraggablePanel.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "flight/ObjectLights.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/ModuleMechanicalCommonUI.h"
#include "ground/Interior.h"
#include "tests/gameui/FlightPanelFixture.h"
#include "tests/gameui/PanelFixture.h"

namespace gameuitest {
namespace {

// A cockpit with a head-up display in a state the test sets.
class HUDCockpit : public Cockpit {
public:
    bool hud = true;
    int hudState = 1;
    // Sets the flag and does not call the base class, so none of the base cockpit's own set-up
    // runs for this stand-alone double.
    void ExplicitInit() override { initialized = true; }
    bool HasHUD() const override { return hud; }
    int HUDCrtState() const override { return hudState; }
};

// LampsOf is a static function of four values, so the whole table runs without a world or a panel.
TEST(MachineModuleTest, EngineLampsByTheEnginesState) {
    using L = ModuleMechanicalCommonUI::EngineLamps;
    // A row names only the lamp it expects to be lit; the lamps it leaves out keep their defaults.
    struct Case {
        const char* name;
        // The first row pairs malfunction -1 with 900 rpm, which is above idle: the off lamp has
        // to win over a speed that would otherwise read as running.
        float malfunction, rpm;
        // In the spinning-down row this flag goes with a negative speed, -400 rpm.
        bool shuttingDown;
        L lamps;
    } cases[] = {
        {"out of order", -1, 900, false, {.off = true}},
        {"starting", 0, 300, false, {.onBlinking = true}},
        {"running", 0, 900, false, {.on = true}},
        {"spinning down", 0, -400, true, {.offBlinking = true}},
        {"stopped", 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 800 is the idle speed that splits the rows: 300 rpm is still starting, 900 rpm is
        // running, and 0 rpm with no shutdown lights nothing.
        const L l = ModuleMechanicalCommonUI::LampsOf(c.malfunction, c.rpm, 800, c.shuttingDown);
        EXPECT_EQ(l.on, c.lamps.on);
        EXPECT_EQ(l.onBlinking, c.lamps.onBlinking);
        EXPECT_EQ(l.off, c.lamps.off);
        EXPECT_EQ(l.offBlinking, c.lamps.offBlinking);
    }
}

// A twin with lights that have signal bulbs and one door the player may open (and one that comes off),
// and the module with four engine buttons and four misc buttons.
class MachineScene : public PanelScene {
public:
    // Builds everything up to, but not including, Start, so a test can still change the scene
    // before the panel is linked. MiscItemsPanel is left unset; the tests that look at the button
    // row set it themselves.
    MachineScene() {
        seat = AddBody("Twin", PhysTypeSystem::Aircraft,
                       {Flavour::Forward_Floating, Flavour::Cockpit_Captain, Flavour::Cockpit_Instruments});
        GameObject* plane = seat->gameObject();
        // Only two engine commands for four engine buttons: the first two buttons earn a place in
        // the drawer and the other two must stay parked.
        seat->AuxiliaryCommands.push_back({.AxisName = "Engine1"});
        seat->AuxiliaryCommands.push_back({.AxisName = "Engine2"});
        auto* lights = plane->AddComponent<ObjectLights>();
        // Three bulbs with one of them a light source leave two as signal bulbs, so the lights
        // take two buttons, main and signal.
        lights->Bulbs.resize(3);
        lights->NumBulbsLightSource = 1;
        interior = plane->AddComponent<Interior>();
        interior->DoorsOperations.resize(2);
        // A removable door gets no button, so the two doors add just one to the row.
        interior->DoorsOperations[1].Removable = 1;
        cockpit = plane->AddComponent<HUDCockpit>();

        AddModule("Pilot", Mechanism::AircraftPilot);  // the flight controls claim the aircraft's views
        module = AddModule<ModuleMechanicalCommonUI>("Machine");
        auto child = [&](const std::string& name, Transform* parent) { return world.Create(name, parent); };
        GameObject* drawer = child("Drawer", module->transform());
        // This is the closed position. The tween is expected to start from it and to end 98 units
        // higher, at y = 58.
        drawer->transform()->SetLocalPosition({0, -40, 0});
        module->MiscDrawer = drawer->AddComponent<TweenPosition>();
        // Short enough for the 20 frames of the drawer test to bring the tween to its end.
        module->MiscDrawer->duration = 0.2f;
        module->MiscArrows.emplace_back(child("Arrow", module->transform())->transform());
        content = child("Content", drawer->transform());
        hidden = child("Hidden", module->transform());
        // Buttons start under this object, which is beside the drawer and not inside it, so a
        // button's parent tells whether it was placed or is still parked.
        module->HiddenMiscButtonsParent = hidden->transform();
        for (int i = 0; i < 4; ++i) {
            auto* b =
                child("Engine" + std::to_string(i + 1), hidden->transform())->AddComponent<UIButtonMessage>();
            module->EnginesButtons.emplace_back(b);
            module->EnginesLightsON.emplace_back(child("On", module->transform())->AddComponent<UISprite>());
            module->EnginesLightsOFF.emplace_back(
                child("Off", module->transform())->AddComponent<UISprite>());
        }
        // Two lights and one door use three of these, which leaves the fourth to show that a spare
        // button stays parked.
        for (int i = 0; i < 4; ++i) {
            GameObject* go = child("Misc", hidden->transform());
            auto* b = go->AddComponent<ButtonGeneric>();
            // The module writes its target and caption through these two references, so both are
            // set before linking.
            b->BttnMessage = go->AddComponent<UIButtonMessage>();
            b->Label = go->AddComponent<UILabel>();
            module->MiscButtons.emplace_back(b);
        }
        module->ToggleHUDButton = child("HUD", module->transform())->AddComponent<UIButtonMessage>();
        module->ToggleHUDLight = child("HUDLight", module->transform())->AddComponent<UISprite>();
        module->CycleScreensButton = child("Cycle", module->transform())->AddComponent<UIButtonMessage>();
        module->CycleScreensLabel = child("CycleLabel", module->transform())->AddComponent<UILabel>();
    }
    // Local x of the buttons in the drawer, engines first.
    std::vector<float> DrawerRow() const {
        // Keeps the order of the children and does not sort by x, so a comparison also checks the
        // order in which the buttons were placed.
        std::vector<float> xs;
        for (Transform* t : content->transform()->children()) xs.push_back(t->localPosition().x);
        return xs;
    }
    // Looks at the object's own flag only; an inactive parent does not make this false.
    bool Shown(const Component* c) const { return c->gameObject()->activeSelf(); }

    TestSeat* seat = nullptr;
    HUDCockpit* cockpit = nullptr;
    Interior* interior = nullptr;
    ModuleMechanicalCommonUI* module = nullptr;
    GameObject* content = nullptr;
    GameObject* hidden = nullptr;
};

TEST(MachineModuleTest, ATwinWithSignalLightsAndADoorShowsFiveButtonsInARow) {
    MachineScene s;
    // The buttons go under the drawer's content.
    s.content->AddComponent<engine::UIDraggablePanel>();
    // Set before Start, because the row is expected to be in place as soon as Start returns.
    s.module->MiscItemsPanel = s.content->GetComponent<engine::UIDraggablePanel>();
    s.Start();
    EXPECT_EQ(s.module->Machine(), s.seat->GetPhysSystem());
    // Two engines, the main light, the signal lights and one door make five.
    EXPECT_EQ(s.module->PlacedButtons(), 5);
    const std::vector<float> row = s.DrawerRow();
    // The row starts at -160 and steps by 90, so the fifth button is at -160 + 4 * 90 = 200. The
    // values are whole numbers, which lets the floats be compared exactly.
    EXPECT_EQ(row, (std::vector<float>{-160, -70, 20, 110, 200}));
    for (int j : {2, 3})
        EXPECT_EQ(s.module->EnginesButtons[j]->transform()->parent(), s.hidden->transform()) << "parked";
    EXPECT_EQ(s.module->MiscButtons[3]->transform()->parent(), s.hidden->transform());
    // The link also runs from the command to the button: the second command, Engine2, must name
    // the second button's object as its receiver.
    EXPECT_EQ(s.seat->AuxiliaryCommands[1].CommandReceiver.ReceiverObject.get(),
              s.module->EnginesButtons[1]->gameObject());
    // Parked buttons are aimed at the machine as well, so the check covers all four.
    for (const auto& b : s.module->EnginesButtons) EXPECT_EQ(b->target.get(), s.seat->gameObject());
    EXPECT_EQ(s.module->MiscButtons[0]->Label->text, "MAIN\nLIGHT");
    EXPECT_EQ(s.module->MiscButtons[1]->Label->text, "SIGNAL\nLIGHTS");
    EXPECT_EQ(s.module->MiscButtons[2]->BttnMessage->target.get(), s.seat->gameObject());
    // The door's button opens its door, and only that one.
    s.module->MiscButtons[2]->BttnMessage->Click();
    // No frame runs after the click, so the door's state must change within the click itself.
    EXPECT_EQ(s.interior->DoorsOperations[0].crtDoorState, Interior::DoorState::Open);
    EXPECT_EQ(s.interior->DoorsOperations[1].crtDoorState, Interior::DoorState::Closed);
}

// The same drawer is opened, relinked and closed in one run, because keeping its state only shows
// once it is fully open.
TEST(MachineModuleTest, TheDrawerOpensUpwardsAndRelinkingTheSameMachineKeepsIt) {
    MachineScene s;
    s.content->AddComponent<engine::UIDraggablePanel>();
    s.module->MiscItemsPanel = s.content->GetComponent<engine::UIDraggablePanel>();
    s.Start();
    EXPECT_EQ(s.module->MiscDrawer->from, Vector3(0, -40, 0));
    EXPECT_EQ(s.module->MiscDrawer->to, Vector3(0, 58, 0));
    // Each call flips the drawer's direction. The arrow turns at once, before a frame has run.
    s.module->OnExtendRetractMisc();
    EXPECT_NEAR(s.module->MiscArrows[0]->localEulerAngles().z, 180, 1e-3f) << "opening";
    s.Frames(20);
    // Fatal on purpose: unless the drawer is fully open here, the later check that relinking did
    // not retract it means nothing.
    ASSERT_FLOAT_EQ(s.module->MiscDrawer->tweenFactor(), 1);
    // Moving a button by hand shows whether the row is rebuilt.
    s.module->EnginesButtons[0]->transform()->SetLocalPosition({999, 0, 0});
    // The machine stays the same across this call. A rebuilt row would put the first button back
    // at x = -160 and lose the 999 set above.
    s.panel->LinkToControllable(-1, nullptr);
    EXPECT_FLOAT_EQ(s.module->MiscDrawer->tweenFactor(), 1) << "not retracted";
    EXPECT_FLOAT_EQ(s.module->EnginesButtons[0]->transform()->localPosition().x, 999) << "not rebuilt";
    s.module->OnExtendRetractMisc();
    EXPECT_NEAR(s.module->MiscArrows[0]->localEulerAngles().z, 0, 1e-3f) << "closing";
}

// The static rules are checked for each view in the table first, then a linked module is taken
// through a few views to see the rules combined with what the cockpit has.
TEST(MachineModuleTest, CockpitButtonsByTheView) {
    struct Case {
        Flavour view;
        // The captain and copilot views show both buttons, the instruments and center views only
        // the screen button, and the floating views neither.
        bool hud, cycle;
    } cases[] = {
        {Flavour::Cockpit_Captain, true, true},       {Flavour::Cockpit_Copilot, true, true},
        {Flavour::Cockpit_Close_Captain, true, true}, {Flavour::Cockpit_Close_Copilot, true, true},
        {Flavour::Cockpit_Instruments, false, true},  {Flavour::Cockpit_Center, false, true},
        {Flavour::Forward_Floating, false, false},    {Flavour::Track_Dir_Floating, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.view));
        EXPECT_EQ(ModuleMechanicalCommonUI::ViewShowsHUDButton(c.view), c.hud);
        EXPECT_EQ(ModuleMechanicalCommonUI::ViewShowsCycleButton(c.view), c.cycle);
    }

    MachineScene s;
    s.Start();
    s.panel->ChangeCamera(Flavour::Cockpit_Captain);
    // Checked before the next line reads through the pivot.
    ASSERT_NE(s.cams->CrtCamPivot(), nullptr);
    ASSERT_EQ(s.cams->CrtCamPivot()->Flavo, Flavour::Cockpit_Captain);
    // Called directly, so the checks below need no frame to run.
    s.module->ResetOnLinkOrCamChanged();
    EXPECT_TRUE(s.Shown(s.module->ToggleHUDButton.get()));
    EXPECT_TRUE(s.Shown(s.module->CycleScreensButton.get()));
    // The cockpit of this scene was given no screens, and the label still gets a count.
    EXPECT_EQ(s.module->CycleScreensLabel->text, "0 / 0");
    // The head-up lamp: 0 off, 1 on, anything else blinking.
    for (int state : {0, 1, 2}) {
        // Both phases are tried for each state: 0 and 1 must ignore the flicker, while 2 must
        // follow it, so state 2 with the flicker off leaves the lamp disabled.
        for (bool flicker : {true, false}) {
            s.cockpit->hudState = state;
            Useful::FlickerOn = flicker;
            s.module->UpdateUI();
            EXPECT_EQ(s.module->ToggleHUDLight->enabled(), state == 1 || (state == 2 && flicker)) << state;
        }
    }
    // The flag is global and outlives this test, so it is put back.
    Useful::FlickerOn = false;
    s.panel->ChangeCamera(Flavour::Cockpit_Instruments);
    s.module->ResetOnLinkOrCamChanged();
    EXPECT_FALSE(s.Shown(s.module->ToggleHUDButton.get())) << "the instruments view";
    EXPECT_TRUE(s.Shown(s.module->CycleScreensButton.get()));
    // The captain's view allows the button, so after this change only the missing head-up display
    // can hide it.
    s.cockpit->hud = false;
    s.panel->ChangeCamera(Flavour::Cockpit_Captain);
    s.module->ResetOnLinkOrCamChanged();
    EXPECT_FALSE(s.Shown(s.module->ToggleHUDButton.get())) << "no head-up display";

    s.panel->LinkToMission(nullptr);
    EXPECT_EQ(s.module->Machine(), nullptr);
    // Runs with no machine linked, which the reset must accept and answer by hiding the button.
    s.module->ResetOnLinkOrCamChanged();
    EXPECT_FALSE(s.Shown(s.module->CycleScreensButton.get()));
    EXPECT_EQ(s.module->EnginesButtons[0]->target.get(), nullptr);
}

}  // namespace
}  // namespace gameuitest

namespace gameuitest {
namespace {

// What an engine's lamp pair shows in one frame.
enum class Shows { Dark, OffLamp, OnLamp };

TEST(MachineEnginesRunTest, TheDrawersButtonsStopAndRestartTheTwinsEnginesAndTheLampsFollow) {
    // The link is held back with false, because the module and the engine commands have to be
    // there before the mission is linked.
    FlightPanelScene s("Templates/Aircraft/TwinTurboprop", false);
    ASSERT_TRUE(s.loaded);
    for (const char* axis : {"Engine1", "Engine2"}) s.user->AuxiliaryCommands.push_back({.AxisName = axis});
    GameObject* go = s.world.Create("Machine", s.panel->transform());
    auto* module = go->AddComponent<ModuleMechanicalCommonUI>();
    GameObject* content = s.world.Create("Content", go->transform());
    module->MiscItemsPanel = content->AddComponent<engine::UIDraggablePanel>();
    module->HiddenMiscButtonsParent = s.world.Create("Hidden", go->transform())->transform();
    for (int j = 0; j < 4; ++j) {
        auto* b = s.world.Create("Engine", go->transform())->AddComponent<UIButtonMessage>();
        // Method names count from one and the arrays from zero: button 0 calls
        // ReceiveEngine1Input.
        b->functionName = "ReceiveEngine" + std::to_string(j + 1) + "Input";
        module->EnginesButtons.emplace_back(b);
        module->EnginesLightsON.emplace_back(s.world.Create("On", go->transform())->AddComponent<UISprite>());
        module->EnginesLightsOFF.emplace_back(
            s.world.Create("Off", go->transform())->AddComponent<UISprite>());
    }
    s.panel->Modules.emplace_back(module);
    // The fixture's constructor has already run the panel's one-time set-up, so a module added
    // afterwards needs its own call.
    module->OneTimeInit(s.panel);
    s.Link();
    ASSERT_EQ(module->Machine(), s.aircraft);
    // The module has no misc buttons here, so only the two engine commands fill the row.
    ASSERT_EQ(module->PlacedButtons(), 2) << "one per engine";

    AircraftPhysics* ap = s.aircraft;
    auto shows = [&](int j) {
        // The off lamp is tested first, so a frame with both lamps lit would be reported as
        // OffLamp.
        if (module->EnginesLightsOFF[j]->enabled()) return Shows::OffLamp;
        return module->EnginesLightsON[j]->enabled() ? Shows::OnLamp : Shows::Dark;
    };
    // Frames until the engine settles, noting whether its lamp blinked meanwhile.
    auto run = [&](int j, int frames, bool& blinked) {
        // Cleared on entry, so the result speaks only for the frames of this run.
        blinked = false;
        for (int i = 0; i < frames; ++i) {
            s.Frames(1);
            UISprite* lit = shows(j) == Shows::OffLamp ? module->EnginesLightsOFF[j].get()
                                                       : module->EnginesLightsON[j].get();
            // A blinking lamp stays enabled and fades its alpha. The Dark test is needed because
            // lit falls back to the on lamp when neither is shown.
            if (shows(j) != Shows::Dark && lit->alpha() < 0.999f) blinked = true;
        }
    };
    bool blinked = false;
    // Start them first if the aircraft was parked with its engines off.
    for (int j = 0; j < 2; ++j)
        if (ap->Engines[j].RPM <= 0) module->EnginesButtons[j]->Click();
    // 1500 frames of 0.02 s give the engine 30 s to start. The blink result is not used; the next
    // run clears it.
    run(0, 1500, blinked);
    ASSERT_TRUE(ap->Engines[0].IsStarted(ap->EngineIdleRPM));
    EXPECT_EQ(shows(0), Shows::OnLamp);
    run(0, 10, blinked);
    EXPECT_FALSE(blinked) << "running: steady";

    module->EnginesButtons[0]->Click();
    // One frame lets the lamps catch up with the click.
    s.Frames(1);
    ASSERT_TRUE(ap->Engines[0].IsShuttingDown());
    EXPECT_EQ(shows(0), Shows::OffLamp) << "spinning down";
    EXPECT_EQ(shows(1), Shows::OnLamp) << "the other engine runs on";
    int frames = 0;
    // Compares with zero, not with a sign, since the speed can be negative while spinning down.
    // The cap of 3000 frames, 60 s, keeps a stuck engine from hanging the test.
    for (; frames < 3000 && ap->Engines[0].RPM != 0; ++frames) s.Frames(1);
    ASSERT_EQ(ap->Engines[0].RPM, 0);
    EXPECT_EQ(shows(0), Shows::Dark) << "stopped";

    module->EnginesButtons[0]->Click();
    s.Frames(1);
    ASSERT_TRUE(ap->Engines[0].IsStarting(ap->EngineIdleRPM));
    EXPECT_EQ(shows(0), Shows::OnLamp) << "starting";
    // This loop only ever sets blinked, relying on the steady run before the shutdown to have left
    // it false.
    for (frames = 0; frames < 3000 && !ap->Engines[0].IsStarted(ap->EngineIdleRPM); ++frames) {
        s.Frames(1);
        if (module->EnginesLightsON[0]->alpha() < 0.999f) blinked = true;
    }
    EXPECT_TRUE(blinked) << "starting: on the shared blink";
    run(0, 10, blinked);
    EXPECT_EQ(shows(0), Shows::OnLamp);
    EXPECT_FALSE(blinked) << "running again: steady";
}

}  // namespace
}  // namespace gameuitest

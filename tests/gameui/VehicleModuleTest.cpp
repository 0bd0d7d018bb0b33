// The ground vehicle's control module: the steering label by the player's settings, the lamps and the
// drawn steering wheel, free look by the camera's view, the hitch and cargo-transfer buttons, and stepping
// out of the vehicle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cargo/CargoBay.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "flight/ObjectLights.h"
#include "flight/VehicleUserInput.h"
#include "flight/VoJoystick.h"
#include "gameui/ModuleVehicleUI.h"
#include "ground/PersonPhysics.h"
#include "ground/PersonUserInput.h"
#include "ground/PersonVehicleInteract.h"
#include "ground/ProxyColliders.h"
#include "ground/TrailerCoupling.h"
#include "ground/VehiclePhysics.h"
#include "tests/gameui/PanelFixture.h"
#include "tests/gameui/WarningsProbe.h"

namespace gameuitest {
namespace {

using W = WarningsDisplay::WarnType;

// With touch controls, odd steer types mean tilt on and types from 2 up mean the circular
// joystick. Without touch the type doesn't decide: the mobile row passes 2 and still gets tilt on
// with the x-axis joystick, and with neither flag set the text is empty.
TEST(VehicleModuleTest, TheSteeringLabelNamesTiltAndTheKindOfJoystick) {
    struct Case {
        bool touch, mobile;
        int steerType;
        const char* text;
    } cases[] = {
        {true, false, 0, "TILT OFF  |  JOYSTICK X-AXIS"},   {true, false, 1, "TILT ON  |  JOYSTICK X-AXIS"},
        {true, false, 2, "TILT OFF  |  JOYSTICK CIRCULAR"}, {true, true, 3, "TILT ON  |  JOYSTICK CIRCULAR"},
        {false, true, 2, "TILT ON  |  JOYSTICK X-AXIS"},    {false, false, 3, ""},
    };
    // The three inputs are streamed into the failure message, since the rows have no names of
    // their own.
    for (const Case& c : cases)
        EXPECT_EQ(ModuleVehicleUI::SteerLabelText(c.touch, c.mobile, c.steerType), c.text)
            << c.touch << c.mobile << c.steerType;
}

// The angle is the share of the maximum steer, negated and scaled to the drawn wheel's whole
// angle: 17.5 of 35 is one half, so a whole angle of 90 gives -45. Steer beyond the maximum is
// clamped, so 80 of 35 gives the same -90 as 35 would.
TEST(VehicleModuleTest, TheDrawnWheelTurnsAgainstTheWheelsAcrossItsWholeAngle) {
    EXPECT_FLOAT_EQ(ModuleVehicleUI::SteeringWheelAngle(35, 35, 135), -135);
    EXPECT_FLOAT_EQ(ModuleVehicleUI::SteeringWheelAngle(-35, 35, 135), 135);
    // Compared with a tolerance, because the result at the centre may carry a tiny rounding
    // remainder that a relative float comparison against zero would reject.
    EXPECT_NEAR(ModuleVehicleUI::SteeringWheelAngle(0, 35, 135), 0, 1e-4f);
    EXPECT_FLOAT_EQ(ModuleVehicleUI::SteeringWheelAngle(17.5f, 35, 90), -45);
    EXPECT_FLOAT_EQ(ModuleVehicleUI::SteeringWheelAngle(80, 35, 90), -90) << "held at the end";
}

// A vehicle with the player's input as the mission's controllable, a person standing by, and the
// module with all its widgets.
class VehicleScene : public PanelScene {
public:
    // Builds everything but doesn't start it: each test calls Start() itself, so it can still add
    // a bay, a hitch or lights to the truck before the panel links to it.
    VehicleScene() {
        Useful::UseTouchControls = false;
        Useful::FlickerOn = true;
        truck = world.Create("Truck");
        // Assembled while inactive and switched on only once the views, pivots, commands and exit
        // are in place, so no component comes alive on a half-built truck.
        truck->SetActive(false);
        truck->AddComponent<BoxCollider>()->SetSize({2.5f, 2, 6});
        // Without gravity the truck stays at the origin while frames run, and the trailer, deck
        // and wall in the tests are placed by coordinates that count on it.
        truck->AddComponent<Rigidbody>()->useGravity = false;
        vehicle = truck->AddComponent<VehiclePhysics>();
        auto* views = truck->AddComponent<CamViews>();
        views->PhysSystem = vehicle;
        // The free look test needs both views: the floating one is the default and turns free look
        // on, the tracking one turns it off.
        for (Flavour f : {Flavour::Forward_Floating, Flavour::Track_Dir_Floating}) {
            auto* pivot = world.Create("pivot", truck->transform())->AddComponent<CamPivot>();
            pivot->Flavo = f;
            pivot->Categ = CamPivot::Category::Floating;
            pivot->Params = {60, 10, 3};
            views->Pivots.emplace_back(pivot);
        }
        user = truck->AddComponent<VehicleUserInput>();
        // Order matters: the linking test reads these by index and expects 0 to report to the auto
        // brakes button and 1 to the reverse button.
        user->AuxiliaryCommands.push_back({.AxisName = "AutoBrakes"});
        user->AuxiliaryCommands.push_back({.AxisName = "Reversers"});
        interact = truck->AddComponent<PersonVehicleInteract>();
        GameObject* exit = world.Create("Exit", truck->transform());
        // The truck's box is 2.5 wide, so its side lies at x = -1.25 and this exit is 1.75 clear
        // of it.
        exit->transform()->SetLocalPosition({-3, 0, 0});
        interact->ExitLocations.emplace_back(exit->transform());
        truck->SetActive(true);
        mission->AddControllable(user, 0);

        walker = world.Create("Walker");
        walker->SetActive(false);
        // Far from the truck, so a person who was moved to the exit can't be mistaken for one who
        // never left this spot.
        walker->transform()->SetPosition({50, 0, 50});
        person = walker->AddComponent<PersonPhysics>();
        walker->AddComponent<CamViews>()->PhysSystem = person;
        walker->AddComponent<PersonUserInput>();
        walker->SetActive(true);
        mission->AddControllable(walker->GetComponent<PersonUserInput>(), 1);

        module = AddModule<ModuleVehicleUI>("Vehicle");
        auto widget = [&](const char* name) { return world.Create(name, module->transform()); };
        auto button = [&](const char* name) { return widget(name)->AddComponent<UIButtonMessage>(); };
        module->SteerLabel = widget("SteerLabel")->AddComponent<UILabel>();
        module->Steering = widget("Wheel")->transform();
        module->BrakesButton = button("Brakes");
        module->AutoBrakesButton = button("AutoBrakes");
        module->ReverseButton = button("Reverse");
        module->CargoTransferButton = button("Transfer");
        module->TrailerCouplingButton = button("Coupling");
        module->AutoBrakesLight = widget("AutoBrakesLight")->AddComponent<UISprite>();
        module->ReverseLight = widget("ReverseLight")->AddComponent<UISprite>();
        GameObject* transfer = module->CargoTransferButton->gameObject();
        transferSprite = transfer->AddComponent<UISprite>();
        // A ping-pong tween has no resting colour of its own: stopped midway it leaves the sprite
        // tinted, which is why the module has to put white back itself.
        auto* tween = transfer->AddComponent<TweenColor>();
        tween->to = Color::red;
        tween->style = UITweener::Style::PingPong;
        module->CargoTransferTween = tween;
        module->SteerJoystick = widget("Steer")->AddComponent<VoJoystick>();
        warnings = AddWarningsProbe(world, *panel);
    }
    // These flags are static and outlive the scene, so they are put back here, or the next test
    // would start with whatever the last one left.
    ~VehicleScene() {
        Useful::UseTouchControls = false;
        Useful::FlickerOn = false;
    }
    // The qualified name is needed: this member hides the free function, and an unqualified call
    // would find only the member.
    bool Warned(W type) const { return gameuitest::Warned(*warnings, type); }
    bool Shown(UIButtonMessage* b) const { return b->gameObject()->activeSelf(); }
    // Euler angles read back from 0 to 360, so the upper half is folded to negative: a wheel
    // turned to -45 reads 315, and 315 - 360 is -45 again.
    float WheelZ() const {
        float z = module->Steering->localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }

    // Plain pointers into objects created through the fixture's world; the scene deletes none of
    // them itself.
    GameObject* truck = nullptr;
    VehiclePhysics* vehicle = nullptr;
    VehicleUserInput* user = nullptr;
    PersonVehicleInteract* interact = nullptr;
    GameObject* walker = nullptr;
    PersonPhysics* person = nullptr;
    ModuleVehicleUI* module = nullptr;
    UISprite* transferSprite = nullptr;
    WarningsDisplay* warnings = nullptr;
};

TEST(VehicleModuleTest, LinkedItClaimsDrivingAndPointsItsControlsAtTheVehicle) {
    VehicleScene s;
    s.Start();
    EXPECT_EQ(s.panel->CrtUIMechanism(), Mechanism::VehicleDrive);
    EXPECT_EQ(s.module->VehiclePhys(), s.vehicle);
    EXPECT_EQ(s.module->UserInput(), s.user);
    // Linking runs both ways: the buttons and the joystick send to the truck, while the truck's
    // auxiliary commands report back to their buttons, as the checks on the receivers below show.
    for (UIButtonMessage* b :
         {s.module->BrakesButton.get(), s.module->AutoBrakesButton.get(), s.module->ReverseButton.get()})
        EXPECT_EQ(b->target.get(), s.truck) << b->name();
    EXPECT_EQ(s.module->SteerJoystick->eventReceiver.get(), s.truck);
    EXPECT_EQ(s.user->AuxiliaryCommands[0].CommandReceiver.ReceiverObject.get(),
              s.module->AutoBrakesButton->gameObject());
    EXPECT_EQ(s.user->AuxiliaryCommands[1].CommandReceiver.ReceiverObject.get(),
              s.module->ReverseButton->gameObject());
    EXPECT_FALSE(s.Shown(s.module->TrailerCouplingButton.get())) << "no hitch";
    EXPECT_FALSE(s.Shown(s.module->CargoTransferButton.get())) << "no bay";

    // Unlinked, nothing points at the vehicle any more.
    s.panel->LinkToMission(nullptr);
    EXPECT_EQ(s.module->VehiclePhys(), nullptr);
    EXPECT_EQ(s.module->BrakesButton->target.get(), nullptr);
    EXPECT_EQ(s.module->SteerJoystick->eventReceiver.get(), nullptr);
}

TEST(VehicleModuleTest, LampsWheelAndFreeLookFollowTheVehicleAndTheView) {
    VehicleScene s;
    s.Start();
    struct Case {
        const char* name;
        // Hold state 0 keeps the lamp dark, 1 lights it steadily even with the flicker off, and 2
        // makes it follow the flicker. The reverse lamp has no steady state and follows the
        // flicker whenever reverse is on.
        int speedHold;
        bool reverse, flicker;
        bool autoLamp, reverseLamp;
    } cases[] = {
        {"all off", 0, false, true, false, false},
        {"speed hold on", 1, false, false, true, false},
        {"reverse blinks: lit", 0, true, true, false, true},
        {"reverse blinks: dark", 0, true, false, false, false},
        {"another hold state blinks", 2, false, true, true, false},
        {"another hold state blinks, dark", 2, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.vehicle->wantedSpeedRateSign = c.speedHold;
        s.vehicle->Reverse = c.reverse;
        Useful::FlickerOn = c.flicker;
        // Called directly, with no frame in between, so the lamps are judged by exactly the values
        // set for this row.
        s.module->UpdateUI();
        EXPECT_EQ(s.module->AutoBrakesLight->enabled(), c.autoLamp);
        EXPECT_EQ(s.module->ReverseLight->enabled(), c.reverseLamp);
    }
    // Half of the maximum steer must turn the drawn wheel by half of its whole angle, the opposite
    // way.
    s.vehicle->crtSteerAngle = s.vehicle->MaxSteerAngle / 2;
    s.module->UpdateUI();
    EXPECT_NEAR(s.WheelZ(), -Useful::GetMaxSteeringWheelAngle() / 2, 0.01f);

    // Free look is worked out from the current view at this call, so it is repeated after the
    // camera change below rather than relying on the panel to pass the change on.
    s.module->ResetOnLinkOrCamChanged();
    EXPECT_TRUE(s.user->FreeLook()) << "the default floating view";
    s.panel->ChangeCamera(Flavour::Track_Dir_Floating);
    s.module->ResetOnLinkOrCamChanged();
    EXPECT_FALSE(s.user->FreeLook()) << "the tracking view";
}

TEST(VehicleModuleTest, TheLabelIsSetOnlyWhenSteeringControlsShowAndDisablingLetsGoOfTheBrakes) {
    VehicleScene s;
    s.Start();
    // A marker the module would never write itself, so any rewrite of the label shows up.
    s.module->SteerLabel->SetText("untouched");
    s.module->EnableDisableInput(true, false);
    EXPECT_EQ(s.module->SteerLabel->text, "untouched") << "keys only";
    // The scene leaves touch controls off, so once mobile controls show, the label takes the
    // wording of the mobile row without touch in the first test.
    s.panel->ShowMobileControls = true;
    s.module->EnableDisableInput(true, true);
    EXPECT_EQ(s.module->SteerLabel->text, "untouched") << "in the main menu";
    s.module->EnableDisableInput(true, false);
    EXPECT_EQ(s.module->SteerLabel->text, "TILT ON  |  JOYSTICK X-AXIS");

    // The brakes are applied and not released before the input is disabled, so the zero has to
    // come from disabling. Otherwise the vehicle would go on braking with no control left to let
    // go.
    s.user->ReceiveBrakesInput(true, false);
    s.module->EnableDisableInput(false, false);
    EXPECT_FLOAT_EQ(s.user->BrakesReceived(), 0);
}

TEST(VehicleModuleTest, TheTransferButtonShowsForABayThePlayerMayUseAndEndsItsBlinkWhite) {
    struct Case {
        const char* name;
        bool bay;
        int handleTransfer;
        bool forDirector;
        bool shown;
    } cases[] = {
        {"no bay", false, 0, true, false},
        {"a bay the player handles", true, 0, false, true},
        {"a bay only the director handles", true, 10, false, false},
        {"the same for the director", true, 10, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each row, so a bay or a running blink from one case can't reach the
        // next.
        VehicleScene s;
        CargoBay* bay = nullptr;
        if (c.bay) {
            // The bay goes on before Start(), so it is already there when the module links to the
            // truck.
            s.truck->SetActive(false);
            bay = s.truck->AddComponent<CargoBay>();
            bay->HandleTransfer = static_cast<CargoBay::TransferMode>(c.handleTransfer);
            s.truck->SetActive(true);
        }
        s.Start();
        s.module->RefreshCargoTransferButton(c.forDirector);
        UIButtonMessage* button = s.module->CargoTransferButton.get();
        EXPECT_EQ(s.Shown(button), c.shown);
        // The target follows the bay, not the visibility: in the third row the button is hidden
        // and still points at the truck.
        EXPECT_EQ(button->target.get(), c.bay ? s.truck : nullptr);
        // Only the last row goes on, being the one where the button is shown for the director and
        // blinks.
        if (!c.shown || !c.forDirector) continue;
        EXPECT_TRUE(s.module->CargoTransferTween->enabled());
        s.Frames(10);  // part way to red
        EXPECT_NE(s.transferSprite->color, Color::white);
        // Refreshing for the player must both stop the tween and restore white; stopping alone
        // would keep the partly red colour checked just above.
        s.module->RefreshCargoTransferButton(false);
        EXPECT_FALSE(s.module->CargoTransferTween->enabled());
        EXPECT_EQ(s.transferSprite->color, Color::white);
    }
}

TEST(VehicleModuleTest, TheHitchCouplesTheTrailerBehindAndRefusesToLeaveItWhereItBlocks) {
    VehicleScene s;
    s.truck->SetActive(false);
    GameObject* hitch = s.world.Create("Hitch", s.truck->transform());
    // The truck is 6 long, so its rear is at z = -3 and the hitch sits half a unit behind it.
    hitch->transform()->SetLocalPosition({0, 0, -3.5f});
    auto* coupling = hitch->AddComponent<TrailerCoupling>();
    // Hidden beforehand, so finding it shown after Start() proves that linking to a vehicle with a
    // hitch turned it on.
    s.module->TrailerCouplingButton->gameObject()->SetActive(false);
    s.truck->SetActive(true);
    s.Start();
    EXPECT_TRUE(s.Shown(s.module->TrailerCouplingButton.get()));

    // Nothing behind: the hitch says so and the module stays silent.
    s.module->OnReceiveCouplingOrder();
    EXPECT_EQ(coupling->trailer.get(), nullptr);
    GameObject* t = s.world.Create("Trailer");
    t->SetActive(false);
    // Centred at z = -7 and 5 long, the trailer reaches from -9.5 to -4.5, which puts its front
    // one unit behind the hitch.
    t->transform()->SetPosition({0, 0, -7});
    t->AddComponent<BoxCollider>()->SetSize({2.5f, 2, 5});
    auto* trailer = t->AddComponent<BareBody>();
    trailer->Type = PhysTypeSystem::Trailer;
    auto* trailerBay = t->AddComponent<CargoBay>();
    t->SetActive(true);
    s.Frames(1);
    s.module->OnReceiveCouplingOrder();
    ASSERT_EQ(coupling->trailer.get(), trailer);
    // The truck has no bay in this test, so the button can only have appeared because coupling
    // made the module look at the trailer as well.
    EXPECT_TRUE(s.Shown(s.module->CargoTransferButton.get())) << "the trailer's bay";
    EXPECT_EQ(s.module->CargoTransferButton->target.get(), trailerBay->gameObject());

    // The trailer stands on a carrier's deck: neither it nor the vehicle may be left.
    GameObject* deck = s.world.Create("Deck proxy");
    deck->SetActive(false);
    deck->SetLayer(Layers::NameToLayer(PhysSystem::ProxyCollidersLayerName));
    // The deck's top is at y = -0.1 and the trailer's bottom at -1, so the boxes overlap; along z
    // the deck runs from -11 to -3 and holds the trailer's whole length.
    deck->transform()->SetPosition({0, -0.6f, -7});
    deck->AddComponent<BoxCollider>()->SetSize({4, 1, 8});
    // Kinematic, so the overlap with the trailer can't push the deck away.
    deck->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* carrier = s.world.Create("Carrier");
    deck->AddComponent<ProxyColliders>()->LinkedCargoBay = carrier->AddComponent<CargoBay>();
    deck->SetActive(true);
    s.Frames(1);
    // Everything below rests on this: were the trailer free to be left here, the refusals would
    // have some other cause.
    ASSERT_FALSE(trailer->CanBeLeftHere());
    const Vector3 personAt = s.walker->transform()->position();
    s.module->OnSwitchVehicleToInPerson();
    EXPECT_TRUE(s.Warned(W::CantLeaveVehicleHere));
    EXPECT_EQ(s.walker->transform()->position(), personAt) << "nobody stepped out";
    // The same order that coupled the trailer would now uncouple it, so a trailer still attached
    // means the order was refused.
    s.module->OnReceiveCouplingOrder();
    EXPECT_EQ(coupling->trailer.get(), trailer) << "nor may the trailer be uncoupled there";
}

TEST(VehicleModuleTest, SteppingOutPutsThePersonAtAFreeExitOrInsideAndSwitchesToThem) {
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "the exit blocked" : "a free exit");
        VehicleScene s;
        auto* lights = s.truck->AddComponent<ObjectLights>();
        s.Start();
        // Switched on first, so that finding them off after stepping out means something.
        lights->OnToggleLight(nullptr);
        ASSERT_TRUE(lights->IsLightOn());
        if (blocked) {
            GameObject* wall = s.world.Create("Wall");
            // Centred 1 above the exit and 3 high, the wall covers from 0.5 below the exit point
            // to 2.5 above it, the space a person would stand in.
            wall->transform()->SetPosition(s.interact->ExitLocations[0]->position() + Vector3(0, 1, 0));
            wall->AddComponent<BoxCollider>()->SetSize({1, 3, 1});
            s.Frames(1);
        }
        s.module->OnSwitchVehicleToInPerson();
        EXPECT_FALSE(lights->IsLightOn()) << "left with its lights off";
        // Where the person ends up is settled within the call itself, so it is checked before any
        // frame runs; with the only exit blocked they are placed inside the vehicle instead.
        if (blocked) {
            EXPECT_EQ(s.person->InsideOf(), s.vehicle);
        } else {
            EXPECT_EQ(s.person->InsideOf(), nullptr);
            EXPECT_LT(
                (s.walker->transform()->position() - s.interact->ExitLocations[0]->position()).magnitude(),
                1e-3f);
        }
        // Control passes over only after some frames, so the controllable and the module's link
        // are checked after these.
        s.Frames(5);  // the fade and the relink
        EXPECT_EQ(s.mission->CrtControllable(), s.walker->GetComponent<PersonUserInput>());
        EXPECT_EQ(s.module->VehiclePhys(), nullptr) << "the panel is the person's now";
    }
}

}  // namespace
}  // namespace gameuitest

// The aircraft cockpit's controls seen from inside: levers that never lead their engines, the engine
// levers' three sequences, the parking brake, handles, pedals, tillers, gear and flaps, and the second
// seat's copies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "displays/AircraftCockpit.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "tests/displays/CockpitFixture.h"
#include "tests/displays/ControlsFixture.h"

using namespace engine;

namespace {

// Lever angles in degrees about X. A forward thrust lever runs from 30 down to -30, so a quarter
// of the travel is 30 - 60 * 0.25 = 15. In reverse it runs the other way from idle, from 30 to 50.
constexpr float Idle = 30, Full = -30, Reverse = 50;
constexpr float On = -20, Off = 10;

// Two engines idling at 400 and full at 1200 RPM; one thrust and one engine lever each.
class AircraftControls : public ControlsFixture<AircraftPhysics, AircraftCockpit> {
protected:
    // The base call must come first, since it creates the body and cockpit that the lines after it
    // fill in. SetUp runs this once, and tests with cases of different shape call it again to get
    // a fresh pair instead of levers left where the last case put them.
    void NewBody() override {
        ControlsFixture::NewBody();
        body->Engines.resize(2);
        body->EngineIdleRPM = 400;
        body->EngineFullRPM = 1200;
        body->IsGrounded = true;
        cockpit->ThrustIdleAngleX = Idle;
        cockpit->ThrustFullAngleX = Full;
        cockpit->ThrustReverseAngleX = Reverse;
        cockpit->EngineOnAngle = On;
        cockpit->EngineOffAngle = Off;
        // At 0.02 s a frame this is 2.4 degrees per refresh, the step behind the 120 * Dt in the
        // checks below.
        cockpit->LeversAngSpeed = 120;
        cockpit->LeversLinearSpeed = 0.2f;
    }
    // The position in the list is what ties a lever to its engine or seat, so the parts are made
    // and stored in index order. Each call makes new parts at rest, even for a name used before.
    std::vector<Ref<Transform>> Levers(const char* name, int n) {
        std::vector<Ref<Transform>> out;
        for (int i = 0; i < n; ++i) out.push_back(Part(name + std::to_string(i)));
        return out;
    }
    void Rpm(float rpm) {
        for (auto& e : body->Engines) e.RPM = rpm;
    }
    // The second seat: tandem thrust and engine levers, gear, brake and flaps levers and two lights.
    void WithTandemSeat() {
        // With two engines, indices 0 and 1 are the first seat's levers and 2 and 3 the second
        // seat's, so engine i finds its copy at 2 + i. The three tandem levers stand in the order
        // gear, brakes, flaps, and the lights in the order down, unlock. Call this before Start,
        // so that the cockpit is initialised with the lists in place.
        cockpit->ThrustLevers = Levers("Thrust", 4);
        cockpit->EngineButtonLevers = Levers("Engine", 4);
        cockpit->TandemGearBrakesFlapsLevers = Levers("Tandem", 3);
        for (const char* name : {"TandemDown", "TandemUnlock"})
            cockpit->TandemGearDownUnlockLights.push_back(Part(name)->gameObject()->AddComponent<UISprite>());
    }
};

TEST_F(AircraftControls, AThrustLeverShowsTheLowerOfThrottleAndSpool) {
    cockpit->ThrustLevers = Levers("Thrust", 2);
    Start();
    // The expected angle uses the smaller of the throttle and the spool share (RPM - 400) / 800.
    // At 800 RPM the share is 0.5, which gives 30 - 60 * 0.5 = 0 even at full throttle; with 0.25
    // throttle and full RPM the throttle wins and gives 15. Below 400 RPM the share would be
    // negative, and the lever must stay at idle rather than pass it.
    struct Case {
        const char* name;
        float throttle, rpm, angle;
    } cases[] = {
        {"full throttle, engine half-way from idle to full", 1, 800, 0},
        {"full throttle, engine at full", 1, 1200, Full},
        {"quarter throttle, engine at full", 0.25f, 1200, 15},
        {"full throttle, engine still starting", 1, 300, Idle},
        {"full throttle, engine stopped", 1, 0, Idle},
    };
    // The cases share one cockpit, so each starts from the angle the last one reached.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body->Throttle = c.throttle;
        Rpm(c.rpm);
        Refresh(50);  // 60 degrees at 120 per second: half a second
        EXPECT_NEAR(X(cockpit->ThrustLevers[0].get()), c.angle, 0.01f);
        EXPECT_NEAR(X(cockpit->ThrustLevers[1].get()), c.angle, 0.01f);
    }
}

// One refresh moves the lever from 30 to 27.6 although its target is -30. Starting from 30 also
// relies on Start having put it at idle while the engines were still stopped.
TEST_F(AircraftControls, AThrustLeverMovesAtTheLeversSpeed) {
    cockpit->ThrustLevers = Levers("Thrust", 2);
    Start();
    body->Throttle = 1;
    Rpm(1200);
    Refresh();
    EXPECT_NEAR(X(cockpit->ThrustLevers[0].get()), Idle - 120 * Dt, 0.01f);
    // With linear motion the same idle and full fields are positions along Z instead of angles.
    // The lever moves at LeversLinearSpeed, 0.2 * 0.02 = 0.004 after one frame, well short of the
    // 0.1 target.
    cockpit->ThrustLeversMotion = Cockpit::LeverMotion::LinearZ;
    cockpit->ThrustFullAngleX = 0.1f;
    cockpit->ThrustIdleAngleX = 0;
    Refresh();
    EXPECT_NEAR(cockpit->ThrustLevers[0]->localPosition().z, 0.2f * Dt, 1e-5f) << "sliding along Z";
}

TEST_F(AircraftControls, ASingleLeverForAllEnginesFollowsTheThrottleAtOnce) {
    // In reverse a closed throttle means the full reverse angle and an open one means idle, so
    // 0.25 gives 50 - 20 * 0.25 = 45.
    struct Case {
        const char* name;
        bool tandem, reverse;
        float throttle, angle;
    } cases[] = {
        {"half throttle", false, false, 0.5f, 0},
        {"quarter throttle in reverse", false, true, 0.25f, 45},
        {"with a second seat", true, false, 1, Full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBody();
        // Two levers for two engines would normally be one each. With the second seat's list
        // filled in, the same two count as one shared lever per seat, and both must show the same
        // angle.
        cockpit->ThrustLevers = Levers("Thrust", c.tandem ? 2 : 1);
        if (c.tandem) cockpit->TandemGearBrakesFlapsLevers = Levers("Tandem", 3);
        Start();
        ASSERT_TRUE(cockpit->SingleThrustLever());
        Rpm(0);  // the single lever shows the command, not the spool
        body->Throttle = c.throttle;
        body->ChangeReverserState(c.reverse);
        // No simulation runs on this body, so the reverser must report its state straight after
        // the call, or the reverse case would test forward thrust.
        ASSERT_EQ(body->ReverserState() == 1, c.reverse);
        // A single refresh has to cover up to 60 degrees, far more than the 2.4 that
        // LeversAngSpeed allows, so this lever may not be moved at that speed.
        Refresh();
        for (const auto& lever : cockpit->ThrustLevers) EXPECT_NEAR(X(lever.get()), c.angle, 0.01f);
    }
}

TEST_F(AircraftControls, EngineLeversByTheirSequence) {
    using S = AircraftCockpit::EngineSequence;
    cockpit->EngineButtonLevers = Levers("Engine", 2);
    // 1e5 degrees a second is 2000 a frame, more than any distance in the table.
    cockpit->LeversAngSpeed = 1e5f;  // arrive in one frame
    Start();
    // On - Off is -30, so the condition lever is expected at -20 at idle, -50 at 800 RPM and -80
    // at full, and 1300 RPM must not take it further. The third sequence goes to -40 while
    // starting and comes back to -20 at idle. For both of these 0.005 RPM still counts as stopped,
    // while the on-off sequence is on at 1 RPM.
    struct Case {
        const char* name;
        S sequence;
        float rpm, angle;
        bool aboutY;
    } cases[] = {
        {"on-off, stopped", S::SimpleOnOff, 0, Off, false},
        {"on-off, turning", S::SimpleOnOff, 1, On, false},
        {"condition lever, stopped", S::ConditionLever, 0.005f, Off, false},
        {"condition lever, at idle", S::ConditionLever, 400, On, false},
        {"condition lever, above idle", S::ConditionLever, 800, On + (On - Off), false},
        {"condition lever, at full", S::ConditionLever, 1200, On + 2 * (On - Off), false},
        {"condition lever, above full", S::ConditionLever, 1300, On + 2 * (On - Off), false},
        {"third sequence, stopped", S::C130Sequence, 0.005f, Off, true},
        {"third sequence, starting", S::C130Sequence, 200, 2 * On, true},
        {"third sequence, at idle", S::C130Sequence, 400, On, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sequences turn different axes. Without this reset, the -80 about X left by the
        // condition lever would fail the other-axis check once the third sequence turns the lever
        // about Y.
        for (const auto& lever : cockpit->EngineButtonLevers) lever->SetLocalEulerAngles({0, 0, 0});
        cockpit->EnginesSequence = c.sequence;
        Rpm(c.rpm);
        Refresh();
        const Transform* lever = cockpit->EngineButtonLevers[1].get();
        EXPECT_NEAR(c.aboutY ? Y(lever) : X(lever), c.angle, 0.01f);
        EXPECT_NEAR(c.aboutY ? X(lever) : Y(lever), 0, 0.01f) << "the other axis stays";
    }
}

TEST_F(AircraftControls, TheParkingBrakeLeverStandsFullyOnWhileParked) {
    cockpit->BrakesLever = Part("Brakes");
    cockpit->BrakesAngleType = Useful::ElemName::Y;
    cockpit->BrakesOffAngle = 0;
    cockpit->BrakesOnAngle = 60;
    // Fast enough to arrive in the single refresh each case runs, so the angle can be compared
    // with the share directly.
    cockpit->BrakesAngSpeed = 1e5f;
    Start();
    // Parked gives 1 whatever the brake input; that holds at 0.3 m/s and no longer at 0.5. Thrust
    // or the override also ends it. Otherwise the share is 0.75 of the input, so 0.2 gives 0.15
    // and 0.4 gives 0.3. Under the speed hold it does not fall below 0.5: an input of 0.2 is
    // raised to 0.5, while full input still gives 0.75.
    struct Case {
        const char* name;
        float thrustAcc, speed;
        bool overridden;
        float brakes;
        bool speedHold;
        float share;
    } cases[] = {
        {"parked, no brake input", 0, 0.3f, false, 0, false, 1},
        {"parked, some brake input", 0, 0.3f, false, 0.2f, false, 1},
        {"rolling at 0.5 m/s", 0, 0.5f, false, 0.2f, false, 0.15f},
        {"standing with thrust", 0.5f, 0, false, 1, false, 0.75f},
        {"standing, parking brakes overridden", 0, 0, true, 0.4f, false, 0.3f},
        {"rolling under the speed hold", 0, 1, false, 0.2f, true, 0.5f},
        {"braking hard under the speed hold", 0, 1, false, 1, true, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body->ThrustAcc = c.thrustAcc;
        body->FwdAndBackSpeedAbs = c.speed;
        body->ParkingBrakesOverriden = c.overridden;
        body->BrakesInput = c.brakes;
        body->AutoBrakes = c.speedHold;
        // The share is checked apart from the lever, so a wrong share can be told from a lever
        // that moves wrongly. A share of 0.75 puts the lever at 45 degrees.
        EXPECT_NEAR(cockpit->ParkingBrakeShare(), c.share, 1e-5f);
        Refresh();
        EXPECT_NEAR(Y(cockpit->BrakesLever.get()), 60 * c.share, 0.01f) << "about the lever's own axis";
        EXPECT_NEAR(X(cockpit->BrakesLever.get()), 0, 0.01f);
    }
}

TEST_F(AircraftControls, AParkingBrakeLeverAboutAnyAxisReachesItsAngle) {
    using E = Useful::ElemName;
    for (E axis : {E::X, E::Y, E::Z}) {
        SCOPED_TRACE(static_cast<int>(axis));
        // A new body and lever for each axis keep a turn about the previous axis from mixing into
        // the Euler angles read here.
        NewBody();
        cockpit->BrakesLever = Part("Brakes");
        cockpit->BrakesAngleType = axis;
        cockpit->BrakesOnAngle = 40;
        cockpit->BrakesAngSpeed = 90;
        Start();
        body->FwdAndBackSpeedAbs = 0;  // parked: fully on
        Refresh(50);                   // 40 degrees at 90 a second
        const Transform* t = cockpit->BrakesLever.get();
        EXPECT_NEAR(axis == E::X ? X(t) : (axis == E::Y ? Y(t) : Z(t)), 40, 0.01f);
    }
}

TEST_F(AircraftControls, HandlesFollowPitchAndRoll) {
    using H = AircraftCockpit::RollPitchHandle;
    // A stick is one part that takes both pitch and roll. The two yokes are four parts in pairs,
    // the column at the even index and its wheel at the odd one.
    struct Case {
        const char* name;
        H type;
        int handles;
        bool linear;
    } cases[] = {{"a stick", H::Stick, 1, false},
                 {"a stick sliding in pitch", H::Stick, 1, true},
                 {"two yokes", H::Yoke, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBody();
        cockpit->RollPitchHandleType = c.type;
        cockpit->Sticks = Levers("Handle", c.handles);
        // The sliding stick differs from the plain one in these two values alone: a travel of 0.1
        // along Z instead of 12 degrees, and a negative speed. Half pitch input then ends at
        // -0.05.
        cockpit->StickMaxAngleX = c.linear ? 0.1f : 12;
        cockpit->StickAngSpeedX = c.linear ? -0.1f : 80;
        cockpit->StickMaxAngleZ = 12;
        cockpit->StickAngSpeedZ = 80;
        Start();
        body->PitchInputRaw = 0.5f;
        body->RollInputRaw = 1;
        Refresh();
        // One frame of 0.02 s: 1.6 degrees, or 2 mm along Z.
        const Transform* first = cockpit->Sticks[0].get();
        if (c.linear) {
            EXPECT_NEAR(first->localPosition().z, -0.002f, 1e-5f);
        } else {
            EXPECT_NEAR(X(first), 1.6f, 0.01f);
        }
        Refresh(50);
        // After the extra second every handle has arrived: pitch 0.5 * 12 = 6 degrees and full
        // roll -12. A column must not roll and a wheel must not pitch, so each is also checked for
        // staying at 0 on the other axis.
        for (int i = 0; i < c.handles; ++i) {
            SCOPED_TRACE(i);
            const Transform* t = cockpit->Sticks[static_cast<size_t>(i)].get();
            const bool wheel = c.type == H::Yoke && i % 2 == 1;
            const bool column = c.type == H::Yoke && i % 2 == 0;
            EXPECT_NEAR(Z(t), column ? 0 : -12, 0.01f) << "roll";
            if (c.linear) {
                EXPECT_NEAR(t->localPosition().z, -0.05f, 1e-5f);
                EXPECT_NEAR(X(t), 0, 0.01f);
            } else {
                EXPECT_NEAR(X(t), wheel ? 0 : 6, 0.01f) << "pitch";
            }
        }
    }
}

TEST_F(AircraftControls, PedalsSlideWithTheRudderAndTipWithTheBrakes) {
    cockpit->Pedals = Levers("Pedal", 2);
    // Moved off zero before Start, so the offset is already there when the cockpit initialises.
    // The expected positions are counted from this 0.3, which shows that the pedals slide relative
    // to where they were placed.
    for (const auto& p : cockpit->Pedals) p->SetLocalPosition({0, 0, 0.3f});
    cockpit->PedalsFullBrakeAngleX = 20;
    Start();
    body->YawInput = 1;
    body->BrakesInput = 0.5f;
    Refresh(50);  // one second at 0.05 m/s
    EXPECT_NEAR(cockpit->Pedals[0]->localPosition().z, 0.25f, 1e-4f);
    EXPECT_NEAR(cockpit->Pedals[1]->localPosition().z, 0.35f, 1e-4f);
    // A second more at 0.05 m/s would reach 0.10 from rest, but the travel ends at 0.07, so the
    // pedals stand at 0.23 and 0.37. The tip is 0.5 * 20 = 10 degrees on both, independent of the
    // rudder.
    Refresh(50);
    EXPECT_NEAR(cockpit->Pedals[0]->localPosition().z, 0.23f, 1e-4f) << "stops at the full travel";
    EXPECT_NEAR(cockpit->Pedals[1]->localPosition().z, 0.37f, 1e-4f);
    for (const auto& p : cockpit->Pedals) EXPECT_NEAR(X(p.get()), 10, 0.01f);
}

TEST_F(AircraftControls, TillersSteerOnTheGroundAndCentreInTheAirWithTheGearDown) {
    cockpit->Tillers = Levers("Tiller", 2);
    Start();
    // Each case begins with the tillers at 70 degrees, the angle that belongs to a SteerAngle of
    // 10 on the ground, so there they hold. In the air with the gear down one frame brings them
    // 2.4 degrees back towards the centre, to 67.6. With the gear up they are left where they are.
    struct Case {
        const char* name;
        bool grounded, gearDown;
        float angle;
    } cases[] = {{"on the ground", true, true, 70},
                 {"in the air, gear down", false, true, 70 - 120 * Dt},
                 {"in the air, gear up", false, false, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& t : cockpit->Tillers) t->SetLocalEulerAngles({0, 70, 0});
        body->SteerAngle = 10;
        body->IsGrounded = c.grounded;
        body->GearDown = c.gearDown;
        Refresh();
        for (const auto& t : cockpit->Tillers) EXPECT_NEAR(Y(t.get()), c.angle, 0.01f);
    }
}

TEST_F(AircraftControls, TheGearLeverAndItsLightsFollowTheGear) {
    cockpit->GearLever = Part("Gear");
    cockpit->GearDownAngleX = 30;
    cockpit->GearUpAngleX = -30;
    cockpit->GearDownLight = Part("Down")->gameObject()->AddComponent<UISprite>();
    cockpit->GearDefaultLever = Part("Default")->gameObject();
    cockpit->GearUnlockLitLever = Part("UnlockLit")->gameObject();
    // Set before Start, because entering puts the lever straight at the angle of the gear's
    // current state. Later changes are followed at the levers' speed.
    body->GearDown = true;
    Start();
    EXPECT_NEAR(X(cockpit->GearLever.get()), 30, 0.01f) << "set on entering";
    EXPECT_TRUE(cockpit->GearDownLight->gameObject()->activeSelf());
    // Only the flag changes; nothing on this body moves the gear, so it reads as up and not in
    // transit. That is why the down light goes out at once and the unlock-lit lever stays hidden,
    // although the lever itself needs 25 frames for its 60 degrees.
    body->GearDown = false;
    Refresh();
    EXPECT_FALSE(cockpit->GearDownLight->gameObject()->activeSelf());
    EXPECT_TRUE(cockpit->GearDefaultLever->activeSelf());
    EXPECT_FALSE(cockpit->GearUnlockLitLever->activeSelf());
    EXPECT_NEAR(X(cockpit->GearLever.get()), 30 - 120 * Dt, 0.01f);
    Refresh(50);
    EXPECT_NEAR(X(cockpit->GearLever.get()), -30, 0.01f);
}

// Half flaps is the middle of the range, -20 + 60 * 0.5 = 10. The uneven limits would show a lever
// that ignores its starting angle.
TEST_F(AircraftControls, TheFlapsLeverFollowsTheFlaps) {
    cockpit->FlapsLever = Part("Flaps");
    cockpit->FlapsNoneAngleX = -20;
    cockpit->FlapsFullAngleX = 40;
    Start();
    body->FlapsPosition = 0.5f;
    Refresh(50);
    EXPECT_NEAR(X(cockpit->FlapsLever.get()), 10, 0.01f);
}

TEST_F(AircraftControls, TheSecondSeatMirrorsTheFirst) {
    WithTandemSeat();
    cockpit->GearLever = Part("Gear");
    cockpit->GearDownAngleX = 30;
    cockpit->GearUpAngleX = -30;
    cockpit->BrakesLever = Part("Brakes");
    cockpit->BrakesAngleType = Useful::ElemName::X;
    cockpit->BrakesOnAngle = 40;
    cockpit->BrakesAngSpeed = 90;
    cockpit->FlapsLever = Part("Flaps");
    cockpit->FlapsFullAngleX = 40;
    body->GearDown = true;
    Start();
    ASSERT_TRUE(cockpit->HasTandemControls());
    // Four thrust levers for two engines are a full set per seat, so each engine keeps its own
    // lever here, unlike the two-lever tandem case above.
    ASSERT_FALSE(cockpit->SingleThrustLever());
    body->Throttle = 1;
    // Different RPMs send the two levers to different targets, 0 and -30. After 20 frames, 48
    // degrees of travel, the first has arrived and the second is still at about -18, so copies
    // taken from the wrong engine would show.
    body->Engines[0].RPM = 800;
    body->Engines[1].RPM = 1200;
    body->BrakesInput = 1;
    body->FwdAndBackSpeedAbs = 5;
    body->FlapsPosition = 0.25f;
    Refresh(20);  // part-way, so the copies are checked while moving
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(X(cockpit->ThrustLevers[2 + i].get()), X(cockpit->ThrustLevers[i].get()));
        EXPECT_FLOAT_EQ(X(cockpit->EngineButtonLevers[2 + i].get()), X(cockpit->EngineButtonLevers[i].get()));
    }
    EXPECT_NE(X(cockpit->ThrustLevers[2].get()), X(cockpit->ThrustLevers[3].get())) << "each engine its own";
    EXPECT_FLOAT_EQ(X(cockpit->TandemGearBrakesFlapsLevers[0].get()), X(cockpit->GearLever.get()));
    EXPECT_FLOAT_EQ(X(cockpit->TandemGearBrakesFlapsLevers[1].get()), X(cockpit->BrakesLever.get()));
    // Guards the comparison above it, which two levers both left at zero would also pass.
    EXPECT_NE(X(cockpit->BrakesLever.get()), 0);
    EXPECT_FLOAT_EQ(X(cockpit->TandemGearBrakesFlapsLevers[2].get()), X(cockpit->FlapsLever.get()));
    EXPECT_TRUE(cockpit->TandemGearDownUnlockLights[0]->gameObject()->activeSelf()) << "gear down";
    EXPECT_FALSE(cockpit->TandemGearDownUnlockLights[1]->gameObject()->activeSelf()) << "not moving";
}

// The second seat's lever for engine 1 would be at index 3, past the end of this list. The refresh
// has to skip it, along with the absent engine, brakes and flaps copies, and still move the levers
// that exist.
TEST_F(AircraftControls, ASecondSeatListShorterThanTheEnginesSkipsTheMissingLevers) {
    cockpit->ThrustLevers = Levers("Thrust", 3);  // the second seat lacks engine 1's lever
    cockpit->EngineButtonLevers = Levers("Engine", 2);
    cockpit->TandemGearBrakesFlapsLevers = Levers("Tandem", 1);
    cockpit->EnginesSequence = AircraftCockpit::EngineSequence::ConditionLever;
    Start();
    body->Throttle = 1;
    Rpm(1200);
    // One second is enough for the longest way here, the 90 degrees from Off at 10 to -80, which
    // takes 0.75 s.
    Refresh(50);
    EXPECT_NEAR(X(cockpit->ThrustLevers[1].get()), Full, 0.01f);
    EXPECT_NEAR(X(cockpit->ThrustLevers[2].get()), Full, 0.01f) << "engine 0's second-seat lever";
    EXPECT_NEAR(X(cockpit->EngineButtonLevers[1].get()), On + 2 * (On - Off), 0.01f);
}

TEST_F(AircraftControls, NothingMovesWhileTheViewIsOutside) {
    cockpit->Sticks = Levers("Stick", 1);
    cockpit->ThrustLevers = Levers("Thrust", 2);
    Start(false);
    body->PitchInputRaw = 1;
    body->Throttle = 1;
    Rpm(1200);
    Refresh(10);
    // The thrust lever is expected at 0 and not at its idle angle of 30, so outside the levers are
    // not even placed, let alone moved.
    EXPECT_NEAR(X(cockpit->Sticks[0].get()), 0, 0.01f);
    EXPECT_NEAR(X(cockpit->ThrustLevers[0].get()), 0, 0.01f);
}

// The first aircraft in reverse: its reverser RPM lies half-way from idle to full.
TEST_F(CockpitFixture, InReverseTheThrustLeverMovesTowardTheReverseAngle) {
    Frames(1);
    aircraft->IsGrounded = true;
    aircraft->ChangeReverserState(true);
    ASSERT_EQ(aircraft->ReverserState(), 1);
    const float idle = cockpit->ThrustIdleAngleX, rev = cockpit->ThrustReverseAngleX;
    // Half-way between idle and the reverser RPM, so the spool share in reverse is 0.5.
    const float mid = (aircraft->EngineIdleRPM + aircraft->EngineReverserRPM()) / 2;
    // The share runs from idle at 0 to the reverse angle at 1 and is the smaller of the spool
    // share and 1 - throttle. With 0.75 throttle that is 0.25, below the 0.5 the engine has
    // reached.
    struct Case {
        const char* name;
        float throttle, rpm, share;
    } cases[] = {{"idle thrust, spooled half-way", 0, mid, 0.5f},
                 {"three quarters throttle held back", 0.75f, mid, 0.25f},
                 {"fully spooled", 0, aircraft->EngineReverserRPM(), 1},
                 {"stopped", 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aircraft->Throttle = c.throttle;
        aircraft->Engines[0].RPM = c.rpm;
        // Asks for the target directly and runs no frame between the cases, so the simulation
        // cannot change the throttle and RPM just written.
        EXPECT_NEAR(cockpit->ThrustLeverTarget(0), idle + (rev - idle) * c.share, 0.01f);
    }
}

}  // namespace

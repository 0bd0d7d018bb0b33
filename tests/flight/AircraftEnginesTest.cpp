// Engines: states, commands with their warnings, start-up spool and wind-down, the active ratio, hub spin
// and blade pitch with feathering.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "displays/WarningsDisplay.h"
#include "engine/math/SameBits.h"
#include "tests/flight/SystemsFixture.h"
#include "tests/support/UsefulSettingsGuard.h"
#include "world/WorldContainer.h"

using namespace flighttest;

ENGINE_COMPONENT(SystemsRecorder);

namespace {

using W = WarningsDisplay::WarnType;
using Engine = AircraftPhysics::EnginePropFan;

// The recorder keeps warnings as plain ints, so expected values are converted before the two lists
// are compared.
int N(W w) {
    return static_cast<int>(w);
}

// Each test gets a fresh aircraft with two engines. It writes RPM and inputs straight into the
// physics, gives a command or runs the propeller update, and reads back RPM, recorded warnings,
// hub rotation or blade pitch. The sign of the RPM carries the state: above zero an engine is
// starting or running, below zero it is winding down, so a shutdown begins by turning the sign
// round.
class AircraftEnginesTest : public ::testing::Test {
protected:
    // The world is declared first because the aircraft is built in it, and ap refers into s;
    // members initialise in this order and are destroyed in the reverse one.
    World world;
    SystemsAircraft s = MakeSystemsAircraft(world, false);
    AircraftPhysics& ap = *s.ap;

    // Writes the speeds directly, past the fuel, damage and state checks that the commands make,
    // so a test can begin from whatever state it needs.
    void SetRPM(float a, float b) {
        ap.Engines[0].RPM = a;
        ap.Engines[1].RPM = b;
    }
    // Runs only the propeller update and not a world frame, so inputs a test has set by hand stay
    // as they are. The added half rounds the count to the nearest step: 0.5 s is 25 steps even if
    // the float division lands just under 25.
    void Spool(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / 0.02f + 0.5f); i < n; ++i) ap.UpdatePropFans(0.02f);
    }
};

TEST_F(AircraftEnginesTest, StatesFollowTheRPM) {
    struct Case {
        float rpm;
        // The flags overlap on purpose. Stopped goes by a small magnitude of either sign (0.1,
        // -0.05 and -4 count, 350 does not), shut down holds at zero and below, and transitioning
        // is true where starting or shutting down is. At 0.1 an engine is therefore both stopped
        // and starting.
        bool stopped, shutDown, starting, started, shuttingDown, transitioning;
        // Uses the magnitude of the RPM. Below idle it is minus the fraction of idle, so 350 gives
        // -350/700 = -0.5; from idle up it is the way to full speed, so -1550 gives (1550 - 700) /
        // (2400 - 700) = 0.5.
        float throttleLerp;
    } cases[] = {
        {0, true, true, false, false, false, false, 0},
        {0.1f, true, false, true, false, false, true, -0.1f / 700},
        {350, false, false, true, false, false, true, -0.5f},
        {700, false, false, false, true, false, false, 0},
        {2400, false, false, false, true, false, false, 1},
        {-1550, false, true, false, false, true, true, 0.5f},
        {-0.05f, true, true, false, false, false, false, -0.05f / 700},
        {-4, true, true, false, false, true, true, -4.0f / 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        Engine e;
        e.RPM = c.rpm;
        EXPECT_EQ(e.IsStopped(), c.stopped);
        EXPECT_EQ(e.IsShutDown(), c.shutDown);
        EXPECT_EQ(e.IsStarting(700), c.starting);
        EXPECT_EQ(e.IsStarted(700), c.started);
        EXPECT_EQ(e.IsShuttingDown(), c.shuttingDown);
        EXPECT_EQ(e.IsTransitioning(700), c.transitioning);
        EXPECT_NEAR(e.GetThrottleLerp(700, 2400), c.throttleLerp, 1e-5f);
    }
    // With no idle speed an engine runs from any turning, but a stopped one has not started.
    Engine e;
    // Comparing the RPM with idle alone would call a motionless engine started here, since 0
    // reaches an idle of 0.
    EXPECT_FALSE(e.IsStarted(0));
    e.RPM = 0.1f;
    EXPECT_TRUE(e.IsStarted(0));
}

TEST_F(AircraftEnginesTest, ToggleEngineStateAcceptsOrWarns) {
    enum Fault { None, Defective, NoFuel };
    struct Case {
        const char* name;
        float rpm;
        Fault fault;
        bool result;
        int warning;  // 0: none
        float rpmAfter;
    } cases[] = {
        {"stopped engine starts", 0, None, true, 0, Engine::CanStartRPM},
        {"running engine shuts down at once", 1000, None, true, 0, -1000},
        {"starting engine", 300, None, false, N(W::EngineStarting), 300},
        {"winding-down engine", -500, None, false, N(W::EngineShuttingDown), -500},
        {"failed engine", 0, Defective, false, N(W::EngineDefective), 0},
        {"no fuel", 0, NoFuel, false, N(W::OutOfFuel), 0},
        {"running engine without fuel still shuts down", 1000, NoFuel, true, 0, -1000},
        {"almost stopped counts as shut down", -0.05f, None, true, 0, -0.05f},
    };
    for (const Case& c : cases) {
        // The silent pass must give the same result and RPM as the warning pass; the flag may
        // change nothing but the report.
        for (bool warn : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (warn ? " (warning)" : " (silent)"));
            // A value of -1 puts the fault in and 0 takes it out. Both are written on each pass
            // because the aircraft is shared by the rows and would otherwise carry a fault into
            // the next one.
            ap.SetMalfunction(Damageable::DamageType::Engine1, 0, c.fault == Defective ? -1.0f : 0.0f);
            ap.SetMalfunction(Damageable::DamageType::OutOfFuel, 0, c.fault == NoFuel ? -1.0f : 0.0f);
            // The whole list is compared below, so leftovers from the previous pass have to go; an
            // extra or repeated warning then fails too.
            s.rec->warnings.clear();
            ap.Engines[0].RPM = c.rpm;
            EXPECT_EQ(ap.ToggleEngineState(0, warn), c.result);
            EXPECT_FLOAT_EQ(ap.Engines[0].RPM, c.rpmAfter);
            std::vector<int> expected;
            if (warn && c.warning) expected.push_back(c.warning);
            EXPECT_EQ(s.rec->warnings, expected);
        }
    }
    // Index 2 is one past the last of the two engines and must be refused rather than used to
    // reach into the list.
    EXPECT_FALSE(ap.ToggleEngineState(2, true));
}

TEST_F(AircraftEnginesTest, ASecondToggleBeforeTheEngineStopsWarns) {
    SetRPM(1000, 0);
    EXPECT_TRUE(ap.ToggleEngineState(0, true));
    // An accepted shutdown turns 1000 into -1000 at once. After the 25 steps that follow, the
    // engine is still well below zero, so the second toggle is refused, and the single warning in
    // the list belongs to it.
    EXPECT_LT(ap.Engines[0].RPM, 0);
    Spool(0.5f);
    EXPECT_FALSE(ap.ToggleEngineState(0, true));
    EXPECT_EQ(s.rec->warnings, std::vector<int>{N(W::EngineShuttingDown)});
}

TEST_F(AircraftEnginesTest, StartStopAllEngines) {
    struct Case {
        const char* name;
        bool start;
        float a, b;
        bool failedFirst;
        // The result does not say whether something changed. With 1000 and 0, a start sets the
        // second engine going yet returns false; with a failed first engine, the last stop row
        // touches nothing yet returns true. The RPMs afterwards tell which engines took the
        // command.
        bool result;
        float aAfter, bAfter;
    } cases[] = {
        {"start both stopped", true, 0, 0, false, true, 0.1f, 0.1f},
        {"start with one running and one stopped", true, 1000, 0, false, false, 1000, 0.1f},
        {"start leaves a starting engine", true, 300, 0, false, true, 300, 0.1f},
        {"start leaves a winding-down engine", true, -300, 0, false, false, -300, 0.1f},
        {"start skips a failed engine", true, 0, 0, true, true, 0, 0.1f},
        {"stop both stopped", false, 0, 3, false, true, 0, 3},
        {"stop with one running and one stopped", false, 1000, 0, false, false, -1000, 0},
        {"stop leaves a starting engine", false, 300, 0, false, false, 300, 0},
        {"stop skips a failed engine", false, 1000, 0, true, true, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ap.SetMalfunction(Damageable::DamageType::Engine1, 0, c.failedFirst ? -1.0f : 0.0f);
        SetRPM(c.a, c.b);
        EXPECT_EQ(ap.StartStopAllEngines(c.start), c.result);
        EXPECT_FLOAT_EQ(ap.Engines[0].RPM, c.aAfter);
        EXPECT_FLOAT_EQ(ap.Engines[1].RPM, c.bAfter);
    }
}

TEST_F(AircraftEnginesTest, StartingAllWithoutFuelStartsNothingAndReportsFailure) {
    ap.SetMalfunction(Damageable::DamageType::OutOfFuel, 0, -1);
    SetRPM(0, 0);
    // Both engines are in a state that could start, so the lack of fuel is the sole reason for the
    // failure, and neither may receive the small starting RPM.
    EXPECT_FALSE(ap.StartStopAllEngines(true));
    EXPECT_EQ(ap.Engines[0].RPM, 0);
    EXPECT_EQ(ap.Engines[1].RPM, 0);
    // Stopping still works without fuel.
    SetRPM(1000, 1000);
    // False is also the answer when running engines are being stopped, as in the table above, so
    // the negative RPM on the next line is what shows that the stop went through.
    EXPECT_FALSE(ap.StartStopAllEngines(false));
    EXPECT_LT(ap.Engines[0].RPM, 0);
}

TEST_F(AircraftEnginesTest, AStartSpinsUpSlowlyThenReachesIdleAndShutDownWindsToZero) {
    SetRPM(0.1f, 0);
    // With the throttle closed the spool has idle as its target, so the start can be followed to
    // exactly 700 before the throttle is opened.
    ap.Throttle = 0;
    ap.UpdatePropFans(0.02f);
    // The growth follows the fraction of idle reached, plus a constant 0.001 that gets a barely
    // turning engine going: (0.000143 + 0.001) × 0.5 × 2400 × 0.02 is about 0.0274 RPM for the
    // first step.
    const float expected = (0.1f / 700 + 0.001f) * 0.5f * 2400 * 0.02f;
    EXPECT_NEAR(ap.Engines[0].RPM - 0.1f, expected, 1e-5f);
    EXPECT_EQ(ap.Engines[1].RPM, 0) << "a stopped engine stays stopped";

    // Each step grows more than the last while below idle.
    float prev = ap.Engines[0].RPM, prevStep = expected;
    // The growth rises with the RPM, so the steps must keep getting larger. The comparison holds
    // only below idle, and these 50 steps cover one second at the very start of the spool.
    for (int i = 0; i < 50; ++i) {
        ap.UpdatePropFans(0.02f);
        float step = ap.Engines[0].RPM - prev;
        EXPECT_GT(step, prevStep);
        prevStep = step;
        prev = ap.Engines[0].RPM;
    }
    Spool(30);
    // The spool has to land on its target: 700 here and 2400 below are compared to float
    // precision, so creeping towards them without arriving would fail.
    EXPECT_FLOAT_EQ(ap.Engines[0].RPM, 700);
    ap.Throttle = 1;
    Spool(10);
    EXPECT_FLOAT_EQ(ap.Engines[0].RPM, 2400);

    ap.ToggleEngineState(0, false);
    Spool(0.5f);
    EXPECT_LT(ap.Engines[0].RPM, 0);
    EXPECT_TRUE(ap.Engines[0].IsShuttingDown());
    Spool(60);
    // The wind-down runs up from a negative RPM and must end on exactly zero, not on a small
    // negative rest. The other engine was not started in this test, so all are stopped now.
    EXPECT_EQ(ap.Engines[0].RPM, 0);
    EXPECT_TRUE(ap.EnginesAllStopped());
}

TEST_F(AircraftEnginesTest, ReversersSpoolToTheReverserRPM) {
    // Reversers are refused in flight, so the aircraft is put on the ground before the toggle.
    ap.IsGrounded = true;
    ASSERT_TRUE(ap.ToggleReverserState(true));
    SetRPM(700, 700);
    ap.Throttle = 1;
    Spool(20);
    EXPECT_FLOAT_EQ(ap.Engines[0].RPM, ap.EngineReverserRPM());
    // The 1380 below rests on this setting, so it is checked first: 700 + 0.4 × (2400 - 700) =
    // 1380. Full throttle ends there instead of at 2400 while the reversers are engaged.
    ASSERT_FLOAT_EQ(ap.ReverserPercentage, 0.2f);
    EXPECT_FLOAT_EQ(ap.EngineReverserRPM(), 1380) << "40 % of the way from idle 700 to full 2400";
}

TEST_F(AircraftEnginesTest, ActiveRatios) {
    struct Case {
        float a, b;
        // Both values are the share of engines at idle or faster, so one of two gives 0.5. The
        // second turns to -1 when no engine is above zero: at 300 and 0 one is still starting and
        // both values are 0, while -800 and 0 gives 0 and -1.
        float active, withShutdown;
    } cases[] = {
        {1000, 0, 0.5f, 0.5f}, {700, 2400, 1, 1}, {300, 0, 0, 0}, {0, 0, 0, -1}, {-800, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        SetRPM(c.a, c.b);
        ap.CalculateEnginesActiveRatio();
        EXPECT_FLOAT_EQ(ap.EnginesActiveRatio, c.active);
        EXPECT_FLOAT_EQ(ap.EnginesActiveRatioWithShutdown, c.withShutdown);
    }
    // An aircraft without engines must not divide by their count; it reads as having none active
    // and as fully shut down.
    ap.Engines.clear();
    ap.CalculateEnginesActiveRatio();
    EXPECT_EQ(ap.EnginesActiveRatio, 0);
    EXPECT_EQ(ap.EnginesActiveRatioWithShutdown, -1);
}

TEST_F(AircraftEnginesTest, IdleRPMFractionIsTheLargestAndNeverNegative) {
    SetRPM(350, 1400);
    // The larger of 350/700 and 1400/700 counts, and it is not capped at 1. With both engines
    // winding down the larger is still negative, and the result is held at 0.
    EXPECT_FLOAT_EQ(ap.GetEnginesIdleRPMFraction(), 2);
    SetRPM(-700, -10);
    EXPECT_FLOAT_EQ(ap.GetEnginesIdleRPMFraction(), 0);
}

TEST_F(AircraftEnginesTest, HubsTurnSixDegreesPerSecondPerRPMAboutTheirSpinAxis) {
    SetRPM(700, 0);
    // The closed throttle keeps the engine at its idle of 700 through the step, so the angle can
    // be worked out from that speed.
    ap.Throttle = 0;
    ap.UpdatePropFans(0.02f);
    float angle;
    Vector3 axis;
    ap.Engines[0].Trans->localRotation().ToAngleAxis(angle, axis);
    // One turn a minute is 6 degrees a second, so 700 RPM over 0.02 s is 84 degrees. This is read
    // after a single step because a few more would pass a full turn.
    EXPECT_NEAR(angle, 700 * 6 * 0.02f, 1e-2f);
    EXPECT_NEAR(axis.z, -1, 1e-4f) << "clockwise turns about the hub's back axis";
    EXPECT_NEAR(Quaternion::Angle(ap.Engines[1].Trans->localRotation(), Quaternion::identity), 0, 1e-3f);

    // Interlinked propellers all turn with the fastest engine.
    ap.PropsInterlinked = true;
    ap.UpdatePropFans(0.02f);
    ap.Engines[1].Trans->localRotation().ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 700 * 6 * 0.02f, 1e-2f);
    EXPECT_NEAR(axis.z, 1, 1e-4f);
}

// The start pitches every blade to idle at once, and the tyre smoke simulates in the world container's
// space, so that a floating-origin shift leaves the puffs where they were made.
TEST(AircraftStartTest, BladesAtIdlePitchAndTyreSmokeInTheWorldsSpace) {
    testsupport::UsefulSettingsGuard settings;
    World world;
    Transform* worldSpace = nullptr;
    // The container is created in the setup hook so that it already exists when the aircraft
    // starts and its smoke looks for a space to simulate in.
    SystemsAircraft s = MakeSystemsAircraft(world, false, [&](AircraftPhysics&) {
        worldSpace = world.Create("World")->AddComponent<WorldContainer>()->transform();
    });
    // No propeller step has run yet, so the 10 degrees can only come from the start itself.
    for (const Engine& e : s.ap->Engines)
        for (const auto& blade : e.Blades)
            EXPECT_LT(Quaternion::Angle(blade->localRotation(), Quaternion::Euler(10, 0, 0)), 0.01f);
    for (ParticleSystem* smoke : s.smoke) {
        EXPECT_EQ(smoke->main.simulationSpace, ParticleSimulationSpace::Custom);
        EXPECT_EQ(smoke->main.customSimulationSpace.get(), worldSpace);
    }
}

// Settled blades show the same pitch step after step: writing it again would only mark the propeller
// moved for everything that draws or follows it.
TEST_F(AircraftEnginesTest, SettledBladesAreLeftAloneAndAStrayOneIsPutBack) {
    Engine& e = ap.Engines[0];
    ASSERT_GE(e.Blades.size(), 2u);
    // The second argument is the share of the remaining way covered in one call. At 6 % a call, a
    // thousand calls leave nothing measurable of the distance to 45.
    for (int i = 0; i < 1000; ++i) e.ChangeBladesAngle(45, 0.06f);
    ASSERT_NEAR(e.BladesAngle, 45, 1e-4f);
    std::vector<uint64_t> versions;
    for (const auto& blade : e.Blades) versions.push_back(blade->poseVersion());
    // A pose version changes when a transform is written, so equal versions show that the call
    // wrote nothing, which equal angles could not show.
    e.ChangeBladesAngle(45, 0.06f);
    for (size_t i = 0; i < e.Blades.size(); ++i)
        EXPECT_EQ(e.Blades[i]->poseVersion(), versions[i]) << "blade " << i;
    e.Blades[1]->SetLocalRotation(Quaternion::identity);
    e.ChangeBladesAngle(45, 0.06f);
    EXPECT_LT(Quaternion::Angle(e.Blades[1]->localRotation(), Quaternion::Euler(45, 0, 0)), 1e-3f);
    // Only the stray blade may be written; putting it back must not touch its neighbour.
    EXPECT_EQ(e.Blades[0]->poseVersion(), versions[0]);
    // Settled is remembered for that pitch only: another one, or the angle set from outside, eases again.
    e.ChangeBladesAngle(55, 0.5f);
    // Half of the way from 45 to 55 is 50. Had the blades been taken as settled whatever the pitch
    // asked for, the angle would have stayed at 45.
    EXPECT_NEAR(e.BladesAngle, 50, 1e-4f);
    for (int i = 0; i < 1000; ++i) e.ChangeBladesAngle(55, 0.06f);
    // The angle is changed behind the method's back while 55 is remembered as settled. The next
    // call has to notice and ease from 35, half of the way to 55, which is 45.
    e.BladesAngle = 35;
    e.ChangeBladesAngle(55, 0.5f);
    EXPECT_NEAR(e.BladesAngle, 45, 1e-4f);
}

// In the step, blades held at one pitch are not read again, yet one turned by something else, or one added
// to the list, shows the pitch after the next step; the hubs' spin meanwhile moves none of them.
TEST_F(AircraftEnginesTest, TheStepPutsBackAStrayBladeAndPitchesAnAddedOne) {
    // Full speed with thrust keeps the hubs turning while the wanted pitch stays constant, so
    // after 30 s the blades are settled and only the hubs still move.
    SetRPM(ap.EngineFullRPM, ap.EngineFullRPM);
    ap.Throttle = 1;
    ap.ThrustAcc = 1;
    Spool(30);
    Engine& e = ap.Engines[0];
    ASSERT_GE(e.Blades.size(), 2u);
    const Quaternion pitch = Quaternion::Euler(e.BladesAngle, 0, 0);
    ASSERT_LT(Quaternion::Angle(e.Blades[1]->localRotation(), pitch), 1e-3f);
    // The hub spins every step: a blade written after it would be newer than it.
    const Transform* hub = e.Trans.get();
    Spool(0.1f);
    // A blade moves along with its hub. Equal versions mean that the hub's turn was the last thing
    // to move the blade, with no pitch written after it.
    for (size_t i = 0; i < e.Blades.size(); ++i)
        EXPECT_EQ(e.Blades[i]->poseVersion(), hub->poseVersion()) << "blade " << i;

    e.Blades[1]->SetLocalRotation(Quaternion::identity);
    // This is exactly one step, so the stray blade must be put back at once and not eased back
    // over several.
    Spool(0.02f);
    EXPECT_LT(Quaternion::Angle(e.Blades[1]->localRotation(), pitch), 1e-3f);
    EXPECT_EQ(e.Blades[0]->poseVersion(), hub->poseVersion());

    // The new blade gets the same parent as the first, so the same local rotation means the same
    // pitch. It joins after the others have settled, when remembering the pitch alone would leave
    // it unturned.
    Transform* added = Child(e.Blades[0]->parent()->gameObject(), "Added blade")->transform();
    e.Blades.push_back(added);
    Spool(0.02f);
    EXPECT_LT(Quaternion::Angle(added->localRotation(), pitch), 1e-3f);
}

// The hub's spin keeps the sine and cosine of its last step: the turn it builds must be the one the
// quaternion's own turn about z gives, bit for bit (the demo flight's record rests on it), whether the
// step repeats, changes or comes back.
TEST_F(AircraftEnginesTest, TheHubsKeptSpinStepTurnsAsTheQuaternionDoes) {
    Engine& e = ap.Engines[0];
    // A start tilted about several axes brings all four components into the product; from identity
    // some would stay zero and could hide a difference.
    Quaternion mine = Quaternion::Euler(3, 170, -20), theirs = mine;
    const float steps[] = {14.4f, 14.4f, 14.4f, -7.25f, -7.25f, 14.4f, 0.001f, 359.9f, 14.4f};
    for (float degrees : steps) {
        // Each result feeds the next turn, so a difference in the last bit would carry on. Coming
        // back to 14.4 after -7.25 checks that the kept sine and cosine belong to the present step
        // and not to an older one.
        mine = e.SpunOn(mine, degrees);
        theirs = Quaternion::TurnedAboutAxis(theirs, 2, degrees);
        EXPECT_TRUE(SameBits(mine, theirs)) << degrees;
    }
}

// A stopped propeller in the air feathers until its first blade shows less than a hundredth of a degree,
// then is left alone; a blade turned by hand since is read again and feathered back.
TEST_F(AircraftEnginesTest, FeatheredBladesTurnedByHandAreFeatheredAgain) {
    ap.IsGrounded = false;
    ap.FwdAndBackSpeedAbs = 60;
    for (Engine& e : ap.Engines) {
        e.RPM = 0;
        // A share of 1 sets the pitch at once, giving both propellers a known 30 degrees to
        // feather from.
        e.ChangeBladesAngle(30, 1);
    }
    // At 6 % a step, 30 degrees falls below 0.01 after about 130 steps, or 2.6 s, so 8 s leaves
    // ample time in which the blades must be left alone.
    Spool(8);
    Engine& e = ap.Engines[0];
    // Easing by 6 % a step, the first pitch under 0.01 degrees is no lower than 94 % of it.
    EXPECT_GE(e.BladesAngle, 0.0094f);
    EXPECT_LT(e.BladesAngle, 0.01f);
    const uint64_t feathered = e.Blades[0]->poseVersion();
    Spool(1);
    EXPECT_EQ(e.Blades[0]->poseVersion(), feathered) << "left alone once feathered";

    e.Blades[0]->SetLocalEulerAngles({25, 0, 0});
    Spool(0.1f);
    // Easing from the 25 degrees set by hand would still leave about 18 after these five steps.
    // The blade is therefore put back to the pitch the engine holds, not eased from where it was
    // found.
    EXPECT_LT(Quaternion::Angle(e.Blades[0]->localRotation(), Quaternion::identity), 1e-2f);
}

TEST_F(AircraftEnginesTest, BladeAnglesAndFeathering) {
    struct Case {
        const char* name;
        float rpm, throttle, thrustAcc, brakes, speed;
        bool grounded, reversers, showcase;
        // Brakes blend from the idle pitch of 10 towards 90, so half brakes give 10 + 0.5 × 80 =
        // 50. The 33 in the row that keeps its pitch is the angle set before each row.
        float angle;
    } cases[] = {
        {"idle on the ground", 700, 0, 0, 0, 0, true, false, false, 10},
        {"running with thrust", 700, 0.5f, 1, 0, 0, true, false, false, 45},
        {"reversing", 700, 0.5f, 1, 0, 0, true, true, false, 130},
        {"full brakes turn the blades across", 700, 0, 0, 1, 0, true, false, false, 90},
        {"half brakes blend towards 90", 700, 0, 0, 0.5f, 0, true, false, false, 50},
        {"idle in the air feathers", 700, 0, 0, 0, 60, false, false, false, 0},
        {"idle fast on the ground feathers", 700, 0, 0, 0, 20, true, false, false, 0},
        {"stopped engine in the air feathers", 0, 0, 0, 0, 60, false, false, false, 0},
        {"stopped engine on the ground keeps its pitch", 0, 0, 0, 0, 0, true, false, false, 33},
        {"showcase", 0, 0, 0, 0, 0, true, false, true, 40},
    };
    ap.BladeAngleShowcase = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Engine& e : ap.Engines) {
            e.RPM = c.rpm;
            // Starts every row from 33, which no other row expects, so those must really have
            // moved to their angle.
            e.ChangeBladesAngle(33, 1);
        }
        ap.Throttle = c.throttle;
        ap.ThrustAcc = c.thrustAcc;
        ap.BrakesInput = c.brakes;
        ap.FwdAndBackSpeedAbs = c.speed;
        ap.IsGrounded = c.grounded;
        ap.ShowcasedInViewer = c.showcase;
        // The command is a toggle, so it is given only when the state differs from the row's. The
        // ground flag has to be written before it, because engaging is refused in the air.
        if (c.reversers != (ap.ReverserState() == 1)) {
            ASSERT_TRUE(ap.ToggleReverserState(false));
        }
        Spool(8);
        if (c.rpm > 0) {
            // A row about a running engine would prove nothing if the engine had stopped during
            // the 8 s.
            ASSERT_GT(ap.Engines[0].RPM, 0);
        }
        EXPECT_NEAR(ap.Engines[0].BladesAngle, c.angle, 0.05f);
        // The first engine is checked by its stored angle and the second by the rotation of its
        // blades, so the number and what is shown are both covered.
        for (auto& blade : ap.Engines[1].Blades)
            EXPECT_LT(Quaternion::Angle(blade->localRotation(), Quaternion::Euler(c.angle, 0, 0)), 0.1f);
    }
}

}  // namespace

// JATO pods: modes and their transitions, the phases of take-off and landing and what fires in each, the
// altitude fade, fuel, drag, damage, the jets' clip states and what the panel is told.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ai/AircraftAIInput.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Animation.h"
#include "flight/Floatable.h"
#include "flight/FuelSystem.h"
#include "flight/JATOLSystem.h"
#include "tests/support/AircraftTestSupport.h"

using namespace flighttest;

namespace {

using Mode = JATOLSystem::Mode;
using Phase = JATOLSystem::Phase;
using Info = JATOLSystem::InfoJatoPhase;
using GroupType = JATOLSystem::JatoGroupType;
using Jets = JATOLSystem::JetsState;
// 50 steps make one second; the step counts in the tests below rest on this.
constexpr float kDt = 0.02f;
// Turns the pods' accelerations into the expected force: 7 m/s² on this mass is 140000 N.
constexpr float kMass = 20000;

// A default aircraft (stall 180, take-off 240, approach 370, gear-up warning 420 km/h; ceiling 9000 m) with
// a fixed thrust pod (4 m/s²), two rotary lift pods (3 m/s²) and a fixed braking pod (2 m/s²), none with a
// clip, so that their jets deploy and retract at once; 1000 units of fuel. It flies along +Z with no
// gravity, and nothing but the test sets its state.
class JatoTest : public ::testing::Test {
protected:
    // Puts a new aircraft into the same world at every call and points the members at it. The edit
    // runs after the groups are set up and before the aircraft wakes, so it can replace anything
    // the pods read at their start.
    void Build(bool autoModeAtStart = true, const std::function<void(JATOLSystem&)>& edit = {}) {
        b = MakeAircraft(
            world,
            [](AircraftPhysics& a, Rigidbody& body) {
                body.useGravity = false;
                a.EngineIdleRPM = 700;
                a.EngineFullRPM = 2400;
                a.Engines.resize(2);
            },
            [&](GameObject& root, AircraftPhysics& a) {
                GameObject* container = world.Create("Jato", root.transform());
                // Each pod gets one child, its hidden nozzles. The group lambda fetches them as
                // child 0, so nothing may be put in front of them.
                auto pod = [&](const char* name) {
                    GameObject* p = world.Create(name, container->transform());
                    world.Create("Nozzles", p->transform())->SetActive(false);
                    return p->transform();
                };
                auto group = [&](GroupType type, float acc, std::initializer_list<const char*> pods) {
                    JATOLSystem::JatoGroup g;
                    g.GroupType = type;
                    g.ThrustAcc = acc;
                    for (const char* n : pods) {
                        Transform* t = pod(n);
                        g.Pods.push_back({t, t->GetChild(0)->gameObject()});
                    }
                    return g;
                };
                fuel = root.AddComponent<FuelSystem>();
                // Links the tank to this aircraft's physics, which it asks for the engines' burn.
                fuel->PhysSystem = &a;
                floatable = root.AddComponent<Floatable>();
                // The rig stands at the water's height: the tests set the floating states themselves.
                floatable->SetEnabled(false);
                ai = root.AddComponent<AircraftAIInput>();
                jato = root.AddComponent<JATOLSystem>();
                jato->JatoContainer = container;
                // The tests address groups by index: 0 is thrust, 1 is lift and 2 is braking.
                // Reordering this list would change what Firing reports.
                jato->JatoGroups = {group(GroupType::ThrustFixed, 4, {"Thrust"}),
                                    group(GroupType::LiftRotary, 3, {"LiftL", "LiftR"}),
                                    group(GroupType::BrakingFixed, 2, {"Brakes"})};
                if (autoModeAtStart) jato->SetAutoModeAtStart();
                if (edit) edit(*jato);
            });
        b.body->mass = kMass;
        Wake(b);
        ap = b.ap;
        world.Frame(kDt);  // starts
        world.Frame(kDt);  // the first step
    }
    // Until the pods are on in AUTO and their transition has passed.
    void ToAuto() {
        // The bound of 300 steps is 6 s, well over the 2 s before the pods turn on and the 1.5 s
        // of their transition. This only waits and switches nothing, so it needs a Build with auto
        // mode at start.
        for (int i = 0; i < 300 && (jato->CrtMode() != Mode::AUTO || jato->IsTransitioning()); ++i) Step();
        ASSERT_EQ(jato->CrtMode(), Mode::AUTO);
    }
    // Sets both velocities again before each frame, so the pods' own push cannot change the state
    // under test. Left alone, 7 m/s² would add 7 m/s in one second.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            b.body->SetVelocity(velocity);
            b.body->SetAngularVelocity(Vector3::zero);
            world.Frame(kDt);
        }
    }
    // A fresh aircraft cruising at 300 m with its pods on in AUTO and stowed, then at 20 m sinking 4 m/s at
    // 230 km/h with the throttle low: landing.
    void Approach() {
        Build();
        // The pods have to come on in cruise, where the phase is Flying, before the sinking state
        // below can turn that into a landing.
        InAir(Kmh(230), 300, 0, 0.8f);
        ToAuto();
        InAir(Kmh(230), 20, 4, 0.3f);
        Step();
        ASSERT_EQ(jato->CrtPhase(), Phase::Landing);
    }
    // Only writes the state; the pods react to it at the next Step. The speed is in m/s and goes
    // into both the aircraft and the velocity that Step applies, so that the two agree.
    void OnGround(float speed, float throttle, float brakes) {
        ap->IsGrounded = true;
        ap->SetGroundDist(0);
        ap->SetForwardSpeed(speed);
        ap->Throttle = throttle;
        ap->BrakesInput = brakes;
        velocity = {0, 0, speed};
    }
    // Sink is positive downwards and is negated for the velocity. A negative groundDist means
    // level ground at zero, so the distance is then the altitude itself.
    void InAir(float speed, float altitude, float sink, float throttle, float groundDist = -1) {
        ap->IsGrounded = false;
        ap->Altitude = altitude;
        ap->SetGroundDist(groundDist < 0 ? altitude : groundDist);
        ap->SetForwardSpeed(speed);
        ap->Throttle = throttle;
        ap->BrakesInput = 0;
        velocity = {0, -sink, speed};
    }
    float Firing(int group) const { return jato->JatoGroups[group].FiringFraction(); }
    // Gives m/s from km/h, so the stall speed of 180 km/h is 50 m/s.
    float Kmh(float kmh) const { return kmh / 3.6f; }

    World world;
    Built b;
    AircraftPhysics* ap = nullptr;
    JATOLSystem* jato = nullptr;
    FuelSystem* fuel = nullptr;
    Floatable* floatable = nullptr;
    AircraftAIInput* ai = nullptr;
    Vector3 velocity;
};

TEST_F(JatoTest, ModeRequestsDuringATransitionAreRefusedExceptAutoToManual) {
    Build(false);
    EXPECT_EQ(jato->CrtMode(), Mode::OFF);
    EXPECT_FALSE(jato->IsTransitioning()) << "a plain start counts down in one step";
    OnGround(0, 0, 1);
    // SwitchMode steps round from OFF to AUTO to MANUAL and back to OFF, and returns whether it
    // moved.
    ASSERT_TRUE(jato->SwitchMode());
    EXPECT_EQ(jato->CrtMode(), Mode::AUTO);
    EXPECT_EQ(jato->CrtPhase(), Phase::Grounded);
    EXPECT_TRUE(jato->IsTransitioning());
    Info info = Info::None;
    EXPECT_EQ(jato->GetPhaseInfo(info), 0);
    EXPECT_EQ(info, Info::TurningOn);
    EXPECT_TRUE(jato->SwitchMode()) << "AUTO to MANUAL at once, transition or not";
    EXPECT_EQ(jato->CrtMode(), Mode::MANUAL);
    EXPECT_FALSE(jato->SwitchMode()) << "MANUAL to OFF waits for the transition";
    EXPECT_EQ(jato->CrtMode(), Mode::MANUAL);
    // 80 steps are 1.6 s, just over the 1.5 s of a transition.
    Step(80);
    EXPECT_FALSE(jato->IsTransitioning());
    ASSERT_TRUE(jato->SwitchMode());
    EXPECT_EQ(jato->CrtMode(), Mode::OFF);
    EXPECT_EQ(jato->GetPhaseInfo(info), 0);
    EXPECT_EQ(info, Info::TurningOff);
    EXPECT_FALSE(jato->SwitchMode()) << "OFF to AUTO waits too";
    Step(80);
    EXPECT_TRUE(jato->SwitchMode());
    EXPECT_EQ(jato->CrtMode(), Mode::AUTO);
}

TEST_F(JatoTest, AutoModeAtStartTurnsThePodsOnTwoSecondsAfterStart) {
    Build(true);
    OnGround(0, 0, 1);
    // Starts at one because Build has already run the first step; counting from zero would lose
    // it.
    int steps = 1;  // the first step
    while (jato->CrtMode() == Mode::OFF && steps < 500) Step(), ++steps;
    EXPECT_NEAR(steps * kDt, 2, 2 * kDt);
    // Read in the very step that turned the pods on, so the timer still holds its full length.
    EXPECT_NEAR(jato->TransitionTimer(), 1.5f, 1e-4f);
    int transition = 0;
    Info info = Info::None;
    while (jato->IsTransitioning() && transition < 500) {
        // The loop checks info and not the returned number, because that number becomes -1 when
        // there is nothing new to tell.
        jato->GetPhaseInfo(info);
        EXPECT_EQ(info, Info::TurningOn);
        Step(), ++transition;
    }
    EXPECT_NEAR(transition * kDt, 1.5f, 2 * kDt);
    jato->GetPhaseInfo(info);
    EXPECT_EQ(info, Info::PrepTakeOff) << "on the ground with the brakes on";
}

TEST_F(JatoTest, BoostIsRefusedInWaterDestroyedOrWithoutFuel) {
    // The flooded row allows floating on purpose: it shows that flooding refuses the boost even
    // then.
    struct Case {
        const char* name;
        bool flooded, floating, canFloat, destroyed, empty;
        bool accepted;
    } cases[] = {
        {"ready", false, false, false, false, false, true},
        {"flooded", true, false, true, false, false, false},
        {"floating", false, true, false, false, false, false},
        {"floating, allowed to", false, true, true, false, false, true},
        {"destroyed", false, false, false, true, false, false},
        {"out of fuel", false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(false, [&](JATOLSystem& j) { j.CanUseWhileFloating = c.canFloat; });
        floatable->SetIsFlooded(c.flooded);
        floatable->SetInWater(c.floating);
        ap->IsBodyDestroyed = c.destroyed;
        if (c.empty) fuel->SetCrtQuantityNormalized(0);
        // The pods are still OFF here, so the accepted rows also show that the request does not
        // depend on the mode.
        EXPECT_EQ(jato->TurnBoostOnOff(true), c.accepted);
        EXPECT_EQ(jato->ManualBoostOn(), c.accepted);
        EXPECT_EQ(ap->ParkingBrakesOverriden, c.accepted) << "the boost holds the parking brakes off";
        EXPECT_TRUE(jato->TurnBoostOnOff(false)) << "switching off is always allowed";
        EXPECT_FALSE(ap->ParkingBrakesOverriden);
        // All rows share one world, so the finished aircraft is put to sleep before the next Build
        // adds another.
        b.holder->SetActive(false);
    }
}

TEST_F(JatoTest, TakeOffFiresEveryDeployedGroupOnlyWithTheThrottlePastTheLimitAndTheBrakesOff) {
    Build();
    OnGround(10, 0.5f, 0);
    ToAuto();
    // Both limits are exclusive for firing: a throttle of exactly 0.9 is not past its limit, and
    // brakes at 0.5 still count as on while 0.4 counts as released.
    struct Step_ {
        const char* name;
        float throttle, brakes;
        Info info;
        bool fires;
    } steps[] = {
        {"half throttle", 0.5f, 0, Info::PrepTakeOff, false},
        {"at the limit", 0.9f, 0, Info::PrepTakeOff, false},
        {"past it with brakes on", 0.95f, 0.5f, Info::PrepTakeOff, false},
        {"past it, brakes released", 0.95f, 0.4f, Info::TakingOff, true},
    };
    for (const Step_& s : steps) {
        SCOPED_TRACE(s.name);
        // The rows run on one aircraft, one after the other. The firing row has to stay last,
        // since the force checked after the loop is the one it leaves behind.
        OnGround(10, s.throttle, s.brakes);
        Step();
        // At 10 m/s the aircraft is far below 35 m/s, which is 70 % of the stall speed, so it
        // stays in the rolling sub-mode.
        EXPECT_EQ(jato->CrtSubMode(), 2);
        EXPECT_EQ(jato->CrtInfoPhase(), s.info);
        EXPECT_EQ(Firing(0), s.fires ? 1 : 0);
        EXPECT_EQ(Firing(1), s.fires ? 1 : 0);
        EXPECT_EQ(Firing(2), 0) << "the braking pods stay in";
    }
    // Thrust and lift pods, all pointing ahead, push 4 + 3 m/s² on 20 t.
    EXPECT_NEAR(jato->LastForce().z, 7 * kMass, 1);
    // The lift pods still lie at angle 0 during the roll, so their 3 m/s² adds to the thrust and
    // none of it points up.
    EXPECT_NEAR(jato->LastForce().y, 0, 1);
    // From 70 % of the stall speed on, the lift-off pods.
    OnGround(Kmh(180) * 0.71f, 1, 0);
    Step();
    // 0.71 of 50 m/s is 35.5 m/s, just past the limit of 35.
    EXPECT_EQ(jato->CrtSubMode(), 3);
    EXPECT_TRUE(jato->IsLiftOffSubMode());
}

TEST_F(JatoTest, TheTakeOffEndsByTimeClimbOrSpeed) {
    struct Case {
        const char* name;
        // The climb is counted from the lift-off height and not from the ground: with lift-off at
        // 100 m, a climb of 20 means an altitude of 120 m.
        float speedKmh, climb;
        int seconds;  // flown after lift-off
        Phase phase;
        int subMode;
        bool fires;
    } cases[] = {
        // Over, the pods stow in flight.
        {"slow and low: lift-off push", 200, 5, 1, Phase::TakingOff, 3, true},
        {"slow and low still after 8 s: over", 200, 5, 9, Phase::Flying, 0, false},
        {"fast but below 15 m: lift-off push", 300, 10, 1, Phase::TakingOff, 3, true},
        {"fast and above 15 m: thrust", 300, 20, 1, Phase::TakingOff, 2, true},
        {"above 200 m: over", 300, 210, 1, Phase::Flying, 0, false},
        {"past the gear-up warning speed: over", 430, 20, 1, Phase::Flying, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        // The pods must come on while the aircraft is on the ground. Only then does leaving it
        // count as a take-off; turned on in the air they begin in Flying.
        OnGround(Kmh(c.speedKmh), 1, 0);
        ToAuto();
        // This first step off the ground fixes the lift-off height, so it has to be taken at 100 m
        // before the climb is added.
        InAir(Kmh(c.speedKmh), 100, 0, 1);
        Step();  // lift-off at 100 m
        EXPECT_EQ(jato->CrtPhase(), Phase::TakingOff);
        InAir(Kmh(c.speedKmh), 100 + c.climb, 0, 1);
        // 50 steps a second: one second is well inside the 8 s limit of the push, and nine seconds
        // is past it.
        Step(c.seconds * 50);
        EXPECT_EQ(jato->CrtPhase(), c.phase);
        EXPECT_EQ(jato->CrtSubMode(), c.subMode);
        EXPECT_EQ(Firing(0) > 0, c.fires);
        b.holder->SetActive(false);
    }
}

TEST_F(JatoTest, LandingLiftPodsCushionBySinkRateOnceInPlace) {
    struct Case {
        const char* name;
        // The push grows with the sink rate: nothing at 5 m/s, half at 10 and all of it at 15.
        float sink, lift;
    } cases[] = {{"gentle", 5, 0}, {"hard: half", 10, 0.5f}, {"very hard: full", 15, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        InAir(Kmh(230), 300, 0, 0.8f);  // cruising: the pods stowed
        ToAuto();
        EXPECT_EQ(jato->CrtPhase(), Phase::Flying);
        EXPECT_EQ(jato->CrtSubMode(), 0);
        // Meets every condition for a landing at once: 20 m is below the 25 m limit, 230 km/h lies
        // between the stall speed of 180 and the approach speed of 370, and the throttle is low.
        InAir(Kmh(230), 20, c.sink, 0.3f);
        Step();
        EXPECT_EQ(jato->CrtSubMode(), -2);
        EXPECT_EQ(jato->CrtPhase(), Phase::Landing);
        // The lift pods swing from 0 to -90 degrees at 90 degrees a second and fire only within 2 of it.
        int firstFiring = -1;
        // 1.6 s leaves time to spare after the quarter turn, which takes one second, so the values
        // after the loop are those of pods in place.
        for (int i = 0; i < 80; ++i) {
            Step();
            float angle = jato->JatoGroups[1].CurrentPodsAngle();
            if (Firing(1) > 0 && firstFiring < 0) firstFiring = i;
            if (angle > -88) {
                EXPECT_EQ(Firing(1), 0) << "at " << angle;
            }
        }
        EXPECT_EQ(Firing(1), c.lift);
        if (c.lift > 0) {
            // 88 degrees at 1.8 a step are reached in the 49th step. The step before the loop was
            // the first and index 0 is the second, so the 49th has index 47.
            EXPECT_NEAR(firstFiring, 47, 1) << "at 1.8 degrees a step from the first";
            EXPECT_LE(jato->JatoGroups[1].CurrentPodsAngle(), -88);
        }
        // Below 25 m, faster than the stall speed and slower than the landing speed: half braking.
        EXPECT_EQ(Firing(2), 0.5f);
        EXPECT_EQ(Firing(0), 0) << "no thrust while landing";
        b.holder->SetActive(false);
    }
}

TEST_F(JatoTest, AfterTouchDownThePodsBrakeUntilSlowOrTheThrottleOpens) {
    Approach();
    // A failed ASSERT inside Approach leaves only that helper. Without this check the test would
    // go on with an aircraft that never reached its landing.
    if (HasFatalFailure()) return;
    OnGround(40, 0.3f, 0);
    Step();
    EXPECT_EQ(jato->CrtPhase(), Phase::Halting);
    EXPECT_TRUE(jato->IsSlowDownSubMode());
    // Two seconds at 90 degrees a second allow 180 degrees, enough for the lift pods to reach
    // their stop at -178, where they push almost straight back.
    Step(100);
    EXPECT_EQ(Firing(2), 1) << "the braking pods";
    EXPECT_EQ(Firing(1), 1) << "and the lift pods, swung round to brake";
    EXPECT_NEAR(jato->JatoGroups[1].CurrentPodsAngle(), -178, 1e-3f);
    EXPECT_LT(jato->LastForce().z, 0);
    // Sits just on the halting side of both limits: the speed is over 1 m/s, and a throttle of
    // exactly 0.6 is not yet past the landing maximum.
    OnGround(1.1f, 0.6f, 0);
    Step();
    EXPECT_EQ(jato->CrtPhase(), Phase::Halting) << "at 1.1 m/s and 60 % throttle still halting";
    OnGround(0.9f, 0.6f, 0);
    Step();
    EXPECT_EQ(jato->CrtPhase(), Phase::Grounded);

    // Opening the throttle past the landing maximum lets go at any speed.
    Approach();
    if (HasFatalFailure()) return;
    OnGround(40, 0.3f, 0);
    Step(2);
    // 40 m/s is far from slow, so only the throttle, now past 0.6, can end the halt.
    OnGround(40, 0.61f, 0);
    Step();
    EXPECT_EQ(jato->CrtPhase(), Phase::Grounded);
}

TEST_F(JatoTest, AnAIPilotHaltsToTaxiSpeedOrNotAtAllWhenItMeansToTakeOff) {
    // A halt by an AI pilot ends at a much higher speed than the 1 m/s seen above: 30 m/s still
    // halts and 24 does not.
    struct Case {
        const char* name;
        AircraftAIInput::Intention intention;
        float speed;
        Phase phase;
    } cases[] = {
        {"landing, still fast", AircraftAIInput::Intention::Landing, 30, Phase::Halting},
        {"landing, at taxi speed", AircraftAIInput::Intention::Landing, 24, Phase::Grounded},
        {"going again", AircraftAIInput::Intention::TakeOff, 30, Phase::Grounded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Approach();
        if (HasFatalFailure()) return;
        // Switched on only after the approach, which is flown by the states the test sets.
        ai->SetActive(true);
        ai->SetIntention(c.intention);
        OnGround(40, 0.3f, 0);
        Step();
        // Holds for the pilot who means to go again too: touch-down leads to Halting first, and
        // the intention is weighed in the step after it.
        ASSERT_EQ(jato->CrtPhase(), Phase::Halting);
        OnGround(c.speed, 0.3f, 0);
        Step();
        EXPECT_EQ(jato->CrtPhase(), c.phase);
        b.holder->SetActive(false);
    }
}

TEST_F(JatoTest, ALandingAbortsWithTheGearUpTooFastOrWithThrottle) {
    // The first row is the control: it keeps landing at a throttle of 0.5. Each other row changes
    // what it needs to break off, with 0.61 just over the landing maximum of 0.6 and 430 just over
    // the warning speed of 420.
    struct Case {
        const char* name;
        bool gearDown;
        float speedKmh, throttle;
        Phase phase;
    } cases[] = {
        {"a landing", true, 230, 0.5f, Phase::Landing},
        {"gear up", false, 230, 0.3f, Phase::Flying},
        {"faster than the gear-up warning", true, 430, 0.3f, Phase::Flying},
        {"throttle past the landing maximum", true, 230, 0.61f, Phase::Flying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Approach();
        if (HasFatalFailure()) return;
        ap->GearDown = c.gearDown;
        InAir(Kmh(c.speedKmh), 18, 4, c.throttle);
        Step();
        EXPECT_EQ(jato->CrtPhase(), c.phase);
        b.holder->SetActive(false);
    }
}

TEST_F(JatoTest, HighAboveTheCeilingThePushFadesAndIsCut) {
    // The factors lie on a straight line from 1 at 8000 m to 0 at 10000 m and stay at 0 above
    // that: 9500 m gives 1 - 1500 / 2000 = 0.25. In AUTO the pods still fire at 0.25 but no longer
    // at 0.2.
    struct Case {
        float altitude, factor;
        bool autoFires;
    } cases[] = {
        {8000, 1, true}, {9000, 0.5f, true}, {9500, 0.25f, true}, {9600, 0.2f, false}, {10500, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitude);
        Build();
        OnGround(10, 0.95f, 0);
        ToAuto();
        // Set after ToAuto and with the aircraft still grounded, so the take-off conditions hold
        // and only the altitude can stop the pods.
        ap->Altitude = c.altitude;  // a runway high up
        Step();
        EXPECT_NEAR(jato->LastAltitudeFactor(), c.factor, 1e-4f);
        EXPECT_EQ(Firing(0) > 0, c.autoFires);
        if (c.autoFires) {
            // At 9000 m half of the 140000 N is left, 70000 N.
            EXPECT_NEAR(jato->LastForce().z, 7 * kMass * c.factor, 1);
        }
        b.holder->SetActive(false);
    }
    // The manual boost goes off at the ceiling itself.
    Build(false);
    InAir(Kmh(300), 8999, 0, 0.8f);
    // Two requests in a row lead from OFF through AUTO to MANUAL; the second one passes although
    // the transition is still running.
    ASSERT_TRUE(jato->SwitchMode());
    ASSERT_TRUE(jato->SwitchMode());
    ASSERT_EQ(jato->CrtMode(), Mode::MANUAL);
    ASSERT_TRUE(jato->TurnBoostOnOff(true));
    Step();
    EXPECT_EQ(jato->CrtInfoPhase(), Info::BoostFlight);
    EXPECT_GT(Firing(0), 0);
    InAir(Kmh(300), 9000, 0, 0.8f);
    Step();
    // Nobody switched the boost off: reaching 9000 m did, and it let go of the parking brakes as
    // well. The pods themselves stay deployed.
    EXPECT_FALSE(jato->ManualBoostOn());
    EXPECT_FALSE(ap->ParkingBrakesOverriden);
    EXPECT_EQ(Firing(0), 0);
    EXPECT_EQ(jato->CrtInfoPhase(), Info::DeployedFwd);
}

TEST_F(JatoTest, FuelBurnsWithTheFiredThrust) {
    Build();
    // The engines burn nothing here: what goes is the rockets' fuel.
    fuel->ConsRateIdle = fuel->ConsRateFull = 0;
    OnGround(10, 0.95f, 0);
    ToAuto();
    Step();  // firing from here on
    // Measured after one step that already fires, so that all 50 steps below burn rocket fuel: 7 *
    // 1.8 = 12.6 units in one second.
    const float before = fuel->CrtQuantity();
    Step(50);
    // 4 + 3 m/s² for one second at 1.8 units per m/s² each second.
    EXPECT_NEAR(before - fuel->CrtQuantity(), 7 * 1.8f, 0.05f);
    EXPECT_GT(fuel->AuxConsRateNormalized(), 0);
    OnGround(10, 0.5f, 0);
    Step(2);
    EXPECT_EQ(fuel->AuxConsRateNormalized(), 0);
    fuel->SetCrtQuantityNormalized(0);
    // The same state that fired above, so the empty tank is the only thing that can hold the pods
    // back.
    OnGround(10, 0.95f, 0);
    Step();
    EXPECT_EQ(Firing(0), 0) << "nothing fires without fuel";
    Info info = Info::None;
    jato->GetPhaseInfo(info);
    EXPECT_EQ(info, Info::OutOfFuel);
}

TEST_F(JatoTest, DeployedDragIsAddedAndTakenBackBySubModeNeverTwice) {
    Build(true, [](JATOLSystem& j) {
        j.AddedDrag = 0.05f;
        j.AddedDragThrustDeployed = 0.3f;
        j.AddedDragBrakesDeployed = 0.5f;
    });
    const float base = 1 + 0.05f;  // the mounted pods, once at start
    EXPECT_NEAR(ap->AdditionalDragFactor, base, 1e-5f);
    OnGround(10, 0.5f, 0);
    ToAuto();
    struct Step_ {
        const char* name;
        std::function<void()> state;
        int subMode;
        float drag;
    } steps[] = {
        {"take-off roll: thrust deployed", [&] { OnGround(10, 0.5f, 0); }, 2, base + 0.3f},
        {"lift-off: still thrust", [&] { OnGround(40, 0.5f, 0); }, 3, base + 0.3f},
        {"again: not twice", [&] { OnGround(40, 0.5f, 0); }, 3, base + 0.3f},
        {"reversers: brakes instead",
         [&] {
             OnGround(20, 0, 0);
             // Toggled in this row only. The next one repeats the ground state without it, so the
             // reversers stay as they are and the sub-mode holds at -1.
             ap->ToggleReverserState(false);
         },
         -1, base + 0.5f},
        {"again", [&] { OnGround(20, 0, 0); }, -1, base + 0.5f},
    };
    for (const Step_& s : steps) {
        SCOPED_TRACE(s.name);
        s.state();
        Step();
        EXPECT_EQ(jato->CrtSubMode(), s.subMode);
        EXPECT_NEAR(ap->AdditionalDragFactor, s.drag, 1e-5f);
    }
    ASSERT_TRUE(jato->SwitchMode());  // MANUAL
    // Leaving MANUAL is refused during a transition, so it has to run out first.
    Step(80);
    ASSERT_TRUE(jato->SwitchMode());  // OFF: stowed
    // No step lies between the switch and this check, so the deployed drag goes with the switch
    // itself. The 0.05 of the mounted pods stays.
    EXPECT_NEAR(ap->AdditionalDragFactor, base, 1e-5f);
    // Further steps while stowed must not take the drag back a second time.
    Step(10);
    EXPECT_NEAR(ap->AdditionalDragFactor, base, 1e-5f);
}

TEST_F(JatoTest, FullOrBackDamageDisablesEveryGroupForGood) {
    struct Case {
        const char* name;
        Damageable::DamageType type;
        bool disabled;
    } cases[] = {
        {"full", Damageable::DamageType::Full, true},
        {"the back", Damageable::DamageType::Back, true},
        {"a wing", Damageable::DamageType::LeftWing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        OnGround(10, 0.95f, 0);
        ToAuto();
        Step();
        // The pods have to be firing before the damage; only then does their silence afterwards
        // prove anything.
        ASSERT_GT(Firing(0), 0);
        b.root->SendMessage("OnApplyDamageEffect",
                            Damageable::DamageData(c.type, 0.5f, Damageable::DamageMsgParam::None,
                                                   Damageable::DamageMsgParam::None, nullptr));
        for (const auto& g : jato->JatoGroups) EXPECT_EQ(g.IsDamaged(), c.disabled);
        // Off and on again changes nothing.
        jato->SwitchMode();
        // The three switches go through MANUAL and OFF back to AUTO, each after the last
        // transition has ended, as a refused one would leave the cycle short.
        Step(80);
        jato->SwitchMode();
        Step(80);
        jato->SwitchMode();
        // Four seconds cover the last transition with room to spare, so an undamaged group is out
        // again and ready to fire.
        Step(200);
        OnGround(10, 0.95f, 0);
        Step();
        EXPECT_EQ(Firing(0) > 0, !c.disabled);
        b.holder->SetActive(false);
    }
}

TEST_F(JatoTest, ThePanelIsToldThePhaseAndItsRequirements) {
    Build(false);
    OnGround(0, 0, 1);
    Info info = Info::None;
    EXPECT_EQ(jato->GetPhaseInfo(info), 0);
    EXPECT_EQ(info, Info::Off);
    // Same state and same info as in the call before, which is what -1 stands for.
    EXPECT_EQ(jato->GetPhaseInfo(info), -1) << "nothing new";
    jato->SwitchMode();
    Step(80);
    // The number is also the key to the requirements: 1 asks for those of the take-off and 2 for
    // those of the landing, as used below.
    EXPECT_EQ(jato->GetPhaseInfo(info), 1);
    EXPECT_EQ(info, Info::PrepTakeOff);
    float throttle, speed, dist;
    bool gear, brakes;
    // The sign tells the direction: a positive value has to be exceeded and a negative one is an
    // upper limit. The take-off needs a throttle above 0.9 and a speed below 420 km/h, given as
    // about -116.7 m/s.
    jato->GetPhaseInfoRequirements(1, throttle, speed, dist, gear, brakes);
    EXPECT_EQ(throttle, 0.9f) << "past the speed-hold throttle limit";
    EXPECT_NEAR(speed, -Kmh(420), 1e-3f);
    EXPECT_EQ(dist, 0);
    EXPECT_FALSE(gear);
    EXPECT_TRUE(brakes) << "brakes released";
    jato->GetPhaseInfoRequirements(2, throttle, speed, dist, gear, brakes);
    EXPECT_EQ(throttle, -0.5f);
    EXPECT_NEAR(speed, -Kmh(370), 1e-3f);
    // Closer to the ground than 25 m, the height below which the landing pods brake.
    EXPECT_EQ(dist, -25);
    EXPECT_TRUE(gear);
    EXPECT_FALSE(brakes);
    jato->GetPhaseInfoRequirements(0, throttle, speed, dist, gear, brakes);
    // Stage 0 has nothing to ask for, so its three numbers are zero.
    EXPECT_EQ(throttle + speed + dist, 0);
    // Turned on in flight: getting ready to land.
    b.holder->SetActive(false);
    Build();
    InAir(Kmh(230), 300, 0, 0.3f);
    ToAuto();
    Step();
    // Cleared so that the answer of the first aircraft cannot pass for the answer of this one.
    info = Info::None;
    EXPECT_EQ(jato->GetPhaseInfo(info), 2);
    EXPECT_EQ(info, Info::PrepLand);
    // A destroyed body outranks everything, running out of fuel next.
    fuel->SetCrtQuantityNormalized(0);
    // Called without a step after the tank is emptied, so the state is looked up at the call and
    // not kept from the last frame.
    EXPECT_EQ(jato->GetPhaseInfo(info), 0);
    EXPECT_EQ(info, Info::OutOfFuel);
    // The tank stays empty, so both conditions hold at once and the answer shows which of them
    // comes first.
    ap->IsBodyDestroyed = true;
    EXPECT_EQ(jato->GetPhaseInfo(info), 0);
    EXPECT_EQ(info, Info::Damaged);
}

TEST_F(JatoTest, TheFuelFlowDisplayHasNothingToDivideByWithoutBurningGroups) {
    struct Case {
        const char* name;
        // Becomes the whole list of groups: its length sets their number, and each entry replaces
        // the thrust of the group in that place.
        std::vector<float> thrusts;
        // The last row works out as 2 / (5 * 1.8 * 2), about 0.111. In the other rows the product
        // below the line is 0, and the result must be 0 and not infinite.
        float fuelRate, inv;
    } cases[] = {
        {"no groups", {}, 1.8f, 0},
        {"groups without thrust", {0, 0}, 1.8f, 0},
        {"no fuel rate", {3, 2}, 0, 0},
        {"two groups at 2 at once", {3, 2}, 1.8f, 2 / (5 * 1.8f * 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(false, [&](JATOLSystem& j) {
            j.FuelConsPerUnitOfThrustAcc = c.fuelRate;
            // Runs before the aircraft wakes, so the value checked below is the one for these
            // groups and not for the three from Build.
            j.JatoGroups.resize(c.thrusts.size());
            for (size_t i = 0; i < c.thrusts.size(); ++i) j.JatoGroups[i].ThrustAcc = c.thrusts[i];
        });
        EXPECT_NEAR(jato->MaxFuelConsumptionInv(), c.inv, 1e-6f);
        EXPECT_TRUE(std::isfinite(jato->MaxFuelConsumptionInv()));
        b.holder->SetActive(false);
    }
}

// The first aircraft's JATO variant with its pods' clips.
class JatoClipsTest : public ::testing::Test {
protected:
    // Gravity is off so that the aircraft does not fall while the clips play. A constructor cannot
    // hold GoogleTest's fatal assertions, so whether the component was found is checked in the
    // test.
    JatoClipsTest() {
        b = LoadTemplate(world, {0, 100, 0}, "Templates/Aircraft/TwinTurbopropJATO");
        b.body->useGravity = false;
        Wake(b);
        jato = b.root->GetComponent<JATOLSystem>();
        world.Frame(kDt);
    }
    // Lets the world run and then reads the first group's state, so each call starts where the
    // last one ended. The added 0.5 rounds to the nearest step; 0.1 s has to give 5 steps even if
    // the division comes out slightly under.
    Jets StateAfter(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) world.Frame(kDt);
        return jato->JatoGroups[0].JetsState;
    }
    bool NozzlesShown() const { return jato->JatoGroups[0].Pods[0].Nozzles->activeSelf(); }

    World world;
    Built b;
    JATOLSystem* jato = nullptr;
};

TEST_F(JatoClipsTest, TheJetsFollowTheirClipPlayedForwardAndBackward) {
    ASSERT_NE(jato, nullptr);
    JATOLSystem::JatoGroup& g = jato->JatoGroups[0];
    EXPECT_EQ(g.JetsState, Jets::Retracted);
    EXPECT_FALSE(NozzlesShown());
    g.DeployRetractJets(true);
    EXPECT_EQ(g.JetsState, Jets::Deploying);
    // The clip is still running after 0.1 s and has ended by 1.3 s, when the jets count as
    // deployed.
    EXPECT_EQ(StateAfter(0.1f), Jets::Deploying);
    EXPECT_TRUE(NozzlesShown()) << "out past the start";
    EXPECT_EQ(StateAfter(1.2f), Jets::Deployed);
    g.DeployRetractJets(false);
    EXPECT_EQ(g.JetsState, Jets::Retracting);
    EXPECT_EQ(StateAfter(0.5f), Jets::Retracting);
    EXPECT_EQ(StateAfter(1), Jets::Retracted);
    // The nozzles are hidden again only once the jets are fully in.
    EXPECT_FALSE(NozzlesShown());

    // Reversed half-way: each finishes its way first, then turns.
    g.DeployRetractJets(true);
    StateAfter(0.5f);
    g.DeployRetractJets(false);
    // A request against the movement is remembered and does not turn the clip at once: the jets go
    // on deploying under this state.
    EXPECT_EQ(g.JetsState, Jets::ToBeRetracted);
    // 1.5 s in all since the start, so the way out has ended and the way back, begun at that
    // moment, is under way.
    EXPECT_EQ(StateAfter(1), Jets::Retracting) << "turned at the end";
    g.DeployRetractJets(true);
    EXPECT_EQ(g.JetsState, Jets::ToBeDeployed);
    // The retraction has to end first; only then does the remembered request start the clip
    // forward again.
    EXPECT_EQ(StateAfter(1.5f), Jets::Deploying) << "turned at the start";
    EXPECT_EQ(StateAfter(1.5f), Jets::Deployed);
    EXPECT_TRUE(NozzlesShown());

    // Flames only from deployed jets; a change of state puts them out.
    EXPECT_EQ(g.FireFlames(1), 1);
    // Full power lights the first flame and leaves the partial one, at index 2, dark. At half
    // power below they change places, so the two never burn together here.
    EXPECT_TRUE(g.Flames[0]->activeSelf());
    EXPECT_FALSE(g.Flames[2]->activeSelf());
    EXPECT_EQ(g.FireFlames(0.5f), 0.5f);
    EXPECT_FALSE(g.Flames[0]->activeSelf());
    EXPECT_TRUE(g.Flames[2]->activeSelf()) << "the partial flame";
    g.DeployRetractJets(false);
    // The jets have only begun to retract and the flames are out already, with no frame in
    // between.
    EXPECT_EQ(g.FiringFraction(), 0);
    EXPECT_FALSE(g.Flames[2]->activeSelf());
    // Returns what really fires and not what was asked for, which is nothing while the jets are on
    // the move.
    EXPECT_EQ(g.FireFlames(1), 0);
}

}  // namespace

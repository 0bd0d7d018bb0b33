// The step's general values and the aerodynamic rules that hold whatever the aircraft.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/math/SameBits.h"
#include "tests/support/AircraftTestSupport.h"
#include "tests/support/UsefulSettingsGuard.h"
#include "world/WorldContainer.h"

using namespace flighttest;

namespace {

constexpr FlightControls::PitchMode kRate = FlightControls::PitchMode::Rate;
// Full throttle through the slider, stick and rudder centred, roll and pitch as rates.
constexpr FlightControls kFullThrottleOnRates{.throttle = 1, .rollAbsolute = false, .pitchAbsolute = kRate};

class AircraftStepTest : public ::testing::Test {
protected:
    World world;
    void SetUp() override { ASSERT_TRUE(LoadTestGround(world)); }
};

TEST_F(AircraftStepTest, GroundDistanceOverLandOverWaterAndWhenTheRayMisses) {
    Built b = MakeAircraft(world);
    Wake(b);
    Transform* t = b.root->transform();
    const float clearance = b.ap->GroundClearance;
    struct Case {
        const char* name;
        Vector3 pos;
        float groundDist;
        bool overWater;
    } cases[] = {
        {"over the runway", {0, 50, 1000}, 50 - 0.01f - clearance, false},
        {"over the land", {-500, 50, 1000}, 50 - clearance, false},
        {"over water", {2500, 30, 1000}, 30 - clearance, true},
        {"clearance below the water surface", {2500, 1, 1000}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->SetPosition(c.pos);
        b.ap->CalculateAltitudeAndGroundDist();
        EXPECT_NEAR(b.ap->GroundDist(), c.groundDist, 1e-3f);
        EXPECT_EQ(b.ap->IsOverWater, c.overWater);
    }
    // Below the ground plane the ray finds nothing: the altitude is the distance.
    t->SetPosition({0, -20, 1000});
    b.ap->CalculateAltitudeAndGroundDist();
    EXPECT_FLOAT_EQ(b.ap->GroundDist(), b.ap->Altitude);
    EXPECT_FALSE(b.ap->IsOverWater);
}

// The altitude counts from the world container's origin, which is kept between reads: each move of the
// container must show in the next step's altitude, while the ground below still sets the ground distance.
TEST_F(AircraftStepTest, AltitudeCountsFromTheContainersOriginThroughItsMoves) {
    testsupport::UsefulSettingsGuard settings;
    Built b = MakeAircraft(world);
    Wake(b);
    const float clearance = b.ap->GroundClearance;
    b.root->transform()->SetPosition({-500, 50, 1000});
    b.ap->CalculateAltitudeAndGroundDist();
    EXPECT_FLOAT_EQ(b.ap->Altitude, 50 - clearance) << "no container";
    auto* container = world.Create("Container")->AddComponent<WorldContainer>();
    for (float originY : {0.0f, 5.0f, -20.0f, 5.0f}) {
        SCOPED_TRACE(originY);
        container->transform()->SetPosition({100, originY, -300});
        b.ap->CalculateAltitudeAndGroundDist();
        EXPECT_FLOAT_EQ(b.ap->Altitude, 50 - originY - clearance);
        EXPECT_NEAR(b.ap->GroundDist(), 50 - clearance, 1e-3f);
    }
}

TEST_F(AircraftStepTest, GFactorIsOneLevelAndMinusOneInverted) {
    // Turned over by its own node or by one above it: the step reads the pose it is in now.
    struct Case {
        const char* name;
        bool byHolder;
    } cases[] = {{"the body turned", false}, {"its holder turned", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built b = MakeAircraft(world);
        Wake(b);
        b.ap->SetAcceleration(Vector3::zero);
        b.ap->CalculateGFactor();
        EXPECT_NEAR(b.ap->GFactor, 1, 1e-6f);
        (c.byHolder ? b.holder : b.root)->transform()->SetRotation(Quaternion::Euler(0, 0, 180));
        b.ap->CalculateGFactor();
        EXPECT_NEAR(b.ap->GFactor, -1, 1e-6f);
    }
}

TEST_F(AircraftStepTest, LiftIsZeroAtOrBelowOffsetStallAndOneFromFullLiftSpeed) {
    Built b = MakeAircraft(world, [](AircraftPhysics& ap, Rigidbody&) { ap.IdxFlapsFull = 3; });
    Wake(b);
    AircraftPhysics& ap = *b.ap;
    for (float a : {0.0f, 8.0f, 15.0f, 20.0f}) {
        SCOPED_TRACE(a);
        EXPECT_FLOAT_EQ(ap.ComputeLiftFactorTotal(1, a, ap.StallSpeed * 0.85f), 0);
        EXPECT_FLOAT_EQ(ap.ComputeLiftFactorTotal(1, a, ap.StallSpeed * 0.5f), 0);
    }
    for (float flaps : {1.0f, 0.5f, -0.3f})
        for (float a : {0.0f, 3.0f, 15.0f})
            EXPECT_FLOAT_EQ(ap.ComputeLiftFactorTotal(flaps, a, ap.FullLiftSpeed), 1);
    // Past the optimal angle at full speed the lift falls linearly to 0.7 at the stall angle, flaps scaling
    // it.
    const float optimal = ap.AngleOfAttackOptimal, stall = ap.AngleOfAttackMax;
    const struct {
        float flaps, angle, lift;
    } pastOptimal[] = {{1, (optimal + stall) / 2, 0.85f}, {1, stall, 0.7f}, {0.5f, stall, 0.35f}};
    for (const auto& c : pastOptimal) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(ap.ComputeLiftFactorTotal(c.flaps, c.angle, ap.FullLiftSpeed), c.lift, 1e-6f);
    }
    // Above the ceiling lift fades: half way through the fade with k = 1 (optimal angle) gives 1 - 0.5^3.
    ap.Altitude = ap.MaxAltitude + 500;
    EXPECT_NEAR(ap.ComputeLiftFactorTotal(1, 15, ap.MaxSpeed), 1 - 0.125f, 1e-5f);
}

// A twin in flight at full throttle with no gravity, 300 m up at x: each engine's hub is made under the body
// by engineHub, the pilot's roll rate given.
Built MakeFlyingTwin(World& world, float x, const std::function<Transform*(int, Transform&)>& engineHub,
                     float roll = 0) {
    Built b = MakeAircraft(world, [](AircraftPhysics& ap, Rigidbody& body) {
        ap.EngineIdleRPM = 500;
        ap.EngineFullRPM = 1500;
        ap.Engines.resize(2);
        body.useGravity = false;
    });
    for (int i = 0; i < 2; ++i) b.ap->Engines[i].Trans = engineHub(i, *b.root->transform());
    b.holder->transform()->SetPosition({x, 300, 1000});
    b.ap->SetInFlight(500, 1);
    Wake(b);
    TestPilot* pilot = b.root->AddComponent<TestPilot>();
    pilot->aircraft = b.ap;
    pilot->throttle = 1;
    pilot->roll = roll;
    return b;
}

// A twin's hubs right under its body, 5 m out to each side.
std::function<Transform*(int, Transform&)> SideHubs(World& world) {
    return [&world](int i, Transform& body) {
        Transform* hub = world.Create(i ? "Right" : "Left", &body)->transform();
        hub->SetLocalPosition({i ? 5.0f : -5.0f, 1, 2});
        return hub;
    };
}

// Two twins side by side in the same state, one with its left engine stopped: the difference of their
// turn rates after one step is the torque of the thrust moved onto the right engine's line.
TEST_F(AircraftStepTest, AnEngineOutOnATwinMovesTheThrustPointToTheRunningSide) {
    Built both = MakeFlyingTwin(world, 0, SideHubs(world)), one = MakeFlyingTwin(world, 200, SideHubs(world));
    world.Frame(0);
    one.ap->Engines[0].RPM = 0;  // the left engine stops
    world.Frame(0.02);
    EXPECT_FLOAT_EQ(both.ap->EnginesActiveRatio, 1);
    EXPECT_FLOAT_EQ(one.ap->EnginesActiveRatio, 0.5f);
    const Vector3 dw = one.body->angularVelocity() - both.body->angularVelocity();
    // Thrust t·m at 5 m to the right about an inertia of 133·m, damped by the step's angular drag.
    const float thrust = one.ap->GetAdjustedThrustAcc();
    ASSERT_GT(thrust, 0);
    const float expected =
        -5 * thrust / both.ap->InertiaTensor.y * 0.02f * (1 - one.body->angularDrag * 0.02f);
    EXPECT_NEAR(dw.y / expected, 1, 0.02f) << "yaw rate difference " << dw.y;  // nose yaws left
    EXPECT_LT(std::fabs(dw.x), std::fabs(expected) * 0.01f) << "the thrust line stays level";
    EXPECT_LT(std::fabs(dw.z), std::fabs(expected) * 0.01f);
}

// A twin whose hubs sit on mounts under the body, flown for a second with one write at a quarter of the
// way; the body's state at the end. Kept places must give the bits of a run that reads the hubs afresh
// (its mounts and hubs on a tally of another owner, so that no place can be taken).
struct TwinParts {
    Transform* body;
    Transform* mount[2];
    Transform* hub[2];
    AircraftPhysics* ap;
};

struct TwinEnd {
    Vector3 position, velocity, angularVelocity;
    Quaternion rotation;
    bool operator==(const TwinEnd& o) const {
        return SameBits(position, o.position) && SameBits(velocity, o.velocity) &&
               SameBits(angularVelocity, o.angularVelocity) && SameBits(rotation, o.rotation);
    }
};

TwinEnd FlyTwinOnMounts(bool placesKept, void (*write)(TwinParts&)) {
    World world;
    EXPECT_TRUE(LoadTestGround(world));
    const uint32_t elsewhere = Transform::NewTally();
    TwinParts parts{};
    Built b = MakeFlyingTwin(
        world, 0,
        [&](int i, Transform& body) {
            Transform* mount = world.Create(i ? "MountRight" : "MountLeft", &body)->transform();
            mount->SetLocalPositionAndRotation({i ? 4.0f : -4.0f, 1, 2},
                                               Quaternion::Euler(0, i ? -10.0f : 10.0f, 0));
            Transform* hub = world.Create("Hub", mount)->transform();
            hub->SetLocalPosition({i ? 1.5f : -1.5f, 0, 0.5f});
            parts.mount[i] = mount;
            parts.hub[i] = hub;
            if (!placesKept) {
                mount->PutOnTally(elsewhere);
                hub->PutOnTally(elsewhere);
            }
            return hub;
        },
        0.3f);
    parts.body = b.root->transform();
    parts.ap = b.ap;
    for (int frame = 0; frame < 50; ++frame) {
        if (frame == 12 && write) {
            write(parts);
            // A node given to an engine by the write, read afresh in the reference run.
            for (AircraftPhysics::EnginePropFan& e : b.ap->Engines)
                if (!placesKept && e.Trans && e.Trans->parent() == parts.body) e.Trans->PutOnTally(elsewhere);
        }
        world.Frame(frame ? 0.02 : 0);
    }
    Transform::FreeTally(elsewhere);
    return {b.body->position(), b.body->velocity(), b.body->angularVelocity(), b.body->rotation()};
}

// Every kind of write that moves a hub, by another than the engines' own spin: the places kept must see
// it, to the bit.
TEST_F(AircraftStepTest, TheThrustPointFollowsEveryWriteThatMovesAHub) {
    using Write = void (*)(TwinParts&);
    const TwinEnd unwritten = FlyTwinOnMounts(false, nullptr);
    EXPECT_TRUE(FlyTwinOnMounts(true, nullptr) == unwritten);
    struct Case {
        const char* name;
        Write write;
    } cases[] = {
        {"a mount moved",
         [](TwinParts& p) {
             p.mount[0]->SetLocalPosition({-6, 1, 2});
         }},
        {"a mount turned", [](TwinParts& p) { p.mount[1]->SetLocalRotation(Quaternion::Euler(0, 40, 0)); }},
        {"a mount stretched",
         [](TwinParts& p) {
             p.mount[0]->SetLocalScale({1.5f, 1, 1});
         }},
        {"a hub moved",
         [](TwinParts& p) {
             p.hub[1]->SetLocalPosition({3, 0, 0.5f});
         }},
        {"a hub moved to another mount", [](TwinParts& p) { p.hub[1]->SetParent(p.mount[0], false); }},
        {"an engine given another hub",
         [](TwinParts& p) {
             GameObject* hub = p.body->gameObject()->world().Create("NewHub", p.body);
             hub->transform()->SetLocalPosition({7, 0, 1});
             p.ap->Engines[1].Trans = hub->transform();
         }},
        // The left hub's spin then turns the right one about the left's axis, every step.
        {"a hub put on the other's hub, off its axis",
         [](TwinParts& p) { p.hub[1]->SetParent(p.hub[0], false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TwinEnd afresh = FlyTwinOnMounts(false, c.write);
        EXPECT_FALSE(afresh == unwritten) << "the write moves the thrust point";
        EXPECT_TRUE(FlyTwinOnMounts(true, c.write) == afresh);
    }
}

// An engine's record copied into another aircraft's list: its hub is below the first aircraft, and the
// second's thrust point finds it there, not through the place the first kept below its own body.
TEST_F(AircraftStepTest, AnEngineCopiedToAnotherAircraftFindsItsHubWhereItIs) {
    Built first = MakeFlyingTwin(world, 0, SideHubs(world)),
          second = MakeFlyingTwin(world, 200, SideHubs(world));
    world.Frame(0);
    world.Frame(0.02);
    second.ap->Engines = first.ap->Engines;
    Vector3 centre;
    ASSERT_TRUE(second.ap->RunningEnginesCentre(centre));
    const std::vector<AircraftPhysics::EnginePropFan>& engines = first.ap->Engines;
    const Vector3 expected = (engines[0].Trans->position() + engines[1].Trans->position()) / 2.0f;
    EXPECT_LT((centre - expected).magnitude(), 1e-3f);
}

TEST_F(AircraftStepTest, AStepOfZeroTimeLeavesAccelerationAndThrottleAlone) {
    Built b = MakeAircraft(world);
    b.holder->transform()->SetPosition({0, 300, 0});
    b.ap->SetInFlight(500, 0.4f);
    Wake(b);
    world.Frame(0);
    b.ap->Move(0, kFullThrottleOnRates);
    EXPECT_EQ(b.ap->Acceleration(), Vector3::zero);
    EXPECT_FLOAT_EQ(b.ap->Throttle, 0.4f);
    // Rate inputs are clamped; a negative brake passes unchanged. Absolute roll is an angle: the
    // assistance turns it into a rate towards it, full beyond the slow-down angle.
    b.ap->Move(0.02f,
               {.roll = 2.5f, .throttle = 1, .brakes = -0.5f, .rollAbsolute = false, .pitchAbsolute = kRate});
    EXPECT_FLOAT_EQ(b.ap->RollInputRaw, 1);
    EXPECT_FLOAT_EQ(b.ap->BrakesInput, -0.5f);
    b.ap->Move(0.02f, {.roll = -2.5f, .throttle = 1, .rollAbsolute = true, .pitchAbsolute = kRate});
    EXPECT_FLOAT_EQ(b.ap->RollInputRaw, -1);
}

}  // namespace

// The step's general values and the aerodynamic rules that hold whatever the aircraft.
#include <gtest/gtest.h>

#include "tests/flight/AircraftTestSupport.h"

using namespace flighttest;

namespace {

class AircraftStepTest : public ::testing::Test {
protected:
    World world;
    GroundBridge ground{world, 500};  // sea from x = 500 on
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
        {"over the runway", {0, 50, 0}, 50 - clearance, false},
        {"over water", {600, 30, 0}, 30 - clearance, true},
        {"origin below the water surface", {600, 1, 0}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->SetPosition(c.pos);
        b.ap->CalculateAltitudeAndGroundDist();
        EXPECT_NEAR(b.ap->GroundDist(), c.groundDist, 1e-4f);
        EXPECT_EQ(b.ap->IsOverWater, c.overWater);
    }
    // Below the ground plane the ray finds nothing: the altitude is the distance.
    t->SetPosition({0, -20, 0});
    b.ap->CalculateAltitudeAndGroundDist();
    EXPECT_FLOAT_EQ(b.ap->GroundDist(), b.ap->Altitude);
    EXPECT_FALSE(b.ap->IsOverWater);
}

TEST_F(AircraftStepTest, GFactorIsOneLevelAndMinusOneInverted) {
    Built b = MakeAircraft(world);
    Wake(b);
    b.ap->SetAcceleration(Vector3::zero);
    b.ap->CalculateGFactor();
    EXPECT_NEAR(b.ap->GFactor, 1, 1e-6f);
    b.root->transform()->SetRotation(Quaternion::Euler(0, 0, 180));
    b.ap->CalculateGFactor();
    EXPECT_NEAR(b.ap->GFactor, -1, 1e-6f);
}

TEST_F(AircraftStepTest, LiftIsZeroAtOrBelowOffsetStallAndOneFromFullLiftSpeed) {
    Built b = MakeAircraft(world, [](AircraftPhysics& ap, FlightBody&) { ap.IdxFlapsFull = 3; });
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
    // Above the ceiling lift fades: half way through the fade with k = 1 (optimal angle) gives 1 - 0.5^3.
    ap.Altitude = ap.MaxAltitude + 500;
    EXPECT_NEAR(ap.ComputeLiftFactorTotal(1, 15, ap.MaxSpeed), 1 - 0.125f, 1e-5f);
}

TEST_F(AircraftStepTest, AnEngineOutOnATwinMovesTheThrustPointToTheRunningSide) {
    Built b = MakeAircraft(world, [](AircraftPhysics& ap, FlightBody&) {
        ap.EngineIdleRPM = 500;
        ap.EngineFullRPM = 1500;
        ap.Engines.resize(2);
    });
    GameObject* left = world.Create("Left", b.root->transform());
    left->transform()->SetLocalPosition({-5, 1, 2});
    GameObject* right = world.Create("Right", b.root->transform());
    right->transform()->SetLocalPosition({5, 1, 2});
    b.ap->Engines[0].Trans = left->transform();
    b.ap->Engines[1].Trans = right->transform();
    b.holder->transform()->SetPosition({0, 300, 0});
    b.ap->SetInFlight(500, 1);
    Wake(b);
    world.Frame(0);
    b.ap->Move(0.02f, 0, 0, 0, 1, 0, false, 0, 2);
    EXPECT_NEAR(b.body->lastForcePoint.x, 0, 1e-4f);  // both running: the centre line
    b.ap->Engines[0].RPM = 0;                         // the left engine stops
    b.ap->Move(0.02f, 0, 0, 0, 1, 0, false, 0, 2);
    Vector3 local = b.root->transform()->InverseTransformPoint(b.body->lastForcePoint);
    EXPECT_NEAR(local.x, 5, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    EXPECT_LT(b.body->torque.y, 0);  // thrust on the right yaws the nose left
    EXPECT_FLOAT_EQ(b.ap->EnginesActiveRatio, 0.5f);
}

TEST_F(AircraftStepTest, AStepOfZeroTimeLeavesAccelerationAndThrottleAlone) {
    Built b = MakeAircraft(world);
    b.holder->transform()->SetPosition({0, 300, 0});
    b.ap->SetInFlight(500, 0.4f);
    Wake(b);
    world.Frame(0);
    b.ap->Move(0, 0, 0, 0, 1, 0, false, 0, 2);
    EXPECT_EQ(b.ap->Acceleration(), Vector3::zero);
    EXPECT_FLOAT_EQ(b.ap->Throttle, 0.4f);
    // Rate inputs are clamped; a negative brake passes unchanged. Absolute roll is an angle: the
    // assistance turns it into a rate towards it, full beyond the slow-down angle.
    b.ap->Move(0.02f, 2.5f, 0, 0, 1, -0.5f, false, 0, 2);
    EXPECT_FLOAT_EQ(b.ap->RollInputRaw, 1);
    EXPECT_FLOAT_EQ(b.ap->BrakesInput, -0.5f);
    b.ap->Move(0.02f, -2.5f, 0, 0, 1, 0, true, 0, 2);
    EXPECT_FLOAT_EQ(b.ap->RollInputRaw, -1);
}

}  // namespace

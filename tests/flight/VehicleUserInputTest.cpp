// Driving a ground vehicle: the on-screen wheel, tilt and keys turned into steering, throttle and brakes;
// a vehicle left alone braked to rest and immobilised; the camera's target ahead of it or behind it; and a
// drive down the test ground's runway on wheel colliders.
#include <gtest/gtest.h>

#include <cmath>

#include "displays/FollowCams.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "flight/VehicleUserInput.h"
#include "foundation/Useful.h"
#include "ground/VehiclePhysics.h"
#include "tests/support/FlightTestRig.h"
#include "tests/support/LogLines.h"
#include "tests/support/UsefulSettingsGuard.h"

namespace {

using namespace engine;
using M = Useful::MobileControlMethod;
using Mobility = PhysSystem::MobilityState;

// Frame counts in the tests turn into seconds through this: 30 frames are 0.6 s, 100 are 2 s.
constexpr float kDt = 0.02f;

// A 1,200 kg car on four wheel colliders, its camera target 10 m ahead and 3 m up.
struct Car {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    VehiclePhysics* vehicle = nullptr;
    VehicleUserInput* user = nullptr;
    Transform* rabbit = nullptr;

    // Everything is set while the car is inactive, so the components find the given values at
    // load. A maximum steering angle of 0 relies on this: it is reported and replaced during that
    // start.
    Car(World& world, const Vector3& at, float maxSteerAngle = 35) {
        root = world.Create("Car");
        root->SetActive(false);
        root->transform()->SetPosition(at);
        auto* shell = root->AddComponent<BoxCollider>();
        shell->SetSize({1.8f, 0.8f, 4.2f});
        shell->SetCenter({0, 0.2f, 0});
        body = root->AddComponent<Rigidbody>();
        body->mass = 1200;
        // Mass centre and inertia are set by hand, so how the car handles does not depend on the
        // size or offset of its shell.
        body->SetCenterOfMass(Vector3::zero);
        body->SetInertiaTensor({1600, 1900, 500});
        // Front left, front right, rear left, rear right: x is negative on the left, z positive at
        // the front.
        const Vector3 wheelsAt[] = {
            {-0.8f, -0.3f, 1.3f}, {0.8f, -0.3f, 1.3f}, {-0.8f, -0.3f, -1.3f}, {0.8f, -0.3f, -1.3f}};
        for (const Vector3& p : wheelsAt) {
            GameObject* node = world.Create("Wheel", root->transform());
            node->transform()->SetLocalPosition(p);
            auto* w = node->AddComponent<WheelCollider>();
            w->radius = 0.35f;
            w->suspensionDistance = 0.3f;
            w->suspensionSpring = {35000, 4500, 0.5f};
        }
        GameObject* target = world.Create("CamRabbit", root->transform());
        target->transform()->SetLocalPosition({0, 3, 10});
        rabbit = target->transform();
        vehicle = root->AddComponent<VehiclePhysics>();
        vehicle->MaxSteerAngle = maxSteerAngle;
        vehicle->MaxSpeed = 80;
        user = root->AddComponent<VehicleUserInput>();
        user->CamRabbit = rabbit;
        root->SetActive(true);
    }
    // The part of the velocity along the nose: negative when rolling backwards, and not affected
    // by sideways sliding.
    float Speed() const { return Vector3::Dot(body->velocity(), root->transform()->forward()); }
    // Where the camera target sits in the car's own axes.
    Vector3 RabbitLocal() const { return root->transform()->InverseTransformPoint(rabbit->position()); }
};

class VehicleInputTest : public ::testing::Test {
protected:
    VehicleInputTest() : input(world) {
        // The steering settings are static and shared by all tests, so each test starts from this
        // known set. Sensitivity 0 is what makes the largest wheel angle 135 degrees.
        world.MakeCurrent();
        Useful::UseTouchControls = false;
        Useful::SteerInputType = M::Joystick;
        Useful::SteerSmooth = false;
        Useful::SteerSensitivity = 0;
        Useful::SteerDependsOnSpeed = false;
        Useful::IsTiltCalibrated = false;
        Useful::tiltCalibrationMatrix = Matrix4x4::identity;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    void FlatGround() {
        GameObject* ground = world.Create("Ground");
        auto* box = ground->AddComponent<BoxCollider>();
        // The box is 1 high and centred 0.5 down, so the ground's surface is at height 0.
        box->SetSize({4000, 1, 4000});
        box->SetCenter({0, -0.5f, 0});
    }

    testsupport::UsefulSettingsGuard settings;  // first: put back after the world is gone
    World world;
    ScriptedInput input;
};

// Steering for a wheel touch d from the centre at `degrees` from straight up.
Vector2 Touch(float d, float degrees) {
    // The angle runs clockwise from straight up, hence sine for x and cosine for y: 90 degrees
    // gives (d, 0), and 180 gives (0, -d).
    const float r = degrees * Mathf::Deg2Rad;
    return {d * std::sin(r), d * std::cos(r)};
}

TEST_F(VehicleInputTest, TheWheelCountsLessNearItsCentreAndFullAtItsLargestAngle) {
    // The largest wheel angle is 135 degrees at the default sensitivity.
    ASSERT_FLOAT_EQ(Useful::GetMaxSteeringWheelAngle(), 135);
    // The angle counts as a share of 135 and is capped at 1, so 90 degrees gives 0.667 and 170
    // gives 1. Near the centre it is scaled down: at 0.25 from it by half, to 45 degrees, and with
    // smoothing by three quarters, to 22.5.
    struct Case {
        const char* name;
        bool smooth;
        Vector2 wheel;
        float steer;
    } cases[] = {
        {"full deflection at 90 degrees", false, Touch(0.8f, 90), 90.0f / 135},
        {"a quarter of full deflection counts half", false, Touch(0.25f, 90), 45.0f / 135},
        {"and a quarter with smoothing", true, Touch(0.25f, 90), 22.5f / 135},
        {"the largest angle to the right", false, Touch(1, 135), 1},
        {"the largest angle to the left", false, Touch(1, -135), -1},
        {"past the largest angle", false, Touch(1, 170), 1},
        {"untouched", false, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Useful::SteerSmooth = c.smooth;
        EXPECT_NEAR(VehicleUserInput::WheelSteer(c.wheel), c.steer, 1e-4f);
    }
}

TEST_F(VehicleInputTest, OnScreenSteeringTakesTheStrongerOfTiltAndWheel) {
    FlatGround();
    Car car(world, {0, 0.8f, 0});
    Useful::UseTouchControls = true;
    Useful::SteerInputType = M::TiltAndCircular;
    car.user->SetState(ControlStatus::Active);
    // Given once and kept: the wheel stays at this touch in all the cases below, while the tilt
    // changes.
    car.user->ReceiveSteerInput(Touch(0.8f, 90));  // 0.667 by the wheel
    struct Case {
        const char* name;
        bool calibrated;
        float tiltX;  // twice this steers, for tilt
        float steer;
    } cases[] = {
        {"a slight tilt: the wheel steers", true, 0.1f, 90.0f / 135},
        {"a strong tilt the other way wins", true, -0.45f, -0.9f},
        {"an uncalibrated tilt counts for nothing", false, -0.45f, 90.0f / 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Useful::IsTiltCalibrated = c.calibrated;
        input.Accelerometer({c.tiltX, 0, -1});
        // One frame lets the new accelerometer reading arrive before the controls are read.
        Frames(1);
        EXPECT_NEAR(car.user->ActiveControls().steer, c.steer, 1e-3f);
    }
    // The joystick without the wheel bit reads its x through the steering curve.
    Useful::SteerInputType = M::Joystick;
    car.user->ReceiveSteerInput({0.5f, 0.9f});
    EXPECT_NEAR(car.user->ActiveControls().steer, 0.5f, 1e-4f);
    // The throttle is the stick's y; the x of 0.3 has no effect on it.
    car.user->ReceiveThrottleInput({0.3f, 0.7f});
    car.user->ReceiveBrakesInput(true, false);
    VehicleUserInput::Controls c = car.user->ActiveControls();
    EXPECT_FLOAT_EQ(c.throttle, 0.7f);
    EXPECT_FLOAT_EQ(c.brakes, 1);
}

TEST_F(VehicleInputTest, KeysBrakeBackwardsNeverReverseAndAStopBitBrakesButStillSteers) {
    FlatGround();
    Car car(world, {0, 0.8f, 0});
    car.user->SetState(ControlStatus::Active);
    // Pitch comes before the throttle keys and roll before yaw. Brakes do not cancel the rest:
    // with the brake key or the stop bit the throttle stays at 1, and the steering still works.
    struct Case {
        const char* name;
        std::initializer_list<KeyCode> keys;
        bool stop;
        float steer, throttle, brakes;
    } cases[] = {
        {"a forward pitch drives", {KeyCode::S}, false, 0, 1, 0},
        {"a backward pitch brakes", {KeyCode::W}, false, 0, 0, 1},
        {"the throttle keys when pitch is idle", {KeyCode::LeftShift}, false, 0, 1, 0},
        {"roll steers", {KeyCode::D, KeyCode::S}, false, 1, 1, 0},
        {"yaw when roll is idle", {KeyCode::Q}, false, -1, 0, 0},
        {"the brake key", {KeyCode::B, KeyCode::S}, false, 0, 1, 1},
        {"a stop bit brakes fully", {KeyCode::D, KeyCode::S}, true, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passed in every case, so the bit is also cleared when a case does not want it.
        car.user->ChangeLimitedFlags(LimitedControl::ForceStopByCargo, c.stop);
        input.HoldOnly(c.keys);
        // The wait also lets the axes of the previous case's keys fall back to zero.
        Frames(30);  // the axes ramp up
        VehicleUserInput::Controls got = car.user->ActiveControls();
        EXPECT_NEAR(got.steer, c.steer, 1e-3f);
        EXPECT_NEAR(got.throttle, c.throttle, 1e-3f);
        EXPECT_NEAR(got.brakes, c.brakes, 1e-3f);
        EXPECT_GE(car.vehicle->ThrottleInput, 0) << "never backwards by keys";
    }
}

TEST_F(VehicleInputTest, TheBrakeButtonAndTheTogglesOfTheSpeedHoldAndReverse) {
    FlatGround();
    Car car(world, {0, 0.8f, 0});
    // The first press switches the speed hold on and the second switches it off; reverse below
    // works the same way.
    car.user->ReceiveAutoBrakesInput();
    EXPECT_EQ(car.vehicle->wantedSpeedRateSign, 1);
    EXPECT_EQ(car.vehicle->AutoBrakes(), 1);
    car.user->ReceiveAutoBrakesInput();
    EXPECT_EQ(car.vehicle->wantedSpeedRateSign, 0);
    car.user->ReceiveReverseInput();
    EXPECT_TRUE(car.vehicle->Reverse);
    car.user->ReceiveReverseInput();
    EXPECT_FALSE(car.vehicle->Reverse);
    // A button the press-and-release records do not know is ignored.
    GameObject* stranger = world.Create("Stranger");
    // The brakes are fully on before the unknown button comes, so a value still at 1 afterwards
    // shows that it changed nothing.
    car.user->ReceiveBrakesInput(true, false);
    car.user->ReceiveBrakesInput(stranger);
    EXPECT_FLOAT_EQ(car.user->BrakesReceived(), 1);
}

// CamRabbitSet tells how far the asking has got: 0 not asked, 1 asked for, -2 released for free
// look.
TEST_F(VehicleInputTest, TrackingIsAskedOnceReleasedOnceForFreeLookAndAskedAgainAfter) {
    FlatGround();
    Car car(world, {0, 0.8f, 0});
    GameObject* camObject = world.Create("Cams");
    FollowCams* cams = camObject->AddComponent<FollowCams>();
    Useful::UseFollowCams = cams;
    // Put in as the camera's target after each request. If it is still there two frames later, the
    // vehicle has not asked a second time.
    GameObject* other = world.Create("Other");

    Frames(2);
    EXPECT_EQ(cams->TrackOther(), nullptr) << "nobody drives";
    car.user->SetState(ControlStatus::Active);
    Frames(1);
    EXPECT_EQ(cams->TrackOther(), car.rabbit);
    EXPECT_EQ(car.user->CamRabbitSet(), 1);
    cams->SetTrackOther(other->transform(), 0, false);
    Frames(2);
    EXPECT_EQ(cams->TrackOther(), other->transform()) << "asked for once";

    car.user->SetFreeLook(true);
    EXPECT_TRUE(car.user->FreeLook());
    Frames(1);
    EXPECT_EQ(cams->TrackOther(), nullptr);
    EXPECT_EQ(car.user->CamRabbitSet(), -2);
    cams->SetTrackOther(other->transform(), 0, false);
    Frames(2);
    EXPECT_EQ(cams->TrackOther(), other->transform()) << "released once";
    // Asking for free look again changes nothing, so the camera is not released once more.
    car.user->SetFreeLook(true);
    EXPECT_EQ(car.user->CamRabbitSet(), -2) << "already in free look";

    car.user->SetFreeLook(false);
    Frames(1);
    EXPECT_EQ(cams->TrackOther(), car.rabbit);
    // Leaving the vehicle asks again the next time it is driven.
    car.user->SetState(ControlStatus::NoUserInput);
    Frames(1);
    EXPECT_EQ(car.user->CamRabbitSet(), 0);
    // Clears the camera's target first, so finding the rabbit there afterwards can only come from
    // a new request.
    cams->SetTrackOther(nullptr, 0, false);
    car.user->SetState(ControlStatus::Active);
    Frames(1);
    EXPECT_EQ(cams->TrackOther(), car.rabbit);
}

TEST_F(VehicleInputTest, AVehicleLeftAloneCoastsThenBrakesHarderAndIsImmobilisedAtRest) {
    FlatGround();
    Car car(world, {0, 0.8f, 0});
    car.user->SetState(ControlStatus::Active);
    input.HoldOnly({KeyCode::S});
    // Starts well above 10 m/s, so there is a stretch of coasting to watch. The cap of 60 s ends
    // the loop if the car never gets there, and the assertion below then reports it.
    for (int i = 0; i < 3000 && car.Speed() < 12.5f; ++i) Frames(1);
    ASSERT_GE(car.Speed(), 12.5f);
    input.ReleaseAll();
    car.user->SetState(ControlStatus::NoUserInput);

    struct Seen {
        float maxBrakesAbove10 = 0;
        // -1 means not seen yet; the first frame below the given speed fills the value in, and
        // later frames leave it alone.
        float brakesNear6 = -1, brakesNear2 = -1;
    } seen;
    int steps = 0;
    while (car.vehicle->Mobility == Mobility::Mobile && steps < 5000) {
        Frames(1);
        ++steps;
        // Judged by the speed taken from the wheels rather than the body's velocity.
        const float speed = car.vehicle->CrtAbsSpeedFromWheels;
        const float b = car.vehicle->BrakesInput;
        // The margin of 0.2 keeps the frames right at the 10 m/s threshold out of the coasting
        // check.
        if (speed > 10.2f) seen.maxBrakesAbove10 = std::max(seen.maxBrakesAbove10, b);
        if (seen.brakesNear6 < 0 && speed < 6) seen.brakesNear6 = b;
        if (seen.brakesNear2 < 0 && speed < 2) seen.brakesNear2 = b;
    }
    EXPECT_EQ(seen.maxBrakesAbove10, 0) << "it coasts down to 10 m/s";
    // (10 - 6) / (10 - 2) = 0.5. The sample is from the first frame below 6, so it may lie
    // slightly higher.
    EXPECT_NEAR(seen.brakesNear6, 0.5f, 0.05f) << "half way between 10 and 2 m/s";
    EXPECT_NEAR(seen.brakesNear2, 1, 0.02f);
    EXPECT_EQ(car.vehicle->Mobility, Mobility::Immobilized);
    EXPECT_LT(car.body->velocity().magnitude(), 0.05f);
    const Vector3 parked = car.root->transform()->position();
    // Two more seconds without input, in which a car that was merely slow would creep away.
    Frames(100);
    EXPECT_LT((car.root->transform()->position() - parked).magnitude(), 1e-3f) << "held at rest";

    car.user->SetState(ControlStatus::Active);
    // Checked without a frame in between: taking the wheel frees the vehicle at once.
    EXPECT_EQ(car.vehicle->Mobility, Mobility::Mobile);
    input.HoldOnly({KeyCode::S});
    Frames(100);
    EXPECT_GT(car.Speed(), 2) << "it drives again";
}

TEST_F(VehicleInputTest, AuthoredValuesThatCannotWorkAreReportedOnceAndNoNaNReachesTheBody) {
    FlatGround();
    // Has to exist before the car, whose activation writes the message being counted.
    LogCapture log;
    Car car(world, {0, 0.8f, 0}, 0);
    EXPECT_EQ(testsupport::LinesWith(log, "MaxSteerAngle").size(), 1u);
    EXPECT_FLOAT_EQ(car.vehicle->MaxSteerAngle, 35);
    const float nan = std::nanf("");
    car.vehicle->Move(kDt, nan, nan, nan);
    car.vehicle->Move(kDt, INFINITY, -INFINITY, 5);
    car.vehicle->Move(0, 1, 1, 1);  // a zero step is no step
    // Gives the physics a few steps in which a bad value would spread into the body's velocity.
    Frames(5);
    EXPECT_TRUE(std::isfinite(car.vehicle->crtSteerAngle));
    EXPECT_TRUE(std::isfinite(car.vehicle->ThrottleInput));
    EXPECT_FLOAT_EQ(car.vehicle->BrakesInput, 1);
    const Vector3 v = car.body->velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_EQ(testsupport::LinesWith(log, "MaxSteerAngle").size(), 1u) << "once, at load";
}

TEST(VehicleRunwayTest, DrivenByKeysDownTheRunwayLetGoAtTwelveItComesToRestWithTheCameraAheadThenBehind) {
    // Declared ahead of the world, so it is destroyed after it and puts the settings back last.
    testsupport::UsefulSettingsGuard settings;
    World world;
    ASSERT_TRUE(flighttest::LoadTestGround(world));
    ScriptedInput input(world);
    Useful::UseTouchControls = false;
    Useful::SteerSensitivity = 0;
    Useful::SteerSmooth = false;
    Car car(world, {0, 0.82f, 50});
    GameObject* camObject = world.Create("Cams");
    Useful::UseFollowCams = camObject->AddComponent<FollowCams>();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    };

    car.user->SetState(ControlStatus::Active);
    input.HoldOnly({KeyCode::S});
    int steps = 0;
    // Capped at 60 s. 12 m/s at 3 m/s² are 4 s, and the rest of the expected 4.5 is the throttle
    // opening.
    for (; steps < 3000 && car.Speed() < 12; ++steps) frames(1);
    ASSERT_GE(car.Speed(), 12);
    // At 3 m/s², give or take the time the throttle takes to open.
    EXPECT_NEAR(steps * kDt, 4.5f, 1);
    const Vector3 atLetGo = car.root->transform()->position();
    EXPECT_NEAR(atLetGo.x, 0, 0.5f) << "straight down the runway";
    input.ReleaseAll();
    car.user->SetState(ControlStatus::NoUserInput);
    for (int i = 0; i < 5000 && car.vehicle->Mobility == Mobility::Mobile; ++i) frames(1);
    EXPECT_EQ(car.vehicle->Mobility, Mobility::Immobilized);
    EXPECT_LT(car.body->velocity().magnitude(), 0.05f);
    const Vector3 rest = car.root->transform()->position();
    // Below 10 m/s the brakes come on harder and harder, so the way on is long but ends.
    EXPECT_GT(rest.z, atLetGo.z + 30) << "it rolled on after the let-go";
    EXPECT_LT(rest.z, 2000) << "and stopped on the runway";

    // Driven again, wheels to the right: the target leads ahead and into the bend...
    car.user->SetState(ControlStatus::Active);
    // Steering and brake are held together: the wheels turn to the side while the car stays where
    // it is.
    input.HoldOnly({KeyCode::D, KeyCode::B});
    // 24 seconds, so the camera target has time to move to its new place and settle.
    frames(1200);
    Vector3 ahead = car.RabbitLocal();
    EXPECT_GT(ahead.z, 8);
    EXPECT_GT(ahead.x, 1);
    EXPECT_NEAR(ahead.y, 3, 0.3f);
    // ...and in reverse it trails behind, on the same side.
    car.user->ReceiveReverseInput();
    frames(1500);
    Vector3 behind = car.RabbitLocal();
    EXPECT_LT(behind.z, -8);
    EXPECT_NEAR(behind.x, ahead.x, 0.5f);
    EXPECT_LT((car.root->transform()->position() - rest).magnitude(), 0.5f) << "held by its brakes";
}

}  // namespace

// A whole circuit of the first aircraft on the test ground, flown by a scripted pilot pressing the desktop
// keys through the player's input: both engines started, a taxi, take-off, gear and flaps up, a left-hand
// circuit, flaps and gear down, and a landing stopped on the runway by the brakes and the reversers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "flight/AircraftUserInput.h"
#include "flight/Damageable.h"
#include "foundation/Useful.h"
#include "tests/flight/AircraftTestSupport.h"

using namespace flighttest;

namespace {

constexpr float kRadToDeg = 57.29578f;

float Wrap(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

// The keys of the desktop map that act like the cockpit's buttons, each sent to the player's input.
void AddButtonCommands(AircraftUserInput& user) {
    const char* commands[][2] = {
        {"Engine1", "ReceiveEngine1Input"},
        {"Engine2", "ReceiveEngine2Input"},
        {"Gear", "ReceiveGearInput"},
        {"Reversers", "ReceiveReverserInput"},
        {"FlapsIncrease", "ReceiveFlapsIncreaseInput"},
        {"FlapsDecrease", "ReceiveFlapsDecreaseInput"},
    };
    for (auto& c : commands) {
        Controllable::AuxCommand command;
        command.AxisName = c[0];
        command.CommandReceiver.SetObjectAndFunc(nullptr, c[1]);
        user.AuxiliaryCommands.push_back(command);
    }
}

class CircuitPilot {
public:
    enum class Phase {
        StartEngines,
        Taxi,
        TakeOff,
        Climb,
        Crosswind,
        Downwind,
        Base,
        Final,
        Flare,
        Rollout,
        Stopped
    };

    static constexpr float kCircuitHeight = 250;  // m
    static constexpr float kTouchdownZ = 350;     // m along the runway
    static constexpr float kGlide = 0.07f;        // about 4 degrees

    CircuitPilot(InputSystem& input, AircraftPhysics& ap) : input_(input), ap_(ap) {}

    Phase phase = Phase::StartEngines;
    float touchdownSink = 0;  // m/s at the first wheel contact
    float maxHeight = 0;
    std::vector<std::string> log;

    void Think(float t) {
        for (KeyCode k : taps_) input_.SetKey(k, false);
        taps_.clear();
        const Vector3 pos = ap_.transform()->position();
        const Vector3 vel = ap_.Velocity();
        const float speed = ap_.ForwardSpeed();
        maxHeight = std::max(maxHeight, ap_.Altitude);
        Phase before = phase;
        switch (phase) {
            case Phase::StartEngines:
                if (t > 0.5f && !pressed_[0]) Tap(KeyCode::Alpha1, 0);
                if (t > 1.5f && !pressed_[1]) Tap(KeyCode::Alpha2, 1);
                Throttle(0);
                Level(0);
                if (t > 2 && ap_.Engines[0].IsStarted(ap_.EngineIdleRPM) &&
                    ap_.Engines[1].IsStarted(ap_.EngineIdleRPM))
                    phase = Phase::Taxi;
                break;
            case Phase::Taxi:
                // Flaps off automatic, then to the take-off step, while rolling to the line-up point.
                if (!pressed_[2])
                    Tap(KeyCode::F, 2);
                else if (!pressed_[3] && t > since_ + 1)
                    Tap(KeyCode::F, 3);
                Throttle(0.35f);
                Level(0);
                Steer(0, pos, vel);
                if (pos.z > 120) phase = Phase::TakeOff;
                break;
            case Phase::TakeOff:
                Throttle(1);
                Level(0);
                Steer(0, pos, vel);
                if (speed >= ap_.TakeOffSpeed * 0.95f) Pitch(8);
                if (!ap_.IsGrounded && ap_.GroundDist() > 5) phase = Phase::Climb;
                break;
            case Phase::Climb:
                Throttle(1);
                Level(0);
                Steer(0, pos, vel);
                Pitch(std::min(8.0f, 3 + (kCircuitHeight - ap_.Altitude) * 0.1f - vel.y * 0.3f));
                if (ap_.GroundDist() > 30 && !pressed_[4]) Tap(KeyCode::G, 4);
                if (ap_.Altitude > 120 && pressed_[4] && !pressed_[5]) Tap(KeyCode::V, 5);
                if (pos.z > 2200 && pressed_[5]) phase = Phase::Crosswind;
                break;
            case Phase::Crosswind:
            case Phase::Downwind:
                Throttle(phase == Phase::Crosswind ? 0.6f : 0.25f);
                Level(0);
                HoldHeight(kCircuitHeight, vel);
                if (phase == Phase::Crosswind) {
                    Yaw(-1);  // a flat turn on the rudder to the left
                    if (std::fabs(Wrap(ap_.Heading() - 180)) < 8) phase = Phase::Downwind;
                } else {
                    Heading(180);
                    if (pos.z < -1700) phase = Phase::Base;
                }
                break;
            case Phase::Base:
                HoldSpeed(250 / 3.6f);
                Level(0);
                HoldHeight(kCircuitHeight - 40, vel);
                Yaw(-1);
                if (!ap_.GearDownOrLowering() && speed < ap_.GearDownLimitSpeed * 0.9f) Tap(KeyCode::G, 7);
                if (ap_.FlapsIndex() < ap_.IdxFlapsLanding && speed < ap_.FlapsWarningSpeed * 0.95f &&
                    t > since_ + 1)
                    Tap(KeyCode::F, 6);
                if (std::fabs(Wrap(ap_.Heading())) < 20) phase = Phase::Final;
                break;
            case Phase::Final: {
                if (!ap_.GearDownOrLowering() && speed < ap_.GearDownLimitSpeed * 0.9f) Tap(KeyCode::G, 7);
                if (ap_.FlapsIndex() < ap_.IdxFlapsLanding && t > since_ + 1) Tap(KeyCode::F, 6);
                Level(0);
                Steer(0, pos, vel);
                // On the glide path to the touch-down point at the approach speed.
                const float wanted = std::max(0.0f, (kTouchdownZ - pos.z) * kGlide);
                const float sinkWanted = -speed * kGlide + (wanted - ap_.Altitude) * 0.15f;
                Pitch(2 + (sinkWanted - vel.y) * 1.5f);
                HoldSpeed(ap_.ApproachSpeed * 0.95f);
                if (ap_.GroundDist() < 15) phase = Phase::Flare;
                break;
            }
            case Phase::Flare:
                Throttle(0);
                Level(0);
                Steer(0, pos, vel);
                Pitch(std::min(7.0f, 2 + (-0.8f - vel.y) * 2));
                if (ap_.IsGrounded) {
                    touchdownSink = -lastVy_;
                    phase = Phase::Rollout;
                }
                break;
            case Phase::Rollout:
                Throttle(0);
                Level(0);
                Steer(0, pos, vel);
                Pitch(0);
                if (!pressed_[8] && t > since_ + 0.5f) Tap(KeyCode::R, 8);
                input_.SetKey(KeyCode::B, t > since_ + 1);
                if (ap_.FwdAndBackSpeedAbs < 0.3f) {
                    if (ap_.Reversers()) Tap(KeyCode::R, 9);
                    phase = Phase::Stopped;
                }
                break;
            case Phase::Stopped:
                input_.ReleaseAllKeys();
                input_.SetKey(KeyCode::B, true);
                break;
        }
        lastVy_ = vel.y;
        if (phase != before) {
            since_ = t;
            Status(t, "phase " + std::to_string(static_cast<int>(phase)));
        } else if (t >= nextLine_) {
            Status(t, "");
        }
        if (t >= nextLine_) nextLine_ += 5;
    }

private:
    void Tap(KeyCode k, int slot) {
        input_.SetKey(k, true);
        taps_.push_back(k);
        pressed_[slot] = true;
    }
    void Key(KeyCode k, bool held) { input_.SetKey(k, held); }
    void Throttle(float target) {
        Key(KeyCode::LeftShift, ap_.Throttle < target - 0.02f);
        Key(KeyCode::LeftControl, ap_.Throttle > target + 0.02f);
    }
    void HoldSpeed(float mps) {
        Throttle(std::clamp(0.45f + (mps - ap_.ForwardSpeed()) * 0.08f, 0.05f, 1.0f));
    }
    // Pitch keys with a dead band: "Pitch" positive (S) pulls the nose up.
    void Pitch(float degrees) {
        float err = degrees + ap_.PitchAngle * kRadToDeg;
        Key(KeyCode::S, err > 0.5f);
        Key(KeyCode::W, err < -0.5f);
    }
    void Level(float bank) {
        float err = bank - ap_.RollAngle * kRadToDeg;
        Key(KeyCode::D, err > 1.5f);
        Key(KeyCode::A, err < -1.5f);
    }
    void Yaw(float sign) {
        Key(KeyCode::E, sign > 0);
        Key(KeyCode::Q, sign < 0);
    }
    void Heading(float target) {
        float err = Wrap(target - ap_.Heading());
        Yaw(err > 1 ? 1.0f : err < -1 ? -1.0f : 0.0f);
    }
    // Towards the runway's centre line (x = 0) along `heading`.
    void Steer(float heading, const Vector3& pos, const Vector3& vel) {
        Heading(heading + std::clamp(-pos.x * 0.3f - vel.x * 1.5f, -20.0f, 20.0f));
    }
    void HoldHeight(float height, const Vector3& vel) {
        Pitch(std::clamp(2 + (height - ap_.Altitude) * 0.1f - vel.y * 0.5f, -5.0f, 8.0f));
    }
    void Status(float t, const std::string& what) {
        const Vector3 p = ap_.transform()->position();
        char text[200];
        std::snprintf(text, sizeof text,
                      "t=%.0f %s x=%.0f z=%.0f vy=%.1f alt=%.0f kmh=%.0f hdg=%.0f pitch=%.1f roll=%.1f", t,
                      what.c_str(), p.x, p.z, ap_.Velocity().y, ap_.Altitude, ap_.ForwardSpeed() * 3.6f,
                      ap_.Heading(), -ap_.PitchAngle * kRadToDeg, ap_.RollAngle * kRadToDeg);
        log.push_back(text);
    }

    InputSystem& input_;
    AircraftPhysics& ap_;
    std::vector<KeyCode> taps_;
    bool pressed_[10] = {};
    float since_ = 0;
    float lastVy_ = 0;  // m/s, the step before
    float nextLine_ = 0;
};

TEST(CircuitFlightTest, StartsTaxiesFliesACircuitAndStopsOnTheRunway) {
    World world;
    ASSERT_TRUE(LoadTestGround(world));
    Useful::UseTouchControls = false;
    Built b = LoadTemplate(world, {0, 2.15f, 30});
    ASSERT_NE(b.ap, nullptr);
    AircraftUserInput* user = b.root->AddComponent<AircraftUserInput>();
    AddButtonCommands(*user);
    Wake(b);
    b.ap->EnginesInitialRPM = 0;  // cold: the engines start when the aircraft does, from rest
    user->SetState(ControlStatus::Active);
    world.Frame(world.clock().fixedDeltaTime);
    ASSERT_TRUE(b.ap->EnginesAllStopped());

    CircuitPilot pilot(world.GetSystem<InputSystem>(), *b.ap);
    const float dt = world.clock().fixedDeltaTime;
    float t = 0;
    for (; t < 900 && pilot.phase != CircuitPilot::Phase::Stopped && !b.ap->IsMostlyDestroyed; t += dt) {
        pilot.Think(t);
        world.Frame(dt);
    }
    for (int i = 0; i < 100; ++i) world.Frame(dt);  // parked
    for (const std::string& line : pilot.log) std::printf("%s\n", line.c_str());

    ASSERT_EQ(pilot.phase, CircuitPilot::Phase::Stopped) << "t=" << t;
    const Vector3 p = b.root->transform()->position();
    EXPECT_LT(std::fabs(p.x), 22.5f) << "on the runway's width";
    EXPECT_GT(p.z, 0);
    EXPECT_LT(p.z, 2000) << "on the runway's length";
    EXPECT_LT(b.ap->FwdAndBackSpeedAbs, 0.3f);
    EXPECT_TRUE(b.ap->GearDown);
    EXPECT_EQ(b.ap->GearStateByAnimation(), 1);
    EXPECT_GT(pilot.maxHeight, 200) << "the circuit was flown at its height";
    std::printf("sink at touch-down %.1f m/s\n", pilot.touchdownSink);
    EXPECT_FALSE(b.ap->IsMostlyDestroyed);
    EXPECT_FALSE(b.ap->IsBodyDestroyed);
    auto* damage = b.root->GetComponent<Damageable>();
    ASSERT_NE(damage, nullptr);
    using D = Damageable::DamageType;
    for (D d : {D::Full, D::Partial, D::PartialButDead, D::OutRunway, D::LeftWing, D::RightWing,
                D::LeftWingTip, D::RightWingTip, D::Tail, D::Nose, D::Back, D::Wheel01})
        EXPECT_FALSE(damage->WasApplied(d)) << static_cast<int>(d);
}

}  // namespace

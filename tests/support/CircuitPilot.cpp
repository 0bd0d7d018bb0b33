/*
 * Flies an aircraft round a circuit by keys alone. FlyCircuit sets up the scene, then alternates
 * one Think with one world frame, so the keys set in a call act in the frame after it. Think
 * measures the aircraft, and the current phase picks targets for heading, height, pitch and speed.
 * The helpers turn these into held keys: Steer works through Heading and Yaw, HoldHeight through
 * Pitch, HoldSpeed through Throttle. Pitch relies on the angle and rate that Think stores first.
 */
#include "tests/support/CircuitPilot.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flight/AircraftUserInput.h"

namespace flighttest {

namespace {

// Takes the shorter way round: from heading 350 to 0 the difference -350 becomes 10, a small right
// turn.
float Wrap(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

}  // namespace

// Appends to the list, so a second call on the same input would enter each command twice.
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

void CircuitPilot::Think(float t) {
    // A tap is held from one Think to the next; the release lets the same key be tapped again, as
    // F is in the taxi.
    for (KeyCode k : taps_) input_.SetKey(k, false);
    taps_.clear();
    const Vector3 pos = ap_.transform()->position();
    const Vector3 vel = ap_.Velocity();
    const float speed = ap_.ForwardSpeed();
    maxHeight = std::max(maxHeight, ap_.Altitude);
    const float pitch = -ap_.PitchAngle * Mathf::Rad2Deg;
    // The first call comes at t = 0, equal to lastT_, and gets a rate of 0 instead of a division
    // by zero.
    pitchRate_ = t > lastT_ ? (pitch - pitch_) / (t - lastT_) : 0;
    pitch_ = pitch;
    lastT_ = t;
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
            // At 200 m and climbing at 10 m/s this asks for 3 + 5 - 3 = 5 degrees; the climb rate
            // term flattens the path before the circuit height is reached.
            Pitch(std::min(8.0f, 3 + (kCircuitHeight - ap_.Altitude) * 0.1f - vel.y * 0.3f));
            if (ap_.GroundDist() > 30 && !pressed_[4]) Tap(KeyCode::G, 4);
            if (ap_.Altitude > 120 && pressed_[4] && !pressed_[5]) Tap(KeyCode::V, 5);
            // The turn also waits for the V tap, which itself waits for the G tap.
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
            // The aircraft's own state guards this, not a slot, so the tap is repeated until the
            // gear responds. Final makes the same check in case Base ended first.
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
            // The wanted height falls to 0 at kTouchdownZ; at z = -1650 it is 140 m. At 60 m/s the
            // path needs -4.2 m/s, and being 10 m low eases that to -2.7.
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
            // Aims at a sink of 0.8 m/s: sinking at 3 m/s gives 2 + 2.2 * 2 = 6.4 degrees, and the
            // cap of 7 limits the pull.
            Pitch(std::min(7.0f, 2 + (-0.8f - vel.y) * 2));
            if (ap_.IsGrounded) {
                // The step before is used because the contact may already have changed this step's
                // vertical speed.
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
    // Timed steps in a phase count from since_, so it must be set at each change; the new phase's
    // branch first runs in the next call.
    if (phase != before) {
        since_ = t;
        Status(t, "phase " + std::to_string(static_cast<int>(phase)));
    } else if (t >= nextLine_) {
        Status(t, "");
    }
    if (t >= nextLine_) nextLine_ += 5;
}

// The slot stays set for the whole flight, which is how callers that test it press a key just
// once.
void CircuitPilot::Tap(KeyCode k, int slot) {
    input_.SetKey(k, true);
    taps_.push_back(k);
    pressed_[slot] = true;
}
// The band of 0.02 keeps the two keys from fighting: for 0.35, shift is held below 0.33 and
// control above 0.37.
void CircuitPilot::Throttle(float target) {
    Key(KeyCode::LeftShift, ap_.Throttle < target - 0.02f);
    Key(KeyCode::LeftControl, ap_.Throttle > target + 0.02f);
}
// On speed the throttle target is 0.45; 5 m/s too slow gives 0.85, 5 m/s too fast gives 0.05.
void CircuitPilot::HoldSpeed(float mps) {
    Throttle(std::clamp(0.45f + (mps - ap_.ForwardSpeed()) * 0.08f, 0.05f, 1.0f));
}
// "Pitch" positive (S) pulls the nose up. The stick the pilot wants follows the pitch error, led by the
// pitch rate so that it eases off before the nose gets there; the keys then hold the ramping axis at that
// stick, as a hand on a keyboard would by tapping.
void CircuitPilot::Pitch(float degrees) {
    const float err = degrees - pitch_;
    // An error of 4 degrees closing at 2 degrees per second gives 0.6 - 0.16 = 0.44, so S is held
    // below 0.39 and W above 0.49.
    const float stick = std::clamp(err * kPitchGain - pitchRate_ * kPitchDamping, -1.0f, 1.0f);
    const float axis = input_.GetAxis("Pitch");
    Key(KeyCode::S, axis < stick - kStickBand);
    Key(KeyCode::W, axis > stick + kStickBand);
}
void CircuitPilot::Level(float bank) {
    float err = bank - ap_.RollAngle * Mathf::Rad2Deg;
    Key(KeyCode::D, err > 1.5f);
    Key(KeyCode::A, err < -1.5f);
}
void CircuitPilot::Yaw(float sign) {
    Key(KeyCode::E, sign > 0);
    Key(KeyCode::Q, sign < 0);
}
void CircuitPilot::Heading(float target) {
    float err = Wrap(target - ap_.Heading());
    Yaw(err > 1 ? 1.0f : err < -1 ? -1.0f : 0.0f);
}
// Towards the runway's centre line (x = 0) along `heading`.
void CircuitPilot::Steer(float heading, const Vector3& pos, const Vector3& vel) {
    // At x = 20 without drift this steers 6 degrees left; already moving left at 2 m/s, only 3.
    // The signs suit flight along +Z, and callers pass heading 0.
    Heading(heading + std::clamp(-pos.x * 0.3f - vel.x * 1.5f, -20.0f, 20.0f));
}
// 30 m low and climbing at 4 m/s gives 2 + 3 - 2 = 3 degrees.
void CircuitPilot::HoldHeight(float height, const Vector3& vel) {
    Pitch(std::clamp(2 + (height - ap_.Altitude) * 0.1f - vel.y * 0.5f, -5.0f, 8.0f));
}
void CircuitPilot::Status(float t, const std::string& what) {
    const Vector3 p = ap_.transform()->position();
    char text[200];
    std::snprintf(text, sizeof text,
                  "t=%.0f %s x=%.0f z=%.0f vy=%.1f alt=%.0f kmh=%.0f hdg=%.0f pitch=%.1f roll=%.1f", t,
                  what.c_str(), p.x, p.z, ap_.Velocity().y, ap_.Altitude, ap_.ForwardSpeed() * 3.6f,
                  ap_.Heading(), -ap_.PitchAngle * Mathf::Rad2Deg, ap_.RollAngle * Mathf::Rad2Deg);
    log.push_back(text);
}

// True means that the flight was run, not that it landed: a crash or the 900 second limit also
// ends the loop, so callers must look at out.phase. On false, out is left unchanged.
bool FlyCircuit(World& world, CircuitFlight& out) {
    if (!LoadTestGround(world)) return false;
    Built b = LoadTemplate(world, {0, 2.15f, 30});
    if (!b.ap) return false;
    AircraftUserInput* user = b.root->AddComponent<AircraftUserInput>();
    AddButtonCommands(*user);
    Wake(b);
    b.ap->EnginesInitialRPM = 0;  // cold: the engines start when the aircraft does, from rest
    user->SetState(ControlStatus::Active);
    const float dt = world.clock().fixedDeltaTime;
    // One frame runs before the engine check and the pilot's first look, with the cold RPM and the
    // active state already set.
    world.Frame(dt);
    if (!b.ap->EnginesAllStopped()) return false;

    CircuitPilot pilot(world.GetSystem<InputSystem>(), *b.ap);
    float t = 0;
    for (; t < 900 && pilot.phase != CircuitPilot::Phase::Stopped && !b.ap->IsMostlyDestroyed; t += dt) {
        pilot.Think(t);
        world.Frame(dt);
        if (out.eachFrame) out.eachFrame(*b.ap, t);
    }
    // Think is not called here, so the keys stay as its last call left them, and eachFrame gets
    // the same t each time.
    for (int i = 0; i < 100; ++i) {  // parked
        world.Frame(dt);
        if (out.eachFrame) out.eachFrame(*b.ap, t);
    }

    out.aircraft = b;
    out.phase = pilot.phase;
    out.seconds = t;
    out.touchdownSink = pilot.touchdownSink;
    out.maxHeight = pilot.maxHeight;
    out.log = std::move(pilot.log);
    return true;
}

}  // namespace flighttest

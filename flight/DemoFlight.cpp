#include "flight/DemoFlight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "displays/CamViews.h"
#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/Useful.h"

using engine::KeyCode;

namespace {

float WrapDegrees(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}
}  // namespace

float DemoFlightPilot::HeadingChange() const {
    return startHeading_ < 0 ? 0 : WrapDegrees(aircraft_.Heading() - startHeading_);
}

bool DemoFlightPilot::Succeeded() const {
    return phase_ == Phase::Done && !failed_;
}

// The keys ramp their axis and fall back when released: a pilot on a keyboard taps them to hold the axis
// at the stick he wants. The stick follows the error, led by its rate so that it eases off before the
// aircraft gets there (holding a key until the error is gone overshoots every time).
void DemoFlightPilot::HoldAxis(std::string_view axis, float stick, engine::KeyCode more,
                               engine::KeyCode less) {
    const float value = input_.GetAxis(axis);
    stick = std::clamp(stick, -1.0f, 1.0f);
    Key(more, value < stick - kStickBand);
    Key(less, value > stick + kStickBand);
}

// "Pitch" positive (S) pulls the nose up.
void DemoFlightPilot::HoldPitch(float targetDegrees) {
    HoldAxis("Pitch", (targetDegrees - pitch_) * kPitchGain - pitchRate_ * kPitchDamping, KeyCode::S,
             KeyCode::W);
}

// A right bank reads a positive roll angle; "Roll" positive (D) rolls right.
void DemoFlightPilot::HoldBank(float targetDegrees) {
    HoldAxis("Roll", (targetDegrees - roll_) * kBankGain - rollRate_ * kBankDamping, KeyCode::D, KeyCode::A);
}

void DemoFlightPilot::Observe(float time) {
    const float pitch = -aircraft_.PitchAngle * engine::Mathf::Rad2Deg,
                roll = aircraft_.RollAngle * engine::Mathf::Rad2Deg;
    const float dt = time - lastTime_;
    pitchRate_ = lastTime_ >= 0 && dt > 0 ? (pitch - pitch_) / dt : 0;
    rollRate_ = lastTime_ >= 0 && dt > 0 ? (roll - roll_) / dt : 0;
    pitch_ = pitch;
    roll_ = roll;
    lastTime_ = time;
}

// One press of the gear key, held for a single frame, once climbing clear of the ground.
void DemoFlightPilot::RaiseGear(float time) {
    if (gearUpAt_ >= 0) {
        Key(KeyCode::G, false);
        return;
    }
    if (aircraft_.GearDown && aircraft_.GroundDist() > GearUpHeight && aircraft_.Velocity().y > 0) {
        Key(KeyCode::G, true);
        gearUpAt_ = time;
    }
}

void DemoFlightPilot::Think(float time) {
    if (startHeading_ < 0) startHeading_ = aircraft_.Heading();
    Observe(time);
    if (time > TimeLimitSeconds || aircraft_.IsMostlyDestroyed) {
        failed_ = true;
        phase_ = Phase::Done;
    }
    // Full throttle throughout: held until the aircraft shows it.
    Key(KeyCode::LeftShift, phase_ != Phase::Done && aircraft_.Throttle < 1);
    float altitudeHold =
        3 +
        std::clamp((CruiseAltitude - aircraft_.Altitude) * 0.1f - aircraft_.Velocity().y * 0.5f, -6.0f, 8.0f);
    switch (phase_) {
        case Phase::TakeOffRoll:
            HoldBank(0);
            if (aircraft_.ForwardSpeed() >= aircraft_.TakeOffSpeed * 0.95f) phase_ = Phase::Rotation;
            break;
        case Phase::Rotation:
            HoldPitch(8);
            HoldBank(0);
            if (!aircraft_.IsGrounded && aircraft_.GroundDist() > 10) phase_ = Phase::Climb;
            break;
        case Phase::Climb:
            HoldPitch(std::min(10.0f, altitudeHold));
            HoldBank(0);
            RaiseGear(time);
            if (aircraft_.Altitude >= CruiseAltitude - 10) {
                reachedCruiseAt_ = time;
                startHeading_ = aircraft_.Heading();
                phase_ = Phase::Turn;
            }
            break;
        case Phase::Turn: {
            RaiseGear(time);
            HoldPitch(altitudeHold + 2);  // a banked wing needs a little more pitch
            float left = TurnDegrees - HeadingChange();
            HoldBank(left > 15 ? TurnBank : std::max(0.0f, left * 2));
            if (left < 3) {
                phase_ = Phase::Level;
                levelSince_ = time;
            }
            break;
        }
        case Phase::Level:
            HoldPitch(altitudeHold);
            // Small banks bring the heading onto the one asked for.
            HoldBank(
                std::clamp((TurnDegrees - HeadingChange()) * kHeadingToBank, -kLevelMaxBank, kLevelMaxBank));
            if (time - levelSince_ >= LevelSeconds) phase_ = Phase::Done;
            break;
        case Phase::Done:
            input_.ReleaseAllKeys();
            break;
    }
}

std::string DemoFlightPilot::StatusLine(float time) const {
    char text[160];
    // Rounded as printed first, so that a heading just under 360 reads 0.
    float heading = std::round(aircraft_.Heading() * 10) / 10;
    if (heading >= 360) heading -= 360;
    std::snprintf(text, sizeof text, "t=%.0f speed_kmh=%.1f alt_m=%.1f hdg=%.1f pitch=%.1f roll=%.1f", time,
                  aircraft_.ForwardSpeed() * Useful::MStoKMH, aircraft_.Altitude, heading,
                  -aircraft_.PitchAngle * engine::Mathf::Rad2Deg,
                  aircraft_.RollAngle * engine::Mathf::Rad2Deg);
    return text;
}

AircraftPhysics* SetUpDemoFlight(engine::World& world) {
    world.MakeCurrent();
    if (!world.GetSystem<engine::SceneSystem>().LoadScene("TestGround")) return nullptr;
    auto* tpl = engine::Resources::Load<engine::GameObject>("Templates/Aircraft/TwinTurboprop");
    if (!tpl) {
        engine::Log::Error("demo flight: no template Templates/Aircraft/TwinTurboprop");
        return nullptr;
    }
    // At the runway's threshold, on its centre line, facing along it (+Z); the wheels settle from here.
    engine::GameObject* plane =
        world.Instantiate(*tpl, engine::Vector3(0, 2.16f, 30), engine::Quaternion::identity);
    auto* aircraft = plane->GetComponent<AircraftPhysics>();
    if (!aircraft) {
        engine::Log::Error("demo flight: the template has no AircraftPhysics");
        return nullptr;
    }
    auto* input = plane->AddComponent<AircraftUserInput>();
    Controllable::AuxCommand gear;
    gear.AxisName = "Gear";
    gear.CommandReceiver.SetObjectAndFunc(nullptr, "ReceiveGearInput");
    input->AuxiliaryCommands.push_back(gear);
    input->SetState(ControlStatus::Active);
    // The test ground's camera rig watches the flight from the first view of the player's list, and the
    // aircraft moves with the world when the floating origin shifts it back.
    if (FollowCams* cams = Useful::UseFollowCams.get()) {
        cams->ResetCamViews(plane->GetComponent<CamViews>(), CamPivot::Flavour::Invalid,
                            CamPivot::Grouping::Any);
        cams->AddReposObject(plane->transform());
    }
    return aircraft;
}

bool RunDemoFlight(engine::World& world, AircraftPhysics& aircraft,
                   const std::function<void(const std::string&)>& line, DemoFlightPilot* pilotOut) {
    engine::InputSystem& input = world.GetSystem<engine::InputSystem>();
    DemoFlightPilot local(input, aircraft);
    DemoFlightPilot& pilot = pilotOut ? *pilotOut : local;
    const float dt = world.clock().fixedDeltaTime;
    int nextSecond = 0;
    for (float t = 0; pilot.phase() != DemoFlightPilot::Phase::Done; t += dt) {
        if (t >= nextSecond) {
            if (line) line(pilot.StatusLine(t));
            ++nextSecond;
        }
        pilot.Think(t);
        world.Frame(dt);
    }
    bool ok = pilot.Succeeded() && std::fabs(pilot.HeadingChange() - pilot.TurnDegrees) <= 10;
    if (line) line(pilot.StatusLine(nextSecond));
    return ok;
}

/*
 * Gathers the player's input and gives the vehicle at most one Move per fixed step. The Receive
 * methods only store steering, throttle and brakes, and FixedUpdate reads them through
 * ActiveControls while the status is Active. With NoUserInput it brakes the vehicle and then lets
 * it settle; with ExternalInput it sends no Move at all. Update separately runs the camera's
 * tracking, driven by camRabbitSet, whose non-negative values mean tracking and negative ones free
 * look.
 */
#include "flight/VehicleUserInput.h"

#include <algorithm>
#include <cmath>

#include "displays/FollowCams.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "foundation/Useful.h"
#include "gameui/UIButtonMessage.h"
#include "ground/VehiclePhysics.h"

ENGINE_COMPONENT(VehicleUserInput);

namespace {
using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

// The steering setting's two bits.
constexpr int kTiltBit = 1;
constexpr int kWheelBit = 2;
bool HasBit(Useful::MobileControlMethod m, int bit) {
    return (static_cast<int>(m) & bit) != 0;
}
}  // namespace

void VehicleUserInput::Messages(engine::MessageTable<VehicleUserInput>& m) {
    m.On("ReceiveSteerInput", &VehicleUserInput::ReceiveSteerInput);
    m.On("ReceiveThrottleInput", &VehicleUserInput::ReceiveThrottleInput);
    // ReceiveBrakesInput is overloaded, so the cast picks the version that takes the button.
    m.On("ReceiveBrakesInput",
         static_cast<void (VehicleUserInput::*)(engine::GameObject*)>(&VehicleUserInput::ReceiveBrakesInput));
    m.On("ReceiveAutoBrakesInput", &VehicleUserInput::ReceiveAutoBrakesInput);
    m.On("ReceiveReverseInput", &VehicleUserInput::ReceiveReverseInput);
}

// An ExternalInput status set before this call is kept; any other becomes NoUserInput.
void VehicleUserInput::Awake() {
    vehiclePhys = GetComponent<VehiclePhysics>();
    if (!vehiclePhys) engine::Log::Debug("VehicleUserInput on {} finds no vehicle", name());
    SetPhysSystem(vehiclePhys.get());
    // Written directly: the hand-over rules are for changes from outside.
    if (state != ControlStatus::ExternalInput) state = ControlStatus::NoUserInput;
    // Must be read before MoveCamRabbit first moves the point, as it is the rest offset all later
    // targets are built from.
    if (engine::Transform* rabbit = CamRabbit.get()) camRabbitLocalPos = rabbit->localPosition();
}

void VehicleUserInput::SetState(ControlStatus value) {
    state = value;
    if (value != ControlStatus::Active) return;
    if (VehiclePhysics* v = vehiclePhys.get()) {
        v->LimitSteerAngleWithSpeed = Useful::SteerDependsOnSpeed;
        // Undoes the disabling that FixedUpdate applies to a vehicle left to settle.
        v->EnableDisableMovement(true, 0);
    }
}

std::vector<Controllable::EventReceivers>* VehicleUserInput::WarningEventReceivers() {
    VehiclePhysics* v = vehiclePhys.get();
    return v ? &v->WarningEventReceivers : nullptr;
}

void VehicleUserInput::ReceiveBrakesInput(engine::GameObject* button) {
    UIButtonMessage::Trigger trigger =
        UIButtonMessage::GetPressAndReleaseState(button, Useful::PressAndReleaseIdBrakesVeh);
    // An unknown trigger leaves the brakes as they were.
    if (trigger == UIButtonMessage::Trigger::Unknown) return;
    ReceiveBrakesInput(trigger == UIButtonMessage::Trigger::OnPress, true);
}

void VehicleUserInput::ReceiveBrakesInput(bool brake, bool playClickSound) {
    brakesReceived = brake ? 1.0f : 0.0f;
    if (playClickSound) Useful::PlayClickButtonSound();
}

void VehicleUserInput::ReceiveAutoBrakesInput() {
    // A toggle between 0 and 1; any non-zero value, -1 included, goes back to 0.
    if (VehiclePhysics* v = vehiclePhys.get()) v->wantedSpeedRateSign = v->wantedSpeedRateSign == 0 ? 1 : 0;
    Useful::PlayClickButtonSound();
}

void VehicleUserInput::ReceiveReverseInput() {
    if (VehiclePhysics* v = vehiclePhys.get()) v->Reverse = !v->Reverse;
    Useful::PlayClickButtonSound();
}

void VehicleUserInput::SetFreeLook(bool value) {
    if (value) {
        // Only asks for the release, which Update carries out. A value already negative stays, so
        // the camera is not released twice.
        if (camRabbitSet >= 0) camRabbitSet = -1;
    } else if (camRabbitSet < 0) {
        camRabbitSet = 0;
    }
}

void VehicleUserInput::Update() {
    if (state != ControlStatus::Active) {
        // Tracking is asked for again when the vehicle next becomes Active. A free look, being
        // negative, survives the change.
        if (camRabbitSet > 0) camRabbitSet = 0;
        return;
    }
    Controllable::Update();
    FollowCams* cams = Useful::UseFollowCams.get();
    if (camRabbitSet >= 0) {
        if (camRabbitSet == 0) {
            if (cams) cams->SetTrackOther(CamRabbit.get(), CamVerticalOffset, true);
            camRabbitSet = 1;
        }
        MoveCamRabbit();
    } else if (camRabbitSet == -1) {
        if (cams) cams->SetTrackOther(nullptr, 0, true);
        camRabbitSet = -2;
    }
}

void VehicleUserInput::MoveCamRabbit() {
    engine::Transform* rabbit = CamRabbit.get();
    VehiclePhysics* v = vehiclePhys.get();
    if (!rabbit || !v) return;
    engine::Transform* body = v->transform();
    // The sign flips both the direction and the angle, so in reverse the point lies behind yet
    // leans to the side the wheels point to. A steering angle of 20 turns it by 15 degrees.
    const float s = v->Reverse ? -1.0f : 1.0f;
    // Ahead, or behind in reverse, turned into the bend by most of the wheels' angle.
    Vector3 look = engine::Quaternion::AngleAxis(v->crtSteerAngle * s * CamSteerFactor, body->up()) *
                   body->forward() * s;
    // Only the offset's z and y are used: z 12 and y 3 put the target 12 along the look direction
    // and 3 up.
    Vector3 target = body->position() + look * camRabbitLocalPos.z + body->up() * camRabbitLocalPos.y;
    // Moves half a percent of the remaining gap per call, so the camera's point glides and does
    // not jump when the gear changes.
    rabbit->SetPosition(Vector3::Lerp(rabbit->position(), target, CamRabbitLerp));
}

float VehicleUserInput::WheelSteer(Vector2 wheel) {
    const float m = wheel.magnitude();
    // A touch at the very centre has no direction to measure an angle from.
    if (m <= 0.000001f) return 0;
    // A touch near the centre turns the wheel less than its angle says.
    float k = Mathf::InverseLerp(0, 0.5f, m);
    // At a distance of 0.25 k is 0.5, and squaring makes it 0.25, which softens small movements
    // further.
    if (Useful::SteerSmooth) k *= k;
    const float angle = Vector2::Angle(Vector2(0, 1), wheel);
    // Vector2::Angle has no sign, so the side comes from wheel.x. A touch straight to the left
    // with k 0.5 and a maximum of 90 degrees gives -0.5.
    return Mathf::Sign(wheel.x) * Mathf::InverseLerp(0, Useful::GetMaxSteeringWheelAngle(), k * angle);
}

VehicleUserInput::Controls VehicleUserInput::ActiveControls() const {
    Controls c;
    if (Useful::UseTouchControls) {
        c.steer = HasBit(Useful::SteerInputType, kWheelBit) ? WheelSteer(steerReceived)
                                                            : Useful::GetSteerOutput(steerReceived.x, false);
        if (HasBit(Useful::SteerInputType, kTiltBit) && Useful::IsTiltCalibrated) {
            bool gyro = false;
            float t = Useful::GetSteerOutput(Useful::GetCalibratedTilt(gyro).x, true);
            // With wheel and tilt both enabled the stronger one wins and they are not added: tilt
            // -0.6 beats wheel 0.4.
            if (std::fabs(t) > std::fabs(c.steer)) c.steer = t;
        }
        c.throttle = throttleReceived;
        c.brakes = brakesReceived;
    } else {
        c.steer = Useful::GetSteerOutput(steerReceived.x, false);
        // Each further axis is read only while the steering is still exactly 0, so on-screen
        // steering comes before Roll, and Roll before Yaw.
        if (c.steer == 0) c.steer = engine::Input::GetAxis("Roll");
        if (c.steer == 0) c.steer = engine::Input::GetAxis("Yaw");
        float p = engine::Input::GetAxis("Pitch");
        if (p == 0) p = engine::Input::GetAxis("Throttle");
        // Backwards brakes; reverse is only the gear's toggle.
        c.brakes = std::max({engine::Input::GetAxis("Brakes"), brakesReceived, p < 0 ? -p : 0.0f});
        // With p at -0.4 the throttle is 0 and the brakes are at least 0.4.
        c.throttle = p > 0 ? p : 0;
    }
    // Comes last so that a forced stop overrides the brakes from either branch; the throttle stays
    // as read.
    if (IsForcedStop(Limited())) c.brakes = 1;
    return c;
}

void VehicleUserInput::FixedUpdate() {
    VehiclePhysics* v = vehiclePhys.get();
    if (!v) return;
    const float dt = engine::Time::fixedDeltaTime();
    if (state == ControlStatus::Active) {
        Controls c = ActiveControls();
        v->Move(dt, c.steer, c.throttle, c.brakes);
    } else if (state == ControlStatus::NoUserInput) {
        const float speed = v->CrtAbsSpeedFromWheels;
        if (speed > SettleSpeed && v->Mobility == PhysSystem::MobilityState::Mobile) {
            // The range runs downwards, so braking grows as the vehicle slows: 0 at 10 m/s, 0.5 at
            // 6 and full at 2. This avoids a hard stop from high speed.
            v->Move(dt, 0, 0, Mathf::InverseLerp(CoastSpeed, FullBrakeSpeed, speed));
        } else {
            // Reached at SettleSpeed or below, and at any speed when the vehicle is not Mobile.
            v->EnableDisableMovement(false, dt);
            v->RefreshOwnProxyColliders(dt);
        }
    }
}

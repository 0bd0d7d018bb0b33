/*
 * Turns touch, tilt or key input into one set of controls per fixed step and passes it to the
 * flight model's Move. The message handlers store values or ask the model to switch something, and
 * ComputeControls later picks between the stored values, the key axes and a hands-off set,
 * applying the control limits last. The control status decides whether this component steps the
 * aircraft at all, and SetState guards the hand-over to and from the AI. The thrust-angle keys are
 * handled apart, once per frame in Update.
 */
#include "flight/AircraftUserInput.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

#include "ai/AircraftAIInput.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "flight/AircraftPhysics.h"
#include "flight/VTOLPhysics.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "gameui/UIButtonMessage.h"

ENGINE_COMPONENT(AircraftUserInput);

namespace {
constexpr float kForceUpAboveLift = -0.6981317f;  // -40 degrees, nose up
// About -20 degrees, a gentler climb for speeds up to FullLiftSpeed.
constexpr float kForceUpBelowLift = -0.34906584f;
// 45 degrees, nose down.
constexpr float kForceDown = 0.7853982f;
// The thrust-angle keys move the slider from forward to hover in 2 s.
constexpr float kThrustAngleSliderRate = 0.5f;
using Method = Useful::MobileControlMethod;
using PitchMode = FlightControls::PitchMode;
}  // namespace

void AircraftUserInput::Messages(engine::MessageTable<AircraftUserInput>& m) {
    m.On("ReceiveRollPitchInput", &AircraftUserInput::ReceiveRollPitchInput);
    m.On("ReceiveYawInput", &AircraftUserInput::ReceiveYawInput);
    m.On("ReceiveThrottleInput", &AircraftUserInput::ReceiveThrottleInput);
    m.On("ReceiveGearInput", &AircraftUserInput::ReceiveGearInput);
    // ReceiveBrakesInput is overloaded, so the cast has to name the version that takes the button.
    m.On("ReceiveBrakesInput", static_cast<void (AircraftUserInput::*)(engine::GameObject*)>(
                                   &AircraftUserInput::ReceiveBrakesInput));
    m.On("ReceiveAutoBrakesInput", &AircraftUserInput::ReceiveAutoBrakesInput);
    m.On("ReceiveReverserInput", &AircraftUserInput::ReceiveReverserInput);
    m.On("ReceiveEngine1Input", &AircraftUserInput::ReceiveEngine1Input);
    m.On("ReceiveEngine2Input", &AircraftUserInput::ReceiveEngine2Input);
    m.On("ReceiveEngine3Input", &AircraftUserInput::ReceiveEngine3Input);
    m.On("ReceiveEngine4Input", &AircraftUserInput::ReceiveEngine4Input);
    m.On("ReceiveEngineInput", &AircraftUserInput::ReceiveEngineInput);
    m.On("ReceiveFlapsDecreaseInput", &AircraftUserInput::ReceiveFlapsDecreaseInput);
    m.On("ReceiveFlapsIncreaseInput", &AircraftUserInput::ReceiveFlapsIncreaseInput);
    m.On("ReceiveFlapsInput", &AircraftUserInput::ReceiveFlapsInput);
}

// Does its work once, whoever calls first. A missing flight model is only logged, so aircraftPhys
// can stay null, and aiInput can as well; users of either must test for that.
void AircraftUserInput::ExplicitInit() {
    if (initialized) return;
    initialized = true;
    aircraftPhys = GetComponent<AircraftPhysics>();
    if (aircraftPhys)
        SetPhysSystem(aircraftPhys.get());
    else
        engine::Log::Debug("AircraftUserInput on {} finds no flight model", name());
    aiInput = GetComponent<AircraftAIInput>();
}

void AircraftUserInput::Awake() {
    ExplicitInit();
    // Written directly: the hand-over rules are for changes from outside.
    if (state != ControlStatus::ExternalInput) state = ControlStatus::NoUserInput;
}

// Brings the stored slider value in line with the aircraft's throttle at a hand-over; otherwise
// the next touch step would command whatever value was received last.
void AircraftUserInput::TakeThrottleFromAircraft() {
    if (AircraftPhysics* ap = aircraftPhys.get()) throttleReceived = ap->Throttle;
}

// A request may not be met as asked, so read the state back afterwards. Active is refused while
// the AI flies and CanOverrideNow() is false, and ExternalInput without an AI ends up as
// NoUserInput.
void AircraftUserInput::SetState(ControlStatus value) {
    AircraftAIInput* ai = aiInput.get();
    switch (value) {
        // Pausing leaves the AI's active flag as it was.
        case ControlStatus::Paused:
            state = value;
            break;
        case ControlStatus::Active:
            if (ai && state == ControlStatus::ExternalInput && !ai->CanOverrideNow()) break;  // refused
            if (AircraftPhysics* ap = aircraftPhys.get()) ap->LimitSteerAngleWithSpeed = true;
            if (ai) ai->SetActive(false);
            state = value;
            TakeThrottleFromAircraft();
            break;
        case ControlStatus::ExternalInput:
            if (ai) {
                ai->SetActive(true);
                state = value;
            } else {
                state = ControlStatus::NoUserInput;
                TakeThrottleFromAircraft();
            }
            break;
        case ControlStatus::NoUserInput:
        case ControlStatus::NoPhysicsUpdate:
            if (ai) ai->SetActive(false);
            state = value;
            if (value == ControlStatus::NoUserInput) TakeThrottleFromAircraft();
            break;
    }
}

void AircraftUserInput::SetLimited(LimitedControl value) {
    // The last stop bit going away also lets go of the brake button's brake.
    if (!IsForcedStop(value) && IsForcedStop(limited)) brakesReceived = 0;
    limited = value;
}

std::vector<Controllable::EventReceivers>* AircraftUserInput::WarningEventReceivers() {
    AircraftPhysics* ap = aircraftPhys.get();
    return ap ? &ap->WarningEventReceivers : nullptr;
}

// Takes x as the sine of the roll, so 0.5 gives 30 degrees. Without the clamp, a reading slightly
// over 1 would make asin return NaN.
float AircraftUserInput::TiltRollDegrees(const engine::Vector3& tilt) {
    return std::asin(std::clamp(tilt.x, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
}

// The cross product with the x axis drops the tilt's x part, so rolling the device does not
// disturb the pitch. A tilt of (0, 0, -1) gives 0 degrees and (0, 0.5, -0.866) gives about 30.
float AircraftUserInput::TiltPitchDegrees(engine::Vector3 tilt) {
    tilt.z = -tilt.z;
    tilt = tilt.normalized();
    engine::Vector3 side = engine::Vector3::Cross(engine::Vector3(1, 0, 0), tilt);
    // Keeps the side vector pointing upwards, which holds the result within -90 to 90 degrees.
    if (side.y < 0) side = -side;
    side = side.normalized();
    return engine::Vector3::Angle(side, engine::Vector3(0, 0, 1)) - 90;
}

void AircraftUserInput::FixedUpdate() {
    Controls& c = lastControls;
    if (!ComputeControls(c)) return;
    // aircraftPhys needs no test here, since ComputeControls returns false without one.
    aircraftPhys->Move(engine::Time::fixedDeltaTime(), c);
}

void AircraftUserInput::Update() {
    Controllable::Update();
    if (state != ControlStatus::Active || Useful::UseTouchControls) return;
    float axis = engine::Input::GetAxis("ThrustAngle");
    // Letting go ends the press, so the next one picks up the current thrust angle afresh.
    if (axis == 0) {
        thrustAngleKeysHeld = false;
        return;
    }
    auto* vtol = dynamic_cast<VTOLPhysics*>(aircraftPhys.get());
    if (!vtol) return;
    // Each press starts from where the thrust is aimed now, whoever aimed it.
    if (!thrustAngleKeysHeld) thrustAngleSlider = -vtol->NormalizedTgtThrustAng();
    thrustAngleKeysHeld = true;
    // The slider is the negated normalized angle and runs from 0 to -1: an axis of 1 held for a
    // 0.02 s frame moves it from 0 to -0.01.
    thrustAngleSlider = std::clamp(
        thrustAngleSlider - axis * kThrustAngleSliderRate * engine::Time::deltaTime(), -1.0f, 0.0f);
    vtol->ReceiveThrustAngleInput({0, thrustAngleSlider});
}

// Returns false and leaves the output untouched unless the state is NoUserInput or Active and
// there is a flight model. The order matters: player input first, then the hands-off set that
// replaces it, then the limits, which override both.
bool AircraftUserInput::ComputeControls(Controls& out) {
    if (state != ControlStatus::NoUserInput && state != ControlStatus::Active) return false;
    AircraftPhysics* aircraft = aircraftPhys.get();
    if (!aircraft) return false;
    // In degrees, and 0 on the ground. It is the base for the absolute pitch targets below, so a
    // centred control asks for this pitch, not for 0.
    float a = aircraft->IsGrounded ? 0 : aircraft->PitchAngleInFlightOffset();
    float roll = 0, pitch = 0, yaw = 0, throttle = 0, brakes = 0;
    bool rollAbsolute = true;
    PitchMode pitchAbsolute = PitchMode::Angle;
    bool throttleAbsolute = true;  // touch: the slider's value; keys: a rate
    bool throttleMoved = true;
    bool handsOff = false, elevationUsed = false;
    bool touch = Useful::UseTouchControls;

    if (state == ControlStatus::Active && touch) {
        bool rollTilt = Useful::RollInputType == Method::Tilt;
        bool pitchTilt = Useful::PitchInputType == Method::Tilt;
        float rollOut = 0, pitchOut = 0;
        // One uncalibrated tilt axis is enough to put all the controls on the hands-off set, even
        // if the other axis is not on tilt.
        if ((rollTilt || pitchTilt) && !Useful::IsTiltCalibrated) {
            handsOff = true;
        } else {
            bool gyro = false;
            engine::Vector3 t = rollTilt || pitchTilt ? Useful::GetCalibratedTilt(gyro) : engine::Vector3();
            float rollValue = rollTilt ? TiltRollDegrees(t) : rollReceived;
            float pitchValue = pitchTilt ? TiltPitchDegrees(t) : pitchReceived;
            rollOut = Useful::GetRollOutput(rollValue);
            pitchOut = Useful::GetPitchOutput(-pitchValue);
        }
        // Circular output is a bank angle, so 30 degrees becomes about 0.524 rad; any other output
        // is passed on as a rate.
        if (Useful::RollOutputType == Method::Circular) {
            roll = rollOut * engine::Mathf::Deg2Rad;
            rollAbsolute = true;
        } else {
            roll = rollOut;
            rollAbsolute = false;
        }
        // The offset is added in degrees before the conversion: 2 plus an output of 10 makes 12
        // degrees, about 0.209 rad. Rate mode below leaves the offset out.
        float e = (a + pitchOut) * engine::Mathf::Deg2Rad;
        if (Useful::PitchOutputType == Method::Elevation) {
            pitch = Useful::GetAverageElevationInput(e, LerpElevationInput);
            pitchAbsolute = PitchMode::Elevation;
            elevationUsed = true;
        } else if (Useful::PitchOutputType == Method::Angle) {
            pitch = e;
            pitchAbsolute = PitchMode::Angle;
        } else {
            pitch = pitchOut;
            pitchAbsolute = PitchMode::Rate;
        }
        throttleMoved = ThrottleInUseNow;
        brakes = brakesReceived;
        yaw = yawReceived;
        throttle = throttleReceived;
    } else if (state == ControlStatus::Active) {
        roll = engine::Input::GetAxis("Roll");
        // A positive "Pitch" pulls the nose up unless inverted; a positive pitch input pushes it down.
        pitch = engine::Input::GetAxis("Pitch") * (Useful::PitchInvert ? 1.0f : -1.0f);
        yaw = engine::Input::GetAxis("Yaw");
        throttle = engine::Input::GetAxis("Throttle");
        // Taking the larger lets the brake button's brake hold while the key axis is at 0.
        brakes = std::max(engine::Input::GetAxis("Brakes"), brakesReceived);
        rollAbsolute = false;
        pitchAbsolute = PitchMode::Rate;
        throttleAbsolute = false;
        throttleMoved = throttle != 0;
    }

    // Wings level, pitch at the base angle, and full brake only while rolling backwards faster
    // than 0.01. Touch keeps commanding the stored slider value, while keys send a rate of 0.
    if (state == ControlStatus::NoUserInput || handsOff) {
        brakes = aircraft->FwdAndBackSpeed < -0.01f ? 1.0f : 0.0f;
        yaw = 0;
        roll = 0;
        rollAbsolute = true;
        pitch = a * engine::Mathf::Deg2Rad;
        pitchAbsolute = PitchMode::Angle;
        throttleMoved = false;
        throttleAbsolute = touch;
        throttle = touch ? throttleReceived : 0.0f;
    }

    // Steps without elevation control clear the average, so a later return to that mode does not
    // blend in old samples.
    if (!elevationUsed) Useful::ResetAverageElevationInput();

    LimitedControl lim = Limited();
    // Compared as a whole value, not as a bit: roll stays with the player, while pitch is held at
    // the base angle and yaw is zeroed.
    if (lim == LimitedControl::RollOnly) {
        pitchAbsolute = PitchMode::Elevation;
        pitch = a * engine::Mathf::Deg2Rad;
        yaw = 0;
    } else if (lim != LimitedControl::Unlimited) {
        if (HasAny(lim, LimitedControl::NoRoll)) {
            roll = 0;
            rollAbsolute = true;
        }
        // The pitch limits exclude each other in this order: NoPitch wins over ForcePitchUp, which
        // wins over ForcePitchDown.
        if (HasAny(lim, LimitedControl::NoPitch)) {
            pitch = a * engine::Mathf::Deg2Rad;
            pitchAbsolute = PitchMode::Angle;
        } else if (HasAny(lim, LimitedControl::ForcePitchUp)) {
            pitch = aircraft->Velo() > aircraft->FullLiftSpeed ? kForceUpAboveLift : kForceUpBelowLift;
            pitchAbsolute = PitchMode::Angle;
        } else if (HasAny(lim, LimitedControl::ForcePitchDown)) {
            pitch = kForceDown;
            pitchAbsolute = PitchMode::Angle;
        }
        if (HasAny(lim, LimitedControl::NoYaw)) yaw = 0;
        // Comes last so that it beats any brake value chosen above. The throttle is not touched
        // here; FullStop sees to that.
        if (IsForcedStop(lim)) brakes = 1;
    }

    out = {.roll = roll,
           .pitch = pitch,
           .yaw = yaw,
           .throttle = throttle,
           .brakes = brakes,
           .rollAbsolute = rollAbsolute,
           .pitchAbsolute = pitchAbsolute,
           .throttleState = FlightControls::Throttle(throttleAbsolute, throttleMoved)};
    return true;
}

void AircraftUserInput::ReceiveRollPitchInput(engine::Vector2 value) {
    rollReceived = value.x;
    pitchReceived = value.y;
}

void AircraftUserInput::ReceiveYawInput(engine::Vector2 value) {
    yawReceived = value.x;
}

void AircraftUserInput::ReceiveThrottleInput(engine::Vector2 value) {
    throttleReceived = value.y;
}

void AircraftUserInput::ReceiveGearInput() {
    if (AircraftPhysics* ap = aircraftPhys.get(); ap && ap->ToggleLandingGear(true))
        Useful::PlayClickButtonSound();
}

// The same message arrives for press and release, and the trigger tells them apart. An Unknown
// trigger leaves the brake as it is.
void AircraftUserInput::ReceiveBrakesInput(engine::GameObject* button) {
    UIButtonMessage::Trigger trigger =
        UIButtonMessage::GetPressAndReleaseState(button, Useful::PressAndReleaseIdBrakes);
    if (trigger == UIButtonMessage::Trigger::Unknown) return;
    ReceiveBrakesInput(trigger == UIButtonMessage::Trigger::OnPress, true);
}

void AircraftUserInput::ReceiveBrakesInput(bool brake, bool playClickSound) {
    brakesReceived = brake ? 1.0f : 0.0f;
    if (playClickSound) Useful::PlayClickButtonSound();
}

void AircraftUserInput::ReceiveAutoBrakesInput() {
    if (AircraftPhysics* ap = aircraftPhys.get(); ap && ap->ToggleAutoBrakes(true))
        Useful::PlayClickButtonSound();
}

void AircraftUserInput::ReceiveReverserInput() {
    AircraftPhysics* ap = aircraftPhys.get();
    if (!ap || !ap->ToggleReverserState(true)) return;
    // Move cancels the reverser as soon as it gets a positive throttle, so a slider value left
    // above 0 would undo the switch on the next touch step.
    if (ap->ReverserState() == 1) throttleReceived = 0;
    Useful::PlayClickButtonSound();
}

void AircraftUserInput::ReceiveEngineInput(int index) {
    if (AircraftPhysics* ap = aircraftPhys.get(); ap && ap->ToggleEngineState(index, true))
        Useful::PlayClickButtonSound();
}

void AircraftUserInput::ReceiveFlapsInput(bool increase) {
    if (AircraftPhysics* ap = aircraftPhys.get(); ap && ap->ChangeFlapsState(increase, true))
        Useful::PlayClickButtonSound();
}

// Adds the stop bits to the current limits, or takes back the ones it added itself.
void AircraftUserInput::FullStop(bool stop) {
    if (stop) {
        LimitedControl current = Limited();
        // Records only the stop bits that were not yet set, so a bit set by someone else survives
        // the release. Or-ing into the old record matters when stop is called twice: the second
        // call finds nothing new and would otherwise wipe the record.
        fullStopBits = fullStopBits | (LimitedControl::ForceStop & ~current);
        SetLimited(current | LimitedControl::ForceStop);
        throttleReceived = 0;
        AircraftPhysics* ap = aircraftPhys.get();
        if (!ap) return;
        // throttleReceived is read only with touch controls, so zeroing it does nothing for keys;
        // there the model gets true instead.
        ap->SetZeroThrottleInput(!Useful::UseTouchControls);
        if (ap->ReverserState() == 1) ap->ToggleReverserState(false);
    } else {
        // Stop bits and training limits set by others stay in force.
        SetLimited(Limited() & ~fullStopBits);
        // With the record emptied, a second release takes away nothing that others have set since.
        fullStopBits = LimitedControl::Unlimited;
    }
}

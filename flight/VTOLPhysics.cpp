/*
 * Flies an aircraft whose thrust can turn from straight ahead to hover. Input sets only a target
 * angle; each step CalculateGeneralValues moves the current angle toward it, turns the thrust axis
 * and then derives vtolFactor, the measure of how far the aircraft is carried by thrust. The
 * normalised angle, 0 forward and 1 at hover, picks the speed measure, brake mode and wind share,
 * while vtolFactor blends stall, velocity bending and torques. Near zero tilt many overrides fall
 * back to the plain aircraft. ExplicitInit has to run first, as the angle inverses come from it.
 */
#include "flight/VTOLPhysics.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(VTOLPhysics);

namespace {

// Tilted upwards at all: below this the thrust still points straight ahead.
constexpr float kTiltedAtAll = -0.1f;  // degrees
// Forward speed is measured along the flat forward axis once the thrust is this far tilted.
constexpr float kFlatForwardSpeedFrom = 0.1f;
// Full braking deflection this many m/s above the target speed (1 / 0.7 = 1.43).
constexpr float kBrakesDeflectionPerSpeed = 0.7f;
constexpr float kBrakesInputOverride = 0.1f;
constexpr float kThrustLerp = 0.3f;   // the thrust follows its target by this share each step
constexpr float kAirborneHeight = 2;  // m
constexpr float kStallVtolFactor = 0.01f;
constexpr float kForwardThrottleLimit = 0.9f;
constexpr float kVectoredThrottleLimit = 1.1f;  // speed hold never switches off by throttle
constexpr float kWindShareLongit = 0.5f;
constexpr float kSoundMinDist = 30, kSoundMaxDist = 80;

}  // namespace

void VTOLPhysics::Messages(MessageTable<VTOLPhysics>& m) {
    AircraftPhysics::Messages(m);
    m.On("ReceiveThrustAngleInput", &VTOLPhysics::ReceiveThrustAngleInput);
    m.On("ReceiveVTOLThrustInput", &VTOLPhysics::ReceiveVTOLThrustInput);
}

void VTOLPhysics::ExplicitInit() {
    if (initialized) return;
    AircraftPhysics::ExplicitInit();
    BendVelocityVectorSpeed *= Useful::KMHtoMS;
    AutoThrustLimitVerticalSpeed *= Useful::KMHtoMS;
    const std::string& who = gameObject()->name();
    if (ThrustHoverRealAngle == 0)
        Log::Debug("{}: ThrustHoverRealAngle 0 tilts nothing: the thrust stays forward", who);
    // A zero inverse doubles as the mark for thrust that cannot tilt: input is then ignored and
    // the initial state forced to forward.
    thrustHoverRealAngleInv = ThrustHoverRealAngle != 0 ? 1 / ThrustHoverRealAngle : 0;
    if (BrakesThrustDeflectionAng == 0)
        Log::Debug("{}: BrakesThrustDeflectionAng 0: braking does not tilt the thrust", who);
    brakesThrustDeflAngInv = BrakesThrustDeflectionAng != 0 ? 1 / BrakesThrustDeflectionAng : 0;
    normalizedCrtThrustAng = normalizedTgtThrustAng = 0;
}

void VTOLPhysics::OnDestroy() {
    StopThrustDirSound();
}

// ---- Controls.

void VTOLPhysics::ReceiveThrustAngleInput(Vector2 input) {
    if (IsMostlyDestroyed || thrustHoverRealAngleInv == 0) return;
    StartThrustDirSound();
    // A stick y of 0 means forward and -1 means hover; with a hover angle of -90 degrees, -0.5
    // asks for -45. The angle itself moves later, in ChangeThrustAngle.
    targetThrustAngle = Mathf::Lerp(0.0f, ThrustHoverRealAngle, -input.y);
    normalizedTgtThrustAng = std::fabs(targetThrustAngle * thrustHoverRealAngleInv);
}

void VTOLPhysics::ReceiveVTOLThrustInput() {
    // This only arms the automatic throttle; CalculateThrust decides in each step whether it acts.
    vtolAutoThrust = !vtolAutoThrust;
    Useful::PlayClickButtonSound();
}

int VTOLPhysics::VTOLAutoThrustState() const {
    if (!vtolAutoThrust) return 0;
    // 0 is off, 1 armed but not in control, 2 working the throttle.
    return autoThrustActing ? 2 : 1;
}

void VTOLPhysics::SetInitialVTOLElements(float normalizedState) {
    float s = Mathf::Clamp01(normalizedState);
    if (thrustHoverRealAngleInv == 0) s = 0;
    normalizedTgtThrustAng = normalizedCrtThrustAng = s;
    // Current and target angle are set together, so the thrust starts in place instead of swinging
    // there.
    targetThrustAngle = crtThrustAngle = s * ThrustHoverRealAngle;
    // Turns the axis from wherever it points, so it must point straight ahead beforehand.
    axisThrust = Quaternion::AngleAxis(crtThrustAngle, transform()->right()) * axisThrust;
}

AudioSource* VTOLPhysics::ThrustDirChangeSource() const {
    return thrustDirChangeAudioSrc.get();
}

void VTOLPhysics::StartThrustDirSound() {
    // Repeated input while the thrust is turning keeps the one source already playing.
    if (!ThrustDirChangeAudioClip || thrustDirChangeAudioSrc) return;
    thrustDirChangeAudioSrc = Useful::AddSoundEffect(
        gameObject(), ThrustDirChangeAudioClip.get(), true, ThrustDirChangeAudioVolume,
        ThrustDirChangeAudioPitch, false, Useful::Not2DSound, 0, kSoundMinDist, kSoundMaxDist);
    if (AudioSource* s = thrustDirChangeAudioSrc.get()) s->Play();
}

void VTOLPhysics::StopThrustDirSound() {
    if (!thrustDirChangeAudioSrc) return;
    Useful::RemoveSoundSource(thrustDirChangeAudioSrc.get(), nullptr);
    // Clearing the reference lets the next input start the sound again.
    thrustDirChangeAudioSrc = nullptr;
}

// ---- Properties.

float VTOLPhysics::LandingSpeedRequiredNow() const {
    // The required speed drops in steps: the plain aircraft's below a tilt of 0.1, the stall speed
    // up to VTOL mode, then none, since the aircraft can come down vertically.
    if (normalizedCrtThrustAng < kFlatForwardSpeedFrom) return AircraftPhysics::LandingSpeedRequiredNow();
    return normalizedCrtThrustAng < VTOLModeNormalizedThrustAng ? StallSpeed : 0.0f;
}

bool VTOLPhysics::IsAirborne() const {
    return !IsGrounded && GroundDist() > kAirborneHeight;
}

bool VTOLPhysics::IsStalling() const {
    // Once the thrust carries even one percent by vtolFactor, the aircraft no longer counts as
    // stalling.
    return AircraftPhysics::IsStalling() && vtolFactor < kStallVtolFactor;
}

bool VTOLPhysics::IsVectorVisible() const {
    return AircraftPhysics::IsVectorVisible() && ThrustAngMostlyForward();
}

float VTOLPhysics::AutoBrakesThrottleLimit() const {
    return normalizedTgtThrustAng < kFlatForwardSpeedFrom ? kForwardThrottleLimit : kVectoredThrottleLimit;
}

AircraftPhysics::ModeAutoBrakes VTOLPhysics::AutoBrakesMode() const {
    // The mode goes by the target angle, so it changes as soon as the pilot asks. The target speed
    // goes by the current angle and falls only as the thrust really turns.
    if (normalizedTgtThrustAng >= VTOLModeNormalizedThrustAng && AutoBrakes && !IsGrounded)
        return normalizedTgtThrustAng > HoverModeNormalizedThrustAng ? ModeAutoBrakes::HOVR
                                                                     : ModeAutoBrakes::VTOL;
    return AircraftPhysics::AutoBrakesMode();
}

// ---- Step operations.

void VTOLPhysics::CalculateTargetSpeed() {
    switch (AutoBrakesMode()) {
        case ModeAutoBrakes::VTOL:
            // The landing speed with the thrust at 0.4, nothing once it hovers.
            targetIsWantedSpeed = false;
            // The bounds are reversed: halfway between the VTOL and hover angles the target is
            // half the landing speed.
            TargetSpeed =
                LandingSpeed * Mathf::InverseLerp(HoverModeNormalizedThrustAng, VTOLModeNormalizedThrustAng,
                                                  normalizedCrtThrustAng);
            break;
        case ModeAutoBrakes::HOVR:
            targetIsWantedSpeed = false;
            TargetSpeed = 0;
            break;
        default:
            AircraftPhysics::CalculateTargetSpeed();
            break;
    }
}

void VTOLPhysics::CalculateGeneralValues(float dt) {
    AircraftPhysics::CalculateGeneralValues(dt);
    // The order matters: the lerp factors are computed from the new angle, and
    // GetAdjustedThrustAcc may depend on those factors when vtolFactor is formed.
    ChangeThrustAngle(dt);
    ComputeThrustLerpFactors();
    vtolFactor = lerpThrustDir * Mathf::InverseLerp(ResponsiveAboveThrustAcc, FullyResponsiveAboveThrustAcc,
                                                    GetAdjustedThrustAcc());
}

void VTOLPhysics::ComputeThrustLerpFactors() {
    // Without an override, vtolFactor depends on the thrust alone.
    lerpThrustDir = lerpThrustFull = 1;
}

bool VTOLPhysics::ChangeThrustAngle(float dt) {
    // Taken before the move, so the arriving step still reports false and the sound stops one step
    // later.
    bool atTarget = crtThrustAngle == targetThrustAngle;
    if (!atTarget) {
        crtThrustAngle = Mathf::MoveTowards(crtThrustAngle, targetThrustAngle, ThrustDirChangeAngSpeed * dt);
        normalizedCrtThrustAng = std::fabs(crtThrustAngle * thrustHoverRealAngleInv);
    } else {
        StopThrustDirSound();
    }
    // Tilt angles are negative, so this is thrust pointing ahead: the axis is left alone and no
    // braking deflection remains.
    if (crtThrustAngle >= kTiltedAtAll) {
        normalizedThrustDeflAng = 0;
        return atTarget;
    }
    // Braking tilts the thrust back against the motion, and sideways against a drift once jet-borne.
    float b = 0, c = 0;
    if (BrakeIntensity() > 0) {
        const float s = Mathf::Sign(FwdAndBackSpeed);
        const float target = BrakesInput > kBrakesInputOverride ? 0.0f : TargetSpeed;
        // Flying forward at 11 m/s with a target of 10 gives 0.7 of the full deflection, negative
        // because it opposes the motion. Firm manual braking takes the target as 0, to brake down
        // to a stop.
        b = -(s * BrakesThrustDeflectionAng *
              Mathf::Clamp01((std::fabs(FwdAndBackSpeed) - target) * kBrakesDeflectionPerSpeed));
        const float lateral = Vector3::Dot(Velocity(), transform()->right());
        // A sideways drift of 1 m/s or more gets the full lateral deflection, faded in as the tilt
        // approaches VTOL mode.
        c = -(Mathf::Sign(lateral) * BrakesThrustLateralDeflAng * Mathf::Clamp01(std::fabs(lateral)) *
              Mathf::InverseLerp(0, VTOLModeNormalizedThrustAng, normalizedCrtThrustAng));
    }
    // Runs from -1 when braking forward motion to 1 when braking backward motion.
    normalizedThrustDeflAng = b * brakesThrustDeflAngInv;
    if (brakesThrustDeflAngInv == 0) b = 0;
    Transform* t = transform();
    // The right-hand turn applies first: the tilt with its braking part about the right axis, then
    // the sideways lean about the forward axis.
    Quaternion rotation =
        Quaternion::AngleAxis(-c, t->forward()) * Quaternion::AngleAxis(b + crtThrustAngle, t->right());
    // The whole tilt is applied in each call, not just the change, so the axis must point straight
    // ahead on entry or the turns would add up.
    axisThrust = rotation * axisThrust;
    return atTarget;
}

void VTOLPhysics::CalculateForwardSpeed() {
    if (normalizedCrtThrustAng <= kFlatForwardSpeedFrom) {
        AircraftPhysics::CalculateForwardSpeed();
        return;
    }
    float v = Vector3::Dot(Velocity(), FlatForward);
    if (normalizedCrtThrustAng < VTOLModeNormalizedThrustAng) {
        // The base has to run here, because the blend below reads the FwdAndBackSpeed it sets. At
        // half the VTOL angle both measures count equally.
        AircraftPhysics::CalculateForwardSpeed();
        v = Mathf::Lerp(FwdAndBackSpeed, v,
                        Mathf::InverseLerp(0, VTOLModeNormalizedThrustAng, normalizedCrtThrustAng));
    }
    // The signed speed, its size and the forward speed are set together to stay consistent; the
    // forward speed is never negative, even when flying backward.
    FwdAndBackSpeed = v;
    FwdAndBackSpeedAbs = std::fabs(v);
    SetForwardSpeed(std::max(0.0f, v));
}

void VTOLPhysics::CalculateThrust(float dt, bool throttleAbsolute, bool throttleNewInput) {
    // New throttle input hands that step back to the pilot, while the automatic throttle stays
    // armed for the next.
    autoThrustActing =
        vtolAutoThrust && !ThrustAngMostlyForward() && !IsGrounded && !throttleNewInput && reverserState != 1;
    if (!autoThrustActing) {
        AircraftPhysics::CalculateThrust(dt, throttleAbsolute, throttleNewInput);
        return;
    }
    if (dt > 0) {
        // The throttle falls while climbing and rises while sinking, the faster the faster it goes.
        const float w = Velocity().y + BiasVerticalVelocity;
        // The bias shifts the balance point: with 0.5 the correction changes sign at a sink of 0.5
        // m/s rather than at level flight. The correction grows with the distance from that point,
        // up to the limit speed.
        const float k = Mathf::InverseLerp(0, AutoThrustLimitVerticalSpeed, std::fabs(w));
        const float correction = Mathf::Lerp(AutoThrustMinCorrection, AutoThrustMaxCorrection, k);
        const float f = Mathf::InverseLerp(0, StallSpeed, ForwardSpeed());
        // The throttle's floor depends on forward speed, between the below-stall and above-stall
        // values, and moves to the lowest value as vertical speed nears the limit.
        const float lowest =
            Mathf::Lerp(Mathf::Lerp(AutoThrustLowThrustBelowStall, AutoThrustLowThrustAboveStall, f),
                        AutoThrustLowestThrust, k);
        Throttle =
            Mathf::Clamp(Throttle - Mathf::Sign(w) * correction * ThrottleChangeRate * dt, lowest, 1.0f);
    }
    // A constant target of 10 is approached from 0 as 3, 5.1, 6.57, so the pace depends on the
    // number of steps, not on dt.
    ThrustAcc = Mathf::Lerp(ThrustAcc, EnginesActiveRatio * Throttle * MaxThrustAcc, kThrustLerp);
}

float VTOLPhysics::GetYawInputInAbsoluteElevationMode(float pitch, float yaw) {
    float y0 = AircraftPhysics::GetYawInputInAbsoluteElevationMode(pitch, yaw);
    // In slow jet-borne flight the player's yaw acts directly.
    float k = Mathf::InverseLerp(0, VTOLModeNormalizedThrustAng, normalizedCrtThrustAng) *
              Mathf::InverseLerp(LandingSpeed, StallSpeed, ForwardSpeed());
    // The two shares multiply, so either thrust forward or flight at landing speed leaves the base
    // yaw alone, and two halves give the raw input only a quarter.
    return Mathf::Lerp(y0, YawInputRaw, k);
}

float VTOLPhysics::GetFactorBendVelocityVector() const {
    return Mathf::Lerp(ForwardSpeed(), BendVelocityVectorSpeed, vtolFactor);
}

bool VTOLPhysics::CalculateWind(float dt) {
    if (!AircraftPhysics::CalculateWind(dt)) {
        // Cleared so that an earlier gust does not keep acting after the wind calculation reports
        // none.
        LongitWind = 0;
        return false;
    }
    const float n = normalizedCrtThrustAng;
    float a = 1, l;
    // Up to VTOL mode the sideways wind stays whole and the lengthwise wind grows with tilt. From
    // there to hover both fall to half, so midway they stand at 0.75.
    if (n < VTOLModeNormalizedThrustAng) {
        l = Mathf::InverseLerp(0, VTOLModeNormalizedThrustAng, n);
    } else {
        l = a = 1 - 0.5f * Mathf::InverseLerp(VTOLModeNormalizedThrustAng, HoverModeNormalizedThrustAng, n);
    }
    LateralWind *= a;
    LongitWind = l * kWindShareLongit * Vector3::Dot(WindForce, FlatForward);
    return true;
}

float VTOLPhysics::GetTorqueFactor(float aeroFactor) const {
    // Gives the controls a floor that does not need airspeed: a take-off speed of 30 m/s at full
    // vtolFactor yields at least 15.
    return std::max(AircraftPhysics::GetTorqueFactor(aeroFactor), TakeOffSpeed * 0.5f * vtolFactor);
}

float VTOLPhysics::GetPitchTorqueFactor(float base) const {
    // Blends the multiplier from 1 to the responsiveness: 3 at a vtolFactor of 0.5 doubles the
    // torque.
    return AircraftPhysics::GetPitchTorqueFactor(base) * (1 + vtolFactor * (PitchResponsiveness - 1));
}

float VTOLPhysics::GetRollTorqueFactor(float base) const {
    return AircraftPhysics::GetRollTorqueFactor(base) * (1 + vtolFactor * (RollResponsiveness - 1));
}

float VTOLPhysics::GetYawTorqueFactor(float base) const {
    // The same blend as for pitch and roll; a responsiveness below 1 weakens the yaw as thrust
    // takes over.
    return AircraftPhysics::GetYawTorqueFactor(base) * (1 + vtolFactor * (YawResponsiveness - 1));
}

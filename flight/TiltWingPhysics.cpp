/*
 * Adds a tilting wing and extending propeller blades to the VTOL flight step. The base step turns
 * the thrust axis first, and the wing axis is copied from it; tilt and speed then give
 * lerpThrustFull, which sets the blade target, blade angle and available thrust. Drag and lift use
 * the wing's own angle of attack, the aircraft's angle less the thrust angle. Thrust angles are
 * negative when tilted up, while normalizedCrtThrustAng runs from 0 forward to 1 at hover.
 */
#include "flight/TiltWingPhysics.h"

#include <algorithm>
#include <cmath>

#include "displays/WarningsDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(TiltWingPhysics);

namespace {

// The reversers cannot work with the wing tilted more than halfway up.
constexpr float kReversersMaxTilt = -45;  // degrees
// Parked with the wing forward: the blades stay in.
constexpr float kParkedSpeed = 2;  // m/s
constexpr float kParkedTilt = 0.01f;
// A wing whose axis points this steeply up counts as tilted for the blades, whatever the thrust angle.
constexpr float kWingSteepFromY = 0.65f, kWingSteepFullY = 0.8f;
// The propeller wash moves the wing's angle of attack toward the optimal one: 60 % at full wash.
constexpr float kWashAngleWeight = 1.5f;
constexpr float kLiftLossPerDegreeBeyondMax = 0.2f;
constexpr float kTiltedDragUpTo = 90, kTiltedDragDownTo = -60;  // degrees of the wing's angle of attack
constexpr float kStandingStillAoA = 180;
// The control surfaces' mixing once the wing tilts: the flaps fold away by 0.25, the spoilers by 0.4.
constexpr float kMixFrom = 0.1f, kFlapsGoneAt = 0.25f, kDeflectionSurfaces = 0.9f;
constexpr float kAltitudeFade = 1000;  // m around the ceiling

using TypeSurf = AircraftPhysics::ControlSurface::TypeSurf;

}  // namespace

void TiltWingPhysics::Messages(MessageTable<TiltWingPhysics>& m) {
    VTOLPhysics::Messages(m);
}

void TiltWingPhysics::ExplicitInit() {
    // Keeps a repeated call from converting the blade speeds to m/s twice.
    if (initialized) return;
    // The base replaces an unusable MaxThrustAcc; the blades' thrust ratio must know it was unusable.
    const bool maxThrustUsable = MaxThrustAcc > 0;
    VTOLPhysics::ExplicitInit();
    BladesMaxExtUntilSpeed *= Useful::KMHtoMS;
    BladesFullyRetractAtSpeed *= Useful::KMHtoMS;
    const std::string& who = gameObject()->name();
    if (!maxThrustUsable)
        Log::Debug("{}: no MaxThrustAcc to compare MaxThrustAccFull with: thrust ratio 1", who);
    // The thrust gain of fully extended blades: 11.2 over a MaxThrustAcc of 8 gives 1.4.
    ratioThrustAcc = maxThrustUsable ? MaxThrustAccFull / MaxThrustAcc : 1.0f;
    if (!(BladesMaxExtension > 0))
        Log::Debug("{}: BladesMaxExtension {} extends nothing: the blades keep their length", who,
                   BladesMaxExtension);
    // The share of the extension still used with the wing forward: 1 of 1.68 is about 0.6.
    ratioFwdToMaxExt = BladesMaxExtension > 0 ? BladesMaxExtTiltForward / BladesMaxExtension : 1.0f;
    bladesMaxExtInv = BladesMaxExtension > 0 ? 1 / BladesMaxExtension : 1.0f;
    if (BladesNegativeExt.size() < BladesPositiveExt.size())
        Log::Debug("{}: {} negative blade parts for {} positive ones: the missing ones are skipped", who,
                   BladesNegativeExt.size(), BladesPositiveExt.size());
}

// ---- Wing tilt and blades.

void TiltWingPhysics::SetWingAxles() {
    // The visible wing follows the normalised tilt times its own hover angle, so it may stand at
    // another angle than the thrust does.
    for (auto& t : WingAxles)
        if (t) t->SetLocalEulerAngles({normalizedCrtThrustAng * ThrustHoverItemsAngle, 0, 0});
}

void TiltWingPhysics::SetInitialVTOLElements(float normalizedState) {
    VTOLPhysics::SetInitialVTOLElements(normalizedState);
    axisWings = axisThrust;
    SetWingAxles();
}

bool TiltWingPhysics::ChangeThrustAngle(float dt) {
    bool atTarget = VTOLPhysics::ChangeThrustAngle(dt);
    // Copied before the early return, because braking can deflect the thrust axis even when the
    // tilt has reached its target, and ComputeThrustLerpFactors reads the copy next.
    axisWings = axisThrust;
    // The base compares the angles before moving, so the step that arrives still returns false and
    // the axles get their final pose.
    if (atTarget) return true;
    SetWingAxles();
    gameObject()->SendMessage("OnWingsPositionChanged");
    // Reversers already on drop out when the wing passes 45 degrees up; ToggleReverserState
    // refuses to switch them on beyond it.
    if (reverserState == 1 && crtThrustAngle < kReversersMaxTilt) reverserState = 0;
    return false;
}

void TiltWingPhysics::ComputeThrustLerpFactors() {
    // With the limit at -30 degrees, a thrust angle of -15 gives 0.5.
    lerpThrustDir = Mathf::InverseLerp(0, BladesMaxExtFromTiltAng, crtThrustAngle);
    if ((IsGrounded || ShowcasedInViewer) && ForwardSpeed() < kParkedSpeed &&
        normalizedCrtThrustAng < kParkedTilt) {
        lerpThrustFull = 0;
        return;
    }
    float tilted = std::max(lerpThrustDir, Mathf::InverseLerp(kWingSteepFromY, kWingSteepFullY, axisWings.y));
    // Speed scales the tilt's share: midway between the two blade speeds, with the wing forward
    // and a forward share of 0.6, the result is 0.3. The bounds are reversed so that faster flight
    // means shorter blades.
    lerpThrustFull = Mathf::InverseLerp(BladesFullyRetractAtSpeed, BladesMaxExtUntilSpeed, Velo()) *
                     Mathf::Lerp(ratioFwdToMaxExt, 1.0f, tilted);
}

void TiltWingPhysics::CalculateGeneralValues(float dt) {
    VTOLPhysics::CalculateGeneralValues(dt);
    targetBladesExt = lerpThrustFull * BladesMaxExtension;
    // An exact comparison works because MoveTowards ends on the target itself; after that no more
    // messages are sent.
    if (crtBladesExt == targetBladesExt) return;
    // At 0.9 units per second the full 1.68 takes about 1.9 s, so the blades lag behind
    // lerpThrustFull, which acts on the thrust at once.
    crtBladesExt = Mathf::MoveTowards(crtBladesExt, targetBladesExt, BladesExtSpeed * dt);
    normalizedCrtBladesExt = crtBladesExt * bladesMaxExtInv;
    gameObject()->SendMessage("OnBladesLengthChanged", normalizedCrtBladesExt);
    MoveBlades();
}

void TiltWingPhysics::MoveBlades() {
    // The two lists pair up by index and only x is replaced. Empty entries and missing negative
    // parts are skipped, so the lists may differ in length.
    for (int i = static_cast<int>(BladesPositiveExt.size()) - 1; i >= 0; --i) {
        if (Transform* t = BladesPositiveExt[i].get()) {
            Vector3 p = t->localPosition();
            t->SetLocalPosition({crtBladesExt, p.y, p.z});
        }
        if (i >= static_cast<int>(BladesNegativeExt.size())) continue;
        if (Transform* t = BladesNegativeExt[i].get()) {
            Vector3 p = t->localPosition();
            t->SetLocalPosition({-crtBladesExt, p.y, p.z});
        }
    }
}

// ---- Aerodynamics.

void TiltWingPhysics::CalculateAngleOfAttackAndDeflection() {
    VTOLPhysics::CalculateAngleOfAttackAndDeflection();
    // The aircraft at 5 degrees with the thrust at -30 puts the wing at 35. Almost at rest there
    // is no usable airflow direction, and 180 lies past the end of the drag ramp.
    wingsActualAoA = ForwardSpeed() > 0.1f ? AngleOfAttack - crtThrustAngle : kStandingStillAoA;
}

// The incoming factor is ignored and replaced by the wing's own. It is zero between minus the
// take-off angle and the optimal angle and grows on either side: with an optimum of 10 degrees, a
// wing at 50 is halfway to 90 and adds 60 of the 120.
void TiltWingPhysics::CalculateDrag(float) {
    float across = wingsActualAoA >= 0
                       ? Mathf::InverseLerp(AngleOfAttackOptimal, kTiltedDragUpTo, wingsActualAoA)
                       : Mathf::InverseLerp(-AngleOfAttackTakeOff, kTiltedDragDownTo, wingsActualAoA);
    VTOLPhysics::CalculateDrag(WingsTiltedDragFactor * across);
}

float TiltWingPhysics::CalculateLiftFactor() {
    // The propeller wash over the wing.
    const float k = Mathf::InverseLerp(ResponsiveAboveThrustAcc, MaxThrustAccFull, GetAdjustedThrustAcc());
    // Full wash doubles the airspeed that the wing and the choice of flaps see.
    const float airSpeed = (1 + k) * ForwardSpeed();
    // Done before the health test, so the flaps are still set when the wing gives no lift.
    SetFlapsIndex(ComputeOptimalFlaps(airSpeed));
    if (wingsHealth == 0) return 0;
    // A weighted mean of the wing's angle and the optimal one. At full wash, 40 degrees with an
    // optimum of 10 becomes (40 + 15) / 2.5 = 22.
    float angle = (wingsActualAoA + kWashAngleWeight * k * AngleOfAttackOptimal) / (kWashAngleWeight * k + 1);
    float m = 1;
    if (angle > AngleOfAttackMax) {
        // Past the maximum, lift is taken at the maximum angle and cut by a fifth per degree: 3
        // degrees over leaves 0.4, 5 degrees leaves nothing.
        m = Mathf::Clamp01(1 - kLiftLossPerDegreeBeyondMax * (angle - AngleOfAttackMax));
        angle = AngleOfAttackMax;
    }
    return m * ComputeLiftFactorTotal(1, angle, airSpeed) * wingsHealth;
}

float TiltWingPhysics::GetAdjustedThrustAcc() const {
    float a = 1;
    if (lerpThrustFull > 0.01f)
        a = Mathf::Lerp(1.0f, GetAltitudeLerp(kAltitudeFade, -kAltitudeFade), lerpThrustFull);
    // With a ratio of 1.4, a half lerpThrustFull multiplies the thrust by 1.2. The altitude fade
    // above is weighted by the same factor, so it does not touch thrust with the blades in.
    return a * VTOLPhysics::GetAdjustedThrustAcc() * Mathf::Lerp(1.0f, ratioThrustAcc, lerpThrustFull);
}

// ---- Propellers, reversers, control surfaces.

float TiltWingPhysics::GetBladeAngle() const {
    return Mathf::Lerp(BladeAngleForward, BladesAngleAtMaxExt, lerpThrustFull);
}

float TiltWingPhysics::GetInterlinkedRPMCoef() const {
    // Follows the actual blade length, not the target: at half length a coefficient of 0.61 gives
    // 0.805.
    return Mathf::Lerp(1.0f, RPMCoefAtMaxBladesExt, normalizedCrtBladesExt);
}

bool TiltWingPhysics::ToggleReverserState(bool canIssueWarning) {
    if (!VTOLPhysics::ToggleReverserState(canIssueWarning)) return false;
    // The base has already switched the state, so a refusal must put it back. Switching off is not
    // blocked at any tilt.
    if (reverserState == 1 && crtThrustAngle < kReversersMaxTilt) {
        reverserState = 0;
        if (canIssueWarning)
            SendWarningEventMessage(static_cast<int>(WarningsDisplay::WarnType::TiltEnginesNoReversers));
        return false;
    }
    return true;
}

void TiltWingPhysics::UpdateControlSurfaces(float dt) {
    if (ActiveLOD > 2) return;
    const float n = normalizedCrtThrustAng;
    if (n < kMixFrom) {
        VTOLPhysics::UpdateControlSurfaces(dt);
        return;
    }
    // Half the yaw input at top speed, rising to all of it at take-off speed and below.
    const float yaw = YawInput * 0.5f * (1 + Mathf::InverseLerp(MaxSpeed, TakeOffSpeed, ForwardSpeed()));
    const float brake = SpoilerBrakeIntensity();
    for (ControlSurface& s : ControlSurfaces) {
        switch (s.Surface) {
            case TypeSurf::Flaps: {
                // The flap setting fades out between tilts 0.1 and 0.25, so 0.175 leaves half of
                // it. In VTOL mode the flaps instead open on a negative deflection, which is
                // braking while moving forward.
                float v = n < kFlapsGoneAt ? FlapsPosition * Mathf::InverseLerp(kFlapsGoneAt, kMixFrom, n)
                          : n < VTOLModeNormalizedThrustAng
                              ? 0.0f
                              : kDeflectionSurfaces * Mathf::Clamp01(-normalizedThrustDeflAng);
                s.Rotate(dt, v);
                break;
            }
            case TypeSurf::Aileron:
                // On a raised wing the ailerons turn the aircraft about the vertical, so roll
                // gives way to reversed yaw as the tilt grows; at half tilt each counts half.
                s.Rotate(dt, Mathf::Lerp(RollInput, -yaw, n));
                break;
            case TypeSurf::Rudder:
                s.Rotate(dt, yaw);
                break;
            case TypeSurf::Elevator:
                s.Rotate(dt, PitchInput);
                break;
            case TypeSurf::Spoiler:
                // Before VTOL mode the spoilers still brake, fading with tilt and staying shut
                // when moving backward. After it they open on a positive deflection, the opposite
                // case to the flaps.
                if (n < VTOLModeNormalizedThrustAng)
                    s.Rotate(dt * 0.5f,
                             FwdAndBackSpeed > -0.1f
                                 ? brake * Mathf::InverseLerp(VTOLModeNormalizedThrustAng, kFlapsGoneAt, n)
                                 : 0.0f);
                else
                    s.Rotate(dt, kDeflectionSurfaces * Mathf::Clamp01(normalizedThrustDeflAng));
                break;
            case TypeSurf::Reverser:
                s.Rotate(dt * 0.5f, reverserState == 1 ? 1.0f : 0.0f);
                break;
            case TypeSurf::Ruddervator:
                // The authored angle's sine is taken as if it were radians, as on the base model.
                s.Rotate(dt, Mathf::Clamp(PitchInput + yaw * std::sin(s.Angle), -1.0f, 1.0f));
                break;
        }
    }
}

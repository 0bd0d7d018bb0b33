// Pilot assistance: absolute inputs eased into rates, wing and pitch levelling, banked turns, the
// elevation mode, the G limiter, and the speed hold (taxi, approach, landing, mission and formation).
#include <cmath>

#include "ai/MovableBaseTrafficItem.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"

using namespace engine;

namespace {

// Held on the ground with the yaw input centred. CalculateTargetSpeed moves the target from here
// to MinTurnAutoSpeed by the square of the yaw input, so half input goes only a quarter of the
// way.
constexpr float kTaxiSpeed = 22.222223f;          // 80 km/h
// 2 m/s above kTaxiSpeed, so an aircraft taxiing at the held speed is not picked as a formation
// lead.
constexpr float kLeadMinSpeed = 24.222223f;       // 87.2 km/h
constexpr float kLeadSearchRange = 8000;          // m
constexpr float kBankedTurnMaxRoll = 2.1991148f;  // 126 degrees

// Full rate from `slow` of error up; below it the error fraction raised to a power that falls from 2
// towards 1 as the error shrinks below `small`, so the aim settles without overshooting.
float EasedRate(float wanted, float actual, float slow, float small) {
    float diff = wanted - actual;
    float d = std::fabs(diff);
    // With slow 0.4 and small 0.1, an error of 0.2 gives base 0.5, exponent 2 and rate 0.25. An
    // error of 0.05 gives base 0.125, exponent 1.5 and rate 0.044. No error gives 0.
    float base = Mathf::InverseLerp(0, slow, d);
    return Mathf::Sign(diff) * std::pow(base, Mathf::InverseLerp(0, small, d) + 1);
}

}  // namespace

bool AircraftPhysics::WingMalfunction() const {
    return GetMalfunction(Damageable::DamageType::LeftWing, 0) < 0 ||
           GetMalfunction(Damageable::DamageType::RightWing, 0) < 0;
}

AircraftPhysics::ModeAutoBrakes AircraftPhysics::AutoBrakesMode() const {
    // The order decides: a formation is reported whatever the height or gear, and only then do
    // height and gear choose between the other modes.
    if (!AutoBrakes) return ModeAutoBrakes::None;
    if (formationMode != ModeFormation::None) return ModeAutoBrakes::FORM;
    if (groundDist > 2) return GearDown ? ModeAutoBrakes::LNDG : ModeAutoBrakes::APPR;
    return ModeAutoBrakes::TAXI;
}

// Turns the inputs in place, so the order matters: absolute angles become rates, the raw values
// are stored, levelling fills in for neutral inputs, and the G limiter comes last. Angles are in
// radians.
void AircraftPhysics::AdjustPitchRollYawInputs(bool rollAbsolute, FlightControls::PitchMode pitchAbsolute) {
    using PitchMode = FlightControls::PitchMode;
    if (rollAbsolute) RollInput = EasedRate(RollInput, RollAngle, AbsoluteRollSlowAng, AbsoluteSmallDifAng);
    RollInputRaw = RollInput;
    if (pitchAbsolute != PitchMode::Rate) {
        float wanted = PitchInput;
        float slow = pitchAbsolute == PitchMode::Elevation ? AbsoluteElevationSlowAng : AbsolutePitchSlowAng;
        PitchInput = EasedRate(wanted, PitchAngle, slow, AbsoluteSmallDifAng);
        // Keeps the wanted angle, because PitchInput has just been overwritten with a rate. In
        // Rate mode PitchElevation stays as it was.
        PitchElevation = wanted;
    }
    // Neutral roll levels the wings. With AutoRollLevel 0.5 and AutoRollMaxAngle 0.4, a bank of
    // 0.2 gives -0.1, and any bank from 0.4 up gives -0.2. PitchInput is read here before pitch
    // levelling changes it, so only a commanded pitch selects AutoRollLevelSmall.
    if (RollInput == 0) {
        if (std::fabs(RollAngle) < AutoRollMaxAngle)
            RollInput = -RollAngle * AutoRollLevel;
        else
            RollInput = -Mathf::Sign(RollAngle) * AutoRollMaxAngle *
                        (PitchInput == 0 ? AutoRollLevel : AutoRollLevelSmall);
    }
    // Stored because elevation mode replaces YawInput with this value plus the yaw of the turn.
    YawInputRaw = YawInput;

    if (pitchAbsolute != PitchMode::Elevation) {
        PitchInputRaw = PitchInput;
        bool following = formationMode != ModeFormation::None;
        // Pitch levelling acts only on a neutral input in clean, powered flight, or when following
        // a lead. The last test also guards the division by AutoPitchMaxAngle below.
        if (PitchInput == 0 && !GearDown && ForwardSpeed() > TakeOffSpeed &&
            (ThrustAcc > 0.6f * MaxThrustAcc || following) && AutoPitchMaxAngle > 0) {
            // 0 at the level-flight attitude.
            float e = PitchAngle + AngleOfAttackInFlight * Mathf::Deg2Rad;
            // The correction fades out towards AutoPitchMaxAngle, so a steeper attitude is left
            // alone, and ramps in over the first degree to avoid a jump at level. With
            // AutoPitchMaxAngle 0.2, an error of 0.05 gives 0.75 of AutoPitchLevel.
            float a = std::fabs(e);
            PitchInput = -Mathf::Sign(e) * std::max(0.0f, (AutoPitchMaxAngle - a) / AutoPitchMaxAngle) *
                         AutoPitchLevel * Mathf::Clamp01(a * Mathf::Rad2Deg);
        }
        float roll = std::fabs(RollAngle);
        // The raw pitch is tested because levelling may have changed PitchInput. A push (positive)
        // switches the banked turn off, as does a bank beyond the limit.
        if (roll < kBankedTurnMaxRoll && PitchInputRaw <= 0) {
            bankedTurnAmount = std::sin(RollAngle);
            bankedTurnUpAxisLerp =
                Mathf::Lerp(BankedTurnOwnUpAxisLerp, 0.2f, Mathf::InverseLerp(45, 60, roll * Mathf::Rad2Deg));
        } else {
            bankedTurnAmount = 0;
        }
        // Comes after levelling so that the levelling input is limited as well.
        ApplyGLimit();
        return;
    }

    // Elevation mode: the wanted bank and elevation become one turn, made with pitch and yaw.
    float bankShare = Mathf::InverseLerp(0, RollAngleForMaxTurn, std::fabs(RollAngle));
    // The bank supplies the sideways part, full from RollAngleForMaxTurn up, and the eased
    // elevation rate supplies the part at right angles to it.
    Vector3 turn = FlatRight * (Mathf::Sign(RollAngle) * bankShare) -
                   Vector3::Cross(axisAoAWorld, FlatRight) * PitchInput;
    // The turn seen from the aircraft: along its lift (pitch) and along its wings (yaw).
    float alongLift = Vector3::Dot(turn, RealForceUp);
    // Both projections depend on the current bank: the same wanted turn is mostly yaw at one roll
    // angle and mostly pitch at another.
    float alongWings = Vector3::Dot(turn, transform()->right());
    float liftSign = Mathf::Sign(alongLift), wingsSign = Mathf::Sign(alongWings);
    float pitch = 0, yaw = 0;
    if (std::fabs(alongLift) <= 1e-6f) {
        yaw = std::fabs(alongWings);
    } else if (std::fabs(alongWings) <= 1e-6f) {
        // A pull is negative pitch input, so a turn towards the lift needs the minus sign.
        pitch = -alongLift;
    } else {
        // The larger part takes the full amount, the other its share of it ...
        float amount = std::max(bankShare, std::fabs(PitchInput));
        float liftPart, wingsPart;
        // The divisor is the larger projection and above 1e-6 here, so the quotient cannot blow
        // up. Projections of 0.8 and 0.2 with amount 0.8 give parts 0.8 and 0.2.
        if (std::fabs(alongLift) > std::fabs(alongWings)) {
            liftPart = amount;
            wingsPart = std::fabs(alongWings) * amount / std::fabs(alongLift);
        } else {
            wingsPart = amount;
            liftPart = std::fabs(alongLift) * amount / std::fabs(alongWings);
        }
        // ... weighed by the authorities of yaw and pitch.
        float yawStrength = liftPart * YawInputEffect, pitchStrength = wingsPart * PitchInputEffect;
        if (yawStrength < pitchStrength && pitchStrength > 1e-6f) {
            pitch = -(wingsPart * liftSign * yawStrength / pitchStrength);
            yaw = wingsSign * wingsPart;
        } else if (yawStrength > 1e-6f) {
            pitch = -(liftSign * liftPart);
            yaw = liftPart * wingsSign * pitchStrength / yawStrength;
        }
    }
    // Must be set before the yaw is computed, because that call runs the G limiter on PitchInput.
    PitchInput = PitchInputRaw = Mathf::Clamp(pitch, -1.0f, 1.0f);
    // On the ground the pilot's yaw stays untouched, and the G limiter does not run in this mode.
    if (!IsGrounded) YawInput = GetYawInputInAbsoluteElevationMode(pitch, yaw);
    // The turn is already made with pitch and yaw, so the separate banked-turn term must not add
    // to it.
    bankedTurnAmount = 0;
}

float AircraftPhysics::GetYawInputInAbsoluteElevationMode(float pitch, float yaw) {
    // The yaw shrinks with the limited pitch, so the turn stays coordinated.
    if (ApplyGLimit() && pitch != 0) yaw = PitchInput / pitch * yaw;
    return Mathf::Clamp(YawInputRaw + yaw, -1.0f, 1.0f);
}

// Works as an integrator: gLimitPitchReduction carries over between calls and moves by a step each
// time, so an extra call per update would make it build up faster. Returns whether there was any
// pitch input to limit.
bool AircraftPhysics::ApplyGLimit() {
    if (PitchInput > 1e-6f) {
        // With a limit of -2, a GFactor of -3 gives an excess of 0.5 and a GFactor of 1 gives
        // -1.5, which lets the reduction fall back to 0. A zero limit leaves the excess at 0.
        float excess = (GLimitNegative != 0) ? (GLimitNegative - GFactor) / -GLimitNegative : 0;
        gLimitPitchReduction = Mathf::Clamp(gLimitPitchReduction + GLimitNegativeDeltaFactor * excess, 0.0f,
                                            GLimitNegativePitchInputReduce);
        // The limiter takes input away; it never turns a push into a pull.
        PitchInput = std::max(0.0f, PitchInput - gLimitPitchReduction);
        return true;
    }
    if (PitchInput < -1e-6f) {
        // The signs are mirrored for a pull: with a limit of 6, a GFactor of 7.5 gives -0.25, and
        // the reduction goes negative. Subtracting a reduction of -0.3 from an input of -1 leaves
        // -0.7.
        float excess = (GLimitPositive != 0) ? (GLimitPositive - GFactor) / GLimitPositive : 0;
        gLimitPitchReduction = Mathf::Clamp(gLimitPitchReduction + GLimitPositiveDeltaFactor * excess,
                                            GLimitPositivePitchInputReduce, 0.0f);
        PitchInput = std::min(0.0f, PitchInput - gLimitPitchReduction);
        return true;
    }
    // Neutral input forgets the reduction, so the next push or pull starts afresh.
    gLimitPitchReduction = 0;
    return false;
}

// Picks one target by priority: automatic hold, formation, vibration limit, then the set speed. A
// TargetSpeed of -1 means no target and makes AutoSpeedBrakes stop regulating.
void AircraftPhysics::CalculateTargetSpeed() {
    targetIsWantedSpeed = false;
    if (AutoBrakes && formationMode == ModeFormation::None) {
        if (groundDist <= (IsSeaPlane ? 1.0f : 2.0f)) {
            // Slower while steering.
            TargetSpeed = Mathf::Lerp(kTaxiSpeed, MinTurnAutoSpeed, YawInput * YawInput);
        } else if (GearDown) {
            TargetSpeed = LandingSpeed;
        } else if (IsSeaPlane && IsOverWater) {
            // Blends by height in wing spans: with a span of 12 m, LandingSpeed holds up to 24 m,
            // ApproachSpeed from 72 m, and 48 m lies halfway.
            TargetSpeed = Mathf::Lerp(LandingSpeed, ApproachSpeed,
                                      Mathf::InverseLerp(2 * WingSpan, 6 * WingSpan, groundDist));
        } else {
            TargetSpeed = ApproachSpeed;
        }
        return;
    }
    if (AutoBrakes) {
        float target = FormationTargetSpeed();
        if (target >= 0) {
            TargetSpeed = target;
            return;
        }
        // A negative formation speed ends the formation and the automatic hold. Control then falls
        // through, so a speed set earlier takes over in the same call.
        SetFormationAutoBrakes(nullptr, ModeFormation::None, 0);
    }
    if (LimitVibrationSpeed && VibrationFactor() > 0.2f) {
        TargetSpeed = beforeCriticalSpeed;
    } else if (wantedSpeedRateSign != 0) {
        TargetSpeed = wantedSpeed;
        targetIsWantedSpeed = true;
    } else {
        TargetSpeed = -1;
    }
}

float AircraftPhysics::FormationTargetSpeed() {
    // Returning -1 tells CalculateTargetSpeed to end the formation.
    if (formationLeadUniqueId < 0) return -1;
    MovableBaseTrafficItem* lead = formationLeadTrafficItem.get();
    if (!lead) {
        Mission* mission = Useful::UseCrtMission();
        lead = mission ? mission->GetComponentOfMissionObject<MovableBaseTrafficItem>(formationLeadUniqueId)
                       : nullptr;
        formationLeadTrafficItem = lead;
    }
    if (!lead || lead->IsMostlyDestroyed()) return -1;

    Vector3 leadForward;
    float leadSpeed, leadRear;
    // An aircraft gives its exact tail coordinate; for other items the object radius stands in,
    // negative because the tail lies behind the position.
    if (auto* ap = dynamic_cast<AircraftPhysics*>(lead->PhysSystem.get())) {
        leadForward = ap->FlatForward;
        leadSpeed = ap->ForwardSpeed();
        leadRear = ap->RearMostZCoord;
    } else {
        leadForward = lead->Forward();
        leadForward.y = 0;
        leadForward = leadForward.normalized();
        leadSpeed = lead->ForwardSpeed();
        leadRear = -lead->ApproxObjRadius;
    }
    float k = Vector3::Dot(FlatForward, leadForward);
    // k is the cosine between the headings, so this catches about 84 degrees and more. It also
    // keeps the division by k below away from zero.
    if (k <= 0.1f) return formationMode == ModeFormation::FollowThenCancel ? -1.0f : MaxSpeed;

    // From the own nose to the lead's tail, horizontally.
    Vector3 gap = lead->Position() + leadForward * leadRear -
                  (transform()->position() + transform()->forward() * (FrontMostZCoord - 1.5f));
    gap.y = 0;
    float along = Vector3::Dot(gap, leadForward);
    // Dividing by k makes up for the heading difference. A lead at 100 m/s with k 0.8 needs 125
    // m/s; with MaxSpeed 250, that holds up to a gap of 5 m and rises to 187.5 m/s at 502.5 m.
    float closing =
        Mathf::Lerp(std::max(LandingSpeed, leadSpeed / k), MaxSpeed, Mathf::InverseLerp(5, 1000, along));
    if (formationMode == ModeFormation::FollowThenCancel) {
        // Along the own (pitched) forward: a steep climb or dive puts the lead to the side.
        float ahead = Vector3::Dot(gap, transform()->forward());
        // This is a squared distance, so the limit of 10000 means 100 m to the side.
        float side = gap.sqrMagnitude() - ahead * ahead;
        return (along > -50 && along < 1000 && side < 10000) ? closing : -1.0f;
    }
    if (along > 1000 || along < -500) return MaxSpeed;
    if (along > 0) return closing;
    // The own nose has passed the lead's tail, so the aircraft drops back, but not below
    // LandingSpeed. With LandingSpeed 60 and a lead at 100 m/s, an overlap of 247.5 m gives 75
    // m/s.
    return Mathf::Lerp(LandingSpeed, std::max(LandingSpeed, 0.9f * leadSpeed),
                       Mathf::InverseLerp(-500, 5, along));
}

// A two-state regulator that reads what CalculateTargetSpeed left behind: wantedSpeedRateSign is 1
// until the speed reaches the upper bound, then -1 until it falls under the lower one. The gap
// keeps it from flipping at each update.
void AircraftPhysics::AutoSpeedBrakes() {
    if (TargetSpeed < 0) {
        wantedSpeedRateSign = 0;
        return;
    }
    const float v = FwdAndBackSpeedAbs, target = TargetSpeed;
    if (wantedSpeedRateSign >= 0) {
        // A set speed of 100 with threshold 5 switches at 105 and back under 95. For a target of
        // 10 the 20 percent caps take over, giving 12 and 8.
        float start = targetIsWantedSpeed ? std::min(target + wantedSpeedThreshold, 1.2f * target) : target;
        if (v >= start) wantedSpeedRateSign = -1;
    } else {
        float h = targetIsWantedSpeed ? wantedSpeedThreshold : 0.02f;
        if (v < std::max(target - h, 0.8f * target)) wantedSpeedRateSign = 1;
    }
    if (AutoBrakes && Throttle > AutoBrakesThrottleLimit() && formationMode == ModeFormation::None) {
        AutoBrakes = false;
        // Falls back to the speed set with SetWantedSpeed, where a negative value means none was
        // set.
        wantedSpeedRateSign = wantedSpeed < 0 ? 0.0f : 1.0f;
        SendWarningEventMessage(50);  // AutoBrakesOff
    }
}

bool AircraftPhysics::ToggleAutoBrakes(bool canIssueWarning) {
    if (WingMalfunction()) {
        if (canIssueWarning) SendWarningEventMessage(27);  // SpoilersInoperable
        return false;
    }
    if (AutoBrakes) {
        formationMode = ModeFormation::None;
        formationLeadTrafficItem = nullptr;
        wantedSpeedRateSign = wantedSpeed < 0 ? 0.0f : 1.0f;
        AutoBrakes = false;
        return true;
    }
    // In the air a lead on the flight path is tried first, and the plain hold is the fallback. The
    // 0 skips the wing check, which has already passed above.
    if (!IsGrounded && ForwardSpeed() > TakeOffSpeed &&
        SetFormationAutoBrakes(nullptr, ModeFormation::Follow, 0))
        return true;
    if (Throttle > 0.9f) {
        if (canIssueWarning) SendWarningEventMessage(51);  // AutoBrakesThrottleDown
        return false;
    }
    wantedSpeedRateSign = 1;
    AutoBrakes = true;
    return true;
}

// A null lead starts a search along the flight path. checkForMalfunctions is 0 for no check, 1 for
// a silent one and 2 for one with a warning. On a false return the previous hold and formation are
// unchanged.
bool AircraftPhysics::SetFormationAutoBrakes(Component* leadAircraft, ModeFormation mode,
                                             int checkForMalfunctions) {
    if (mode == ModeFormation::None) {
        formationMode = ModeFormation::None;
        formationLeadUniqueId = -1;
        formationLeadTrafficItem = nullptr;
        AutoBrakes = false;
        wantedSpeedRateSign = wantedSpeed < 0 ? 0.0f : 1.0f;
        return true;
    }
    if (checkForMalfunctions > 0 && WingMalfunction()) {
        if (checkForMalfunctions == 2) SendWarningEventMessage(27);  // SpoilersInoperable
        return false;
    }
    Mission* mission = Useful::UseCrtMission();
    Component* lead = leadAircraft;
    if (!lead && mission && IsVectorVisible()) {
        std::vector<MovableBaseTrafficItem*> items =
            mission->GetComponentsOfMissionObjects<MovableBaseTrafficItem>();
        if (items.size() > 1) {
            const Vector3 own = transform()->position();
            const Vector3 dir = VeloNorm();
            float best = kLeadSearchRange * kLeadSearchRange;
            for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
                MovableBaseTrafficItem* item = items[i];
                if (item->PhysType() != PhysTypeSystem::Aircraft || item->gameObject() == gameObject() ||
                    item->IsMostlyDestroyed() || item->Velo() < kLeadMinSpeed)
                    continue;
                Vector3 d = item->Position() - own;
                float dist2 = d.sqrMagnitude();
                float ahead = Vector3::Dot(d, dir);
                if (dist2 > best || ahead <= 0) continue;
                float r = item->ApproxObjRadius;
                // The difference is the squared distance from the flight path, so the path must
                // pass through the item's sphere. An item 1000 m ahead and 30 m aside leaves 900:
                // a radius of 35 passes, 20 does not.
                if (dist2 - ahead * ahead > r * r) continue;
                // A later item wins only when strictly nearer.
                if (lead && dist2 >= best) continue;
                best = dist2;
                lead = item;
            }
        }
    }
    if (!lead) return false;
    // The lead must be registered with the mission, since FormationTargetSpeed finds it again by
    // this record's id when the cached item is empty.
    Mission::MsObj* rec = mission ? mission->GetMissionObject(lead->gameObject()) : nullptr;
    if (!rec) return false;
    formationMode = mode;
    formationLeadUniqueId = rec->UniqueId;
    auto* item = dynamic_cast<MovableBaseTrafficItem*>(lead);
    formationLeadTrafficItem = item ? item : lead->GetComponent<MovableBaseTrafficItem>();
    wantedSpeedRateSign = 1;
    AutoBrakes = true;
    return true;
}

void AircraftPhysics::SetFormationToCancel() {
    // Does not end the formation at once. The new mode makes FormationTargetSpeed return -1 when
    // the lead leaves the follow window, and CalculateTargetSpeed then cancels.
    if (formationMode == ModeFormation::Follow) formationMode = ModeFormation::FollowThenCancel;
}

void AircraftPhysics::SetWantedSpeed(float speed, float speedThreshold, bool kmph) {
    if (kmph) {
        speed *= Useful::KMHtoMS;
        speedThreshold *= Useful::KMHtoMS;
    }
    // Any negative speed clears the hold, while 0 is a valid speed. The value is kept while the
    // automatic hold is on and resumes when that ends.
    wantedSpeed = speed < 0 ? -1.0f : speed;
    wantedSpeedThreshold = speedThreshold;
    wantedSpeedRateSign = speed < 0 ? 0.0f : 1.0f;
}

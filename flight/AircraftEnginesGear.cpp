// Engines, propellers, reversers, flaps and landing gear: the pilot's commands, the engines' start-up and
// spool with their blade pitch, and the wheels' brakes, steering and suspension on the ground.
#include <algorithm>
#include <cmath>

#include "displays/WarningsDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/SameBits.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using namespace engine;

namespace {

using WarnType = WarningsDisplay::WarnType;
using DamageType = Damageable::DamageType;

// The forward-friction stiffness of a wheel rolling freely under the small motor torque.
constexpr float kRollingGrip = 0.01f;

}  // namespace

void AircraftPhysics::Messages(MessageTable<AircraftPhysics>& m) {
    m.On("Gear", &AircraftPhysics::Gear);
    m.On("GearRetractionComplete", &AircraftPhysics::GearRetractionComplete);
    m.On("OnApplyDamageEffect", &AircraftPhysics::OnApplyDamageEffect);
}

// ---- Engines.

float AircraftPhysics::EnginePropFan::GetThrottleLerp(float idleRPM, float fullRPM) const {
    float a = AbsoluteRPM();
    return a >= idleRPM ? Mathf::InverseLerp(idleRPM, fullRPM, a) : -Mathf::InverseLerp(0, idleRPM, a);
}

void AircraftPhysics::EnginePropFan::ChangeBladesAngle(float newBladeAngle, float lerp, uint32_t tally,
                                                       bool untouched) {
    // Within a ten-thousandth of a degree of the wanted pitch the blades have settled where they are. The
    // shortest way there serves both the test and the easing (the angular lerp takes the very same way).
    // Settled before at this very pitch and wanted the same again: the same shortest way, so settled still.
    const bool settledAgain = bladesWritten && bladesSettled.valid &&
                              SameBits(newBladeAngle, bladesSettled.to) &&
                              SameBits(BladesAngle, bladesSettled.at);
    const float delta = settledAgain ? 0.0f : Mathf::DeltaAngle(BladesAngle, newBladeAngle);
    const bool settled = settledAgain || (bladesWritten && std::fabs(delta) < 1e-4f);
    const float angle = settled ? BladesAngle : BladesAngle + delta * Mathf::Clamp01(lerp);
    bladesSettled = {settled, newBladeAngle, angle};
    const bool again = bladesWritten && SameBits(angle, BladesAngle);
    BladesAngle = angle;
    // The pitch is one turn about each blade's own x axis, the same for every blade.
    if (!again) bladesPitch = Quaternion::AboutAxis(0, BladesAngle);
    // The same pitch again, and no blade on the tally written by another since the last pass: every blade
    // still shows it, and none is read.
    if (again && untouched && bladesOnTally == Blades.data() && bladesOnTallyCount == Blades.size()) return;
    // The same pitch again leaves alone every blade that still shows it.
    bool onTally = tally != 0;
    for (auto& b : Blades) {
        Transform* t = b.get();
        if (!t) continue;
        onTally = t->PutOnTally(tally) && onTally;
        if (again && SameBits(t->localRotation(), bladesShown)) continue;
        t->SetLocalRotation(bladesPitch);
        bladesShown = t->localRotation();
        bladesWritten = true;
    }
    bladesOnTally = onTally ? Blades.data() : nullptr;
    bladesOnTallyCount = onTally ? Blades.size() : 0;
}

void AircraftPhysics::EnginePropFan::FeatherBladesIfNeeded() {
    if (Blades.empty() || !Blades[0]) return;
    // The pitch read back is a function of the blade's rotation alone: the same rotation, the same angle.
    const Quaternion& now = Blades[0]->localRotation();
    if (!featherRead.valid || !SameBits(now, featherRead.rotation))
        featherRead = {true, now, Blades[0]->localEulerAngles().x};
    if (featherRead.pitch >= 0.01f) ChangeBladesAngle(0, 0.06f);
}

void AircraftPhysics::CalculateEnginesActiveRatio() {
    if (Engines.empty()) {
        EnginesActiveRatio = 0;
        EnginesActiveRatioWithShutdown = -1;
        return;
    }
    int running = 0;
    bool starting = false;
    for (const EnginePropFan& e : Engines) {
        if (e.RPM > 0 && e.RPM >= EngineIdleRPM) ++running;
        if (e.IsStarting(EngineIdleRPM)) starting = true;
    }
    if (running > 0) {
        EnginesActiveRatio = EnginesActiveRatioWithShutdown = static_cast<float>(running) / Engines.size();
        return;
    }
    EnginesActiveRatio = 0;
    EnginesActiveRatioWithShutdown = starting ? 0.0f : -1.0f;
}

bool AircraftPhysics::StartStopAllEngines(bool start) {
    // Starting without fuel is a refusal the caller warns about, not a success.
    if (start && GetMalfunction(DamageType::OutOfFuel, 0) < 0) return false;
    bool result = true;
    for (int i = static_cast<int>(Engines.size()) - 1; i >= 0; --i) {
        if (GetMalfunction(DamageType::Engine1, i) < 0) continue;
        EnginePropFan& e = Engines[i];
        if (start) {
            if (e.IsStarting(EngineIdleRPM)) continue;
            if (e.RPM == 0)
                e.RPM = EnginePropFan::CanStartRPM;
            else
                result = false;
        } else {
            if (e.IsStopped()) continue;
            if (e.IsStarted(EngineIdleRPM)) e.RPM = -e.AbsoluteRPM();
            result = false;
        }
    }
    return result;
}

bool AircraftPhysics::ToggleEngineState(int idxEngine, bool canIssueWarning) {
    if (idxEngine < 0 || idxEngine >= static_cast<int>(Engines.size())) {
        Log::Debug("{}: no engine {} to toggle", gameObject()->name(), idxEngine);
        return false;
    }
    auto refuse = [&](WarnType w) {
        if (canIssueWarning) SendWarningEventMessage(static_cast<int>(w));
        return false;
    };
    EnginePropFan& e = Engines[idxEngine];
    if (GetMalfunction(DamageType::Engine1, idxEngine) < 0) return refuse(WarnType::EngineDefective);
    if (e.IsStarting(EngineIdleRPM)) return refuse(WarnType::EngineStarting);
    if (e.IsShuttingDown()) return refuse(WarnType::EngineShuttingDown);
    if (e.RPM == 0) {
        if (GetMalfunction(DamageType::OutOfFuel, 0) < 0) return refuse(WarnType::OutOfFuel);
        e.RPM = EnginePropFan::CanStartRPM;
        return true;
    }
    e.RPM = -e.AbsoluteRPM();
    return true;
}

float AircraftPhysics::GetEnginesIdleRPMFraction() const {
    float best = 0;
    for (const EnginePropFan& e : Engines) best = std::max(best, e.RPM * engineIdleRPMInv);
    return best;
}

void AircraftPhysics::UpdatePropFans(float dt) {
    const bool reversing = reverserState == 1;
    const bool forward = ThrustAngMostlyForward();
    const float target = reversing ? engineReverserRPM : Mathf::Lerp(EngineIdleRPM, EngineFullRPM, Throttle);

    // Blade pitch: b is how hard the blades brake (turned flat across the air at 90 degrees).
    float b = 0, idleAngle, runAngle;
    bool feather = false;
    if (forward && !reversing && SpeedHoldBrakes()) {
        b = 1;
        idleAngle = runAngle = 90;
    } else if (forward && !reversing && BrakesInput > 0.9f) {
        b = BrakesInput;
        idleAngle = runAngle = 90;
    } else if (ShowcasedInViewer) {
        b = 1;
        idleAngle = runAngle = BladeAngleShowcase;
    } else {
        feather = (!IsGrounded || FwdAndBackSpeedAbs > 10) && forward;
        idleAngle = feather ? 0 : BladeAngleIdle;
        runAngle = ThrustAcc > 0.05f ? (reversing ? BladeAngleReverse : GetBladeAngle()) : idleAngle;
        if (forward && !reversing && BrakesInput > 0) {
            b = BrakesInput;
            idleAngle = b * 90 + (1 - b) * idleAngle;
            runAngle = b * 90 + (1 - b) * runAngle;
        }
    }

    // The blades' nodes are on a tally of their own: while it shows no write since the last pass, blades
    // held at the same pitch are not read.
    if (bladesTally == 0) bladesTally = Transform::NewTally();
    const bool untouched = Transform::TallyCount(bladesTally) == bladesTallySeen;

    float maxAbs = 0;
    for (int i = 0, n = static_cast<int>(Engines.size()); i < n; ++i) {
        EnginePropFan& e = Engines[i];
        // A failed engine only winds down.
        bool failed = GetMalfunction(DamageType::Engine1, i) < 0;
        float goal = e.RPM <= 0 || failed ? 0.0f : target;
        float step = (Mathf::InverseLerp(0, EngineIdleRPM, e.AbsoluteRPM()) + 0.001f) * ThrottleChangeRate *
                     EngineFullRPM * dt;
        if (failed && e.RPM > 0) e.RPM = -e.RPM;
        e.RPM = Mathf::MoveTowards(e.RPM, goal, step);
        maxAbs = std::max(maxAbs, e.AbsoluteRPM());
    }

    for (EnginePropFan& e : Engines) {
        float rpm = PropsInterlinked ? maxAbs : e.AbsoluteRPM();
        float turn = dt * 6 * rpm * (PropsInterlinked ? GetInterlinkedRPMCoef() : 1.0f);
        // About the hub's own z axis (back for a clockwise spin): that one turn more.
        // The spin moves no hub's place: what it adds to the engines' tally counts as seen.
        if (Transform* hub = e.Trans.get(); hub && turn != 0) {
            const uint64_t before = Transform::TallyCount(enginesTally);
            hub->SetLocalRotation(
                e.SpunOn(hub->localRotation(), e.SpinDir == EnginePropFan::Spin::CCW ? turn : -turn));
            enginesTallySeen += Transform::TallyCount(enginesTally) - before;
        }
        float signedRpm = PropsInterlinked ? maxAbs : e.RPM;
        if (b > 0 || rpm > EnginePropFan::InertiaRPM) {
            // Blades held at that pitch cost no call.
            const float pitch = signedRpm > EngineIdleRPM ? runAngle : idleAngle;
            if (!e.BladesHeldAt(pitch, untouched)) e.ChangeBladesAngle(pitch, 0.06f, bladesTally, untouched);
        } else if (feather)
            e.FeatherBladesIfNeeded();
    }
    // This pass's own writes are counted as seen.
    bladesTallySeen = Transform::TallyCount(bladesTally);
}

// ---- Reversers.

bool AircraftPhysics::ToggleReverserState(bool canIssueWarning) {
    auto refuse = [&](WarnType w) {
        if (canIssueWarning) SendWarningEventMessage(static_cast<int>(w));
        return false;
    };
    if (GetMalfunction(DamageType::AllEngines, 0) < 0) return refuse(WarnType::ReversersInoperable);
    if (reverserState == 1) {
        reverserState = 0;
        return true;
    }
    if (IsGrounded || (GearDown && GroundDist() <= 2)) {
        reverserState = 1;
        return true;
    }
    return refuse(WarnType::NoReversers);
}

void AircraftPhysics::ChangeReverserState(bool enableReverser) {
    if (enableReverser != (reverserState == 1)) ToggleReverserState(false);
}

bool AircraftPhysics::ReversersNoBrakes() const {
    return reverserState == 1 && (BrakesInput == 0 || FwdAndBackSpeed > 0.01f);
}

// ---- Flaps.

void AircraftPhysics::SetFlapsIndex(int index) {
    flapsIndex = index;
    FlapsPosition = FlapsFraction(index);
}

bool AircraftPhysics::ChangeFlapsState(bool increase, bool canIssueWarning) {
    auto refuse = [&](WarnType w) {
        if (canIssueWarning) SendWarningEventMessage(static_cast<int>(w));
        return false;
    };
    if (FlapsDamagedShortcut()) return refuse(WarnType::FlapsInoperable);
    if (!increase) {
        if (flapsIndex > 0)
            SetFlapsIndex(flapsIndex - 1);
        else
            AutoFlaps = true;
        return true;
    }
    if (AutoFlaps) {
        AutoFlaps = false;
        return true;
    }
    if (ForwardSpeed() >= FlapsWarningSpeed) return refuse(WarnType::FlapsSlowDown);
    if (flapsIndex >= IdxFlapsFull) return false;
    SetFlapsIndex(flapsIndex + 1);
    return true;
}

bool AircraftPhysics::ChangeFlapsState(float lerp, bool canIssueWarning) {
    if (FlapsDamagedShortcut()) {
        if (canIssueWarning) SendWarningEventMessage(static_cast<int>(WarnType::FlapsInoperable));
        return false;
    }
    AutoFlaps = false;
    SetFlapsIndex(static_cast<int>(Mathf::Lerp(0.0f, static_cast<float>(std::max(0, IdxFlapsFull)), lerp)));
    return true;
}

void AircraftPhysics::ChangeFlapsToAuto(bool canIssueWarning) {
    if (FlapsDamagedShortcut()) {
        if (canIssueWarning) SendWarningEventMessage(static_cast<int>(WarnType::FlapsInoperable));
        return;
    }
    if (AutoFlaps) return;
    SetFlapsIndex(0);
    AutoFlaps = true;
}

// ---- Landing gear.

AnimationState* AircraftPhysics::GearAnimState() const {
    if (GearAnimClipName.empty()) return nullptr;
    Animation* a = gearAnim ? gearAnim.get() : gameObject()->GetComponent<Animation>();
    if (!a) return nullptr;
    AnimationState* s = a->GetState(GearAnimClipName);
    if (!s) {
        // The animation builds its states when it wakes, which may come after this component.
        a->Awake();
        s = a->GetState(GearAnimClipName);
    }
    return s;
}

bool AircraftPhysics::GearAnimPlaying() const {
    AnimationState* s = GearAnimState();
    return s && s->enabled;
}

int AircraftPhysics::GearStateByAnimation() const {
    AnimationState* s = GearAnimState();
    if (!s || !s->enabled) return GearDown ? 1 : 0;
    return s->speed >= 0 ? -1 : -2;
}

bool AircraftPhysics::GearDownOrLowering() const {
    int state = GearStateByAnimation();
    return state == 1 || state == -2;
}

bool AircraftPhysics::ToggleLandingGear(bool canIssueWarning) {
    AnimationState* s = GearAnimState();
    if (!s) return false;
    auto refuse = [&](WarnType w) {
        if (canIssueWarning) SendWarningEventMessage(static_cast<int>(w));
        return false;
    };
    if (GearDamagedShortcut()) return refuse(WarnType::GearInoperable);
    if (GroundDist() < 1 && !InWater) return refuse(WarnType::GearOnGround);
    if (s->enabled) return refuse(s->speed >= 0 ? WarnType::GearRetracting : WarnType::GearDeploying);
    Animation* a = gearAnim ? gearAnim.get() : gameObject()->GetComponent<Animation>();
    if (GearDown) {
        s->speed = 1;
        s->SetTime(0);
    } else {
        if (ForwardSpeed() >= GearDownLimitSpeed) return refuse(WarnType::GearSlowDown);
        for (auto& g : GearParentObjects)
            if (g) g->SetActive(true);
        s->speed = -1;
        s->SetTime(s->length());
    }
    a->Play(GearAnimClipName);
    for (const UsefulEventReceivers& r : GearEventReceivers) r.SendMessage(gameObject());
    return true;
}

void AircraftPhysics::Gear(int down) {
    GearDown = down > 0;
    if (!wheelColliders.empty()) {
        // Switching colliders can upset the body; it keeps the motion it had, turning included.
        const Vector3 v = rigid ? rigid->velocity() : Vector3::zero;
        const Vector3 w = rigid ? rigid->angularVelocity() : Vector3::zero;
        for (int i = 0, n = static_cast<int>(wheelColliders.size()); i < n; ++i)
            if (GetMalfunction(DamageType::NoseGear, i) == 0) wheelColliders[i]->SetEnabled(GearDown);
        if (rigid) {
            rigid->SetVelocity(v);
            rigid->SetAngularVelocity(w);
        }
        ResetRigidbodyParams();
    }
    timerMinimumCalls = 0.6f;
}

void AircraftPhysics::GearRetractionComplete() {
    AnimationState* s = GearAnimState();
    if (s && s->speed > 0) DisableGearParents();
}

void AircraftPhysics::DisableGearParents() {
    if (GearParentObjects.empty() || !GearParentObjects[0] || !GearParentObjects[0]->activeSelf()) return;
    for (auto& g : GearParentObjects)
        if (g) g->SetActive(false);
}

bool AircraftPhysics::ParkingBrakes() const {
    return ThrustAcc < 0.01f && !ParkingBrakesOverriden && FwdAndBackSpeedAbs < 0.4f;
}

float AircraftPhysics::GetSpeedLimitForSteer(float steerAngleRadians) const {
    if (std::fabs(steerAngleRadians) < 1e-6f) return MaxSpeed;
    float a = std::min(std::fabs(steerAngleRadians), MaxSteerAngle / Mathf::Rad2Deg);
    return std::sqrt(WheelBase * 6 * std::tan(Mathf::PI * 0.5f - a));
}

float AircraftPhysics::ComputeSuspensionCompression(const Vector3& contact,
                                                    const WheelCollider& wheel) const {
    const Transform* t = wheel.transform();
    return SuspensionCompression(contact, wheel, {true, t->position(), t->up(), 0});
}

float AircraftPhysics::SuspensionCompression(const Vector3& contact, const WheelCollider& wheel,
                                             const WheelPose& pose) {
    return wheel.suspensionDistance - (Vector3::Dot(contact - pose.position, -pose.up) - wheel.radius);
}

void AircraftPhysics::UpdateLandingGear(float dt, const Vector3& groundPoint) {
    if (!gearAnim && !GearAnimClipName.empty()) TakeGearAnimation();
    // Only the wheel models use it, and only with the gear down. The step's body pose holds the node's
    // position and axes to the bit, without reading the node again.
    if (GearDown) {
        const BodyPose& body = Pose();
        groundPointDot = Vector3::Dot(groundPoint - body.position, body.forward);
    }

    if (setInFlightSpeed > 0) {
        if (AnimationState* s = GearAnimState()) {
            s->speed = 1;
            s->SetTime(s->length() * 0.98f);
            gearAnim->Play(GearAnimClipName);
            Gear(0);
        }
    }

    int touching = 0;
    if (GearDown) {
        const float v = FwdAndBackSpeedAbs;
        const float b = SpeedHoldBrakes() ? 1.0f : BrakesInput;
        float g;
        if (b > 0 || ParkingBrakes()) {
            float m = v > 0.01f ? 1 + 3 * Mathf::Clamp01(3 - v) : 1.0f;
            g = -((v < 0.4f ? 1.0f : b) * m * Useful::GetOutputFromGraph(v, GearSpeedBrakesEffect));
        } else {
            g = SmallMotorTorque;
        }

        // The wheels report their contacts to the damage model every so often, not every step.
        bool evaluateHits = false;
        if (damageable) {
            evaluateWheelsHitsTimer -= dt;
            if (evaluateWheelsHitsTimer <= 0) {
                evaluateWheelsHitsTimer = Damageable::TimeEvaluateCollisions;
                evaluateHits = true;
            }
        }

        wheelAnim = {};
        leftWheelPose = {};
        WheelHit hit;  // filled whole by each wheel that touches
        for (int i = static_cast<int>(wheelColliders.size()) - 1; i >= 0; --i) {
            if (GetMalfunction(DamageType::NoseGear, i) < 0) continue;
            WheelCollider* w = wheelColliders[i];
            bool touch = w->enabled() && w->gameObject()->activeInHierarchy() && w->GetGroundHit(hit);
            float compression = 0;
            // A freely rolling wheel barely grips along its track; a braked one or one in the air grips.
            if (touch) {
                ++touching;
                w->motorTorque = g > 0 ? g : 0.0f;
                w->brakeTorque = g > 0 ? 0.0f : -g;
                w->forwardFriction.stiffness = g > 0 ? kRollingGrip : 1.0f;
                const Transform* t = w->transform();
                const WheelPose pose{true, t->position(), t->up(), Transform::latestPoseVersion()};
                compression = SuspensionCompression(hit.point, *w, pose);
                // The wheel models measure the ground below the centre from the left main wheel too.
                if (i == 1) leftWheelPose = pose;
                if (evaluateHits && compression != 0)
                    damageable->EvaluateCollision(w, hit.collider, 0, Vector3::zero, nullptr);
            } else {
                w->motorTorque = 0;
                w->brakeTorque = 0;
                w->forwardFriction.stiffness = 1;
            }
            if (i == 0 && steeringUsable && w == steerableWheel) {
                float maxAngle = MaxSteerAngle;
                if (LimitSteerAngleWithSpeed && WheelBase > 0)
                    maxAngle =
                        std::min(MaxSteerAngle,
                                 90 - std::atan2(v * v * CentrifugalAccLimitInv, WheelBase) * Mathf::Rad2Deg);
                SteerAngle = Mathf::MoveTowards(SteerAngle, YawInput * maxAngle, ChangeSteerAngleRate * dt);
                w->steerAngle = SteerAngle;
                w->sidewaysFriction.stiffness = Mathf::Lerp(
                    SideStiffnessSteerWheel.x, SideStiffnessSteerWheel.y, v * SideStiffnessSteerWheel.z);
            }
            float speed;
            if (compression > 0) {
                speed = FwdAndBackSpeed * Mathf::Rad2Deg;
            } else {
                float p = w->radius * w->rpm() * 6;
                speed = p > 0 ? Mathf::Lerp(0.0f, FwdAndBackSpeed * Mathf::Rad2Deg, p) : p;
            }
            WheelAnimInput& slot = wheelAnim[std::min(i, 2)];
            slot.compression = compression;
            slot.speed = speed;
            if (i == 0) slot.steer = SteerAngle;
        }
        if (!steeringUsable) SteerAngle = 0;
        if (ActiveLOD <= 2) AnimateWheelModels(dt, groundPoint);
    }

    IsGrounded = touching > 0 || GroundDist() < 0.5f;
    if (!GroundRollCallbackFunction.empty())
        groundRollSender.Send(*gameObject(), GroundRollCallbackFunction, touching);
}

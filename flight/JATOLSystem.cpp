/*
 * Runs rocket pods that help an aircraft take off, fly, land and brake. Each fixed step
 * UpdatePhase reads the flight state and picks a phase, a sub-mode and the fractions to fire;
 * ApplyModeRules adapts these to AUTO or MANUAL, and Fire turns them into flames, force, fuel use
 * and sound. The sub-mode is the shared key: it decides which groups deploy, the pod angles, the
 * intake covers and the added drag. ExplicitInit must find the components before Start, and
 * FixedUpdate does nothing until Start has found an aircraft and an active pod container.
 */
#include "flight/JATOLSystem.h"

#include <algorithm>
#include <cmath>

#include "ai/AircraftAIInput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "flight/AircraftPhysics.h"
#include "flight/Floatable.h"
#include "flight/FuelSystem.h"
#include "foundation/Useful.h"
#include "ground/ProxyColliders.h"

using namespace engine;

ENGINE_COMPONENT(JATOLSystem);

namespace {

using GroupType = JATOLSystem::JatoGroupType;
using Jets = JATOLSystem::JetsState;
using Info = JATOLSystem::InfoJatoPhase;

// AutoModeAtStart sets the countdown a little above its threshold: the pods turn on 2 s after start.
constexpr float kAutoModeAtStartValue = 42;
// Without AutoModeAtStart the countdown starts here and ends after one step.
constexpr float kPlainStartValue = 22;
// Sinking faster than this near the ground turns an approach into a landing.
constexpr float kLandingSinkRate = 2;  // m/s
// A halting AI pilot slows to a taxi speed before it lets go; the player down to almost nothing.
constexpr float kHaltingSpeedAI = 24.222223f;  // m/s
constexpr float kHaltingSpeedPlayer = 1;       // m/s
// Above MaxThrottleForLanding by this much the pilot wants to go on rather than land.
constexpr float kThrottleOverLanding = 0.1f;
constexpr float kThrottleLimitNever = 1.1f;
// Rotary lift pods count as in place this close to their angle.
constexpr float kPodsInPlace = 2;  // degrees
// RotatePods treats a smaller difference than this as having arrived.
constexpr float kPodsAtRest = 0.0001f;
constexpr float kCoversAtRest = 0.001f;
// The altitude factor below which the boost is cut (the ceiling) and AUTO's firing (500 m above it).
constexpr float kBoostAltitudeFactor = 0.5f;
constexpr float kAutoAltitudeFactor = 0.25f;
constexpr float kAltitudeFade = 1000;  // m: full force at the ceiling's half, none this far above
// The flame volume is this base plus a step per firing group: two groups at full fire give 0.5 + 2
// * 0.25 = 1 times JetFlameVolume.
constexpr float kFlameVolumeBase = 0.5f;
constexpr float kFlameVolumePerFire = 0.25f;
constexpr float kActuatorMinDist = 20, kActuatorMaxDist = 60;

// Sub-modes as UpdatePhase uses them: 0 stowed, 1 parked with the engines stopped, 2 thrust, 3
// lift-off, 4 manual flight, -1 braking, -2 approach and landing. So 1 deploys each undamaged
// group, while -1 deploys the lift and braking groups and retracts the thrust ones.
bool DeploysIn(GroupType type, int subMode) {
    switch (type) {
        case GroupType::ThrustFixed:
        case GroupType::ThrustRotary:
            return subMode > 0;
        case GroupType::LiftFixed:
        case GroupType::LiftRotary:
            return subMode != 0;
        case GroupType::BrakingFixed:
            return subMode == 1 || subMode < 0;
        case GroupType::Damaged:
            break;
    }
    return false;
}

// A null reference is skipped, and an object already in the wanted state is left alone, so callers
// may repeat the call each step.
void SetActive(const Ref<GameObject>& g, bool active) {
    if (g && g->activeSelf() != active) g->SetActive(active);
}

}  // namespace

void JATOLSystem::Messages(MessageTable<JATOLSystem>& m) {
    // The handlers are found by these strings, so renaming a method does not rename its message.
    // The two animation messages carry the index of a group in JatoGroups.
    m.On("OnApplyDamageEffect", &JATOLSystem::OnApplyDamageEffect);
    m.On("JetsAnimNearStart", &JATOLSystem::JetsAnimNearStart);
    m.On("JetsAnimNearEnd", &JATOLSystem::JetsAnimNearEnd);
}

// ---- Groups.

void JATOLSystem::JatoGroup::BindAnimation(Animation* animation, std::string_view owner) {
    parentAnimation = animation;
    // An empty clip name is a valid setup without animation, so it is not logged; PlayJets then
    // jumps straight to the end state.
    if (JetsDeployAnimClipName.empty()) return;
    if (AnimationState* s = DeployState())
        s->layer = JetsAnimLayer;
    else
        Log::Debug("{}: no jets clip {}: its pods deploy and retract at once", owner, JetsDeployAnimClipName);
}

// Returns null when there is no animation, no clip name or no such clip. Callers take null to mean
// that the pods switch at once.
AnimationState* JATOLSystem::JatoGroup::DeployState() const {
    Animation* a = parentAnimation.get();
    if (!a || JetsDeployAnimClipName.empty()) return nullptr;
    AnimationState* s = a->GetState(JetsDeployAnimClipName);
    if (!s) {
        // The animation builds its states when it wakes, which may come after this component.
        a->Awake();
        s = a->GetState(JetsDeployAnimClipName);
    }
    return s;
}

void JATOLSystem::JatoGroup::PlayJets(bool forward) {
    AnimationState* s = DeployState();
    // With no clip there will be no animation message to finish the move, so the final state and
    // the nozzles are set here.
    if (!s) {
        JetsState = forward ? Jets::Deployed : Jets::Retracted;
        ShowNozzles(forward);
        return;
    }
    s->speed = forward ? 1.0f : -1.0f;
    // Backward play has to start from the clip's end; from time 0 it would have nothing left to
    // play.
    s->SetTime(forward ? 0.0f : s->length());
    parentAnimation->Play(JetsDeployAnimClipName);
}

// Never reverses a clip in mid-play. A request against the running direction only records a ToBe
// state, and JetsAnimation starts the opposite clip once the running one arrives. A request that
// the group already fulfils or is carrying out changes nothing.
void JATOLSystem::JatoGroup::DeployRetractJets(bool deploy) {
    if (IsDamaged()) return;
    const Jets before = JetsState;
    if (deploy) {
        if (JetsState == Jets::Retracting) {
            JetsState = Jets::ToBeDeployed;
        } else if (JetsState == Jets::Retracted || JetsState == Jets::ToBeRetracted ||
                   JetsState == Jets::ToBeDeployed) {
            // The state is set before PlayJets because, without a clip, PlayJets overwrites it
            // with Deployed. In the other order the group would be stuck in Deploying and could
            // not fire.
            JetsState = Jets::Deploying;
            PlayJets(true);
        }
    } else {
        if (JetsState == Jets::Deploying) {
            JetsState = Jets::ToBeRetracted;
        } else if (JetsState == Jets::ToBeRetracted || JetsState == Jets::ToBeDeployed ||
                   JetsState == Jets::Deployed) {
            JetsState = Jets::Retracting;
            PlayJets(false);
        }
    }
    // FireFlames lights a group only while it is Deployed, so a change of state puts the flames
    // out at once.
    if (JetsState != before) FlamesOff();
}

// Position 1 is the marker near the clip's end, 0 the one near its start; both are passed in
// either direction. Example: a retract request while Deploying gives ToBeRetracted; at the end
// marker the clip is restarted backward as Retracting, passes the end marker again without effect,
// and at the start marker becomes Retracted.
void JATOLSystem::JatoGroup::JetsAnimation(int position) {
    if (IsDamaged()) return;
    AnimationState* s = DeployState();
    const bool forward = !s || s->speed >= 0;
    if (position == 1) {
        // The direction matters because a backward clip also passes the end marker just after it
        // starts. A group waiting in ToBeDeployed must not count as deployed there.
        if (JetsState == Jets::ToBeDeployed && forward)
            JetsState = Jets::Deployed;
        else if (JetsState == Jets::ToBeRetracted)
            DeployRetractJets(false);
        else if (JetsState == Jets::Deploying || JetsState == Jets::Deployed)
            JetsState = Jets::Deployed;
        return;
    }
    // The pods are stowed, so the nozzles are hidden. ToBeRetracted counts only in backward play;
    // forward, the clip is just setting out and the nozzles must show.
    if (JetsState == Jets::Retracted || JetsState == Jets::Retracting ||
        (JetsState == Jets::ToBeRetracted && !forward)) {
        JetsState = Jets::Retracted;
        ShowNozzles(false);
        return;
    }
    // The backward clip has come home, so the deployment that was put off starts now.
    if (JetsState == Jets::ToBeDeployed) DeployRetractJets(true);
    ShowNozzles(true);
}

void JATOLSystem::JatoGroup::ShowNozzles(bool show) {
    for (JatoPod& p : Pods) SetActive(p.Nozzles, show);
}

void JATOLSystem::JatoGroup::FlamesOff() {
    firingFraction = 0;
    for (auto& f : Flames) SetActive(f, false);
}

// Moves each flame container to its pod's nozzles, or to the pod itself when it has none. Entries
// are paired by index, and the surplus of the longer list is ignored.
void JATOLSystem::JatoGroup::RefreshFlameContainers() {
    size_t n = std::min(FlameContainers.size(), Pods.size());
    for (size_t i = 0; i < n; ++i) {
        Transform* c = FlameContainers[i].get();
        GameObject* nozzles = Pods[i].Nozzles.get();
        Transform* from = nozzles ? nozzles->transform() : Pods[i].PodTrans.get();
        if (c && from) c->SetPositionAndRotation(from->position(), from->rotation());
    }
}

// Returns the fraction really fired, which is 0 unless the group is Deployed and undamaged. Fire
// counts force, fuel and sound from this result, so a group still on the move neither pushes nor
// burns.
float JATOLSystem::JatoGroup::FireFlames(float fraction) {
    if (fraction <= 0 || JetsState != Jets::Deployed || IsDamaged()) {
        // The flames themselves are checked too, since one may be active although firingFraction
        // is already 0.
        if (firingFraction != 0 ||
            std::any_of(Flames.begin(), Flames.end(), [](auto& f) { return f && f->activeSelf(); }))
            FlamesOff();
        return 0;
    }
    // The same fraction as in the last step needs no change to the flames.
    if (fraction == firingFraction) return firingFraction;
    firingFraction = fraction;
    // The big flame at full fire, the small one below it.
    const bool full = fraction >= 1;
    if (!IsRotary()) {
        // A fixed group's first flame is the big one and its second the small one; a single flame
        // serves for both.
        if (Flames.size() >= 2) {
            SetActive(Flames[0], full);
            SetActive(Flames[1], !full);
        } else if (Flames.size() == 1) {
            SetActive(Flames[0], true);
        }
        return firingFraction;
    }
    RefreshFlameContainers();
    const bool twoSizes = Flames.size() > Pods.size();
    // A rotary group lists the big flames first, one per pod, then the small ones. With 2 pods and
    // 4 flames, full fire lights 0 and 1, part fire 2 and 3; with only 2 flames both light at any
    // fraction.
    for (size_t i = 0; i < Flames.size(); ++i) SetActive(Flames[i], !twoSizes || ((i < Pods.size()) == full));
    return firingFraction;
}

// Gives an acceleration, not a force; Fire multiplies it by the mass. It uses the firingFraction
// that FireFlames has just set, so FireFlames must be called first.
Vector3 JATOLSystem::JatoGroup::GetThrustAccForce(const Transform& aircraftTrans) const {
    Vector3 dir;
    switch (GroupType) {
        case GroupType::ThrustFixed:
            dir = aircraftTrans.forward();
            break;
        case GroupType::LiftFixed:
            dir = aircraftTrans.up();
            break;
        case GroupType::BrakingFixed:
            dir = -aircraftTrans.forward();
            break;
        case GroupType::ThrustRotary:
        case GroupType::LiftRotary: {
            for (const JatoPod& p : Pods) {
                const GameObject* nozzles = p.Nozzles.get();
                const Transform* t = nozzles ? nozzles->transform() : p.PodTrans.get();
                if (t) dir += t->forward();
            }
            // Normalizing averages the pods' directions, so ThrustAcc stands for the whole group
            // and does not grow with the number of pods.
            dir = dir.normalized();
            break;
        }
        case GroupType::Damaged:
            return Vector3::zero;
    }
    return dir * (ThrustAcc * firingFraction);
}

// Turns the pods by at most maxStep and returns whether they moved. The step that reaches the
// angle still returns true; the next one returns false.
bool JATOLSystem::JatoGroup::RotatePods(float angle, float maxStep) {
    if (std::fabs(currentPodsAngle - angle) < kPodsAtRest) return false;
    currentPodsAngle = Mathf::MoveTowards(currentPodsAngle, angle, maxStep);
    for (JatoPod& p : Pods)
        if (p.PodTrans) p.PodTrans->SetLocalEulerAngles({currentPodsAngle, 0, 0});
    RefreshFlameContainers();
    return true;
}

void JATOLSystem::JatoGroup::SetDamaged() {
    // The former type is overwritten, so the group no longer counts as thrust, lift or braking and
    // DeploysIn refuses it.
    GroupType = GroupType::Damaged;
    FlamesOff();
}

// ---- Lifecycle.

void JATOLSystem::ExplicitInit() {
    if (initialized) return;
    initialized = true;
    ownRigid = GetComponent<Rigidbody>();
    ownAnimation = GetComponent<Animation>();
    aircraft = GetComponent<AircraftPhysics>();
    aiInput = GetComponent<AircraftAIInput>();
    floatable = GetComponent<Floatable>();
    fuelSystem = GetComponent<FuelSystem>();
    if (!aircraft) Log::Debug("JATOLSystem on {} finds no flight model: its pods stay off", name());
    for (JatoGroup& g : JatoGroups) g.BindAnimation(ownAnimation.get(), name());
    float sum = 0;
    for (const JatoGroup& g : JatoGroups)
        sum += g.ThrustAcc * FuelConsPerUnitOfThrustAcc * static_cast<float>(MaxNumJatoGroupsOnAtOnce);
    // Without groups that burn anything the fuel-flow display has nothing to show.
    maxFuelConsumptionInv = sum > 0 ? static_cast<float>(JatoGroups.size()) / sum : 0.0f;
    // The lift pods can brake only if their braking angle lies below their lifting angle. Fire
    // reads this in sub-mode -1.
    liftPodsCanBrake = LiftPodsBrakesAngle < LiftPodsLiftAngle;
}

void JATOLSystem::Start() {
    // With no aircraft or an inactive container the component switches itself off, and started
    // stays false. The step can therefore use aircraft without a null check.
    if (!IsAvailable() || !aircraft) {
        SetEnabled(false);
        return;
    }
    started = true;
    // Turns the share of the stall speed into a speed in place, so this may run only once: 0.6 at
    // a stall speed of 50 becomes 30.
    StallFractionLiftOff *= aircraft->StallSpeed;
    // The drag of carrying the pods, added once whatever the mode. RefreshDrag handles the extra
    // drag of deployed pods.
    aircraft->AdditionalDragFactor += AddedDrag;
    GameObject* owner = gameObject();
    jetFlameSoundSource =
        Useful::AddSoundEffect(owner, JetFlameClip.get(), true, 0, JetFlamePitch, false, Useful::Not2DSound,
                               0, JetFlameVolumeMinDist, JetFlameVolumeMaxDist);
    actuateSoundSource = Useful::AddSoundEffect(owner, ActuateClip.get(), true, 0, ActuatePitch, false,
                                                Useful::Not2DSound, 0, kActuatorMinDist, kActuatorMaxDist);
    if (IntakeCapLeft) intakeLeftEulers = IntakeCapLeft->localEulerAngles();
    if (IntakeCapRight) intakeRightEulers = IntakeCapRight->localEulerAngles();
    infoPhase = Info::Off;
    // A larger value, set earlier by SetAutoModeAtStart, is kept.
    if (transitionTimer < AtStartTime) transitionTimer = kPlainStartValue;
}

void JATOLSystem::OnDestroy() {
    for (Ref<AudioSource>* s : {&jetFlameSoundSource, &actuateSoundSource})
        if (*s) {
            Useful::RemoveSoundSource(s->get(), nullptr);
            *s = nullptr;
        }
}

// ---- State.

bool JATOLSystem::IsAvailable() const {
    return JatoContainer && JatoContainer->activeSelf();
}

void JATOLSystem::SetIsAvailable(bool value) {
    GameObject* c = JatoContainer.get();
    if (!c) return;
    c->SetActive(value);
    // A container tagged as starting off loses that tag, with all its children, once it is
    // switched on.
    if (value && c->CompareTag(Useful::TagStartsOff))
        Useful::SetTagToObjAndAllItsChildren(c, Useful::TagUntagged);
}

void JATOLSystem::SetAutoModeAtStart() {
    transitionTimer = kAutoModeAtStartValue;
}

bool JATOLSystem::IsDamaged() const {
    return aircraft && aircraft->IsBodyDestroyed;
}

bool JATOLSystem::IsOutOfFuel() const {
    // Without a fuel system the pods never run out.
    return fuelSystem && fuelSystem->CrtQuantityNormalized() <= 0;
}

bool JATOLSystem::IsDisabledByWater() const {
    const Floatable* f = floatable.get();
    // Flooding disables the pods in any case; merely being in the water does so only if
    // CanUseWhileFloating is unset.
    return f && (f->IsFlooded() || (f->InWater() && !CanUseWhileFloating));
}

bool JATOLSystem::IsFloating() const {
    return floatable && floatable->InWater();
}

bool JATOLSystem::AIActive() const {
    return aiInput && aiInput->Active();
}

float JATOLSystem::ForwardSpeed() const {
    return aircraft->ForwardSpeed();
}

void JATOLSystem::SetManualBoostOn(bool value) {
    // The parking brake override follows the boost flag, so changes go through this method to keep
    // the two in step.
    manualBoostOn = value;
    if (aircraft) aircraft->ParkingBrakesOverriden = value;
}

// ---- Commands.

bool JATOLSystem::SwitchMode() {
    if (crtMode == Mode::AUTO) {
        crtMode = Mode::MANUAL;
    } else if (transitionTimer > 0 || !aircraft) {
        return false;
    } else if (crtMode == Mode::OFF) {
        crtMode = Mode::AUTO;
        intakesRotating = true;
        // The phase is chosen afresh from the aircraft's present state, since it did not advance
        // while the mode was OFF.
        crtPhase = aircraft->IsAirborne() ? Phase::Flying : Phase::Grounded;
        transitionTimer = StndTransitionTime;
    } else {
        crtMode = Mode::OFF;
        // Must be 0 before RefreshDrag, which reads it to take off the deployed drag, and before
        // UpdateIntakes, which closes the covers for 0.
        crtSubMode = 0;
        infoPhase = Info::Off;
        intakesRotating = true;
        RefreshDrag();
        for (JatoGroup& g : JatoGroups) g.DeployRetractJets(false);
        if (fuelSystem) fuelSystem->SetAuxConsRateNormalized(0);
        StopRocketSound();
        // Restarting the timer also replaces FrozenTransition, so UpdateRotatePods can bring the
        // pods back to 0.
        transitionTimer = StndTransitionTime;
    }
    // Each accepted change of mode drops the boost, and the brake override with it.
    SetManualBoostOn(false);
    return true;
}

bool JATOLSystem::TurnBoostOnOff(bool turnOn) {
    // Switching off is always accepted; switching on is refused in conditions where the pods could
    // not fire.
    if (turnOn && (IsDisabledByWater() || IsDamaged() || IsOutOfFuel())) return false;
    SetManualBoostOn(turnOn);
    return true;
}

// Returns -1 when the caller's info is already current. Otherwise it updates info and returns 1
// for take-off preparation, 2 for landing preparation or 0 for the rest; GetPhaseInfoRequirements
// takes that number. Damage hides an empty tank, which hides a transition.
int JATOLSystem::GetPhaseInfo(InfoJatoPhase& info) const {
    Info show = IsDamaged()         ? Info::Damaged
                : IsOutOfFuel()     ? Info::OutOfFuel
                : IsTransitioning() ? (crtMode != Mode::OFF ? Info::TurningOn : Info::TurningOff)
                                    : infoPhase;
    if (show == info) return -1;
    info = show;
    return show == Info::PrepTakeOff ? 1 : show == Info::PrepLand ? 2 : 0;
}

void JATOLSystem::GetPhaseInfoRequirements(int phaseInfoResult, float& throttle, float& speed, float& distGnd,
                                           bool& gear, bool& brakes) const {
    // The sign tells the kind of limit: a negative value is a maximum to stay under, a positive
    // one a minimum to exceed, and 0 asks for nothing. They match the tests in UpdatePhase, such
    // as an approach speed that must not be exceeded.
    throttle = speed = distGnd = 0;
    gear = brakes = false;
    if (!aircraft) return;
    if (phaseInfoResult == 2) {
        throttle = -MaxThrottleForLanding;
        speed = -aircraft->ApproachSpeed;
        distGnd = -GndDistTriggerLift;
        gear = true;
    } else if (phaseInfoResult == 1) {
        throttle = aircraft->AutoBrakesThrottleLimit();
        speed = -aircraft->GearUpWarningSpeed;
        brakes = true;
    }
}

// ---- Messages.

void JATOLSystem::OnApplyDamageEffect(Damageable::DamageData dmgData) {
    // Other kinds of damage leave the pods working.
    if (dmgData.DamageType != Damageable::DamageType::Full &&
        dmgData.DamageType != Damageable::DamageType::Back)
        return;
    for (JatoGroup& g : JatoGroups) g.SetDamaged();
    StopRocketSound();
    PlayActuator(false);
    intakesRotating = false;
}

void JATOLSystem::JetsAnimNearStart(int idxGroup) {
    // The index arrives with the message, so it is checked against the list.
    if (idxGroup >= 0 && idxGroup < static_cast<int>(JatoGroups.size()))
        JatoGroups[idxGroup].JetsAnimation(0);
}

void JATOLSystem::JetsAnimNearEnd(int idxGroup) {
    if (idxGroup >= 0 && idxGroup < static_cast<int>(JatoGroups.size()))
        JatoGroups[idxGroup].JetsAnimation(1);
}

// ---- The step.

void JATOLSystem::FixedUpdate() {
    if (!started) return;
    const float dt = Time::deltaTime();
    lastForce = Vector3::zero;
    UpdateTransitionTimer(dt);
    if (crtMode == Mode::OFF) {
        // Both updates are called before the results are combined; a direct || would leave the
        // pods standing while the covers move.
        bool covers = UpdateIntakes(dt);
        bool pods = UpdateRotatePods(dt, 0, 0);
        PlayActuator(covers || pods);
        return;
    }
    Fractions f;
    float altitudeFactor = 1;
    // Damaged or out of fuel, the phase and the pod angles stay as they are. Fire still runs with
    // zero fractions, which puts out the flames and stops the rocket sound.
    if (!IsDamaged() && !IsOutOfFuel()) {
        f = UpdatePhase(dt);
        altitudeFactor = AltitudeFactor();
        f = ApplyModeRules(f, altitudeFactor);
    }
    lastAltitudeFactor = altitudeFactor;
    Fire(f, altitudeFactor, dt);
}

void JATOLSystem::UpdateTransitionTimer(float dt) {
    // At rest or frozen there is nothing to count down.
    if (transitionTimer <= 0) return;
    transitionTimer -= dt;
    // Values up to AtStartTime are ordinary mode transitions; only larger ones belong to the
    // start-up below.
    if (transitionTimer <= AtStartTime) return;
    // The start-up countdowns.
    if (!proxyCollidersSet) {
        if (ProxyColliders* proxy = aircraft->ProxyColl()) {
            for (JatoGroup& g : JatoGroups)
                for (JatoPod& p : g.Pods) proxy->FindProxyLink(p.PodTrans.get(), false, true);
            proxyCollidersSet = true;
        }
    }
    if (transitionTimer < MidAtStartTime) {
        transitionTimer = 0;
    } else if (transitionTimer < AutoModeAtStartTime) {
        // Cleared first, because SwitchMode refuses to leave OFF while the timer is above 0.
        transitionTimer = 0;
        if (crtMode == Mode::OFF) SwitchMode();
    }
}

JATOLSystem::Fractions JATOLSystem::UpdatePhase(float dt) {
    const AircraftPhysics& ap = *aircraft;
    const float v = ForwardSpeed();
    const bool onGround = ap.IsGrounded;
    // In MANUAL the phases advance as in AUTO but ask for no fire; there ApplyModeRules provides
    // it from the boost switch.
    const float m = crtMode == Mode::AUTO ? 1.0f : 0.0f;
    const Fractions none, byMode{m, m};
    Fractions f;
    // A branch that sets no sub-mode keeps the current one.
    int sub = crtSubMode;

    // Tested before the ground checks, so a bounce off the runway does not interrupt the braking.
    if (crtPhase == Phase::Halting) {
        sub = -1;
        float throttleLimit = MaxThrottleForLanding + kThrottleOverLanding, speedLimit = kHaltingSpeedPlayer;
        if (AIActive()) {
            // An AI pilot about to take off ends the halt with any throttle above 0. Otherwise the
            // limit of 1.1 is out of reach for a throttle of at most 1, and only the speed ends
            // it.
            throttleLimit = aiInput->IsIntentionToTakeOff() ? 0.0f : kThrottleLimitNever;
            speedLimit = kHaltingSpeedAI;
        }
        if (v < speedLimit || ap.Throttle > throttleLimit) {
            crtPhase = Phase::Grounded;
            f = none;
        } else {
            f = byMode;
        }
        infoPhase = Info::Halting;
    } else if (onGround && ap.EnginesAllStopped()) {
        sub = 1;
        infoPhase = Info::Deployed;
    } else if (onGround && crtPhase == Phase::Landing) {
        // Just touched down: brake.
        sub = -1;
        crtPhase = Phase::Halting;
        f = byMode;
    } else if (onGround && AIActive() && !aiInput->IsIntentionToTakeOff()) {
        sub = 2;
        infoPhase = Info::PrepTakeOff;
    } else if (onGround && ap.ReverserState() == 1) {
        sub = -1;
        // Reverse thrust from a phase other than Grounded counts as a landing run; when already
        // Grounded it only swings the pods to braking.
        if (crtPhase != Phase::Grounded) crtPhase = Phase::Halting;
        infoPhase = Info::DeployedBack;
    } else if (onGround) {
        // The take-off roll: thrust first, lift-off pods from a share of the stall speed.
        if (v < StallFractionLiftOff)
            sub = 2;
        else if (!IsFloating())
            sub = 3;
        if (crtMode == Mode::AUTO && ap.Throttle > ap.AutoBrakesThrottleLimit() && ap.BrakesInput < 0.5f) {
            infoPhase = Info::TakingOff;
            f = {1, 1};
        } else {
            infoPhase = Info::PrepTakeOff;
        }
    } else {
        // The first airborne step of a take-off records the height and starts the time limit that
        // end the assisted climb.
        if (crtPhase == Phase::Grounded) {
            crtPhase = Phase::TakingOff;
            liftOffAltitude = ap.Altitude;
            liftOffTimer = TimeLimitLiftOff;
        }
        const float sink = -ap.Velocity().y;
        if (crtPhase == Phase::Flying) {
            // Gear, speed and throttle together mark an approach. The pods then only get ready;
            // Landing also needs a real sink rate close to the ground.
            if (ap.GearDown && v < ap.ApproachSpeed && ap.Throttle < MaxThrottleForLanding) {
                sub = -2;
                if (sink > kLandingSinkRate && ap.GroundDist() < GndDistTriggerLift)
                    crtPhase = Phase::Landing;
                infoPhase = Info::PrepLand;
            } else if (crtMode == Mode::AUTO) {
                // In AUTO, cruising flight stows the pods; in MANUAL sub-mode 4 keeps the thrust
                // and lift pods out for the boost.
                sub = 0;
                infoPhase = Info::PrepLand;
            } else {
                sub = 4;
                infoPhase = Info::DeployedFwd;
            }
        } else if (crtPhase == Phase::TakingOff) {
            liftOffTimer -= dt;
            const float climb = ap.Altitude - liftOffAltitude;
            // Either limit ends the climb, and this step no longer fires.
            if (liftOffTimer < 0 || climb > GndDistEndThrust) {
                sub = 2;
                crtPhase = Phase::Flying;
            } else {
                // Lift-off angles are held until the aircraft is both fast enough and high enough;
                // then the pods turn to plain thrust.
                if (!IsFloating() && (v < ap.TakeOffSpeed || climb < GndDistEndLiftOff)) {
                    sub = 3;
                } else {
                    if (!IsFloating()) sub = 2;
                    if (v > ap.GearUpWarningSpeed) crtPhase = Phase::Flying;
                }
                f = byMode;
            }
            infoPhase = Info::TakingOff;
        } else if (crtPhase == Phase::Landing) {
            sub = -2;
            const float throttleLimit = AIActive() && aiInput->IsLanding()
                                            ? kThrottleLimitNever
                                            : MaxThrottleForLanding + kThrottleOverLanding;
            // Raising the gear, speeding up or adding throttle counts as a go-around. The margin
            // of 0.1 above the approach's throttle limit keeps the phase from flipping back and
            // forth.
            if (!ap.GearDownOrLowering() || v > ap.GearUpWarningSpeed || ap.Throttle > throttleLimit) {
                crtPhase = Phase::Flying;
            } else if (crtMode == Mode::AUTO) {
                // The lift pods cushion a hard sink; low and fast the braking pods slow the touch-down.
                f.lift = sink > 2 * MaxSinkRate ? 1.0f : sink > MaxSinkRate ? 0.5f : 0.0f;
                if (ap.GroundDist() < GndDistTriggerLift && v > ap.StallSpeed && !AIActive())
                    f.thrust = v > ap.LandingSpeed ? 1.0f : 0.5f;
                infoPhase = Info::Landing;
            } else {
                infoPhase = Info::PrepLand;
            }
        }
    }
    // Called in each phase step, even with an unchanged sub-mode, because it also moves the pods
    // and covers on.
    SwitchSubMode(sub, dt);
    return f;
}

float JATOLSystem::AltitudeFactor() const {
    const AircraftPhysics& ap = *aircraft;
    // Below the ceiling the factor is exactly 1, so altitude neither weakens nor cuts the fire
    // there.
    if (ap.Altitude < ap.MaxAltitude) return 1;
    return ap.GetAltitudeLerp(kAltitudeFade, -kAltitudeFade);
}

JATOLSystem::Fractions JATOLSystem::ApplyModeRules(Fractions f, float altitudeFactor) {
    if (crtMode == Mode::MANUAL) {
        if (manualBoostOn) {
            if (altitudeFactor > kBoostAltitudeFactor && !IsDisabledByWater()) {
                // Parked with the engines stopped, the boost stays switched on but fires nothing.
                if (crtSubMode != 1) {
                    f = {1, 1};
                    switch (infoPhase) {
                        case Info::DeployedFwd:
                            infoPhase = Info::BoostFlight;
                            break;
                        case Info::DeployedBack:
                        case Info::Halting:
                            infoPhase = Info::BoostHalt;
                            break;
                        case Info::PrepTakeOff:
                        case Info::TakingOff:
                            infoPhase = Info::BoostTakeOff;
                            break;
                        case Info::PrepLand:
                            infoPhase = Info::BoostLand;
                            // At or below landing speed half thrust is enough; the lift fraction
                            // stays full.
                            if (ForwardSpeed() <= aircraft->LandingSpeed) f.thrust = 0.5f;
                            break;
                        default:
                            break;
                    }
                    return f;
                }
            } else {
                // Switches the boost off rather than pausing it, so the pilot has to turn it on
                // again after leaving the water or descending.
                SetManualBoostOn(false);
            }
        }
        // Without a firing boost, MANUAL shows where the pods point, not an automatic action that
        // is not taking place.
        switch (infoPhase) {
            case Info::PrepTakeOff:
            case Info::TakingOff:
                infoPhase = Info::DeployedFwd;
                break;
            case Info::PrepLand:
                infoPhase = Info::DeployedLand;
                break;
            case Info::Halting:
                infoPhase = Info::DeployedBack;
                break;
            default:
                break;
        }
    } else if (crtMode == Mode::AUTO) {
        // A zero fraction still reaches Fire, which then puts the flames out.
        if (f.lift + f.thrust > 0 && (altitudeFactor < kAutoAltitudeFactor || IsDisabledByWater())) f = {};
    }
    return f;
}

void JATOLSystem::Fire(Fractions f, float altitudeFactor, float dt) {
    float thrustSum = 0, fireSum = 0;
    Vector3 forceSum;
    for (JatoGroup& g : JatoGroups) {
        // Thrust and braking groups share this fraction; which of them fire depends on which are
        // deployed.
        float fraction = f.thrust;
        if (g.IsLift()) {
            bool inPlace = true;
            // Rotary lift pods fire only near their working angle, or they would push the wrong
            // way while swinging. With a lift angle of 60, forward sub-modes wait for at least 60,
            // while the landing one accepts up to 62.
            if (g.GroupType == GroupType::LiftRotary) {
                const float angle = g.CurrentPodsAngle();
                if (crtSubMode >= 1)
                    inPlace = angle >= LiftPodsLiftAngle;
                else if (crtSubMode == -1)
                    inPlace = liftPodsCanBrake && angle <= LiftPodsBrakesAngle + kPodsInPlace;
                else
                    inPlace = angle <= LiftPodsLiftAngle + kPodsInPlace;
            }
            fraction = f.lift > 0 && inPlace ? f.lift : 0.0f;
        }
        // Called even for a zero fraction, because that is what puts out the group's flames.
        float fired = g.FireFlames(fraction);
        if (fired > 0) {
            thrustSum += fired * g.ThrustAcc;
            forceSum += g.GetThrustAccForce(*transform());
            fireSum += fired;
        }
    }
    if (fireSum <= 0) {
        if (fuelSystem) fuelSystem->SetAuxConsRateNormalized(0);
        StopRocketSound();
        return;
    }
    if (Rigidbody* body = ownRigid.get()) {
        // Less push when flying straight up, and none far above the ceiling.
        float vertical = Mathf::Lerp(1.0f, VertForceReduced, aircraft->VeloNorm().y);
        // Mass times acceleration: 2000 kg at 10 m/s² with a vertical factor of 1 and an altitude
        // factor of 0.5 gives 10000 N.
        lastForce = forceSum * (body->mass * vertical * altitudeFactor);
        // At lift-off the force acts at its own point and can therefore also turn the aircraft;
        // otherwise it only pushes.
        if (crtSubMode == 3 && PosForceLiftOff)
            body->AddForceAtPosition(lastForce, PosForceLiftOff->position());
        else
            body->AddForce(lastForce);
    }
    if (fuelSystem) {
        // Negative, so fuel is taken. The tank sums these amounts until its next drain, so several
        // fixed steps in one frame all count. With a thrust sum of 30, 0.5 fuel per unit and a
        // 0.02 s step, 0.3 units go; the altitude factor does not reduce this.
        fuelSystem->ModifyFuelQuantity(-dt * thrustSum * FuelConsPerUnitOfThrustAcc);
        fuelSystem->SetAuxConsRateNormalized(thrustSum * FuelConsPerUnitOfThrustAcc * maxFuelConsumptionInv);
    }
    if (AudioSource* s = jetFlameSoundSource.get()) {
        if (!s->isPlaying()) s->Play();
        Useful::ChangeSoundSourceVolumeSelf(
            s, (fireSum * kFlameVolumePerFire + kFlameVolumeBase) * JetFlameVolume);
    }
}

// ---- Sub-modes, pods, covers, drag and sounds.

float JATOLSystem::LiftAngleFor(int subMode) const {
    switch (subMode) {
        case 1:
        case -2:
            return LiftPodsLiftAngle;
        case 2:
        case 4:
            return LiftPodsThrustAngle;
        case 3:
            return LiftPodsLiftOffAngle;
        case -1:
            return LiftPodsBrakesAngle;
        default:
            return 0;
    }
}

float JATOLSystem::ThrustAngleFor(int subMode) const {
    switch (subMode) {
        case 1:
        case 2:
            return ThrustPodsAngle;
        case 3:
            return ThrustPodsLiftOffAngle;
        // Sub-mode 4 falls here too: in manual flight the thrust pods are deployed but stay at
        // angle 0.
        default:
            return 0;
    }
}

void JATOLSystem::SwitchSubMode(int newSubMode, float dt) {
    if (newSubMode != crtSubMode) {
        // The covers depend only on whether the sub-mode is 0, so a change from 2 to 3, for
        // instance, leaves them alone.
        if (newSubMode == 0 || crtSubMode == 0) intakesRotating = true;
        // Set before RefreshDrag, which reads the field.
        crtSubMode = newSubMode;
        RefreshDrag();
        // Releases the frozen pods for their new angles but leaves a running transition to count
        // down.
        if (transitionTimer == FrozenTransition) transitionTimer = 0;
        for (JatoGroup& g : JatoGroups) g.DeployRetractJets(DeploysIn(g.GroupType, crtSubMode));
    }
    bool covers = UpdateIntakes(dt);
    bool pods = UpdateRotatePods(dt, LiftAngleFor(crtSubMode), ThrustAngleFor(crtSubMode));
    PlayActuator(pods || covers);
}

// Turns each rotary group by at most AngularSpeed * dt and reports whether one of them moved. Once
// they all stand still and the timer has run out, it freezes itself, and later calls return at
// once until the mode or sub-mode changes.
bool JATOLSystem::UpdateRotatePods(float dt, float liftAngle, float thrustAngle) {
    if (transitionTimer == FrozenTransition) return false;
    bool moved = false;
    for (JatoGroup& g : JatoGroups)
        if (g.IsRotary() && g.RotatePods(g.IsLift() ? liftAngle : thrustAngle, AngularSpeed * dt))
            moved = true;
    if (!moved && transitionTimer <= 0) transitionTimer = FrozenTransition;
    return moved;
}

bool JATOLSystem::UpdateIntakes(float dt) {
    if (!intakesRotating) return false;
    const float target = crtSubMode != 0 ? OpenIntakesAngle : 0.0f;
    const float next = Mathf::MoveTowardsAngle(intakesAngle, target, AngularSpeed * dt);
    // The change made in this step tells whether the covers have arrived. The resting pose is
    // still written once below before the rotation is switched off.
    const bool moved = std::fabs(Mathf::DeltaAngle(intakesAngle, next)) >= kCoversAtRest;
    intakesAngle = next;
    // Only x turns; y and z keep the angles that Start recorded.
    if (IntakeCapLeft) IntakeCapLeft->SetLocalEulerAngles({next, intakeLeftEulers.y, intakeLeftEulers.z});
    if (IntakeCapRight) IntakeCapRight->SetLocalEulerAngles({next, intakeRightEulers.y, intakeRightEulers.z});
    if (!moved) intakesRotating = false;
    return moved;
}

void JATOLSystem::PlayActuator(bool play) {
    AudioSource* s = actuateSoundSource.get();
    // Acts only on a change, so calling it each step does not restart the sound.
    if (!s || s->isPlaying() == play) return;
    if (play) {
        Useful::ChangeSoundSourceVolumeSelf(s, ActuateVolume);
        s->Play();
    } else {
        s->Stop();
    }
}

void JATOLSystem::StopRocketSound() {
    if (AudioSource* s = jetFlameSoundSource.get(); s && s->isPlaying()) s->Stop();
}

// The deployed drags keep their state in their sign: positive not applied, negative applied.
void JATOLSystem::ApplyDrag(float& stored, float& dragFactor) {
    // A stored value of 5 adds 5 and becomes -5, so a second call does nothing; RemoveDrag then
    // adds -5 and restores 5. A value of 0 has no effect in either.
    if (stored <= 0) return;
    dragFactor += stored;
    stored = -stored;
}

void JATOLSystem::RemoveDrag(float& stored, float& dragFactor) {
    if (stored >= 0) return;
    dragFactor += stored;
    stored = -stored;
}

void JATOLSystem::RefreshDrag() {
    if (!aircraft) return;
    float& drag = aircraft->AdditionalDragFactor;
    // Brings the drag in line with the sub-mode and can be repeated without adding up. At most one
    // of the two deployed drags is applied at a time.
    if (crtSubMode > 0) {
        ApplyDrag(AddedDragThrustDeployed, drag);
        RemoveDrag(AddedDragBrakesDeployed, drag);
    } else if (crtSubMode == 0) {
        RemoveDrag(AddedDragThrustDeployed, drag);
        RemoveDrag(AddedDragBrakesDeployed, drag);
    } else {
        RemoveDrag(AddedDragThrustDeployed, drag);
        ApplyDrag(AddedDragBrakesDeployed, drag);
    }
}

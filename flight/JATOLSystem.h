// Rocket pods for short take-offs and landings: groups of pods that push the aircraft off a short runway,
// lift it at lift-off, cushion a hard landing and brake it on the ground. In AUTO the system tracks the
// flight phase and fires what the phase needs; in MANUAL it sets the pods by phase and fires while the
// player holds the boost. It runs in its own fixed step beside the flight model.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "flight/Damageable.h"
#include "foundation/ExplicitInitBehaviour.h"

namespace engine {
class Animation;
class AnimationState;
class AudioClip;
class AudioSource;
class Rigidbody;
}  // namespace engine
class AircraftAIInput;
class AircraftPhysics;
class Floatable;
class FuelSystem;

class JATOLSystem : public ExplicitInitBehaviour {
public:
    enum class Mode : int { OFF = 0, AUTO = 1, MANUAL = 2 };
    enum class Phase : int { Grounded = 0, TakingOff = 1, Flying = 2, Landing = 3, Halting = 4 };
    enum class JetsState : int {
        Retracted = 0,
        Retracting = 1,
        ToBeRetracted = 2,
        ToBeDeployed = 9,
        Deployed = 10,
        Deploying = 11
    };
    // Types above 10 rotate.
    enum class JatoGroupType : int {
        Damaged = 0,
        ThrustFixed = 1,
        LiftFixed = 2,
        BrakingFixed = 3,
        ThrustRotary = 11,
        LiftRotary = 12
    };
    enum class InfoJatoPhase : int {
        Off = 0,
        Deployed = 1,
        DeployedFwd = 2,
        DeployedBack = 3,
        DeployedLand = 4,
        BoostFlight = 5,
        PrepTakeOff = 6,
        TakingOff = 7,
        BoostTakeOff = 8,
        PrepLand = 9,
        Landing = 10,
        BoostLand = 11,
        Halting = 12,
        BoostHalt = 13,
        TurningOn = 14,
        TurningOff = 15,
        Damaged = 16,
        OutOfFuel = 17,
        None = 18
    };

    struct JatoPod {
        engine::Ref<engine::Transform> PodTrans;
        engine::Ref<engine::GameObject> Nozzles;

        template <class V>
        void Fields(V& v) {
            v("PodTrans", PodTrans);
            v("Nozzles", Nozzles);
        }
    };

    struct JatoGroup {
        JatoGroupType GroupType = JatoGroupType::ThrustFixed;
        std::string JetsDeployAnimClipName;
        int JetsAnimLayer = 0;
        float ThrustAcc = 0;  // m/s² at full fire
        std::vector<JatoPod> Pods;
        std::vector<engine::Ref<engine::Transform>> FlameContainers;  // one per pod
        std::vector<engine::Ref<engine::GameObject>> Flames;
        JATOLSystem::JetsState JetsState = JATOLSystem::JetsState::Retracted;

        template <class V>
        void Fields(V& v) {
            v("GroupType", GroupType);
            v("JetsDeployAnimClipName", JetsDeployAnimClipName);
            v("JetsAnimLayer", JetsAnimLayer);
            v("ThrustAcc", ThrustAcc);
            v("Pods", Pods);
            v("FlameContainers", FlameContainers);
            v("Flames", Flames);
        }

        bool IsRotary() const { return static_cast<int>(GroupType) > 10; }
        bool IsLift() const {
            return GroupType == JatoGroupType::LiftFixed || GroupType == JatoGroupType::LiftRotary;
        }
        bool IsThrust() const {
            return GroupType == JatoGroupType::ThrustFixed || GroupType == JatoGroupType::ThrustRotary;
        }
        bool IsDamaged() const { return GroupType == JatoGroupType::Damaged; }
        float FiringFraction() const { return firingFraction; }
        float CurrentPodsAngle() const { return currentPodsAngle; }

        // ---- Run by the system.
        void BindAnimation(engine::Animation* animation, std::string_view owner);
        void DeployRetractJets(bool deploy);
        // The clip's events near its start (0) and near its end (1).
        void JetsAnimation(int position);
        float FireFlames(float fraction);
        engine::Vector3 GetThrustAccForce(const engine::Transform& aircraft) const;
        // Toward the angle by at most maxStep degrees; whether the pods moved.
        bool RotatePods(float angle, float maxStep);
        void SetDamaged();

    private:
        engine::AnimationState* DeployState() const;
        void PlayJets(bool forward);
        void ShowNozzles(bool show);
        void FlamesOff();
        void RefreshFlameContainers();

        float firingFraction = 0;
        float currentPodsAngle = 0;
        engine::Ref<engine::Animation> parentAnimation;
    };

    // The transition timer's markers: at rest and not rotating, and the start-up countdowns.
    static constexpr float FrozenTransition = -9999;
    static constexpr float AtStartTime = 20;
    static constexpr float MidAtStartTime = 30;
    static constexpr float AutoModeAtStartTime = 40;

    // ---- Authored (angles in degrees about each pod's local x axis).
    engine::Ref<engine::GameObject> JatoContainer;  // parent of all pods; active: pods available
    std::vector<JatoGroup> JatoGroups;
    float StndTransitionTime = 1.5f;  // s
    float AngularSpeed = 90;          // degrees per second
    float ThrustPodsAngle = -6.5f;
    float ThrustPodsLiftOffAngle = -20;
    float LiftPodsLiftAngle = -90;
    float LiftPodsLiftOffAngle = -55;
    float LiftPodsThrustAngle = 0;
    float LiftPodsBrakesAngle = -178;
    engine::Ref<engine::Transform> IntakeCapLeft, IntakeCapRight;
    float OpenIntakesAngle = 285;
    float GndDistEndLiftOff = 15;  // m of climb above the lift-off altitude
    float GndDistEndThrust = 200;
    float GndDistTriggerLift = 25;  // m above the ground
    float MaxThrottleForLanding = 0.5f;
    float MaxSinkRate = 7;  // m/s
    float StallFractionLiftOff = 0.7f;
    float TimeLimitLiftOff = 8;  // s
    engine::Ref<engine::Transform> PosForceLiftOff;
    float VertForceReduced = 0.5f;
    float AddedDrag = 0;
    float AddedDragThrustDeployed = 0;  // positive: not applied; negative: applied
    float AddedDragBrakesDeployed = 0;
    float FuelConsPerUnitOfThrustAcc = 1.8f;
    int MaxNumJatoGroupsOnAtOnce = 2;
    bool CanUseWhileFloating = false;
    engine::Ref<engine::AudioClip> JetFlameClip;
    float JetFlameVolume = 0.8f, JetFlamePitch = 1;
    float JetFlameVolumeMinDist = 100, JetFlameVolumeMaxDist = 1500;
    engine::Ref<engine::AudioClip> ActuateClip;
    float ActuateVolume = 0.8f, ActuatePitch = 1;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<JATOLSystem>& m);

    // ---- Lifecycle.
    void ExplicitInit() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // ---- What the mission, the panel and the buttons use.
    bool IsAvailable() const;
    void SetIsAvailable(bool value);
    void SetAutoModeAtStart();
    bool IsTransitioning() const { return transitionTimer > 0; }
    Mode CrtMode() const { return crtMode; }
    bool IsDamaged() const;
    bool IsOutOfFuel() const;
    bool IsDisabledByWater() const;
    bool ManualBoostOn() const { return manualBoostOn; }
    void SetManualBoostOn(bool value);
    bool IsSlowDownSubMode() const { return crtSubMode == -1; }
    bool IsLiftOffSubMode() const { return crtSubMode == 3; }
    bool SwitchMode();
    bool TurnBoostOnOff(bool turnOn);
    // -1 when the phase to show is `info` already; else stores it and says which requirements to show
    // (1 take-off, 2 landing, 0 none).
    int GetPhaseInfo(InfoJatoPhase& info) const;
    // Negative values mean "at most", positive "at least", 0 none.
    void GetPhaseInfoRequirements(int phaseInfoResult, float& throttle, float& speed, float& distGnd,
                                  bool& gear, bool& brakes) const;

    // ---- Messages.
    virtual void OnApplyDamageEffect(Damageable::DamageData dmgData);
    void JetsAnimNearStart(int idxGroup);
    void JetsAnimNearEnd(int idxGroup);

    // ---- State read by tests and the panel.
    Phase CrtPhase() const { return crtPhase; }
    InfoJatoPhase CrtInfoPhase() const { return infoPhase; }
    int CrtSubMode() const { return crtSubMode; }
    float TransitionTimer() const { return transitionTimer; }
    float MaxFuelConsumptionInv() const { return maxFuelConsumptionInv; }
    float IntakesAngle() const { return intakesAngle; }
    float LastAltitudeFactor() const { return lastAltitudeFactor; }
    engine::Vector3 LastForce() const { return lastForce; }  // N, this step
    engine::AudioSource* JetFlameSource() const { return jetFlameSoundSource.get(); }
    engine::AudioSource* ActuateSource() const { return actuateSoundSource.get(); }

private:
    struct Fractions {
        float lift = 0, thrust = 0;
    };

    // The step, as named stages.
    void UpdateTransitionTimer(float dt);
    Fractions UpdatePhase(float dt);
    float AltitudeFactor() const;
    Fractions ApplyModeRules(Fractions f, float altitudeFactor);
    void Fire(Fractions f, float altitudeFactor, float dt);

    void SwitchSubMode(int newSubMode, float dt);
    float LiftAngleFor(int subMode) const;
    float ThrustAngleFor(int subMode) const;
    bool UpdateRotatePods(float dt, float liftAngle, float thrustAngle);
    bool UpdateIntakes(float dt);
    void PlayActuator(bool play);
    void RefreshDrag();
    static void ApplyDrag(float& stored, float& dragFactor);
    static void RemoveDrag(float& stored, float& dragFactor);
    void StopRocketSound();
    bool IsFloating() const;
    bool AIActive() const;
    float ForwardSpeed() const;

    engine::Ref<engine::Rigidbody> ownRigid;
    engine::Ref<engine::Animation> ownAnimation;
    engine::Ref<AircraftPhysics> aircraft;
    engine::Ref<AircraftAIInput> aiInput;
    engine::Ref<Floatable> floatable;
    engine::Ref<FuelSystem> fuelSystem;
    bool proxyCollidersSet = false;
    Mode crtMode = Mode::OFF;
    int crtSubMode = 0;
    Phase crtPhase = Phase::Grounded;
    InfoJatoPhase infoPhase = InfoJatoPhase::Off;
    float transitionTimer = 0;
    bool intakesRotating = false;
    float intakesAngle = 0;
    engine::Vector3 intakeLeftEulers, intakeRightEulers;  // authored, y and z kept
    float liftOffAltitude = 0, liftOffTimer = 0;
    bool manualBoostOn = false;
    float maxFuelConsumptionInv = 0;
    bool liftPodsCanBrake = false;
    bool started = false;
    float lastAltitudeFactor = 1;
    engine::Vector3 lastForce;
    engine::Ref<engine::AudioSource> jetFlameSoundSource, actuateSoundSource;
};

template <class V>
void JATOLSystem::Fields(V& v) {
    v("JatoContainer", JatoContainer);
    v("JatoGroups", JatoGroups);
    v("StndTransitionTime", StndTransitionTime);
    v("AngularSpeed", AngularSpeed);
    v("ThrustPodsAngle", ThrustPodsAngle);
    v("ThrustPodsLiftOffAngle", ThrustPodsLiftOffAngle);
    v("LiftPodsLiftAngle", LiftPodsLiftAngle);
    v("LiftPodsLiftOffAngle", LiftPodsLiftOffAngle);
    v("LiftPodsThrustAngle", LiftPodsThrustAngle);
    v("LiftPodsBrakesAngle", LiftPodsBrakesAngle);
    v("IntakeCapLeft", IntakeCapLeft);
    v("IntakeCapRight", IntakeCapRight);
    v("OpenIntakesAngle", OpenIntakesAngle);
    v("GndDistEndLiftOff", GndDistEndLiftOff);
    v("GndDistEndThrust", GndDistEndThrust);
    v("GndDistTriggerLift", GndDistTriggerLift);
    v("MaxThrottleForLanding", MaxThrottleForLanding);
    v("MaxSinkRate", MaxSinkRate);
    v("StallFractionLiftOff", StallFractionLiftOff);
    v("TimeLimitLiftOff", TimeLimitLiftOff);
    v("PosForceLiftOff", PosForceLiftOff);
    v("VertForceReduced", VertForceReduced);
    v("AddedDrag", AddedDrag);
    v("AddedDragThrustDeployed", AddedDragThrustDeployed);
    v("AddedDragBrakesDeployed", AddedDragBrakesDeployed);
    v("FuelConsPerUnitOfThrustAcc", FuelConsPerUnitOfThrustAcc);
    v("MaxNumJatoGroupsOnAtOnce", MaxNumJatoGroupsOnAtOnce);
    v("CanUseWhileFloating", CanUseWhileFloating);
    v("JetFlameClip", JetFlameClip);
    v("JetFlameVolume", JetFlameVolume);
    v("JetFlamePitch", JetFlamePitch);
    v("JetFlameVolumeMinDist", JetFlameVolumeMinDist);
    v("JetFlameVolumeMaxDist", JetFlameVolumeMaxDist);
    v("ActuateClip", ActuateClip);
    v("ActuateVolume", ActuateVolume);
    v("ActuatePitch", ActuatePitch);
}

ENGINE_ENUM(JATOLSystem::Mode, {"OFF", 0}, {"AUTO", 1}, {"MANUAL", 2});
ENGINE_ENUM(JATOLSystem::JatoGroupType, {"Damaged", 0}, {"ThrustFixed", 1}, {"LiftFixed", 2},
            {"BrakingFixed", 3}, {"ThrustRotary", 11}, {"LiftRotary", 12});

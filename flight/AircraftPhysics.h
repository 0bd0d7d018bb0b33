// The flight model of one aircraft: authored parameters, their calibration and the fixed-step physics
// that turns control values into thrust, lift, drag, wind and torque.
#pragma once
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/math/SameBits.h"
#include "engine/math/VectorSlerp.h"
#include "engine/render/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "flight/Damageable.h"
#include "flight/FlightControls.h"
#include "foundation/PhysSystem.h"
#include "foundation/UsefulEventReceivers.h"

namespace engine {
class MeshFilter;
class Rigidbody;
class WheelCollider;
}  // namespace engine

class AircraftPhysics : public PhysSystem {
public:
    enum class ModeAutoBrakes : int { None = 0, TAXI = 1, LNDG = 2, APPR = 3, FORM = 4, VTOL = 5, HOVR = 6 };
    enum class ModeFormation : int { None = 0, Follow = 1, FollowThenCancel = 2 };

    struct alignas(64) ControlSurface {
        enum class TypeSurf : uint8_t {
            Flaps = 0,
            Aileron = 1,
            Rudder = 2,
            Elevator = 3,
            Spoiler = 4,
            Reverser = 5,
            Ruddervator = 6
        };
        enum class TypeAxis : uint8_t { X = 0, Y = 1, Z = 2 };
        // One cache line each: the animation reads nearly all of it every step.
        engine::Ref<engine::Transform> Trans;
        // Of Trans, once its node is on the owner's surfaces' tally.
        engine::TallyKey onTally;
        float Angle = 0;  // degrees at full deflection, signed
        float SlerpFactor = 5;
        float CrtAngle = 0;  // degrees about Axis from DefaultLocalRotation, as shown
        TypeSurf Surface = TypeSurf::Flaps;
        TypeAxis Axis = TypeAxis::X;
        bool Shown = false;                       // ShownRotation holds a write
        engine::Quaternion ShownRotation;         // as last written, to notice another writer
        engine::Quaternion DefaultLocalRotation;  // recorded at creation

        template <class V>
        void Fields(V& v) {
            v("Surface", Surface);
            v("Trans", Trans);
            v("Axis", Axis);
            v("Angle", Angle);
            v("SlerpFactor", SlerpFactor);
        }

        // ---- Animation.
        void Rotate(float dt, float input) { Rotate(dt, input, 0, false); }
        // untouched: no node on the tally was written by another since the owner's last pass, so a node
        // still behind onTally shows ShownRotation and need not be read.
        void Rotate(float dt, float input, uint32_t tally, bool untouched);
    };
    static_assert(sizeof(ControlSurface) == 64);

    struct EnginePropFan {
        enum class Spin : int { CW = 0, CCW = 1 };
        enum class Location : int {
            None = 0,
            LeftWing = 1,
            RightWing = 2,
            Tail = 3,
            Body = 4,
            All = 5,
            This = 6
        };
        static constexpr float CanStartRPM = 0.1f;
        static constexpr float InertiaRPM = 5;
        // The hub's last spin step in degrees with the sine and cosine of its half.
        struct SpinStep {
            bool valid = false;
            float degrees = 0, sin = 0, cos = 1;
        };
        // The wanted pitch of the last change and the angle it left, and whether the blades had settled.
        struct BladesSettled {
            bool valid = false;
            float to = 0, at = 0;
        };
        // What a running engine's step reads first, the feathering read last.
        engine::Ref<engine::Transform> Trans;
        std::vector<engine::Ref<engine::Transform>> Blades;
        float RPM = 0;  // positive running or starting, negative shutting down
        Spin SpinDir = Spin::CW;
        SpinStep spinStep;
        bool bladesWritten = false;
        BladesSettled bladesSettled;
        float BladesAngle = 0;
        engine::Quaternion bladesShown;  // as a blade holds it after that write
        engine::Quaternion bladesPitch;  // the turn of BladesAngle, as written to the blades
        // Every blade of this list was on the blades' tally after the last full pass over them.
        const engine::Ref<engine::Transform>* bladesOnTally = nullptr;
        size_t bladesOnTallyCount = 0;
        Location Loc = Location::None;
        // The first blade's rotation when its Euler x was last read, and that angle.
        struct PitchRead {
            bool valid = false;
            engine::Quaternion rotation;
            float pitch = 0;
        };
        PitchRead featherRead;
        // Where the hub sits below the body, read by the thrust point alone; taken for the hub behind
        // this key, on the owner's engines' tally.
        engine::PlaceBelow place;
        engine::TallyKey placeKey;

        template <class V>
        void Fields(V& v) {
            v("Trans", Trans);
            v("SpinDir", SpinDir);
            v("Loc", Loc);
            v("Blades", Blades);
        }
        float AbsoluteRPM() const { return RPM < 0 ? -RPM : RPM; }
        bool IsStarted(float idleRPM) const { return RPM > 0 && RPM >= idleRPM; }
        bool IsStarting(float idleRPM) const { return RPM > 0 && RPM < idleRPM; }
        bool IsShuttingDown() const { return RPM < -0.1f; }
        bool IsStopped() const { return AbsoluteRPM() <= InertiaRPM; }

        // ---- Start, shut-down and blades.
        bool IsShutDown() const { return RPM <= 0; }
        bool IsTransitioning(float idleRPM) const { return IsStarting(idleRPM) || IsShuttingDown(); }
        float GetThrottleLerp(float idleRPM, float fullRPM) const;
        engine::Vector3 SpinAxis() const {
            return SpinDir == Spin::CCW ? engine::Vector3::forward : engine::Vector3::back;
        }
        void ChangeBladesAngle(float newBladeAngle, float lerp) {
            ChangeBladesAngle(newBladeAngle, lerp, 0, false);
        }
        // With the blades' tally: untouched as for ControlSurface::Rotate, and the same pitch again then
        // reads no blade.
        void ChangeBladesAngle(float newBladeAngle, float lerp, uint32_t tally, bool untouched);
        // That change would do nothing: the last one settled at this very pitch, and no blade of the list,
        // all on the tally, was written by another since.
        bool BladesHeldAt(float newBladeAngle, bool untouched) const {
            return untouched && bladesWritten && bladesSettled.valid &&
                   engine::SameBits(newBladeAngle, bladesSettled.to) &&
                   engine::SameBits(BladesAngle, bladesSettled.at) && bladesOnTally == Blades.data() &&
                   bladesOnTallyCount == Blades.size();
        }
        // q turned by that many degrees more about its own z axis, with the sine and cosine of a steady
        // spin's step kept.
        engine::Quaternion SpunOn(const engine::Quaternion& q, float degrees) {
            if (!spinStep.valid || !engine::SameBits(degrees, spinStep.degrees)) {
                const float h = degrees * engine::Mathf::Deg2Rad * 0.5f;
                spinStep = {true, degrees, std::sin(h), std::cos(h)};
            }
            return engine::Quaternion::TurnedAboutAxis(q, 2, spinStep.sin, spinStep.cos);
        }
        void FeatherBladesIfNeeded();
    };

    struct GearWheelsModels {
        enum class Longitudinal : int { Steer = 0, Fore = 1, Aft = 2 };
        enum class Transversal : int { Left = 0, Center = 1, Right = 2 };
        enum class Suspension : int { Axial = 0, Swing = 1 };
        std::vector<engine::Ref<engine::Transform>> Trans;
        float Radius = 0;
        Longitudinal LongitudinalPos = Longitudinal::Steer;
        Transversal TransversalPos = Transversal::Center;
        Suspension SuspensionType = Suspension::Axial;
        float CrtAngVelocity = 0;        // deg/s
        float InitialSuspensionPos = 0;  // recorded at creation
        // A node's local rotation that the last steer left as it was, and the value it was turned by: the
        // same turn again would change nothing, so it is skipped.
        struct SettledTurn {
            bool valid = false;
            engine::Quaternion rotation;
            float by = 0;
        };
        SettledTurn steerSettled;
        std::vector<float> spinPending;  // degrees of spin not shown yet, one per Trans

        template <class V>
        void Fields(V& v) {
            v("Trans", Trans);
            v("Radius", Radius);
            v("LongitudinalPos", LongitudinalPos);
            v("TransversalPos", TransversalPos);
            v("SuspensionType", SuspensionType);
            v("TiresSmoke", TiresSmoke);
        }

        // ---- Tyre smoke at touch-down.
        engine::Ref<engine::ParticleSystem> TiresSmoke;
    };

    static constexpr float CheckForEmergencyRepeatTime = 0.8f;
    static constexpr float CheckStandardDistance = 1600;
    static constexpr float TimeMinimumCalls = 0.2f;
    static constexpr float CentrifugalAccLimit = 3;
    static constexpr float CentrifugalAccLimitInv = 1.0f / 3.0f;
    static constexpr int MalfunctionsCount = static_cast<int>(Damageable::DamageType::Num);
    static const std::array<int, 11> Minimums;

    // The body node's world pose with its inverse rotation and axes, made again only when the node or one
    // above it was written: the step's many reads of it cost one build.
    struct BodyPose {
        uint64_t version = ~0ull;
        engine::Vector3 position;
        engine::Quaternion rotation, inverse;
        engine::Vector3 forward, right, up;
        engine::Vector3 aoaLocal, aoaWorld;  // the angle-of-attack axis as turned with the rest, and its turn
    };

protected:
    struct WheelAnimInput {
        float steer = 0, compression = 0, speed = 0;
    };
    // A wheel collider's node as read this step, while no pose anywhere has been written since.
    struct WheelPose {
        bool valid = false;
        engine::Vector3 position, up;
        uint64_t poses = 0;  // Transform::latestPoseVersion() at the read
    };

    // ---- The data, in three parts by how often the fixed step reads it: every step in flight (in about
    // the order it is read), on the gear, and seldom. At a hundred aircraft the frame's drawing leaves none
    // of it cached between steps, so each line the flight step reads is a miss: keep its fields together
    // (the object heap starts each object on a line).
    // Authored speeds are km/h and the angles marked deg degrees until initialisation makes them m/s and
    // radians; the angles of attack and deflection stay in degrees.

    // ---- Read every step in flight.
public:
    float EngineIdleRPM = 0;
    std::vector<EnginePropFan> Engines;

protected:
    // The blades', the surfaces' and the engines' tallies of pose writes (see Transform::NewTally), and
    // their counts as this aircraft's last pass over them left them. The engines' holds the hubs and the
    // nodes between them and the body; its count is what the hubs' own spins add to it since the engines'
    // places were last known to hold.
    uint32_t bladesTally = 0, surfacesTally = 0, enginesTally = 0;
    uint64_t bladesTallySeen = 0, surfacesTallySeen = 0, enginesTallySeen = 0;

public:
    float EnginesActiveRatio = 1;
    float EnginesActiveRatioWithShutdown = -1;  // -1 when nothing runs or starts
    float RollInput = 0, PitchInput = 0, YawInput = 0, ThrottleInput = 0, BrakesInput = 0;

protected:
    int reverserState = 0;

public:
    float TargetSpeed = -1;  // m/s, -1 none

protected:
    float wantedSpeedRateSign = 0;
    ModeFormation formationMode = ModeFormation::None;

public:
    bool targetIsWantedSpeed = false;  // TargetSpeed came from a mission's wanted speed
    bool AutoBrakes = false;
    bool LimitVibrationSpeed = false;
    bool GearDown = false;

protected:
    // The body of this aircraft's own object (ownRigid keeps the weak handle).
    engine::Rigidbody* rigid = nullptr;
    mutable uint64_t poseCheckedAt = ~0ull;  // the newest pose version anywhere when pose was last checked
    mutable BodyPose pose;
    engine::Vector3 prevVelocity;
    float vibration = 0;

public:
    float FrequencyVibration = 62.831856f;

protected:
    engine::Vector3 axisAoALocal{0, 0, 1}, axisAoAWorld{0, 0, 1}, axisWings{0, 0, 1}, axisThrust{0, 0, 1};
    // From the general values to the bending of the flow nothing in the step writes the body's velocity:
    // read once there, with its direction made on first use.
    engine::Vector3 heldVelocity, heldFlow;
    bool velocityHeld = false, flowHeld = false;

public:
    bool IsGrounded = false;
    bool AutoFlaps = true;
    float AngleOfAttackMax = 25;
    float AngleOfAttack = 0;

protected:
    engine::VectorSlerp forwardToMaxAoA;  // from the body's forward to axisMaxAoA, set up once
    engine::Vector3 axisMaxAoA{0, 0, 1};

public:
    float Throttle = 0;
    float ThrottleChangeRate = 0.5f;
    float MaxThrustAcc = 4.5f;
    float ThrustAcc = 0;
    float PitchAngle = 0, RollAngle = 0;

protected:
    float heading = 0;

public:
    engine::Vector3 FlatRight{1, 0, 0};
    engine::Vector3 FlatForward{0, 1, 0};
    engine::Vector3 RealForceUp{0, 1, 0};
    float RollInputRaw = 0, YawInputRaw = 0, PitchInputRaw = 0;
    float AutoRollMaxAngle = 10;  // deg
    float AutoRollLevel = 0.1f;
    float AutoRollLevelSmall = 0.1f;
    float TakeOffSpeed = 240;
    float AutoPitchMaxAngle = 5;  // deg
    float AngleOfAttackInFlight = 3;
    float AutoPitchLevel = 0.1f;

protected:
    float bankedTurnAmount = 0;
    float bankedTurnUpAxisLerp = 0.2f;

public:
    float BankedTurnOwnUpAxisLerp = 0.2f;
    float GLimitPositive = 5.5f;
    float GLimitNegative = -3;
    float GLimitPositiveDeltaFactor = 0.05f;
    float GLimitNegativeDeltaFactor = 0.05f;
    float GLimitPositivePitchInputReduce = -0.9f;
    float GLimitNegativePitchInputReduce = 0.9f;
    float GFactor = 1;

protected:
    float gLimitPitchReduction = 0;

public:
    float AngleDeflection = 0;
    float RollInputEffect = 3;
    int flapsIndex = 0;
    float FlapsPosition = 0;
    float AngleOfAttackTakeOff = 8;
    int DragVersion = 1;

protected:
    double dynamicDragFactor = 0;
    float staticDragFactor = 0;
    float originalAngularDrag = 0;

public:
    float MinimumAngularDrag = 0.1f;
    float FullLiftSpeed = 360;
    float LandingSpeed = 240;
    float StallSpeed = 180;
    int IdxFlapsTakeOff = 0;
    int IdxFlapsLanding = 0;
    int IdxFlapsFull = 0;

protected:
    float wingsHealth = 1;

public:
    float AngleOfAttackOptimal = 15;

protected:
    float offsetStallSpeed = 0;

public:
    float MaxAltitude = 9000;
    float Altitude = 0;
    float AerodynamicEffect = 0.03f;

protected:
    float groundDist = 0;

public:
    float GroundClearance = 4.3f;
    float AngleDeflectionMax = 30;
    int AerodynamicEffectVariance = 0;
    float TotalWind = -1, LateralWind = 0, LongitWind = 0;
    engine::Vector3 WindForce{0, 0, 0};
    engine::Vector3 DebugForces, DebugUpDir;
    float VibrationsSpeed = 820;
    float CriticalSpeed = 900;
    float GroundShakeSpeed = 700;
    float GroundShakeDist = 10;
    float MaxSpeed = 780;
    float PitchInputEffect = 1.5f;
    float AdjustSlowPitchEffect = 0.4f;
    float YawInputEffect = 1;
    float BankedTurnEffect = 0.2f;
    float MassFractionUsedForTorque = 0.4f;
    engine::Vector3 DebugTorque;

protected:
    int layerMaskStationary = 0;
    int waterLayer = -1;

public:
    bool IsOverWater = false;
    bool PropsInterlinked = false;
    bool ShowcasedInViewer = false;

protected:
    bool flapsUsable = true;
    float setInFlightSpeed = 0;

public:
    float EngineFullRPM = 0;
    float BladeAngleIdle = 0;
    float BladeAngleForward = 50;
    float AmplitudeVibration = 1000;  // near the critical speed and over the ground fast
    std::vector<ControlSurface> ControlSurfaces;

protected:
    engine::Ref<engine::Animation> gearAnim;

public:
    std::string GroundRollCallbackFunction;  // only its emptiness is read while none is named

protected:
    engine::MessageSender groundRollSender;  // the wheels on the ground, sent by that name every step

    // ---- Read every step on the gear, and by the drag when braking, reversing or with the gear or flaps
    // out.
protected:
    engine::WheelCollider* steerableWheel = nullptr;
    // The wheels of this aircraft's own object and children, in the order steering, left main, right main.
    std::vector<engine::WheelCollider*> wheelColliders;
    engine::Ref<Damageable> damageable;

public:
    std::vector<engine::Vector2> GearSpeedBrakesEffect;  // x km/h -> m/s at initialisation
    std::vector<GearWheelsModels> WheelsModels;

protected:
    WheelPose leftWheelPose;                    // read while the left main wheel touched
    std::array<WheelAnimInput, 3> wheelAnim{};  // steering, left and right main wheels, this step
    float evaluateWheelsHitsTimer = 0;
    float groundPointDot = 0;
    float backWheelCollidersLocalZ = 0;
    float backWheelCollidersSuspDist = 0;

public:
    engine::Vector3 SideStiffnessSteerWheel{0, 0, 0};  // z km/h -> its reciprocal in s/m
    float SmallMotorTorque = 0.2f;
    float MaxSteerAngle = 55;
    float ChangeSteerAngleRate = 75;
    float SteerAngle = 0;
    float WheelBase = 0;
    float GearAddedDragFactor = 3;
    float SpoilersEffect = 42;
    float PropsEffect = 25;
    float ApproachSpeed = 370;
    float FullFlapsDragFactor = 1.2f;
    float ReverseMoveDragFactor = 0.1f;
    float AngleOfAttackMaxDragFactor = 0;
    float ReverserPercentage = 0.2f;
    float BladeAngleReverse = 140;

protected:
    float engineReverserRPM = 0;

public:
    bool LimitSteerAngleWithSpeed = false;
    bool ParkingBrakesOverriden = false;

protected:
    bool steeringUsable = true;
    bool gearDamaged = false;

    // ---- Read seldom: other control modes, stalls, vibration damage, the speed hold and formation, the
    // player's warnings, the malfunctions, setup and what other parts ask for now and then.
public:
    float AbsoluteRollSlowAng = 30;      // deg
    float AbsolutePitchSlowAng = 10;     // deg
    float AbsoluteElevationSlowAng = 8;  // deg
    float AbsoluteSmallDifAng = 2;       // deg
    float RollAngleForMaxTurn = 70;      // deg
    float PitchElevation = 0;
    float StallAutoRecover = 1.2f;
    float StallRecoveryFallSpeed = 180;
    float MinTurnAutoSpeed = 18;
    float Length = 0, WingSpan = 0;

protected:
    float wantedSpeed = -1;
    float wantedSpeedThreshold = 0;
    float beforeCriticalSpeed = 0;

public:
    bool IsSeaPlane = false;
    int formationLeadUniqueId = -1;
    engine::Ref<class MovableBaseTrafficItem> formationLeadTrafficItem;  // a cache of the lead
    std::vector<Damageable::DamageType> VibrationDmgTypes;
    float checkForEmergenciesTimer = 0;
    float WarnBankAngle = 110;  // deg

protected:
    float warnSinkRateCosine = 0;

public:
    int crtLocatorCheckImpact = 0;
    int IndexCenterLocCheckImpacts = 1;
    std::vector<engine::Vector4> LocatorsCheckImpacts;
    float LastCheckedDist = 0;
    float GearUpWarningSpeed = 420;
    float FlapsWarningSpeed = 450;
    int lastMinimumCall = -1;
    int prevMinimum = -1;
    float timerMinimumCalls = 0;  // each gear movement sets it to 0.6 s
    std::vector<UsefulEventReceivers> WarningEventReceivers;

protected:
    int layerMaskFull = 0;
    bool flapsDamaged = false;
    std::array<float, MalfunctionsCount> malfunctions{};

public:
    std::string ProxyCollidersName;
    bool DisableProxyWhenDamaged = true;
    bool AutoLevel = false;
    float LandingSpeedWindCoef = 1.2f;
    float GearDownLimitSpeed = 580;
    engine::Vector3 InertiaTensor{110, 133, 30};
    std::vector<UsefulEventReceivers> GearEventReceivers;
    std::vector<engine::Ref<engine::GameObject>> GearParentObjects;
    std::string GearAnimClipName;
    engine::Ref<engine::Component> SteerableWheel;
    float WheelsDampRotation = 0.25f;
    float BladeAngleShowcase = 45;
    std::string TireSkidCallbackFunction;
    std::vector<engine::Ref<engine::MeshFilter>> MainFuselageMeshes;  // their bounds give the size
    float WarnSinkRateAngle = 50;                                     // deg
    float InfoLength = 45.1f;
    float InfoWidth = 42.4f;
    float InfoHeight = 14.7f;
    float InfoTakeoffDist = 580;
    float InfoLandingDist = 420;
    float InfoSpeed80PercentKMH = 716;
    float SizeExtent = 0, FrontMostZCoord = 0, RearMostZCoord = 0;
    float BellyLandingSpeed = 0;
    float FlapsMaxAngle = 0;
    float EnginesInitialRPM = 0;
    float WetFactor = 0;

protected:
    float setInMotionSpeed = 0;
    float rollEffectDamageValue = 0;
    float engineIdleRPMInv = 0;

public:
    // Named beside the registration, where every type they refer to is complete.
    template <class V>
    void Fields(V& v);

    // ---- Derived state.
    float ThrustNormalized() const { return MaxThrustAcc > 0 ? ThrustAcc / MaxThrustAcc : 0; }
    engine::Vector3 ForwardAxisAoA() const { return axisAoAWorld; }
    engine::Vector3 VeloNorm() const;
    float MaxSpeedKmph() const;
    float WindLandingSpeed() const { return LandingSpeed + std::fabs(LateralWind) * LandingSpeedWindCoef; }
    virtual float LandingSpeedRequiredNow() const;
    bool MightBeLanding() const;
    float SteerAngleNorm() const { return MaxSteerAngle != 0 ? SteerAngle / MaxSteerAngle : 0; }
    virtual bool IsAirborne() const;
    bool IsAboveGndOrFast() const { return GroundDist() > 2 || ForwardSpeed() >= TakeOffSpeed; }
    virtual bool IsVectorVisible() const { return IsAboveGndOrFast(); }
    virtual bool IsStalling() const;
    bool IsStallingHighAbove() const;
    float VibrationFactor() const;
    float SpoilerBrakeIntensity() const;
    float PropsBrakeIntensity() const;
    bool Reversers() const { return reverserState == 1; }
    virtual bool ThrustAngMostlyForward() const { return true; }
    virtual float AutoBrakesThrottleLimit() const { return 0.9f; }
    virtual ModeAutoBrakes AutoBrakesMode() const;
    // Some gear failed: no gear commands, the belly-landing speed, less gear drag, no gear or minimums
    // warnings. Damaged flaps: no flap commands or warnings.
    bool GearDamagedShortcut() const { return gearDamaged; }
    bool FlapsDamagedShortcut() const { return flapsDamaged; }
    float PitchAngleInFlightOffset() const;
    float SetInFlightSpeed() const { return setInFlightSpeed; }
    float GetMalfunction(Damageable::DamageType type, int index) const;
    bool EnginesAllStopped() const;
    float EngineReverserRPM() const { return engineReverserRPM; }
    // Whether the template check found the flaps, side stiffness, idle speed and steering usable.
    bool FlapsUsable() const { return flapsUsable; }
    bool SteeringUsable() const { return steeringUsable; }
    double DynamicDragFactor() const { return dynamicDragFactor; }
    float StaticDragFactor() const { return staticDragFactor; }
    engine::Rigidbody* Rigid() const { return rigid; }

    // ---- PhysSystem.
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Aircraft; }
    float Heading() const final { return heading; }
    void SetHeading(float h) final { heading = h; }
    float GroundDist() const final { return groundDist; }
    void SetGroundDist(float d) final { groundDist = d; }
    engine::Vector3 Dimensions() const final { return {WingSpan, 2 * GroundClearance, Length}; }
    engine::Vector3 Velocity() const override;
    float GAcc() const override { return std::fabs(GFactor - 1); }
    bool IsFullyDestroyed() const final { return IsMostlyDestroyed && RollInputEffect == 0; }
    // Final where no variant measures its own way: the step reads these many times, by direct calls.
    float ForwardSpeed() const final { return forwardSpeed; }
    void SetForwardSpeed(float v) final { forwardSpeed = v; }
    float Velo() const override { return velo; }
    void SetVelo(float v) final { velo = v; }
    engine::Vector3 Acceleration() const final { return acceleration; }
    void SetAcceleration(const engine::Vector3& a) final { acceleration = a; }
    void SetIsFullyDestroyed(bool value) override;
    void ResetRigidbodyParams() override;
    void SendWarningEventMessage(int warnType) override;
    // By the running engines, the altitude and the throttle (or the reversers); a dry tank sets OutOfFuel
    // and shuts the engines down, fuel back above nothing clears it.
    float GetConsumptionRate(FuelSystem* fuel) override;
    const std::vector<engine::WheelCollider*>* GetWheelCollidersInOrder() const override {
        return &wheelColliders;
    }
    const std::vector<engine::WheelCollider*>& WheelColliders() const { return wheelColliders; }

    // ---- Lifecycle.
    ~AircraftPhysics() override;
    void ExplicitInit() override;
    void Awake() override;
    void Start() override;

    // ---- Starts and speed.
    float SetInFlight(float speedKmph, float throttle);
    float SetInFlight(const engine::Vector3& pos, const engine::Vector3& euler, float speedKmph);
    float SetInFlightNow(const engine::Vector3& pos, const engine::Vector3& forward, float speedKmph);
    float SetInMotion(float speedKmph, float throttle);
    float ComputeThrottleForSpeed(float speedMps) const;
    void SetZeroThrottleInput(bool setThrottleAlso);

    // ---- The fixed step.
    void Move(float dt, const FlightControls& controls);
    void Move(float dt, float rollInput, float pitchInput, float yawInput, float throttleInput,
              float brakesInput, bool rollAbsolute, FlightControls::PitchMode pitchAbsolute,
              FlightControls::ThrottleState throttleState);
    engine::Vector3 CalculateAltitudeAndGroundDist();

    // ---- Sub-steps (virtual where variants replace them).
    virtual void CalculateTargetSpeed();
    virtual void CalculateGeneralValues(float dt);
    virtual void CalculateForwardSpeed();
    virtual void CalculateThrust(float dt, bool throttleAbsolute, bool throttleNewInput);
    virtual void CalculateAngleOfAttackAndDeflection();
    virtual void CalculateDrag(float suplimentaryDragFactor);
    virtual float CalculateLiftFactor();
    virtual engine::Vector3 GetAxisToBendVelocityVector(const engine::Vector3& veloNorm) const;
    virtual float GetFactorBendVelocityVector() const { return ForwardSpeed(); }
    virtual bool CalculateWind(float dt);
    virtual float GetAdjustedThrustAcc() const;
    virtual float GetTorqueFactor(float aeroFactor) const { return ForwardSpeed() * aeroFactor; }
    virtual float GetPitchTorqueFactor(float base) const { return PitchInputEffect * base; }
    virtual float GetRollTorqueFactor(float base) const { return RollInputEffect * base; }
    virtual float GetYawTorqueFactor(float base) const { return YawInputEffect * base; }
    virtual void UpdateControlSurfaces(float dt);
    virtual float GetBladeAngle() const { return BladeAngleForward; }
    virtual float GetInterlinkedRPMCoef() const { return 1; }

    void CalculateRollAndPitchAngles();
    void CalculateGFactor();

    // The body node's world pose, built again only after it moved (see BodyPose).
    const BodyPose& Pose() const {
        // No pose written anywhere since the last look: the node's is unchanged too.
        if (engine::Transform::latestPoseVersion() != poseCheckedAt) CheckPose();
        return pose;
    }
    int ComputeOptimalFlaps(float airSpeed) const;
    float ComputeLiftFactorTotal(float flapsLiftFactor, float wingsAngleOfAttack, float airSpeed) const;
    float GetAltitudeLerp(float firstPadding, float secondPadding) const;
    float CalculateAerodynamicEffect(float dt, float liftFactor);
    void ApplyForces(float liftFactor);
    // The mean of the running engines' hubs, each from its place below the body.
    bool RunningEnginesCentre(engine::Vector3& centre);
    void TakeEnginePlace(EnginePropFan& e, engine::Transform& hub);
    void ApplyTorque(float aeroFactor);

    // ---- Parts of the step completed by the assistance, engines and gear, emergencies and damage code.
    void CalculateEnginesActiveRatio();
    void AdjustPitchRollYawInputs(bool rollAbsolute, FlightControls::PitchMode pitchAbsolute);
    void AutoSpeedBrakes();
    void UpdateLandingGear(float dt, const engine::Vector3& groundPoint);
    void UpdatePropFans(float dt);
    void CheckForEmergencies(float dt);
    bool SpeedHoldBrakes() const { return wantedSpeedRateSign < 0; }

    // ---- Pilot assistance (speed hold, formation, G limit) and flight emergencies.
    bool ApplyGLimit();
    virtual float GetYawInputInAbsoluteElevationMode(float pitch, float yaw);
    bool ToggleAutoBrakes(bool canIssueWarning);
    // leadAircraft: the lead's traffic item or any component on its object; null searches ahead.
    bool SetFormationAutoBrakes(engine::Component* leadAircraft, ModeFormation mode,
                                int checkForMalfunctions);
    void SetFormationToCancel();
    void SetWantedSpeed(float wantedSpeed, float speedThreshold, bool kmph);
    float FormationTargetSpeed();  // -1 when there is none
    bool ZeroAutoSpeed() const { return wantedSpeed == 0 && wantedSpeedRateSign != 0; }
    float BrakeIntensity() const { return SpeedHoldBrakes() ? 1.0f : BrakesInput; }
    bool WingMalfunction() const;
    float WantedSpeed() const { return wantedSpeed; }
    float WantedSpeedRateSign() const { return wantedSpeedRateSign; }
    ModeFormation FormationMode() const { return formationMode; }
    float GLimitPitchReduction() const { return gLimitPitchReduction; }
    float BankedTurnAmount() const { return bankedTurnAmount; }
    float BankedTurnUpAxisLerp() const { return bankedTurnUpAxisLerp; }
    // One look-ahead probe along the flight path (unit u); returns the distance it reports.
    float CheckImpactAhead(const engine::Vector3& u, bool movingBackwards);
    void CheckMinimums(float dt);

    // ---- Engines, propellers, reversers, flaps and landing gear: the pilot's commands and their state.
    // Each command returns whether it was accepted; a refusal warns when allowed to.
    bool StartStopAllEngines(bool start);
    bool ToggleEngineState(int idxEngine, bool canIssueWarning);
    float GetEnginesIdleRPMFraction() const;
    virtual bool ToggleReverserState(bool canIssueWarning);
    void ChangeReverserState(bool enableReverser);
    int ReverserState() const { return reverserState; }
    bool ReversersNoBrakes() const;
    bool ChangeFlapsState(bool increase, bool canIssueWarning);
    bool ChangeFlapsState(float lerp, bool canIssueWarning);
    void ChangeFlapsToAuto(bool canIssueWarning);
    int FlapsIndex() const { return flapsIndex; }
    void SetFlapsIndex(int index);
    bool ToggleLandingGear(bool canIssueWarning);
    void Gear(int down);  // gear clip events and the airborne start
    void GearRetractionComplete();
    void DisableGearParents();
    int GearStateByAnimation() const;  // 1 down, 0 up, -1 retracting, -2 extending
    bool GearDownOrLowering() const;
    bool GearAnimPlaying() const;
    engine::AnimationState* GearAnimState() const;
    bool ParkingBrakes() const;
    float GetSpeedLimitForSteer(float steerAngleRadians) const;
    float ComputeSuspensionCompression(const engine::Vector3& contact,
                                       const engine::WheelCollider& wheel) const;
    // Full sets every working entry; a lost back, wing also fail the tail, the wing tip.
    void SetMalfunction(Damageable::DamageType type, int index, float value);

    // ---- Damage: the flight effects and malfunctions of a damage event.
    virtual void OnApplyDamageEffect(Damageable::DamageData dmgData);
    void ApplyDamage(const Damageable::DamageData& dmgData, int warnType);
    float WingsHealth() const { return wingsHealth; }
    void AnimateWheelModels(float dt, const engine::Vector3& groundPoint);
    static void Messages(engine::MessageTable<AircraftPhysics>& m);

protected:
    static float SuspensionCompression(const engine::Vector3& contact, const engine::WheelCollider& wheel,
                                       const WheelPose& pose);
    // The template check: each value that would divide by zero is logged once and given a safe meaning.
    void CheckTemplate();
    void MeasureSize();
    void TakeGearAnimation();
    float FlapsFraction(int index) const;

    void CheckPose() const;
    engine::Vector3 StepVelocity() const { return velocityHeld ? heldVelocity : Velocity(); }
    engine::Vector3 StepFlow();

private:
    // Winds down the engines of that location (All: every one; None: the one the engine type names).
    void ShutDownEngines(Damageable::DamageType type, EnginePropFan::Location loc);
    // The record's further malfunctions, and with wreckColliders the wheels among what it disables.
    void ApplyWreckMalfunctions(const Damageable::WreckDetails* wreck, bool wreckColliders);
};

ENGINE_ENUM(AircraftPhysics::ControlSurface::TypeSurf, {"Flaps", 0}, {"Aileron", 1}, {"Rudder", 2},
            {"Elevator", 3}, {"Spoiler", 4}, {"Reverser", 5}, {"Ruddervator", 6});
ENGINE_ENUM(AircraftPhysics::ControlSurface::TypeAxis, {"X", 0}, {"Y", 1}, {"Z", 2});
ENGINE_ENUM(AircraftPhysics::EnginePropFan::Spin, {"CW", 0}, {"CCW", 1});
ENGINE_ENUM(AircraftPhysics::EnginePropFan::Location, {"None", 0}, {"LeftWing", 1}, {"RightWing", 2},
            {"Tail", 3}, {"Body", 4}, {"All", 5}, {"This", 6});
ENGINE_ENUM(AircraftPhysics::GearWheelsModels::Longitudinal, {"Steer", 0}, {"Fore", 1}, {"Aft", 2});
ENGINE_ENUM(AircraftPhysics::GearWheelsModels::Transversal, {"Left", 0}, {"Center", 1}, {"Right", 2});
ENGINE_ENUM(AircraftPhysics::GearWheelsModels::Suspension, {"Axial", 0}, {"Swing", 1});
ENGINE_ENUM(AircraftPhysics::ModeAutoBrakes, {"None", 0}, {"TAXI", 1}, {"LNDG", 2}, {"APPR", 3}, {"FORM", 4},
            {"VTOL", 5}, {"HOVR", 6});

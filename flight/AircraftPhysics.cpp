/*
 * Prepares one aircraft's authored numbers for flight and answers simple questions about its
 * state. ExplicitInit runs once: it replaces unusable values, converts speeds to m/s and listed
 * angles to radians in place, and derives the drag coefficients, so the unit of such a field
 * depends on whether it has run. Awake calls it first, then measures the size and sorts the
 * wheels. SetInFlight and SetInMotion leave a speed and throttle behind, and Start turns them into
 * the body's velocity, engine speed and gear state. Because those calls may come before
 * initialisation, ComputeThrottleForSpeed chooses its units by the initialized flag.
 */
#include "flight/AircraftPhysics.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeMesh.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(AircraftPhysics);

// Hands members to the visitor by reference under a string key, so the string is what a visitor
// knows the value by. ExplicitInit overwrites many of these same members, so a visit after it
// meets m/s and radians where the authored values were km/h and degrees.
template <class V>
void AircraftPhysics::Fields(V& v) {
    PhysSystem::Fields(v);
    v("ProxyCollidersName", ProxyCollidersName);
    v("DisableProxyWhenDamaged", DisableProxyWhenDamaged);
    v("IsSeaPlane", IsSeaPlane);
    v("MaxThrustAcc", MaxThrustAcc);
    v("MaxSpeed", MaxSpeed);
    v("TakeOffSpeed", TakeOffSpeed);
    v("LandingSpeed", LandingSpeed);
    v("StallSpeed", StallSpeed);
    v("StallRecoveryFallSpeed", StallRecoveryFallSpeed);
    v("FullLiftSpeed", FullLiftSpeed);
    v("ApproachSpeed", ApproachSpeed);
    v("FlapsWarningSpeed", FlapsWarningSpeed);
    v("GearUpWarningSpeed", GearUpWarningSpeed);
    v("GearDownLimitSpeed", GearDownLimitSpeed);
    v("VibrationsSpeed", VibrationsSpeed);
    v("CriticalSpeed", CriticalSpeed);
    v("GroundShakeSpeed", GroundShakeSpeed);
    v("MinTurnAutoSpeed", MinTurnAutoSpeed);
    v("LandingSpeedWindCoef", LandingSpeedWindCoef);
    v("GroundShakeDist", GroundShakeDist);
    v("MaxAltitude", MaxAltitude);
    v("RollInputEffect", RollInputEffect);
    v("PitchInputEffect", PitchInputEffect);
    v("YawInputEffect", YawInputEffect);
    v("BankedTurnEffect", BankedTurnEffect);
    v("BankedTurnOwnUpAxisLerp", BankedTurnOwnUpAxisLerp);
    v("RollAngleForMaxTurn", RollAngleForMaxTurn);
    v("AbsoluteRollSlowAng", AbsoluteRollSlowAng);
    v("AbsolutePitchSlowAng", AbsolutePitchSlowAng);
    v("AbsoluteElevationSlowAng", AbsoluteElevationSlowAng);
    v("AbsoluteSmallDifAng", AbsoluteSmallDifAng);
    v("AdjustSlowPitchEffect", AdjustSlowPitchEffect);
    v("AutoRollLevel", AutoRollLevel);
    v("AutoRollMaxAngle", AutoRollMaxAngle);
    v("AutoRollLevelSmall", AutoRollLevelSmall);
    v("AutoPitchLevel", AutoPitchLevel);
    v("AutoPitchMaxAngle", AutoPitchMaxAngle);
    v("StallAutoRecover", StallAutoRecover);
    v("AngleOfAttackInFlight", AngleOfAttackInFlight);
    v("AngleOfAttackTakeOff", AngleOfAttackTakeOff);
    v("AngleOfAttackOptimal", AngleOfAttackOptimal);
    v("AngleOfAttackMax", AngleOfAttackMax);
    v("AngleOfAttackMaxDragFactor", AngleOfAttackMaxDragFactor);
    v("AngleDeflectionMax", AngleDeflectionMax);
    v("IdxFlapsTakeOff", IdxFlapsTakeOff);
    v("IdxFlapsLanding", IdxFlapsLanding);
    v("IdxFlapsFull", IdxFlapsFull);
    v("FullFlapsDragFactor", FullFlapsDragFactor);
    v("ControlSurfaces", ControlSurfaces);
    v("DragVersion", DragVersion);
    v("MinimumAngularDrag", MinimumAngularDrag);
    v("AerodynamicEffect", AerodynamicEffect);
    v("AerodynamicEffectVariance", AerodynamicEffectVariance);
    v("MassFractionUsedForTorque", MassFractionUsedForTorque);
    v("InertiaTensor", InertiaTensor);
    v("ThrottleChangeRate", ThrottleChangeRate);
    v("ReverserPercentage", ReverserPercentage);
    v("ReverseMoveDragFactor", ReverseMoveDragFactor);
    v("SpoilersEffect", SpoilersEffect);
    v("PropsEffect", PropsEffect);
    v("GearSpeedBrakesEffect", GearSpeedBrakesEffect);
    v("GearAddedDragFactor", GearAddedDragFactor);
    v("GearEventReceivers", GearEventReceivers);
    v("GearParentObjects", GearParentObjects);
    v("GearAnimClipName", GearAnimClipName);
    v("SteerableWheel", SteerableWheel);
    v("SideStiffnessSteerWheel", SideStiffnessSteerWheel);
    v("WheelsDampRotation", WheelsDampRotation);
    v("SmallMotorTorque", SmallMotorTorque);
    v("MaxSteerAngle", MaxSteerAngle);
    v("ChangeSteerAngleRate", ChangeSteerAngleRate);
    v("WheelsModels", WheelsModels);
    v("TireSkidCallbackFunction", TireSkidCallbackFunction);
    v("GroundRollCallbackFunction", GroundRollCallbackFunction);
    v("GroundClearance", GroundClearance);
    v("MainFuselageMeshes", MainFuselageMeshes);
    v("Engines", Engines);
    v("EngineIdleRPM", EngineIdleRPM);
    v("EngineFullRPM", EngineFullRPM);
    v("BladeAngleIdle", BladeAngleIdle);
    v("BladeAngleForward", BladeAngleForward);
    v("BladeAngleReverse", BladeAngleReverse);
    v("BladeAngleShowcase", BladeAngleShowcase);
    v("PropsInterlinked", PropsInterlinked);
    v("GLimitPositive", GLimitPositive);
    v("GLimitNegative", GLimitNegative);
    v("GLimitPositiveDeltaFactor", GLimitPositiveDeltaFactor);
    v("GLimitNegativeDeltaFactor", GLimitNegativeDeltaFactor);
    v("GLimitPositivePitchInputReduce", GLimitPositivePitchInputReduce);
    v("GLimitNegativePitchInputReduce", GLimitNegativePitchInputReduce);
    v("FrequencyVibration", FrequencyVibration);
    v("AmplitudeVibration", AmplitudeVibration);
    v("LimitVibrationSpeed", LimitVibrationSpeed);
    v("VibrationDmgTypes", VibrationDmgTypes);
    v("WindForce", WindForce);
    v("WarnBankAngle", WarnBankAngle);
    v("WarnSinkRateAngle", WarnSinkRateAngle);
    v("WarningEventReceivers", WarningEventReceivers);
    v("LocatorsCheckImpacts", LocatorsCheckImpacts);
    v("IndexCenterLocCheckImpacts", IndexCenterLocCheckImpacts);
    v("InfoLength", InfoLength);
    v("InfoWidth", InfoWidth);
    v("InfoHeight", InfoHeight);
    v("InfoTakeoffDist", InfoTakeoffDist);
    v("InfoLandingDist", InfoLandingDist);
    v("InfoSpeed80PercentKMH", InfoSpeed80PercentKMH);
}
// The template's body lives in this source file, so another visitor type used from elsewhere needs
// its own instantiation here or it will not link.
template void AircraftPhysics::Fields(FieldVisitor&);

const std::array<int, 11> AircraftPhysics::Minimums{10, 20, 30, 40, 50, 100, 200, 300, 400, 500, 550};

namespace {

// The wheel a reference names: the wheel collider itself, or any component on the wheel's object.
WheelCollider* WheelOf(Component* c, const std::vector<WheelCollider*>& wheels) {
    if (!c) return nullptr;
    for (WheelCollider* w : wheels)
        if (w == c || w->transform() == c->transform()) return w;
    // Also reached when the component sits on an object without a wheel collider from the list;
    // Awake then marks steering as unusable.
    return nullptr;
}

// The box of a simple collider in its own space; false for shapes without one (wheels, meshes).
bool ShapeBox(const Collider& c, Bounds& out) {
    const ColliderShape s = c.Shape();
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            out = Bounds(s.center, s.size);
            return true;
        case ColliderShape::Kind::Sphere:
            // Bounds takes full sizes, hence the diameter: a radius of 0.5 gives a 1 x 1 x 1 box.
            out = Bounds(s.center, Vector3::one * (2 * s.radius));
            return true;
        case ColliderShape::Kind::Capsule: {
            Vector3 size = Vector3::one * (2 * s.radius);
            // The height includes both round ends and cannot be less than the diameter: radius 0.5
            // with height 0.6 still measures 1 along its axis.
            const float length = std::max(s.height, 2 * s.radius);
            if (s.direction == 0) size.x = length;
            if (s.direction == 1) size.y = length;
            if (s.direction == 2) size.z = length;
            out = Bounds(s.center, size);
            return true;
        }
        default:
            return false;
    }
}

// A name that has no layer is skipped, so the mask may cover fewer layers than were named, or be
// 0. Layer 4 contributes 1 << 4 = 16.
int MaskOf(std::initializer_list<const char*> names) {
    int mask = 0;
    for (const char* n : names) {
        int layer = Layers::NameToLayer(n);
        if (layer >= 0) mask |= 1 << (layer % 32);
    }
    return mask;
}

}  // namespace

// Must run before the unit conversion in ExplicitInit, because the replacement speed is in km/h
// like the authored one. It also settles flapsUsable, which keeps FlapsFraction from dividing by
// zero.
void AircraftPhysics::CheckTemplate() {
    const std::string& who = gameObject()->name();
    flapsUsable = IdxFlapsFull >= 1;
    if (!flapsUsable)
        Log::Debug("{}: IdxFlapsFull {} is no flap step: the aircraft flies without flaps", who,
                   IdxFlapsFull);
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    if (!(MaxSpeed > 0)) {
        Log::Debug("{}: MaxSpeed {} cannot calibrate the drag: 780 km/h used", who, MaxSpeed);
        MaxSpeed = 780;
    }
    if (!(MaxThrustAcc > 0)) {
        Log::Debug("{}: MaxThrustAcc {} gives no thrust to calibrate with: 4.5 used", who, MaxThrustAcc);
        MaxThrustAcc = 4.5f;
    }
    // Only logged, with the value left alone: for an idle speed of 0, IsStarted is true at any RPM
    // above 0, and the reciprocal below is set to 0.
    if (!Engines.empty() && !(EngineIdleRPM > 0))
        Log::Debug("{}: EngineIdleRPM {} is no idle speed: engines count as running at any speed", who,
                   EngineIdleRPM);
}

// The guard matters because the conversions multiply the fields in place: a second pass would turn
// 240 km/h, already 66.7 m/s, into 18.5.
void AircraftPhysics::ExplicitInit() {
    if (initialized) return;
    CheckTemplate();

    // Both axes are in the body's own space. The angles of attack stay in degrees, which Euler
    // takes, so they are absent from the radian list further down.
    axisAoALocal = Quaternion::Euler(AngleOfAttackInFlight, 0, 0) * Vector3::forward;
    axisMaxAoA = Quaternion::Euler(AngleOfAttackMax, 0, 0) * Vector3::forward;

    // A new authored speed in km/h belongs in this list. VibrationsSpeed is left out because it
    // has a fallback of its own.
    for (float* f : {&MaxSpeed, &TakeOffSpeed, &LandingSpeed, &StallSpeed, &StallRecoveryFallSpeed,
                     &FullLiftSpeed, &ApproachSpeed, &FlapsWarningSpeed, &CriticalSpeed, &GroundShakeSpeed,
                     &GearUpWarningSpeed, &GearDownLimitSpeed, &MinTurnAutoSpeed})
        *f *= Useful::KMHtoMS;
    // MaxSpeed is already in m/s here, so the fallback is used without a factor; moving this line
    // above the loop would mix units.
    VibrationsSpeed = VibrationsSpeed <= 0 ? MaxSpeed : VibrationsSpeed * Useful::KMHtoMS;
    for (Vector2& p : GearSpeedBrakesEffect) p.x *= Useful::KMHtoMS;

    // The reciprocal of the speed at which the steering wheel reaches its full-speed stiffness; none (0)
    // keeps the stiffness at its value at rest.
    SideStiffnessSteerWheel.z =
        SideStiffnessSteerWheel.z > 0 ? Useful::MStoKMH / SideStiffnessSteerWheel.z : 0;

    // Nine tenths of the way between the two speeds: 820 and 900 km/h give 892 km/h, held in m/s.
    // Both must be converted by now.
    beforeCriticalSpeed = Mathf::Lerp(VibrationsSpeed, CriticalSpeed, 0.9f);
    for (float* f :
         {&RollAngleForMaxTurn, &AbsoluteRollSlowAng, &AbsolutePitchSlowAng, &AbsoluteElevationSlowAng,
          &AbsoluteSmallDifAng, &AutoRollMaxAngle, &AutoPitchMaxAngle, &WarnBankAngle, &WarnSinkRateAngle})
        *f *= Mathf::Deg2Rad;
    // With a stall speed of 180 km/h, which is 50 m/s, this is 42.5 m/s.
    offsetStallSpeed = StallSpeed * 0.85f;
    // Needs the angle in radians, so it follows the loop; 50 degrees gives about 0.64.
    warnSinkRateCosine = std::cos(WarnSinkRateAngle);

    engineIdleRPMInv = EngineIdleRPM > 0 ? 1.0f / EngineIdleRPM : 0;
    EnginesInitialRPM = EngineIdleRPM;
    // The percentage is doubled as the blend factor: 0.2 puts the reverser speed 40% of the way
    // from idle to full RPM.
    engineReverserRPM = Mathf::Lerp(EngineIdleRPM, EngineFullRPM, ReverserPercentage * 2);

    layerMaskStationary = MaskOf({"Default", "Terrains", "Water", "Runway", "Structures"});
    layerMaskFull = layerMaskStationary | MaskOf({"Aircraft", "Vehicles", "Wrecks"});
    // A layer index, not a mask, and negative if no such layer exists.
    waterLayer = Layers::NameToLayer("Water");

    rigid = gameObject()->GetComponent<Rigidbody>();
    ownRigid = rigid;
    staticDragFactor = rigid ? rigid->drag : 0;
    // The two coefficients are calibrated so that static * v + dynamic * v^3 equals MaxThrustAcc
    // at v = MaxSpeed: full thrust then just holds the top speed. ComputeThrottleForSpeed solves
    // the same balance for other speeds, so the two must change together.
    if (DragVersion != 0) {
        // Caps the linear part at 80% of full thrust at top speed, which keeps the cubic
        // coefficient positive. For 4.5 m/s2 and 780 km/h (216.7 m/s) the cap is about 0.0166.
        const float limit = 0.8f * MaxThrustAcc / MaxSpeed;
        if (staticDragFactor > limit) {
            staticDragFactor = limit;
            Log::Debug("Static Drag Factor Too High!!");
        }
        dynamicDragFactor = (static_cast<double>(MaxThrustAcc) / MaxSpeed - staticDragFactor) /
                            (static_cast<double>(MaxSpeed) * MaxSpeed);
    } else {
        // Here the cubic term alone balances full thrust at top speed.
        dynamicDragFactor =
            static_cast<double>(MaxThrustAcc) / (static_cast<double>(MaxSpeed) * MaxSpeed * MaxSpeed);
    }
    originalAngularDrag = rigid ? rigid->angularDrag : 0;

    flapsIndex = 0;
    AutoFlaps = true;
    FlapsPosition = FlapsFraction(0);
    AdditionalDragFactor = 1;
    malfunctions.fill(0);

    FlatForward = Vector3::up;
    FlatRight = transform()->right();
    TotalWind = -1;
    // Set last, since it tells ComputeThrottleForSpeed that MaxSpeed is in m/s and
    // staticDragFactor is filled.
    initialized = true;
}

// Step 1 of 4 gives 0.25; with unusable flaps the result is 0 for any index.
float AircraftPhysics::FlapsFraction(int index) const {
    return flapsUsable ? static_cast<float>(index) / IdxFlapsFull : 0.0f;
}

// From an empty box at the origin enclosing the fuselage meshes' bounds (mesh space, placed along the
// aircraft by the first mesh's object); an aircraft authored without them is measured by its colliders.
void AircraftPhysics::MeasureSize() {
    // Because the box starts at the origin, the origin is part of the result: a mesh reaching from
    // z = 2 to z = 10 measures 10 long, not 8.
    Bounds box(Vector3::zero, Vector3::zero);
    float offsetZ = 0;
    bool measured = false;
    for (const Ref<MeshFilter>& ref : MainFuselageMeshes) {
        const MeshFilter* filter = ref.get();
        const Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
        // A mesh made of shapes is built as its object wakes, which may be after this one.
        if (const ShapeMesh* shapes = filter && !mesh ? filter->GetComponent<ShapeMesh>() : nullptr)
            mesh = ShapeMesh::MeshFor(shapes->Parts);
        if (!mesh) continue;
        if (!measured) offsetZ = filter->transform()->localPosition().z;
        box.Encapsulate(mesh->bounds());
        measured = true;
    }
    if (!measured) {
        const Transform* self = transform();
        for (const Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) {
            Bounds local;
            // Triggers are not part of the hull, and wheels or mesh colliders have no simple box,
            // so neither adds to the size.
            if (c->isTrigger() || !ShapeBox(*c, local)) continue;
            const Transform* t = c->transform();
            // The three bits of the counter choose the signs: corner 5, binary 101, is +x, -y, +z.
            // All eight are needed because a collider may be rotated against the aircraft.
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 e = local.extents;
                const Vector3 p = local.center + Vector3(corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y,
                                                         corner & 4 ? e.z : -e.z);
                box.Encapsulate(self->InverseTransformPoint(t->TransformPoint(p)));
            }
        }
    }
    const Vector3 size = box.size();
    Length = size.z;
    WingSpan = size.x;
    SizeExtent = size.magnitude() * 0.5f;
    // The offset stays 0 for the collider measurement, whose points are already in aircraft space.
    // A length of 40 with its middle at z = 3 puts the nose at 23 and the tail at -17.
    const float middle = box.center.z + offsetZ;
    FrontMostZCoord = middle + Length / 2;
    RearMostZCoord = middle - Length / 2;
}

// ExplicitInit comes first because the wheel, stiffness and belly-landing values below rely on
// converted units.
void AircraftPhysics::Awake() {
    ExplicitInit();
    MeasureSize();

    // Wheel order: steering wheel, left main wheel, right main wheel.
    wheelColliders = gameObject()->GetComponentsInChildren<WheelCollider>(true);
    steerableWheel = WheelOf(SteerableWheel.get(), wheelColliders);
    Transform* self = transform();
    auto localOf = [self](WheelCollider* w) {
        return self->InverseTransformPoint(w->transform()->position());
    };
    for (int i = static_cast<int>(wheelColliders.size()) - 1; i >= 0; --i) {
        WheelCollider* w = wheelColliders[i];
        int wanted;
        if (w == steerableWheel) {
            wanted = 0;
        } else if (localOf(w).x < 0) {
            wanted = 1;
            backWheelCollidersLocalZ = localOf(w).z;
            backWheelCollidersSuspDist = w->suspensionDistance;
            WheelBase = steerableWheel ? std::fabs(localOf(steerableWheel).z - localOf(w).z) : 0;
        } else {
            wanted = 2;
        }
        // The size test stops a swap past the end of a short list: with two wheels, a right main
        // wheel wants slot 2 and stays where it is.
        if (wanted != i && wanted < static_cast<int>(wheelColliders.size()))
            std::swap(wheelColliders[i], wheelColliders[wanted]);
    }
    // False as well for an aircraft without any wheels, which is not logged.
    steeringUsable = steerableWheel != nullptr;
    if (!wheelColliders.empty() && !steeringUsable)
        Log::Debug("{}: no steerable wheel among the wheel colliders: no steering and no wheel base",
                   gameObject()->name());
    // z already holds the reciprocal, so 0 means no speed was given. That only matters if the two
    // stiffness values differ.
    if (steeringUsable && SideStiffnessSteerWheel.z == 0 &&
        SideStiffnessSteerWheel.x != SideStiffnessSteerWheel.y)
        Log::Debug("{}: SideStiffnessSteerWheel has no speed for its full stiffness: kept at {}",
                   gameObject()->name(), SideStiffnessSteerWheel.x);

    for (GearWheelsModels& m : WheelsModels) {
        Transform* t = m.Trans.empty() ? nullptr : m.Trans[0].get();
        Transform* parent = t ? t->parent() : nullptr;
        // A model without a first node or a parent keeps an initial suspension position of 0.
        if (!parent) continue;
        // Euler angles may come back as 350 degrees for a small negative swing; DeltaAngle from 0
        // turns that into -10.
        m.InitialSuspensionPos = m.SuspensionType == GearWheelsModels::Suspension::Swing
                                     ? Mathf::DeltaAngle(0, parent->localEulerAngles().x)
                                     : parent->localPosition().y;
    }
    for (ControlSurface& s : ControlSurfaces) {
        // Recorded before the surface is animated, as its shown angle is counted from this rest
        // rotation.
        if (s.Trans) s.DefaultLocalRotation = s.Trans->localRotation();
        // Angle is signed by direction, so its magnitude is kept; with several flap surfaces the
        // last one counts.
        if (s.Surface == ControlSurface::TypeSurf::Flaps) FlapsMaxAngle = std::fabs(s.Angle);
    }

    damageable = gameObject()->GetComponent<Damageable>();
    float belly = damageable ? damageable->GetBellyLandingSpeed() : 0;
    // A belly speed of 0.1 or less counts as none and LandingSpeed is used: 240 km/h gives 66.7 -
    // 1 = 65.7 m/s.
    BellyLandingSpeed = (belly > 0.1f ? belly : LandingSpeed) - 1;
    // Taken from the authored roll effect while it is still whole: 3 gives 1.8.
    rollEffectDamageValue = RollInputEffect * 0.6f;
    wingsHealth = 1;
}

// The gear clip: the animation's default one when the template names none, on the base layer.
void AircraftPhysics::TakeGearAnimation() {
    gearAnim = gameObject()->GetComponent<Animation>();
    if (!gearAnim) return;
    // Settles the name before the state is looked up, and Start later plays the clip by it.
    if (GearAnimClipName.empty() && gearAnim->clip) GearAnimClipName = gearAnim->clip->name();
    if (AnimationState* s = GearAnimState()) s->layer = 0;
}

// Chooses among three starts: in flight, rolling on the ground, or standing. A flight speed wins
// over a ground speed if both were set.
void AircraftPhysics::Start() {
    ResetRigidbodyParams();
    TakeGearAnimation();
    float rpm = EnginesInitialRPM;
    if (setInFlightSpeed > 0) {
        IsGrounded = false;
        rpm = Mathf::Lerp(EngineIdleRPM, EngineFullRPM, Throttle);
        axisAoAWorld = transform()->TransformDirection(axisAoALocal);
        // prevVelocity and the body get the same value, so the difference between them starts at
        // zero.
        prevVelocity = axisAoAWorld * setInFlightSpeed;
        if (rigid) rigid->SetVelocity(prevVelocity);
        CalculateAltitudeAndGroundDist();
        // The first gear object decides for the whole list: if it is missing or already inactive,
        // none is touched.
        if (!GearParentObjects.empty() && GearParentObjects[0] && GearParentObjects[0]->activeSelf())
            for (auto& g : GearParentObjects)
                if (g) g->SetActive(false);
        GearDown = false;
    } else {
        if (setInMotionSpeed > 0) {
            rpm = Mathf::Lerp(EngineIdleRPM, EngineFullRPM, Throttle);
            prevVelocity = transform()->forward() * setInMotionSpeed;
            if (rigid) rigid->SetVelocity(prevVelocity);
        }
        // Played back from a tenth of its length, the clip leaves the gear extended.
        if (AnimationState* s = GearAnimState()) {
            s->speed = -1;
            // A 3 s clip starts at 0.3 s and runs backwards to 0.
            s->SetTime(s->length() * 0.1f);
            gearAnim->Play(GearAnimClipName);
        }
        GearDown = true;
    }
    // Used up here, whereas setInFlightSpeed is kept and can still be read through
    // SetInFlightSpeed.
    setInMotionSpeed = 0;
    // Tyre smoke stays where it was made when the floating origin moves the world.
    Transform* worldSpace = Useful::UseWorldContainer ? Useful::UseWorldTransform() : nullptr;
    for (GearWheelsModels& m : WheelsModels)
        if (ParticleSystem* smoke = m.TiresSmoke.get(); smoke && worldSpace) {
            smoke->main.simulationSpace = ParticleSimulationSpace::Custom;
            smoke->main.customSimulationSpace = worldSpace;
        }
    // A lerp of 1 puts the blades at the idle pitch at once. The RPM is idle for a standing start;
    // otherwise it follows the throttle, so 0.5 between 600 and 2000 gives 1300.
    for (EnginePropFan& e : Engines) {
        e.ChangeBladesAngle(BladeAngleIdle, 1);
        e.RPM = rpm;
    }
}

// Needs axisAoALocal from ExplicitInit, along which the inertia axes are laid. InertiaTensor is
// per unit of mass, so this has to run again after a change of mass: 110 on a 1000 kg body gives
// 110000.
void AircraftPhysics::ResetRigidbodyParams() {
    if (rigid) {
        rigid->SetCenterOfMass(Vector3::zero);
        rigid->SetInertiaTensorRotation(Quaternion::LookRotation(axisAoALocal));
        rigid->SetInertiaTensor(InertiaTensor * rigid->mass);
    }
    for (WheelCollider* w : wheelColliders) w->wheelDampingRate = WheelsDampRotation;
}

void AircraftPhysics::SendWarningEventMessage(int warnType) {
    if (ActiveLOD != 0) return;
    for (const UsefulEventReceivers& r : WarningEventReceivers) r.SendMessage(warnType, gameObject());
}

// The argument is not read, so any call destroys the aircraft. Clearing the four effects removes
// control, and RollInputEffect at 0 is half of what IsFullyDestroyed tests, so it must not be set
// again afterwards.
void AircraftPhysics::SetIsFullyDestroyed(bool) {
    IsBodyDestroyed = true;
    IsMostlyDestroyed = true;
    YawInputEffect = BankedTurnEffect = RollInputEffect = PitchInputEffect = 0;
    if (rigid) rigid->drag = 0.05f;
}

Vector3 AircraftPhysics::Velocity() const {
    return rigid ? rigid->velocity() : Vector3::zero;
}

// Expects MaxSpeed in m/s, so it holds only after ExplicitInit.
float AircraftPhysics::MaxSpeedKmph() const {
    return MaxSpeed * Useful::MStoKMH;
}

// Divides by the stored speed instead of computing a length, so the result is a unit vector only
// while Velo agrees with the body's velocity. At 0.01 m/s or less it normalizes the vector itself.
Vector3 AircraftPhysics::VeloNorm() const {
    Vector3 v = Velocity();
    float velo = Velo();
    return velo > 0.01f ? v / velo : v.normalized();
}

// Stores the speed for Start and turns the aircraft now. A negative throttle asks for the one that
// holds this speed; the value used is returned.
float AircraftPhysics::SetInFlight(float speedKmph, float throttle) {
    IsGrounded = false;
    setInFlightSpeed = speedKmph / Useful::MStoKMH;
    if (throttle < 0) throttle = ComputeThrottleForSpeed(setInFlightSpeed);
    ThrottleInput = Throttle = throttle;
    Transform* t = transform();
    // From the authored angle, so that this also works before initialisation.
    Vector3 dir = t->TransformDirection(Quaternion::Euler(AngleOfAttackInFlight, 0, 0) * Vector3::forward);
    // Mirrors the angle-of-attack axis about the horizon and points the nose along it. For a level
    // aircraft with a 3 degree angle, the nose ends 3 degrees off the horizon on the other side,
    // which brings the axis itself level.
    dir.y = -dir.y;
    t->SetRotation(Quaternion::LookRotation(dir, t->up()));
    return throttle;
}

float AircraftPhysics::SetInFlight(const Vector3& pos, const Vector3& euler, float speedKmph) {
    // The pose has to be set first, because the call below adjusts the rotation it finds.
    transform()->SetPositionAndRotation(pos, Quaternion::Euler(euler));
    return SetInFlight(speedKmph, -1);
}

// Sets the pose after SetInFlight, so the nose points exactly along forward and the
// angle-of-attack adjustment is dropped. The velocity is applied at once rather than in Start;
// forward must have unit length or the speed is scaled by it.
float AircraftPhysics::SetInFlightNow(const Vector3& pos, const Vector3& forward, float speedKmph) {
    float throttle = SetInFlight(speedKmph, -1);
    transform()->SetPositionAndRotation(pos, Quaternion::LookRotation(forward, Vector3::up));
    // The body is looked up here in case ExplicitInit has not run yet.
    if (!rigid) {
        rigid = gameObject()->GetComponent<Rigidbody>();
        ownRigid = rigid;
    }
    if (rigid) rigid->SetVelocity(forward * setInFlightSpeed);
    return throttle;
}

// Leaves the pose alone; Start applies the speed along the aircraft's forward direction.
float AircraftPhysics::SetInMotion(float speedKmph, float throttle) {
    setInMotionSpeed = speedKmph / Useful::MStoKMH;
    if (throttle < 0) throttle = ComputeThrottleForSpeed(setInMotionSpeed);
    ThrottleInput = Throttle = throttle;
    return throttle;
}

float AircraftPhysics::ComputeThrottleForSpeed(float speedMps) const {
    // This can run before CheckTemplate has replaced unusable values, so it guards its own
    // divisions.
    if (!(MaxSpeed > 0) || !(MaxThrustAcc > 0)) return 0;
    // MaxSpeed is still in km/h before initialisation, so the speed is converted to match it.
    float r = initialized ? speedMps / MaxSpeed : speedMps * Useful::MStoKMH / MaxSpeed;
    // With purely cubic drag, half the top speed needs 0.5^3 = 0.125 throttle.
    if (DragVersion == 0) return Mathf::Clamp01(r * r * r);
    // Capped so that at or above top speed the static term below vanishes and the result is full
    // throttle.
    double a = std::min(1.0, static_cast<double>(r));
    double drag = staticDragFactor;
    if (!initialized) {
        const Rigidbody* body = gameObject()->GetComponent<Rigidbody>();
        drag = body ? body->drag : 0;
    }
    // The calibrated balance rearranged: at half of 216.7 m/s, with thrust 4.5 and static drag
    // 0.01, it is (0.5625 + 0.8125) / 4.5, about 0.31.
    double t = (a * a * a * MaxThrustAcc + (1 - a * a) * drag * speedMps) / MaxThrustAcc;
    return static_cast<float>(Mathf::Clamp01(t));
}

void AircraftPhysics::SetZeroThrottleInput(bool setThrottleAlso) {
    ThrottleInput = 0;
    if (setThrottleAlso) Throttle = 0;
}

// A damaged gear means a belly landing, which ignores wind; otherwise crosswind raises the speed:
// 66.7 m/s with 5 m/s across and a coefficient of 1.2 gives 72.7.
float AircraftPhysics::LandingSpeedRequiredNow() const {
    return GearDamagedShortcut() ? BellyLandingSpeed : WindLandingSpeed();
}

bool AircraftPhysics::MightBeLanding() const {
    return GearDown && ForwardSpeed() < FullLiftSpeed && Velocity().y < 0;
}

// Above 5 m the distance alone decides. Between 2 and 5 m speed must also exceed the stall speed,
// so with a stall at 50 m/s a height of 3 m counts at 60 m/s but not at 40.
bool AircraftPhysics::IsAirborne() const {
    if (IsGrounded) return false;
    if (groundDist > 5) return true;
    return groundDist > 2 && ForwardSpeed() > StallSpeed;
}

// Vibration speed maps to 0 and critical speed to 1, so 860 km/h between 820 and 900 gives 0.5.
float AircraftPhysics::VibrationFactor() const {
    return Mathf::InverseLerp(VibrationsSpeed, CriticalSpeed, ForwardSpeed());
}

// Returns degrees although RollAngle is in radians. The offset fades with bank and changes sign
// when inverted: for an angle of 3 it is -3 level, -1.5 at 45 degrees, 0 at 90 and +3 upside down.
float AircraftPhysics::PitchAngleInFlightOffset() const {
    float roll = std::fabs(RollAngle);
    const float halfPi = Mathf::PI * 0.5f;
    if (roll < halfPi) return -AngleOfAttackInFlight * Mathf::InverseLerp(halfPi, 0, roll);
    return AngleOfAttackInFlight * Mathf::InverseLerp(halfPi, Mathf::PI, roll);
}

// The index counts on from the type's own enum value, so the order of DamageType matters here. A
// sum outside the table reads as 0, no malfunction.
float AircraftPhysics::GetMalfunction(Damageable::DamageType type, int index) const {
    int i = static_cast<int>(type) + index;
    return i >= 0 && i < MalfunctionsCount ? malfunctions[i] : 0;
}

// True for an aircraft without engines. A propeller turning at 5 RPM or less, in either sign,
// counts as stopped.
bool AircraftPhysics::EnginesAllStopped() const {
    for (const EnginePropFan& e : Engines)
        if (!e.IsStopped()) return false;
    return true;
}

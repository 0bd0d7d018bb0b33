/*
 * Keeps a body afloat by treating it as a set of boxes and lifting each by the water it displaces.
 * ExplicitInit measures the boxes and turns the speed limits into inverses; after that FixedUpdate
 * drives everything. A step fetches the water height, leaves early when the body is clear of it,
 * damps the motion, then handles the floaters one by one and finally updates the masks and the
 * in-water state. The displaced mass carries over from one step to the next, because damping runs
 * before the floaters are summed again. A floater that breaks is disabled and takes no part in
 * later steps.
 */
#include "flight/Floatable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "flight/DamagedPartsManager.h"
#include "foundation/CommonSFXManager.h"
#include "foundation/MatIllumOcc.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(Floatable);

namespace {
// Floater volumes are in cubic metres and bodies in kilograms: a cubic metre under water carries a tonne.
constexpr float kWaterDensity = 1000;
// Below this speed the flat velocity has no usable direction, and dividing by it would blow up.
constexpr float kMinHorizontalSpeed = 0.000001f;
constexpr float kMinFarHeight = 0.000001f;
// Below this a surface skimmer counts as capsized and is damped like any hull.
constexpr float kSkimmerUprightY = 0.5f;
constexpr float kDefaultMaxVSpeed = 50, kDefaultMaxHSpeed = 250;

float Axis(const Vector3& v, int k) {
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}
}  // namespace

// ---- Floater.

bool Floatable::Floater::Init() {
    // A missing Trans gives a zero size and so ends in the disabled branch below.
    const Transform* t = Trans.get();
    const Vector3 size = t ? t->localScale() : Vector3::zero;
    volume = size.x * size.y * size.z;
    DiagonalsLen = {std::sqrt(size.y * size.y + size.z * size.z),
                    std::sqrt(size.x * size.x + size.z * size.z),
                    std::sqrt(size.x * size.x + size.y * size.y)};
    Extents = size * 0.5f;
    // A flat or missing box would divide by zero below: it never floats.
    if (!(size.x > 0 && size.y > 0 && size.z > 0)) {
        // The negated test also catches a NaN side, which a plain "<= 0" would let through.
        diagonalSectionInv = 0;
        Disable();
        return false;
    }
    // The reference section of a level box is its height times its horizontal diagonal. For a size
    // of (2, 1, 4) that is 1 * 4.47 = 4.47 m², and with a volume of 8 m³ each square metre of
    // section stands for about 1.79 m³.
    diagonalSectionInv = 1.0f / (size.y * DiagonalsLen.y);
    sectionToVolume = volume * diagonalSectionInv;
    return true;
}

float Floatable::Floater::RefreshSinking(float dt, float additionalSinkRate) {
    // A negative dt is a request to empty the floater, not a step of time.
    if (dt < 0) {
        sinkedStatus = 0;
        return sinkedStatus;
    }
    // Open doors fill only the floaters of the hull that the water reaches through them.
    float a = 0;
    if (additionalSinkRate > 0 &&
        (DamageType == Damageable::DamageType::Full || DamageType == Damageable::DamageType::PartialButDead ||
         DamageType == Damageable::DamageType::Back))
        a = additionalSinkRate;
    // At a total rate of 0.3 an empty floater is full after about 3.3 seconds.
    sinkedStatus = Mathf::Clamp01(sinkedStatus + (SinkRate + a) * dt);
    return sinkedStatus;
}

// The section is scaled to a volume and cut by the share already filled. The size (2, 1, 4) box,
// level and 0.25 m deep, has a section of 4.47 * 0.25 = 1.12 m², hence 2 m³ when empty and 1 m³
// when half full. The section itself keeps growing with depth, so the cap is what stops the lift
// from exceeding the box.
float Floatable::Floater::GetUnderwaterVolume(float underwaterSection) const {
    return std::min(sectionToVolume * (1 - sinkedStatus) * underwaterSection, volume);
}

Floatable::Immersion Floatable::Floater::Immerse(float waterY) const {
    Immersion r;
    const Transform* t = Trans.get();
    if (!t) return r;
    const Vector3 axes[3] = {t->right(), t->up(), t->forward()};
    // Each term reaches from the centre up to the box's highest face along its axis; an axis near the
    // horizontal counts less, so that a level box's lowest point is its bottom centre.
    Vector3 terms[3];
    Vector3 lowest = t->position();
    for (int k = 0; k < 3; ++k) {
        const float c = axes[k].y;
        terms[k] = axes[k] * (Mathf::Sign(c) * Axis(Extents, k) *
                              Mathf::InverseLerp(0, Axis(InclinesCos, k), std::fabs(c)));
        lowest -= terms[k];
    }
    // On equal terms forward wins over up, and up over right.
    int m = 2;
    if (terms[1].y > terms[m].y) m = 1;
    if (terms[0].y > terms[m].y) m = 0;
    Vector3 far = lowest;
    // From the lowest point the far one lies a full side away along both axes other than the most
    // vertical. In a level box those two terms are zero, so both points fall together at the
    // bottom centre.
    for (int k = 0; k < 3; ++k)
        if (k != m) far += terms[k] * 2.0f;
    r.lowest = lowest;
    r.far = far;
    r.mostVertical = m;
    r.depth = lowest.y - waterY;
    r.farDepth = far.y - waterY;
    // At or above the surface the section stays 0, and FixedUpdate takes the sign of depth as its
    // test for a dry floater.
    if (r.depth >= 0) return r;
    // The diagonal that lies across the most vertical axis joins the two points. With g = 4, d = 1
    // and the far point 3 m above the water, a quarter of it is wet: 4 * 0.25 * 1 / 2 = 0.5 m².
    // With the far point 0.5 m under, u is -0.5 and the section is 4 * 1.5 / 2 = 3 m². Both
    // formulas give g * d / 2 at u = 0, so the lift does not jump there.
    const float g = Axis(DiagonalsLen, m);
    const float d = -r.depth, u = r.farDepth;
    // The far point above the water: a triangle below it along the diagonal; else a trapezoid.
    r.section = u > kMinFarHeight ? g * (d / (d + u)) * d * 0.5f : g * (d - u) * 0.5f;
    return r;
}

// ---- Set-up.

void Floatable::Messages(MessageTable<Floatable>& m) {
    m.On("OnApplyDamageEffect", &Floatable::OnApplyDamageEffect);
}

void Floatable::ExplicitInit() {
    // Only the first call counts: a second Init would give broken floaters their volume factor
    // back and so enable them again.
    if (initialized) return;
    initialized = true;
    const std::string& who = gameObject()->name();
    const Vector3 origin = transform()->position();
    const Quaternion toBody = Quaternion::Inverse(transform()->rotation());
    maxRadius = 0;
    // The bounds start inside out, so that the first corner sets both of them.
    Vector3 lo(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity), hi = -lo;
    floatersBounded = false;
    for (size_t i = 0; i < Floaters.size(); ++i) {
        Floater& f = Floaters[i];
        if (!f.Init()) {
            Log::Warning("{}: floater {} has no size and never floats", who, i);
            continue;
        }
        const Transform* t = f.Trans.get();
        const Vector3 c = t->position();
        maxRadius = std::max(maxRadius, Vector3::Distance(origin, c) + f.Extents.magnitude());
        const Vector3 x = t->right() * f.Extents.x, y = t->up() * f.Extents.y, z = t->forward() * f.Extents.z;
        // The three bits of k pick the side on each axis: k = 5 is +x, -y, +z.
        for (int k = 0; k < 8; ++k) {
            const Vector3 corner = c + (k & 1 ? x : -x) + (k & 2 ? y : -y) + (k & 4 ? z : -z);
            const Vector3 local = toBody * (corner - origin);
            lo = Vector3::Min(lo, local);
            hi = Vector3::Max(hi, local);
        }
        floatersBounded = true;
    }
    // Without a usable floater the bounds are still infinite and these values are meaningless;
    // floatersBounded guards their use.
    floatersLocalCentre = (lo + hi) * 0.5f;
    floatersLocalHalf = (hi - lo) * 0.5f;
    if (!(MaxVSpeed > 0)) {
        Log::Warning("{}: MaxVSpeed {} is not above 0, {} km/h used", who, MaxVSpeed, kDefaultMaxVSpeed);
        MaxVSpeed = kDefaultMaxVSpeed;
    }
    if (!(MaxHSpeed > 0)) {
        Log::Warning("{}: MaxHSpeed {} is not above 0, {} km/h used", who, MaxHSpeed, kDefaultMaxHSpeed);
        MaxHSpeed = kDefaultMaxHSpeed;
    }
    maxVSpeedInv = 1.0f / (MaxVSpeed * Useful::KMHtoMS);
    const float h = MaxHSpeed * Useful::KMHtoMS;
    maxHSpeedSqInv = 1.0f / (h * h);
    // RefreshWaterlineMask moves the mask, so its authored place must be saved before the first
    // step.
    if (GameObject* mask = WaterlineMask.get())
        waterlineMaskDefaultLocalPos = mask->transform()->localPosition();
}

void Floatable::Awake() {
    ExplicitInitBehaviour::Awake();
    ownRigid = GetComponent<Rigidbody>();
    damageable = GetComponent<Damageable>();
    // The mass is read once here, so a later change of it does not reach the damping share;
    // without a positive mass the default of massInv stands.
    if (const Rigidbody* rb = ownRigid.get(); rb && rb->mass > 0) massInv = 1.0f / rb->mass;
    waterlineMaskYOffset = 0.01f;
    if (WaterlineMaskOffsetsWithShadow)
        if (const MatIllumOcc* occ = GetComponent<MatIllumOcc>()) waterlineMaskYOffset += occ->YOffsetMin;
}

// ---- States.

void Floatable::AddAccelerationAtPosition(Rigidbody& rb, const Vector3& acceleration,
                                          const Vector3& worldPoint) {
    rb.AddForceAtPosition(acceleration * rb.mass, worldPoint, ForceMode::Force);
}

Rigidbody* Floatable::OwnRigid() const {
    return ownRigid.get();
}

void Floatable::SetInWater(bool value) {
    inWater = value;
    // Entering only sets the flag; leaving also hides both masks and clears the additional sink
    // rate.
    if (value) return;
    if (GameObject* m = WaterMask.get()) m->SetActive(false);
    if (GameObject* m = WaterlineMask.get()) m->SetActive(false);
    ResetWhenOutOfWater();
}

void Floatable::SetIsFlooded(bool value) {
    isFlooded = value;
    if (GameObject* m = WaterMask.get()) m->SetActive(!value);
    if (value)
        if (GameObject* m = WaterlineMask.get()) m->SetActive(false);
}

void Floatable::ResetWhenOutOfWater() {
    additionalSinkRate = 0;
}

void Floatable::RuptureFloaters(float addSinkRate) {
    for (Floater& f : Floaters) {
        if (f.Disabled()) continue;
        // Full damage floods whatever the two switches say. Rupture adds to SinkRate for good, so
        // two full hits of 0.3 make a floater fill 0.6 faster per second.
        if (f.DamageType == Damageable::DamageType::Full || IsFloodingOnBackDmg(f.DamageType) ||
            IsFloodingOnPartialDmg(f.DamageType))
            f.Rupture(addSinkRate);
    }
}

void Floatable::OnApplyDamageEffect(Damageable::DamageData dmgData) {
    float amount = 0;
    if (dmgData.DamageType == Damageable::DamageType::Full || IsFloodingOnBackDmg(dmgData.DamageType))
        amount = SinkRateFullDamage;
    else if (IsFloodingOnPartialDmg(dmgData.DamageType))
        amount = SinkRatePartialDamage;
    if (amount <= 0) return;
    // This must come before the references are dropped below, since it hides the masks through
    // them.
    SetIsFlooded(true);
    RuptureFloaters(amount);
    // A broken hull shows the water where it is: the masks stay as they are from now on.
    WaterMask = nullptr;
    WaterlineMask = nullptr;
}

// ---- The step.

void Floatable::FixedUpdate() {
    Rigidbody* rb = ownRigid.get();
    if (!rb) return;
    const Vector3 pos = transform()->position();
    // This call also refreshes crtWaterY, which everything after it reads, so it has to stay
    // first.
    if (LeaveWhenFarAbove(pos)) return;
    // A body still marked as in the water goes on to the full pass, which handles its leaving.
    if (!inWater && FloatersClearOfWater(pos)) {
        // What the full pass below makes of floaters that all stay above the water.
        crtMassDisplaced = 0;
        for (Floater& f : Floaters)
            if (!f.Disabled()) f.sinkedStatus = 0;
        return;
    }

    bool damaged = false;
    float vSpeed = 0, hSpeed = 0;
    // Must run before crtMassDisplaced is cleared: the damping is weighted by what the previous
    // step displaced.
    const Vector3 hDecel = DampInWater(damaged, vSpeed, hSpeed);

    crtMassDisplaced = 0;
    // Any positive sum, from the additional rate or from a single wet floater, makes RefreshMasks
    // mark the body as flooded.
    float sinkSum = additionalSinkRate;
    bool nowInWater = pos.y <= crtWaterY;
    float deepestBroken = 0;
    const float dt = Time::fixedDeltaTime();
    for (Floater& f : Floaters) {
        if (f.Disabled()) continue;
        const Immersion im = f.Immerse(crtWaterY);
        if (im.depth >= 0) {
            f.sinkedStatus = 0;
            continue;
        }
        f.RefreshSinking(dt, additionalSinkRate);
        const float volume = f.GetUnderwaterVolume(im.section);
        // Going down, the push acts at the lowest corner; otherwise nearer the far one, which rights it.
        const Vector3 at = rb->GetPointVelocity(im.lowest).y < 0
                               ? im.lowest
                               : Vector3::Lerp(im.far, im.lowest, 1 - f.Attenuation);
        // The lift is the weight of the displaced water: 2 m³ push as much as 2000 kg weigh. With
        // Attenuation 0.4 a rising floater is pushed 60% of the way from its far point to its
        // lowest.
        rb->AddForceAtPosition(Vector3::up * (volume * kWaterDensity * Useful::Gravity), at);
        if (f.HDecelCoef > 0 && hDecel != Vector3::zero)
            AddAccelerationAtPosition(*rb, hDecel * (im.section * f.diagonalSectionInv * f.HDecelCoef), at);
        sinkSum += f.SinkRate;
        // The damage call stands first in the condition so that it runs for every wet floater, not
        // just for a new deepest one. A floater broken here has already given its lift for this
        // step.
        if (TryApplyDamage(f, damaged, vSpeed, hSpeed) && im.depth < deepestBroken) deepestBroken = im.depth;
        crtMassDisplaced += volume * kWaterDensity;
        nowInWater = true;
    }

    // inWater still holds the state from before this step, so the masks are first refreshed in the
    // step after entry.
    if (inWater && !isFlooded) RefreshMasks(sinkSum);
    OnEnteringOrLeaving(nowInWater);

    const float now = Time::time();
    if (deepestBroken < 0 && now - timeAddedWreckHitCollider > TimeBetweenSplashes) {
        timeAddedWreckHitCollider = now;
        if (DamagedPartsManager* parts = Useful::UseDamagedPartsMng.get())
            parts->CreateWreckHitCollider({pos.x, crtWaterY + deepestBroken - DepthOffsetHitCollider, pos.z},
                                          transform()->forward());
    }
}

bool Floatable::LeaveWhenFarAbove(const Vector3& pos) {
    crtWaterY = Useful::UseWaterY(pos);
    // maxRadius reaches the farthest floater corner in any attitude. With the body at 16, a radius
    // of 5 and water at 10, the lowest reach is 11 and the body is out.
    if (crtWaterY >= pos.y - maxRadius) return false;
    if (inWater) {
        for (Floater& f : Floaters)
            if (!f.Disabled()) f.sinkedStatus = 0;
        // Order matters: clearing the flood switches WaterMask on, and SetInWater(false) then
        // switches it off again.
        SetIsFlooded(false);
        SetInWater(false);
    }
    crtMassDisplaced = 0;
    return true;
}

bool Floatable::FloatersClearOfWater(const Vector3& pos) const {
    // A body whose origin is at or under the surface counts as in the water even when its floaters
    // are dry, so it may not take the short way.
    if (!floatersBounded || pos.y <= crtWaterY) return false;
    // The world heights of the body's own axes: the second row of its rotation.
    const Quaternion q = transform()->rotation();
    const Vector3 row(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z),
                      2 * (q.y * q.z - q.w * q.x));
    const Vector3& h = floatersLocalHalf;
    // A rotated box reaches down from its centre by the sum of its half-sizes, each weighted by
    // how vertical its axis is. Level, with the centre at the origin, a half-height of 0.5 and the
    // body at 3, the floor is 2.5.
    const float lowest = pos.y + Vector3::Dot(row, floatersLocalCentre) -
                         (std::fabs(row.x) * h.x + std::fabs(row.y) * h.y + std::fabs(row.z) * h.z);
    // A centimetre to spare covers the rounding of this floor and of the floaters' own test.
    return lowest > crtWaterY + 0.01f;
}

// The water's drag, applied at the centre of mass: the horizontal vector it returns is spread over the
// floaters that ask for it. Only a body already in the water is damped, so the step of entry is free.
Vector3 Floatable::DampInWater(bool& damaged, float& vSpeed, float& hSpeed) {
    damaged = false;
    vSpeed = hSpeed = 0;
    if (!inWater) return Vector3::zero;
    Rigidbody* rb = ownRigid.get();
    const Vector3 v = rb->velocity();
    vSpeed = std::fabs(v.y);
    const Vector3 flat(v.x, 0, v.z);
    hSpeed = flat.magnitude();
    // The horizontal drag grows with the square of the speed: at half of MaxHSpeed e is 0.25,
    // which gives 10 m/s² of the default 40. An upright skimmer cubes that to about 0.016 and gets
    // 0.6 m/s²; the floor of 0.01 below keeps some drag at low speed.
    float e = hSpeed * hSpeed * maxHSpeedSqInv;
    const bool vOverspeed = vSpeed * maxVSpeedInv > 1;
    float hDecelMagnitude;
    if (e > 1) {
        damaged = true;
        hDecelMagnitude = MaxHDeceleration;
    } else {
        if (IsSurfaceSkimmer && transform()->up().y > kSkimmerUprightY) e = e * e * e;
        hDecelMagnitude = MaxHDeceleration * std::max(0.01f, e);
        damaged = vOverspeed;
    }
    const Vector3 hDecel = hSpeed < kMinHorizontalSpeed ? Vector3::zero : flat * (-hDecelMagnitude / hSpeed);
    const float vertical =
        Mathf::Sign(v.y) * (vOverspeed ? MaxVDeceleration : MaxVDeceleration * vSpeed * maxVSpeedInv);
    // A body that displaces a quarter of its mass gets a quarter of the damping. The returned
    // vector is not scaled by this, as each floater weights it by its own wet section.
    const float share = std::min(1.0f, crtMassDisplaced * massInv);
    rb->AddForce((hDecel - Vector3::up * vertical) * share, ForceMode::Acceleration);
    return hDecel;
}

void Floatable::RefreshMasks(float sinkSum) {
    // Once flooded, FixedUpdate stops calling this until the flag is cleared.
    if (sinkSum > 0) {
        SetIsFlooded(true);
        return;
    }
    const bool flipped = HideWaterMasksWhenFlipped && transform()->up().y < 0;
    if (GameObject* m = WaterMask.get()) m->SetActive(!flipped);
    if (flipped) {
        if (GameObject* m = WaterlineMask.get()) m->SetActive(false);
    } else {
        RefreshWaterlineMask(Time::fixedDeltaTime());
    }
}

void Floatable::OnEnteringOrLeaving(bool nowInWater) {
    if (nowInWater == inWater) return;
    if (!nowInWater) {
        SetIsFlooded(false);
    } else {
        const float now = Time::time();
        // The last time starts at -1000, so the first splash is not held back; a body bobbing at
        // the surface sounds at most once per TimeBetweenSplashes.
        if (now - timeLastAddedSFX > TimeBetweenSplashes) {
            timeLastAddedSFX = now;
            if (CommonSFXManager* sfx = Useful::UseSFXManager.get())
                sfx->PlaySoundEffect(WaterSFXParams, gameObject(), {0, -1, 0});
        }
    }
    if (nowInWater)
        inWater = true;
    else
        SetInWater(false);
}

void Floatable::RefreshWaterlineMask(float) {
    GameObject* mask = WaterlineMask.get();
    if (!mask || !mask->activeSelf()) return;
    Transform* mt = mask->transform();
    Transform* parent = mt->parent();
    // Starts from the saved place and not the present one, so the offsets do not add up from step
    // to step.
    Vector3 world =
        parent ? parent->TransformPoint(waterlineMaskDefaultLocalPos) : waterlineMaskDefaultLocalPos;
    world.y = crtWaterY + waterlineMaskYOffset;
    Vector3 local = parent ? parent->InverseTransformPoint(world) : world;
    if (local.y < WaterlineMaskLocalMinY)
        local = {waterlineMaskDefaultLocalPos.x, WaterlineMaskLocalMinY, waterlineMaskDefaultLocalPos.z};
    mt->SetLocalPosition(local);
    Vector3 fwd = transform()->forward();
    fwd.y = 0;
    // A hull pointing straight up or down has no flat heading, so the mask keeps its last
    // rotation.
    if (fwd.sqrMagnitude() > 1e-8f) mt->SetRotation(Quaternion::LookRotation(fwd.normalized()));
}

bool Floatable::TryApplyDamage(Floater& floater, bool damaged, float, float) {
    if (!damaged || floater.DamageType == Damageable::DamageType::None) return false;
    // A refused damage leaves the floater working; without a Damageable the excess speed alone
    // breaks it.
    if (Damageable* d = damageable.get())
        if (!d->ApplyDamage(floater.DamageType, Damageable::DamageMsgParam::the_water, true)) return false;
    floater.Disable();
    return true;
}

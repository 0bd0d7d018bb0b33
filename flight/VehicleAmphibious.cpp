/*
 * Each fixed step this swings the rudders, raises the body's angular drag in water, pushes with
 * the propellers and, when CheckDue allows, looks whether the engine lies too deep. Damage enters
 * through LoseDevice, which takes a lost part's share from the coefficients that Propel and the
 * rudder step read. The order of WaterDevices matters: Propel walks from the front and stops at
 * the first entry that is no propeller, and the rudder loop walks from the back in the same way.
 */
#include "flight/VehicleAmphibious.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "ground/VehiclePhysics.h"

using namespace engine;

ENGINE_COMPONENT(VehicleAmphibious);

namespace {
constexpr float kRpmToDegreesPerSecond = 6;  // one turn a minute is 6 degrees a second
}

void VehicleAmphibious::Awake() {
    VehicleFloatable::Awake();
    propulsionSum = propulsionCoef = 1;
    if (const Rigidbody* rb = ownRigid.get()) originalAngularDrag = rb->angularDrag;
    // Horizontal distance of the thruster from the body's origin; the height is left out. A
    // thruster at x 3, z 4 gives 5. Multiplied by the yaw rate it becomes a speed that can be
    // compared with the sailing speed.
    radiusApplyForce =
        std::sqrt(ThrusterLocalPos.x * ThrusterLocalPos.x + ThrusterLocalPos.z * ThrusterLocalPos.z);
    // Runs after the sums are set to 1, because a part tagged as starting off has its share
    // subtracted here.
    for (WaterDevice& d : WaterDevices)
        if (!d.Deactivated() && d.Trans && d.Trans->gameObject()->CompareTag(Useful::TagStartsOff))
            LoseDevice(d);
}

void VehicleAmphibious::LoseDevice(WaterDevice& d) {
    // Fraction has the unit of what it reduces: a share of the push for flaps and propellers,
    // degrees for rudders and thrusters. Callers skip deactivated devices, so a share is not taken
    // twice.
    switch (d.DeviceType) {
        case WaterDeviceType::BowFlap:
            propulsionCoef -= d.Fraction;
            break;
        case WaterDeviceType::Propeller:
            propulsionSum -= d.Fraction;
            break;
        case WaterDeviceType::Rudder:
        case WaterDeviceType::Thruster:
            RudderMaxAngle -= d.Fraction;
            break;
    }
    d.Deactivate();
}

void VehicleAmphibious::OnApplyDamageEffect(Damageable::DamageData dmgData) {
    VehicleFloatable::OnApplyDamageEffect(dmgData);
    const int wrecks = Useful::WrecksLayer();
    for (WaterDevice& d : WaterDevices) {
        const Transform* t = d.Trans.get();
        if (d.Deactivated() || !t) continue;
        const Transform* parent = t->parent();
        // Only the part itself and its direct parent are checked for the wrecks layer, not higher
        // ancestors.
        if (t->gameObject()->layer() == wrecks || (parent && parent->gameObject()->layer() == wrecks))
            LoseDevice(d);
    }
}

void VehicleAmphibious::PlayEnterWaterClip(bool entering) {
    Animation* anim = GetComponent<Animation>();
    AnimationState* st = anim && !AnimEnterWaterClipName.empty() ? (*anim)[AnimEnterWaterClipName] : nullptr;
    if (!st) return;
    st->speed = entering ? 1.0f : -1.0f;
    // Playing backwards from time 0 would end at once, so the clip starts from its end. One still
    // part way in reverses from where it stands.
    if (!entering && st->time() <= 0) st->SetTime(st->length());
    anim->Play(AnimEnterWaterClipName);
}

void VehicleAmphibious::InWaterFixedUpdate() {
    VehiclePhysics* v = vehicle.get();
    Rigidbody* rb = ownRigid.get();
    if (!v || !rb) return;
    const float dt = Time::fixedDeltaTime();
    // Acts only on a change. animInWater starts false, so a vehicle that begins in the water plays
    // its entering clip on the first such step.
    if (inWater != animInWater) {
        animInWater = inWater;
        v->InWater = inWater;
        PlayEnterWaterClip(inWater);
        if (!inWater) {
            rb->angularDrag = originalAngularDrag;
            // Otherwise a deep look before leaving would count as the first of two on the next
            // dive.
            dangerEngineStop = false;
        }
    }

    // Eases toward the target: with a 0.02 s step it closes a tenth of the gap each time. It also
    // runs on land, since the return for dry ground comes later.
    crtRudderAngle = Mathf::Lerp(crtRudderAngle, -RudderMaxAngle * v->SteerInput, dt * RudderFollowRate);
    for (auto it = WaterDevices.rbegin(); it != WaterDevices.rend(); ++it) {
        if (it->DeviceType != WaterDeviceType::Rudder && it->DeviceType != WaterDeviceType::Thruster) break;
        if (it->Deactivated()) break;
        if (Transform* t = it->Trans.get()) t->SetLocalEulerAngles({0, crtRudderAngle, 0});
    }
    if (!inWater) return;

    // The water resists turning: more the faster it spins or sails.
    const float yawRate = std::fabs(Vector3::Dot(rb->angularVelocity(), transform()->up()));
    // With radius 5, yaw rate 0.5 and speed 10, the larger of 2.5 and 10 times 0.2 gives a drag of
    // 2. The original drag is the floor.
    rb->angularDrag = std::max(originalAngularDrag,
                               std::max(radiusApplyForce * yawRate, v->FwdAndBackSpeedAbs) * ViscousEffect);

    Propel(dt);

    if (!CheckDue(dt)) return;
    if (v->CrtEngineState() == VehiclePhysics::EngineState::ON) {
        // A wave over the intake is no reason to stop: only staying deep for two looks drowns it.
        if (IsDeeperThanEngineStop()) {
            if (dangerEngineStop) v->SetCrtEngineState(VehiclePhysics::EngineState::DEFECTIVE);
            dangerEngineStop = true;
        } else {
            dangerEngineStop = false;
        }
    }
    SinkWhenFloodDoorsOpen();
}

void VehicleAmphibious::Propel(float dt) {
    VehiclePhysics* v = vehicle.get();
    Rigidbody* rb = ownRigid.get();
    const float throttle = v->ThrottleInput;
    // The caller has already checked that the vehicle and the rigidbody exist.
    if (v->CrtEngineState() != VehiclePhysics::EngineState::ON || throttle <= 0) return;
    const float rpm = Mathf::Lerp(PropMinRPM, PropMaxRPM, throttle);
    const float factor = v->Reverse ? -ReverseThrustShare * throttle : throttle;
    const Transform* t = transform();
    const Vector3 dir = Quaternion::AngleAxis(crtRudderAngle, t->up()) * t->forward();
    // The rudder steers by turning this push, which acts at the thruster and not at the centre.
    // Throttle 0.5, coefficient 1, sum 0.75 and MaxAcceleration 4 give 1.5.
    AddAccelerationAtPosition(*rb, dir * (factor * propulsionCoef * propulsionSum * v->MaxAcceleration),
                              t->TransformPoint(ThrusterLocalPos));
    // At 317 turns a minute and a 0.02 s step this is about 38 degrees.
    const float spin = dt * rpm * kRpmToDegreesPerSecond;
    for (WaterDevice& d : WaterDevices) {
        if (d.DeviceType != WaterDeviceType::Propeller) break;
        if (d.Deactivated()) continue;
        if (Transform* p = d.Trans.get())
            p->Rotate(Vector3::back, spin * d.Param * (v->Reverse ? -1.0f : 1.0f));
    }
}

/*
 * After the base step, swings the water rudder toward an angle set by the raw yaw input and, while
 * in the water, pushes the body sideways at the rudder and moves the hull floater with speed. The
 * rudder angle carries over between steps and drives both the visible part and the push.
 */
#include "flight/SeaplaneFloatable.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "flight/AircraftPhysics.h"

using namespace engine;

ENGINE_COMPONENT(SeaplaneFloatable);

namespace {
constexpr float kMinRudderShare = 0.000001f;
constexpr float kRudderFullBelowSpeed = 8;  // m/s: the rudder turns in full up to here
}  // namespace

void SeaplaneFloatable::Awake() {
    AircraftFloatable::Awake();
    // Converted in place, so a second run of Awake would scale the speeds again.
    MaxAccForceRudderAtSpeed *= Useful::KMHtoMS;
    StartLiftHullAtSpeed *= Useful::KMHtoMS;
    FullyLiftedHullAtSpeed *= Useful::KMHtoMS;
    if (Floater* hull = HullFloater()) originalFloaterLiftedHullY = hull->Trans->localPosition().y;
}

Floatable::Floater* SeaplaneFloatable::HullFloater() {
    if (IdxFloaterLiftHull < 0 || IdxFloaterLiftHull >= static_cast<int>(Floaters.size())) return nullptr;
    Floater& f = Floaters[IdxFloaterLiftHull];
    return f.Trans ? &f : nullptr;
}

void SeaplaneFloatable::FixedUpdate() {
    AircraftFloatable::FixedUpdate();
    const AircraftPhysics* ap = aircraft.get();
    if (!ap) return;
    const float dt = Time::fixedDeltaTime();
    const float s = ap->ForwardSpeed();
    // The bounds are reversed, so the share is 1 up to 8 m/s and 0 at take-off speed. With a
    // take-off speed of 40 m/s, 24 m/s leaves half the angle.
    const float target =
        -MaxAngleRudder * ap->YawInputRaw * Mathf::InverseLerp(ap->TakeOffSpeed, kRudderFullBelowSpeed, s);
    crtRudderAngle = Mathf::Lerp(crtRudderAngle, target, dt * RudderFollowRate);
    Transform* rudder = Rudder.Trans.get();
    if (rudder && !Rudder.Deactivated()) rudder->SetLocalEulerAngles({0, crtRudderAngle, 0});
    if (!inWater) return;

    const float f = Mathf::InverseLerp(0, MaxAngleRudder, std::fabs(crtRudderAngle));
    Rigidbody* rb = ownRigid.get();
    if (f > kMinRudderShare && rb) {
        float a = Mathf::InverseLerp(0, MaxAccForceRudderAtSpeed, s) * MaxAccForceRudder;
        // The speed-based push is zero at rest; this floor lets a seaplane with its engines
        // running still turn there.
        if (MinAccForceRudder > a && ap->EnginesActiveRatio > EnginesRatioMinRudderForce)
            a = MinAccForceRudder;
        const Vector3 at = rudder ? rudder->position() : transform()->position();
        // f is only a magnitude, so the sign of the angle picks the side.
        AddAccelerationAtPosition(*rb, transform()->right() * (Mathf::Sign(crtRudderAngle) * f * a), at);
    }
    if (Floater* hull = HullFloater()) {
        float y = originalFloaterLiftedHullY;
        if (s > StartLiftHullAtSpeed)
            y = Mathf::Lerp(originalFloaterLiftedHullY, FloaterLiftedHullY,
                            Mathf::InverseLerp(StartLiftHullAtSpeed, FullyLiftedHullAtSpeed, s));
        Vector3 p = hull->Trans->localPosition();
        p.y = y;
        hull->Trans->SetLocalPosition(p);
    }
}

void SeaplaneFloatable::OnApplyDamageEffect(Damageable::DamageData dmgData) {
    AircraftFloatable::OnApplyDamageEffect(dmgData);
    const Transform* rudder = Rudder.Trans.get();
    // The loss counts once the rudder has moved to the wrecks layer, and the deactivated test
    // keeps it from being subtracted again.
    if (Rudder.Deactivated() || !rudder || rudder->gameObject()->layer() != Useful::WrecksLayer()) return;
    MaxAngleRudder -= Rudder.Fraction;
    Rudder.Deactivate();
}

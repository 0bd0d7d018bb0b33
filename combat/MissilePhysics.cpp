/*
 * Carries a missile from its rack to its blast. Store puts it in the one state that Launch
 * accepts, Launch sets its heading and speed, and each FixedUpdate then turns it straight at its
 * target until it is near enough for Explode. Launch and FixedUpdate return at once in any other
 * state than their own.
 */
#include "combat/MissilePhysics.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "flight/Damageable.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(MissilePhysics);

namespace {
constexpr float BlastMaxProjectileDamage = 80;
constexpr float BlastImpulseForce = 100;
}  // namespace

void MissilePhysics::ExplicitInit() {
    // A second pass would scale MaxSpeed again: 4000 km/h becomes about 1111 m/s, then about 309.
    if (initialized) return;
    MaxSpeed *= Useful::KMHtoMS;
    heat1Radar2 = static_cast<int>(MissileKind);
    initialized = true;
}

engine::Vector3 MissilePhysics::Velocity() const {
    return veloNorm * Velo();
}

void MissilePhysics::Store(engine::Transform* launchRack, EnemiesConfig::EnemyMissileTracking quality) {
    if (launchRack) {
        transform()->SetParent(launchRack, false);
        transform()->SetLocalPositionAndRotation(engine::Vector3::zero, engine::Quaternion::identity);
    }
    TrackingQuality = quality;
    state = State::StoredInert;
}

bool MissilePhysics::Launch(PhysSystem* targetBody) {
    if (state != State::StoredInert) return false;
    // MaxSpeed must be in m/s before SetVelo takes it below.
    ExplicitInit();
    target = targetBody;
    tracker = Tracker::None;
    state = State::Tracking;
    veloNorm = Forward();
    SetVelo(MaxSpeed);
    return true;
}

void MissilePhysics::Explode(engine::Component*) {
    // Only Exploded and Despawn stop here; a Defeated missile can still blast its target.
    if (state > State::Defeated) return;
    if (PhysSystem* t = target.get())
        if (auto* dmg = t->GetComponent<Damageable>())
            dmg->EvaluateBlastDamage(Position(), BlastRadius, BlastMaxProjectileDamage,
                                     veloNorm * BlastImpulseForce);
    state = State::Exploded;
    InterceptionETA = NoInterception;
    SetVelo(0);
}

void MissilePhysics::SetMarkerVouchedFor(Vouch vouch) {
    // Requests may come in any order: Normal after LockedOn leaves LockedOn.
    if (vouch > MarkerVouchedFor) MarkerVouchedFor = vouch;
}

std::string_view MissilePhysics::TrackingQualityStr() const {
    static constexpr std::string_view names[] = {"POOR", "FAIR", "GOOD", "BEST"};
    const int q = static_cast<int>(TrackingQuality);
    // A value outside the table, such as 7, reads as FAIR.
    return q >= 0 && q < static_cast<int>(std::size(names)) ? names[q] : names[1];
}

void MissilePhysics::FixedUpdate() {
    if (state != State::Tracking) return;
    PhysSystem* t = target.get();
    const float dt = engine::Time::fixedDeltaTime();
    if (!t) {
        // Nothing left to follow: it flies on straight until someone ends it.
        InterceptionETA = NoInterception;
        transform()->SetPosition(Position() + veloNorm * (Velo() * dt));
        return;
    }
    const engine::Vector3 toTarget = t->Position() - Position();
    const float dist = toTarget.magnitude();
    // Tested before the division below, which a zero distance would break.
    if (dist <= BlastRadius) {
        Explode(nullptr);
        return;
    }
    veloNorm = toTarget / dist;
    // The speed at which the gap shrinks: at 1111 m/s behind a target fleeing at 300 it is 811, so
    // 8110 m takes 10 s. A target that outruns the missile gives no interception.
    const float closing = Velo() - engine::Vector3::Dot(t->Velocity(), veloNorm);
    InterceptionETA = closing > 0 ? dist / closing : NoInterception;
    transform()->SetPositionAndRotation(Position() + veloNorm * (Velo() * dt),
                                        engine::Quaternion::LookRotation(veloNorm));
}

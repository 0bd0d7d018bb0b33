/*
 * Takes a vehicle from moving to held still and back. The wait advances only by the dt of calls
 * with enable false; once it has run out where the vehicle may be left, the rigidbody turns
 * kinematic. Enabling makes the body dynamic again and refills the timer, so each letting go
 * starts with a full wait.
 */
#include "ground/BaseVehPhysics.h"

#include "engine/physics/Rigidbody.h"
#include "ground/ProxyColliders.h"

void BaseVehPhysics::EnableDisableMovement(bool enable, float dt) {
    if (enable) {
        if (Mobility == MobilityState::Mobile) {
            settleTimer = SettleTime;
            return;
        }
        if (Mobility == MobilityState::Immobilized) {
            Mobility = MobilityState::Mobile;
            settleTimer = SettleTime;
            OnMadeMobile();
        }
        return;
    }
    if (Mobility != MobilityState::Mobile) {
        HoldAtRest();
        return;
    }
    // At a dt of 0.02 s the 1.5 s wait takes about 75 calls; after a refusal the 0.5 s retry takes
    // about 25.
    settleTimer -= dt;
    if (settleTimer > 0) return;
    // On a carrier's deck or in its way: wait, it may yet roll off or be driven on.
    if (!CanBeLeftHere()) {
        settleTimer = SettleRetryTime;
        return;
    }
    Mobility = MobilityState::Immobilized;
    // Parked on a carrier: it rides on its deck from now on.
    if (IsOnProxyCollider()) MoveTransformToPosOnProxy(transform(), true);
    OnImmobilized();
}

void BaseVehPhysics::RefreshOwnProxyColliders(float dt) {
    if (ProxyColliders* own = OwnProxyColliders.get()) own->Refresh(dt);
}

ProxyColliders* BaseVehPhysics::ProxyColl() const {
    return OwnProxyColliders.get();
}

void BaseVehPhysics::SendWarningEventMessage(int warning) {
    // Away from LOD 0 the warning is dropped, not kept for later.
    if (ActiveLOD != 0) return;
    for (const UsefulEventReceivers& r : WarningEventReceivers) r.SendMessage(warning, gameObject());
}

void BaseVehPhysics::HoldAtRest() {
    if (engine::Rigidbody* rb = OwnRigid(); rb && !rb->isKinematic) {
        rb->SetVelocity(engine::Vector3::zero);
        rb->SetAngularVelocity(engine::Vector3::zero);
    }
}

void BaseVehPhysics::OnMadeMobile() {
    if (engine::Rigidbody* rb = OwnRigid()) {
        rb->isKinematic = false;
        rb->WakeUp();
    }
}

void BaseVehPhysics::OnImmobilized() {
    // The velocities must be zeroed first: HoldAtRest skips a body that is already kinematic.
    HoldAtRest();
    if (engine::Rigidbody* rb = OwnRigid()) rb->isKinematic = true;
}

/*
 * Answers questions about a body from its transform, its rigid body and the proxy colliders around
 * it. CanBeLeftHere joins the last of these: CheckOnProxy finds the proxy underneath, and
 * CheckObstructsCargoBayEntrance starts from it before searching nearby.
 */
#include "foundation/PhysSystem.h"

#include "cargo/CargoBay.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "flight/Controllable.h"
#include "foundation/Useful.h"
#include "ground/ProxyColliders.h"

using namespace engine;

namespace {

int ProxyMask() {
    int layer = Layers::NameToLayer(PhysSystem::ProxyCollidersLayerName);
    // Turns the layer number into a bit, so layer 9 gives 512. A missing layer gives an empty mask
    // rather than a shift by -1.
    return layer < 0 ? 0 : 1 << layer;
}

}  // namespace

float PhysSystem::Heading() const {
    return Useful::GetVectorHeading(transform()->forward());
}

Vector3 PhysSystem::Velocity() const {
    return ownRigid ? ownRigid->velocity() : Vector3::zero;
}

// Without a rigid body this is the transform's own origin.
Vector3 PhysSystem::CenterOfMassRigidWS() const {
    Vector3 local = ownRigid ? ownRigid->centerOfMass() : Vector3::zero;
    return transform()->TransformPoint(local);
}

Rigidbody* PhysSystem::OwnRigid() const {
    return ownRigid.get();
}

Vector3 PhysSystem::Position() const {
    return transform()->position();
}

Vector3 PhysSystem::Forward() const {
    return transform()->forward();
}

// Null without a missions manager.
MissionsManager::VehiclePrepPrms* PhysSystem::PrepPrms() const {
    return Useful::UseMissionsMng ? Useful::UseMissionsMng->FindVehiclePrep(InfoPrefabName) : nullptr;
}

// The controllable may sit elsewhere than its body (a remote, a person's input): its body decides.
bool PhysSystem::IsCrtControllable() const {
    const Controllable* crt = Useful::UseCrtControllable().get();
    return crt && crt->GetPhysSystem() == this;
}

Component* PhysSystem::IsOnProxyLinkedToRigid() const {
    ProxyColliders* proxy = IsOnProxyCollider();
    return proxy ? proxy->LinkedRigid.get() : nullptr;
}

GameObject* PhysSystem::IsOnProxyLinkedToObject() const {
    Component* rigid = IsOnProxyLinkedToRigid();
    return rigid ? rigid->gameObject() : nullptr;
}

// A wreck may be left anywhere; an intact body must not block a cargo bay entrance.
bool PhysSystem::CanBeLeftHere() const {
    if (IsMostlyDestroyed || IsBodyDestroyed) return true;
    return CheckObstructsCargoBayEntrance(CheckOnProxy()) == nullptr;
}

ProxyColliders* PhysSystem::CheckOnProxy(RaycastHit& hit) const {
    // Starts one unit above the position, so a body resting on or slightly below the surface still
    // hits it, and reaches nine units below.
    if (!Physics::Raycast(Position() + Vector3::up, Vector3::down, hit, 10, ProxyMask(),
                          QueryTriggerInteraction::Collide))
        return nullptr;
    return hit.rigidbody ? hit.rigidbody->GetComponent<ProxyColliders>() : nullptr;
}

ProxyColliders* PhysSystem::CheckOnProxy() const {
    RaycastHit scratch;
    return CheckOnProxy(scratch);
}

// Returns the proxy whose entrance is blocked, or null. For the proxy passed in, obstruction alone
// is enough; for those within 20 units, the ramp or door test must fail as well.
ProxyColliders* PhysSystem::CheckObstructsCargoBayEntrance(ProxyColliders* onProxyCollider) const {
    if (onProxyCollider && onProxyCollider->LinkedCargoBay &&
        onProxyCollider->LinkedCargoBay->CheckObstructingEntrance(*this))
        return onProxyCollider;
    const std::vector<Collider*> colliders =
        Physics::OverlapSphere(Position(), 20, ProxyMask(), QueryTriggerInteraction::Collide);
    // One proxy can own several colliders, so neighbours in the list with the same proxy are
    // tested once. Starting from onProxyCollider also skips the one already tested above.
    ProxyColliders* last = onProxyCollider;
    // Counts down to index 0 without letting the unsigned i wrap inside the body.
    for (size_t i = colliders.size(); i-- > 0;) {
        ProxyColliders* proxy = colliders[i] ? colliders[i]->GetComponentInParent<ProxyColliders>() : nullptr;
        if (!proxy || proxy == last) continue;
        CargoBay* bay = proxy->LinkedCargoBay.get();
        if (bay && bay->CheckObstructingEntrance(*this) &&
            !bay->IsRampOrFlatDoorOpen(true, false, true, false))
            return proxy;
        last = proxy;
    }
    return nullptr;
}

/*
 * Takes a torn-off part from preparation to removal. Prepare decides whether it is freed now or
 * later, Register starts its clocks, and a delayed part leaves either in RefreshStatus when its
 * countdown ends or in RefreshOnFixedUpdate. Both delayed ways go through Detach, and
 * ParentWreckLateDetach read together with TimeLateDetach tells which state the part is in.
 * Prepare has to run before Register, which stores the wrecks parent in ParentWreckLateDetach for
 * special parts; Prepare would then take that object for a rider.
 */
#include "flight/DamagedPart.h"

#include "ai/BaseTrafficItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(DamagedPart);

namespace {

// The rigid body above the object, not counting its own.
Rigidbody* AncestorRigid(const GameObject& go) {
    Transform* parent = go.transform()->parent();
    return parent ? parent->gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

// Away from the centre, or straight up when the part sits on it.
Vector3 PushDirection(const Vector3& from, const Vector3& to) {
    Vector3 d = to - from;
    return d.sqrMagnitude() < 0.001f * 0.001f ? Vector3::up : d.normalized();
}

}  // namespace

bool DamagedPart::Prepare(float mass, const Vector3& explosionPosLocalParent, float explosionForce) {
    if (TimeAlive == 0) TimeAlive = TimeAliveMax;
    if (GameObject* rider = ParentWreckLateDetach.get()) {
        // A rider must itself be an active wreck. Otherwise the link is dropped, so that Register
        // will put the part under the wrecks parent, and false tells the caller to free it now.
        if (rider->layer() == Useful::WrecksLayer() && rider->activeInHierarchy()) {
            transform()->SetParent(rider->transform(), true);
            partMass = mass;
            return true;
        }
        ParentWreckLateDetach = nullptr;
        return false;
    }
    if (IsSpecialLateDetach()) {
        partMass = mass;
        ImpulseLateDetach = explosionPosLocalParent;
        // The force is packed below the flag: -999 less a force of 50 gives -1049, and
        // RefreshOnFixedUpdate gets 50 back as -999 + 1049.
        TimeLateDetach -= explosionForce;
        return true;
    }
    return false;
}

Rigidbody* DamagedPart::CreatePartRigid(const Vector3& velocity, float drag, float mass) {
    // A mass of 0, as Detach passes, keeps the one stored by Prepare; if that is missing too, the
    // body weighs 1.
    if (mass > 0) partMass = mass;
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb) rb = gameObject()->AddComponent<Rigidbody>();
    rb->isKinematic = false;
    rb->useGravity = true;
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    rb->mass = partMass > 0 ? partMass : 1.0f;
    rb->drag = drag;
    rb->SetVelocity(velocity);
    // The limit is a squared speed: 3600 means 60 m/s. Shorter-lived parts keep the mode they
    // have.
    if (TimeAlive > TimeLongLived && velocity.sqrMagnitude() > MinSpeedEnableContinuousCollisionsSq)
        rb->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
    partRigid = rb;
    return rb;
}

Rigidbody* DamagedPart::PartRigid() const {
    return partRigid.get();
}

void DamagedPart::Register(GameObject* parent, float timeOffset, float timeAliveRandomOffset) {
    if (!ParentWreckLateDetach) {
        if (IsSpecialLateDetach()) {
            // It stays on the body until the next fixed step frees it; its time starts then.
            ParentWreckLateDetach = parent;
            // The offset moves wholly into the life time, because adding it to TimeLateDetach
            // below could lift the value above the flag and cancel the special detach. TimeAlive
            // gets the same sum either way.
            timeAliveRandomOffset += timeOffset;
            timeOffset = 0;
        } else if (parent) {
            transform()->SetParent(parent->transform(), true);
        }
    }
    Useful::SetTagToObjAndAllItsChildren(gameObject(), Useful::TagWreckNoDamageableCollisions);
    IdxTarget = -10;
    TimeAlive += timeOffset + timeAliveRandomOffset;
    TimeLateDetach += timeOffset;
    isRegistered = true;
}

void DamagedPart::PrepareClearLateDetach() {
    ParentWreckLateDetach = nullptr;
    TimeLateDetach = 0;
}

Rigidbody* DamagedPart::Detach(Transform* parent, Rigidbody* carrier) {
    Vector3 velocity = carrier ? carrier->velocity() : Vector3::zero;
    float drag = carrier ? carrier->drag : 0.0f;
    transform()->SetParent(parent, true);
    return CreatePartRigid(velocity, drag, 0);
}

void DamagedPart::RefreshOnFixedUpdate() {
    GameObject* rider = ParentWreckLateDetach.get();
    if (!rider || !IsSpecialLateDetach()) return;
    // Look up the body and convert the centre before Detach, which moves the part out from under
    // that body.
    Rigidbody* body = AncestorRigid(*gameObject());
    // The explosion centre was given in the axes of the body the part came from.
    Vector3 centre = body ? body->transform()->TransformPoint(ImpulseLateDetach) : ImpulseLateDetach;
    float size = TimeFlagSpecialDetach - TimeLateDetach;
    Rigidbody* rb = Detach(rider->transform(), body);
    Vector3 com = rb->worldCenterOfMass();
    // Pushing one unit above the centre of mass makes the part tumble as well as fly off, unless
    // the push is vertical.
    rb->AddForceAtPosition(PushDirection(centre, com) * size, com + Vector3::up, ForceMode::Impulse);
    TimeLateDetach = 0;
    ParentWreckLateDetach = nullptr;
}

void DamagedPart::RefreshCollisionDetection() {
    Rigidbody* rb = partRigid.get();
    if (!rb || TimeAlive <= TimeLongLived) return;
    CollisionDetectionMode want = rb->velocity().sqrMagnitude() > MinSpeedEnableContinuousCollisionsSq
                                      ? CollisionDetectionMode::ContinuousSpeculative
                                      : CollisionDetectionMode::Discrete;
    if (rb->collisionDetectionMode != want) rb->collisionDetectionMode = want;
}

int DamagedPart::RefreshStatus(float dt, float minY) {
    if (transform()->position().y < minY) return -1;
    GameObject* rider = ParentWreckLateDetach.get();
    if (rider && TimeLateDetach > 0) {
        TimeLateDetach -= dt;
        // While the part still rides, this return leaves TimeAlive untouched and keeps it from
        // becoming a target.
        if (TimeLateDetach > 0) return 0;
        if (Rigidbody* carrier = rider->GetComponent<Rigidbody>()) {
            ImpulseLateDetach = rider->transform()->TransformDirection(ImpulseLateDetach);
            Detach(rider->transform()->parent(), carrier)->AddForce(ImpulseLateDetach, ForceMode::Impulse);
        }
        TimeLateDetach = 0;
        ParentWreckLateDetach = nullptr;
    } else if (!IsSpecialLateDetach()) {
        // The count stops at the limit, so the tag is cleared just once, on crossing it. From 0 in
        // steps of 0.5 s that is the eighth call.
        if (TimeLateDetach < TimeReenableDamageableCollisions) {
            TimeLateDetach += dt;
            if (TimeLateDetach >= TimeReenableDamageableCollisions)
                Useful::SetTagToObjAndAllItsChildren(gameObject(), Useful::TagUntagged);
        }
        RefreshCollisionDetection();
    }
    TimeAlive -= dt;
    if (TimeAlive <= 0) return -1;
    return IdxTarget == -10 ? 1 : 0;
}

void DamagedPart::PrepRemoval() {
    // This forgets the target index, so the target must be taken off the targets manager first.
    IdxTarget = -1;
    if (auto* item = GetComponent<BaseTrafficItem>()) {
        item->ExplicitDestroy();
        world().Destroy(item);
    }
    gameObject()->SetActive(false);
}

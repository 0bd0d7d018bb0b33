#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

ENGINE_COMPONENT(Rigidbody);

namespace {
// Inline: every read and write of a body starts here.
[[gnu::always_inline]] inline BodyRec* RecOf(const Rigidbody& rb, PhysicsWorld* pw, int slot,
                                             PhysicsWorld::Impl** implOut = nullptr) {
    if (slot < 0 || !pw) return nullptr;
    if (implOut) *implOut = &pw->impl();
    BodyRec& b = pw->impl().Body(slot);
    ENGINE_ASSERT(b.rb == &rb, "a rigid body's physics slot holds another body");
    return &b;
}
// As RecOf, with pending writes to fields, colliders and nodes applied first.
[[gnu::always_inline]] inline BodyRec* ReadyRecOf(const Rigidbody& rb, PhysicsWorld* pw, int slot,
                                                  PhysicsWorld::Impl** implOut = nullptr) {
    PhysicsWorld::Impl* m = nullptr;
    BodyRec* b = RecOf(rb, pw, slot, &m);
    if (!b) return nullptr;
    m->Ready(*b);
    if (implOut) *implOut = m;
    return b;
}

// As activate(true), which changes nothing on a body already awake with its sleep timer at zero: the
// wheels and the flight model push the same body several times a step.
inline void Wake(btRigidBody* body) {
    const btScalar t = body->getDeactivationTime();
    uint32_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    if (body->getActivationState() != ACTIVE_TAG || bits != 0) body->activate(true);
}

// The node pose of a body, worked out again only when the body or its centre-of-mass frame moved.
inline const BodyRec::NodePoseMemo& NodePoseOf(BodyRec& b) {
    return b.NodeMemoHolds() ? b.nodeMemo : b.RememberNodePose();
}
}  // namespace

void Rigidbody::OnEnable() {
    world().GetSystem<PhysicsWorld>().AddBody(*this);
}
void Rigidbody::OnDisable() {
    if (physicsSlot_ >= 0) world().GetSystem<PhysicsWorld>().RemoveBody(*this);
}

Vector3 Rigidbody::velocity() const {
    BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_);
    return b ? FromBt(b->body->getLinearVelocity()) : Vector3::zero;
}
void Rigidbody::SetVelocity(const Vector3& v) {
    if (BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_)) {
        Wake(b->body);
        b->body->setLinearVelocity(ToBt(v));
    }
}
Vector3 Rigidbody::angularVelocity() const {
    BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_);
    return b ? FromBt(b->body->getAngularVelocity()) : Vector3::zero;
}
void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_)) {
        Wake(b->body);
        btVector3 v = ToBt(w);
        float maxW = std::max(0.0f, maxAngularVelocity);
        if (v.length2() > maxW * maxW) v *= maxW / v.length();
        b->body->setAngularVelocity(v);
    }
}
Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
    BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_);
    if (!b) return Vector3::zero;
    return FromBt(b->body->getVelocityInLocalPoint(ToBt(p) - b->body->getCenterOfMassPosition()));
}
Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
    return GetPointVelocity(transform()->TransformPoint(localPoint));
}

Vector3 Rigidbody::position() const {
    BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_);
    return b ? NodePoseOf(*b).position : transform()->position();
}
Quaternion Rigidbody::rotation() const {
    BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_);
    return b ? NodePoseOf(*b).rotation : transform()->rotation();
}

// A teleport: the body moves, and its node shows the new pose at once, as after a step's write-back. Until
// the coming step's write-back the node would show where the body was, and whatever reads nodes before it
// (the wheels, a force at a part's position) would push the body from there.
static void SetBodyNodePose(PhysicsWorld::Impl& m, BodyRec& b, const btTransform& node) {
    btTransform t = node * b.principal;
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    m.dynamics->updateSingleAabb(b.body);
    b.body->activate(true);
    b.hasMovePos = b.hasMoveRot = false;

    // As the write-back does it: the colliders placed before ride along, and one moved by code since the
    // last sync is left for that sync to place.
    const bool inSync = m.PosesInSync();
    m.placedColliders.clear();
    m.CollectPlacedColliders(b, m.placedColliders);
    const BodyRec::NodePoseMemo& shown = b.RememberNodePose();
    Transform* n = b.rb->transform();
    n->SetPositionAndRotation(shown.position, shown.rotation);
    b.poseVersion = n->poseVersion();
    m.StampPlacedColliders();
    for (int c : m.bodyParts)
        if (&m.Body(m.colliders[c].body) == &b) m.PlaceStandalone(m.colliders[c]);
    if (inSync) m.syncedPoseCounter = Transform::latestWatchedPoseVersion();
    b.prevPos = b.curPos = shown.position;  // no interpolation across a teleport
    b.prevRot = b.curRot = shown.rotation;
    b.interpShown = false;
}

void Rigidbody::SetPosition(const Vector3& p) {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_, &m)) {
        btTransform node = b->body->getWorldTransform() * b->principal.inverse();
        node.setOrigin(ToBt(p));
        SetBodyNodePose(*m, *b, node);
    } else {
        transform()->SetPosition(p);
    }
}
void Rigidbody::SetRotation(const Quaternion& q) {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_, &m)) {
        btTransform node = b->body->getWorldTransform() * b->principal.inverse();
        node.setRotation(ToBt(q.normalized()));
        SetBodyNodePose(*m, *b, node);
    } else {
        transform()->SetRotation(q);
    }
}
void Rigidbody::MovePosition(const Vector3& p) {
    if (BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_)) {
        b->hasMovePos = true;
        b->movePos = p;
        b->body->activate(true);
    }
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    if (BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_)) {
        b->hasMoveRot = true;
        b->moveRot = q.normalized();
        b->body->activate(true);
    }
}

Rigidbody::State Rigidbody::ReadState() const {
    BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_);
    if (!b)
        return {transform()->position(), Vector3::zero,       Vector3::zero, Vector3::zero, Vector3::one,
                transform()->rotation(), Quaternion::identity};
    return {FromBt(b->body->getCenterOfMassPosition()),
            FromBt(b->principal.getOrigin()),
            FromBt(b->body->getLinearVelocity()),
            FromBt(b->body->getAngularVelocity()),
            b->inertiaDiag,
            NodePoseOf(*b).rotation,
            b->inertiaRot};
}

Vector3 Rigidbody::centerOfMass() const {
    BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_);
    return b ? FromBt(b->principal.getOrigin()) : Vector3::zero;
}
void Rigidbody::SetCenterOfMass(const Vector3& c) {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_, &m)) {
        b->comSet = true;
        b->comUser = c;
        m->RebuildBody(physicsSlot_);
    }
}
void Rigidbody::ResetCenterOfMass() {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_, &m)) {
        b->comSet = false;
        m->RebuildBody(physicsSlot_);
    }
}
Vector3 Rigidbody::worldCenterOfMass() const {
    BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_);
    return b ? FromBt(b->body->getCenterOfMassPosition()) : transform()->position();
}
Vector3 Rigidbody::inertiaTensor() const {
    BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_);
    return b ? b->inertiaDiag : Vector3::one;
}
void Rigidbody::SetInertiaTensor(const Vector3& d) {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_, &m)) {
        b->inertiaSet = true;
        b->inertiaUser = d;
        m->RebuildBody(physicsSlot_);
    }
}
Quaternion Rigidbody::inertiaTensorRotation() const {
    BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_);
    return b ? b->inertiaRot : Quaternion::identity;
}
void Rigidbody::SetInertiaTensorRotation(const Quaternion& q) {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_, &m)) {
        b->inertiaRotSet = true;
        b->inertiaRotUser = q.normalized();
        m->RebuildBody(physicsSlot_);
    }
}
void Rigidbody::ResetInertiaTensor() {
    PhysicsWorld::Impl* m;
    if (BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_, &m)) {
        b->inertiaSet = b->inertiaRotSet = false;
        m->RebuildBody(physicsSlot_);
    }
}

// The force and torque writes on a body already looked up and found dynamic.
[[gnu::always_inline]] static inline void ApplyForce(BodyRec& b, const Vector3& f, ForceMode mode) {
    if (f == Vector3::zero) return;
    btRigidBody* body = b.body;
    Wake(body);  // a sleeping body drops what it is given
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
            b.force += v;
            break;
        case ForceMode::Acceleration:
            b.accel += v;
            break;
        case ForceMode::Impulse:
            body->setLinearVelocity(body->getLinearVelocity() +
                                    v * body->getInvMass() * body->getLinearFactor());
            break;
        case ForceMode::VelocityChange:
            body->setLinearVelocity(body->getLinearVelocity() + v * body->getLinearFactor());
            break;
    }
}
[[gnu::always_inline]] static inline void ApplyTorque(BodyRec& b, const Vector3& t, ForceMode mode) {
    if (t == Vector3::zero) return;
    btRigidBody* body = b.body;
    Wake(body);
    btVector3 v = ToBt(t);
    switch (mode) {
        case ForceMode::Force:
            b.torque += v;
            break;
        case ForceMode::Acceleration:
            b.angAccel += v;
            break;
        case ForceMode::Impulse:
            body->setAngularVelocity(body->getAngularVelocity() +
                                     (body->getInvInertiaTensorWorld() * v) * body->getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + v * body->getAngularFactor());
            break;
    }
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_);
    if (b && !isKinematic) ApplyForce(*b, f, mode);
}
void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
    AddForce(rotation() * f, mode);
}
void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_);
    if (b && !isKinematic) ApplyTorque(*b, t, mode);
}
void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) {
    AddTorque(rotation() * t, mode);
}
// Wheels and floats call this several times a step: one look-up serves the force, the centre of mass and
// the torque (the force leaves the centre of mass where it is).
void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
    BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_);
    if (!b || isKinematic) return;
    ApplyForce(*b, f, mode);
    const Vector3 com = FromBt(b->body->getCenterOfMassPosition());
    ApplyTorque(*b, Vector3::Cross(p - com, f), mode);
}
void Rigidbody::AddForcesAtPositions(std::span<const Vector3> forces, std::span<const Vector3> points) {
    BodyRec* b = ReadyRecOf(*this, physicsWorld_, physicsSlot_);
    if (!b || isKinematic) return;
    const size_t n = std::min(forces.size(), points.size());
    // As ApplyForce and ApplyTorque do them in turn; the wake, the same whichever push asks for it, once.
    const Vector3 com = FromBt(b->body->getCenterOfMassPosition());
    bool pushed = false;
    for (size_t i = 0; i < n; ++i) {
        const Vector3& f = forces[i];
        if (!(f == Vector3::zero)) b->force += ToBt(f), pushed = true;
        const Vector3 t = Vector3::Cross(points[i] - com, f);
        if (!(t == Vector3::zero)) b->torque += ToBt(t), pushed = true;
    }
    if (pushed) Wake(b->body);
}

bool Rigidbody::IsSleeping() const {
    BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_);
    return b && !isKinematic && b->body->getActivationState() == ISLAND_SLEEPING;
}
void Rigidbody::Sleep() {
    BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_);
    if (!b || isKinematic) return;
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
}
void Rigidbody::WakeUp() {
    if (BodyRec* b = RecOf(*this, physicsWorld_, physicsSlot_)) b->body->activate(true);
}

}  // namespace engine

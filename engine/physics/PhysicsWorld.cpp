// The physics world as a service of its World: layer rules, the tables of bodies, colliders and joints the
// components join, collider bounds, and the frame hooks (interpolated poses, the fixed step).
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Joins components to Bullet through slot tables: a component keeps the index of its record, -1
// while it is out of the world, and a record with a null owner is a free slot. Joining and leaving
// mostly set dirty flags, which a later sync or step turns into owners, compounds and constraints.
// In a frame, BeginFrame puts interpolated nodes back at their simulated pose, FixedStep advances
// the simulation from there, and AfterFixedSteps shows a blend of the last two poses. Both hooks
// write nodes themselves, so they carry the pose versions along; otherwise their own writes would
// pass for moves by code.
PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->gravity = g;
}

// Both halves of the matrix are written together, so either row gives the same answer: for layers
// 3 and 5, bit 5 of row 3 and bit 3 of row 5. Layers outside 0 to 31 are ignored, as the shift
// would be undefined for them.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    Impl& m = *impl_;
    if (ignore) {
        m.layerMatrix[a] &= ~(1u << b);
        m.layerMatrix[b] &= ~(1u << a);
    } else {
        m.layerMatrix[a] |= 1u << b;
        m.layerMatrix[b] |= 1u << a;
    }
    // Pairs already found under the old rule are dropped for each live collider on either layer;
    // free slots have no collider and are passed over.
    for (size_t i = 0; i < m.colliders.size(); ++i)
        if (m.colliders[i].collider && (m.colliders[i].layer == a || m.colliders[i].layer == b))
            m.CleanPairsOfCollider(static_cast<int>(i));
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !(impl_->layerMatrix[a] & (1u << b));
}

// The result is a set of bits, not a number: with layer 31 in it the int is negative. An unknown
// layer collides with nothing.
int PhysicsWorld::CollisionMask(int layer) const {
    if (layer < 0 || layer > 31) return 0;
    return static_cast<int>(impl_->layerMatrix[layer]);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // The lower id comes first, so ids 9 and 4 give {4, 9} whichever way round they are passed.
    // The pair type is spelled out to copy the values: std::minmax returns references, which could
    // outlive the ids they refer to.
    std::pair<uint64_t, uint64_t> key = std::minmax(a.GetInstanceID(), b.GetInstanceID());
    // The rule is kept by instance id, not by slot, so it outlasts a collider leaving the world
    // and joining again.
    if (ignore)
        impl_->ignoredPairs.insert({key.first, key.second});
    else
        impl_->ignoredPairs.erase({key.first, key.second});
    impl_->CleanPairsOfCollider(a.physicsSlot_);
    impl_->CleanPairsOfCollider(b.physicsSlot_);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    std::pair<uint64_t, uint64_t> key = std::minmax(a.GetInstanceID(), b.GetInstanceID());
    return impl_->ignoredPairs.count({key.first, key.second}) > 0;
}

namespace {
// A free slot of the table, reused before the table grows.
template <class T>
int TakeSlot(std::vector<T>& table, std::vector<int>& free) {
    // The last slot freed is the first reused. Callers assign a fresh record to it before filling
    // it in.
    if (!free.empty()) {
        int slot = free.back();
        free.pop_back();
        return slot;
    }
    // Growing may move the whole table, so no reference to a record may be held across this call.
    table.emplace_back();
    return static_cast<int>(table.size()) - 1;
}
}  // namespace

int PhysicsWorld::bodyCount() const {
    int n = 0;
    // Freed slots stay in the table, so its size is not the count.
    for (const BodyRec& b : impl_->bodies) n += b.rb != nullptr;
    return n;
}

int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (const ColliderRec& r : impl_->colliders) n += r.collider != nullptr;
    return n;
}

// Does nothing for a collider already in the world. The record is filled in before BuildShape,
// which is given only the record, and Attach comes last, once shape and owner are known.
void PhysicsWorld::AddCollider(Collider& c) {
    Impl& m = *impl_;
    if (c.physicsSlot_ >= 0) return;
    c.transform()->MarkWatched();
    int slot = TakeSlot(m.colliders, m.freeColliders);
    ColliderRec& r = m.colliders[slot];
    r = ColliderRec();
    r.collider = &c;
    r.id = c.GetInstanceID();
    r.layer = c.gameObject()->layer();
    r.trigger = c.isTrigger();
    r.desc = c.Shape();
    // Needs r.collider, which it asks for the fields. The bytes noted next stand for the desc just
    // read, so nothing may change the shape between the two.
    r.FindShapeFields();
    r.NoteShapeFields();
    r.scale = c.transform()->lossyScale();
    Rigidbody* rb = c.attachedRigidbody();
    // A body that has not joined yet has slot -1, so the collider starts as static. AddBody later
    // marks the topology dirty, which has the owners assigned again.
    r.body = rb ? rb->physicsSlot_ : -1;
    c.physicsSlot_ = slot;
    m.BuildShape(r);
    if (r.body >= 0)
        r.relPose = NodePose(*m.bodies[r.body].rb->transform()).inverse() * NodePose(*c.transform());
    r.poseVersion = c.transform()->poseVersion();
    m.Attach(slot);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& m = *impl_;
    int slot = c.physicsSlot_;
    if (slot < 0) return;
    ColliderRec& r = m.ColliderSlot(slot);
    ENGINE_ASSERT(r.collider == &c, "a collider's physics slot holds another collider");
    // Read before Detach, which may change the record. A standalone collider is no child of the
    // compound, so its body needs no rebuild.
    int body = r.standalone ? -1 : r.body;
    m.Detach(slot);
    // A compound must not keep a child whose shape is about to go.
    if (body >= 0) m.RebuildBody(body);
    m.FreeShape(r);
    // Pairs ended by a disable or a destroy end silently.
    for (auto it = m.pairs.begin(); it != m.pairs.end();)
        it = (it->first.first == r.id || it->first.second == r.id) ? m.pairs.erase(it) : std::next(it);
    // Clearing the record marks the slot free, so it waits until the pairs have been searched by
    // r.id.
    r = ColliderRec();
    m.freeColliders.push_back(slot);
    c.physicsSlot_ = -1;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& m = *impl_;
    if (rb.physicsSlot_ >= 0) return;
    rb.transform()->MarkWatched();
    rb.transform()->MarkMovesAsOne();
    int slot = TakeSlot(m.bodies, m.freeBodies);
    BodyRec& b = m.bodies[slot];
    // A fresh record has an applied mass of -1 and identity centre-of-mass frames, so the settings
    // count as not yet applied and the node pose can serve as the body pose below.
    b = BodyRec();
    b.rb = &rb;
    b.id = rb.GetInstanceID();
    b.compound = new BodyCompound(true);
    b.compound->setUserPointer(&m);
    // Mass and inertia of 1 only get the body built; ApplyBodySettings follows below. With no
    // motion state, Bullet starts the body at the identity, so its pose is set by hand.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound, btVector3(1, 1, 1));
    info.m_friction = kDefaultFriction;
    info.m_restitution = 0.0f;
    info.m_linearSleepingThreshold = kSleepSpeed;
    info.m_angularSleepingThreshold = kSleepSpeed;
    b.body = new btRigidBody(info);
    b.body->setFlags(0);  // no gyroscopic term: the game's bodies turn as plain Euler integration says
    // Bullet calls its contact-added callback only for objects with this flag.
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.body->setUserIndex(slot);
    // -1 here tells a body's compound from a standalone collider's object: MarkObject and
    // CompoundOf then look the body up by the first index.
    b.body->setUserIndex2(-1);
    b.body->setUserIndex3(kOursTag);
    Transform* t = rb.transform();
    b.body->setWorldTransform(NodePose(*t));
    b.poseVersion = t->poseVersion();
    // Both ends of the interpolation start at the node's pose, so a blend before the first step
    // leaves the body where it is.
    b.prevPos = b.curPos = t->position();
    b.prevRot = b.curRot = t->rotation();
    rb.physicsSlot_ = slot;
    rb.physicsWorld_ = this;
    m.ApplyBodySettings(b);
    m.topologyDirty = true;
    m.jointsDirty = true;
    ++topologyVersion_;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Impl& m = *impl_;
    int slot = rb.physicsSlot_;
    if (slot < 0) return;
    BodyRec& b = m.Body(slot);
    ENGINE_ASSERT(b.rb == &rb, "a rigid body's physics slot holds another body");
    // Bullet's constraints hold references to their bodies, so those on either end of this one go
    // before it is deleted. The joints stay in the table and jointsDirty has them looked at again.
    for (Joint* j : m.joints)
        if (j && j->constraint_) {
            auto* c = static_cast<btTypedConstraint*>(j->constraint_);
            if (&c->getRigidBodyA() == b.body || &c->getRigidBodyB() == b.body) m.FreeJoint(*j);
        }
    // Its colliders stand alone from now on. Every collider attached to the body is on one of its lists:
    // taken from those (copied, as Detach edits them), not from a walk of the world's colliders, a body
    // leaves at its own cost. In the order of their slots, as a walk would take them: the broadphase, and
    // so the order pairs are found in, stays the same.
    std::vector<int> own;
    m.ForEachColliderOf(b, [&](int c, const ColliderRec&) { own.push_back(c); });
    std::sort(own.begin(), own.end());
    for (int i : own) {
        ColliderRec& r = m.colliders[static_cast<size_t>(i)];
        if (!r.collider || r.body != slot) continue;
        // Detached while the record still names the body, whose lists it has to leave; attached
        // again only once it has no owner.
        m.Detach(i);
        r.body = -1;
        m.Attach(i);
    }
    // Its shape's layers leave the moving ones, unless another body's share them.
    if (b.childLayers != 0) m.movingLayersDirty = true;
    // The dynamics world must let go of the body before it is deleted, and the compound goes after
    // the body that points to it.
    m.dynamics->removeRigidBody(b.body);
    delete b.body;
    delete b.compound;
    b = BodyRec();
    m.freeBodies.push_back(slot);
    rb.physicsSlot_ = -1;
    rb.physicsWorld_ = nullptr;
    m.topologyDirty = true;
    m.jointsDirty = true;
    ++topologyVersion_;
}

void PhysicsWorld::AddJoint(Joint& j) {
    if (j.physicsSlot_ >= 0) return;
    // Joints take a new slot at the end. No constraint is made here; jointsDirty asks for it
    // later, so constraint_ may still be null when a body leaves.
    j.physicsSlot_ = static_cast<int>(impl_->joints.size());
    impl_->joints.push_back(&j);
    impl_->jointsDirty = true;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    if (j.physicsSlot_ < 0) return;
    ENGINE_ASSERT(
        j.physicsSlot_ < static_cast<int>(impl_->joints.size()) && impl_->joints[j.physicsSlot_] == &j,
        "a joint's physics slot holds another joint");
    impl_->FreeJoint(j);
    // A null is left in place so that the other joints' slots stay right; walks of the table must
    // skip it, as RemoveBody does.
    impl_->joints[j.physicsSlot_] = nullptr;
    j.physicsSlot_ = -1;
}

Bounds PhysicsWorld::ColliderBounds(const Collider& c) {
    const ColliderRec& r = impl_->ColliderSlot(c.physicsSlot_);
    ENGINE_ASSERT(r.collider == &c, "a collider's physics slot holds another collider");
    if (!r.shape) return Bounds();
    btVector3 lo, hi;
    // Uses the node's pose as it is now, even if moved since the last sync, but the centre and
    // scale as last recorded.
    r.shape->getAabb(NodePose(*c.transform()) * CenterOffset(r), lo, hi);
    Bounds b;
    b.SetMinMax(FromBt(lo), FromBt(hi));
    return b;
}

Vector3 PhysicsWorld::ClosestPoint(const Collider& c, const Vector3& p) {
    ColliderRec& r = impl_->ColliderSlot(c.physicsSlot_);
    ENGINE_ASSERT(r.collider == &c, "a collider's physics slot holds another collider");
    if (!r.shape) return p;
    if (!r.shape->isConvex()) {
        if (!r.loggedConcave) Log::Debug("ClosestPoint on a concave mesh of {} returns the point", c.name());
        // Logged once per record; a collider that leaves and joins again may log once more.
        r.loggedConcave = true;
        return p;
    }
    btTransform pose = NodePose(*c.transform()) * CenterOffset(r);
    // The point is a sphere of radius zero, so the distance between the two shapes is the distance
    // to the point.
    btSphereShape point(0.0f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(static_cast<const btConvexShape*>(r.shape), &point, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = pose;
    in.m_transformB = btTransform(btQuaternion::getIdentity(), ToBt(p));
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    // No result, or a point on or inside the shape: the point is its own closest point.
    if (!out.m_hasResult || out.m_distance <= 0.0f) return p;
    // Bullet gives the point on the sphere, here p, and a normal towards the collider. For a box
    // reaching x = 0.5 and p at x = 2, the distance is 1.5 and the normal -x, giving 2 - 1.5 =
    // 0.5.
    return FromBt(out.m_pointInWorld + out.m_normalOnBInWorld * out.m_distance);
}

void PhysicsWorld::BeginFrame() {
    Impl& m = *impl_;
    // Asked before any node is written, as the writes below move the counter it compares.
    const bool inSync = m.PosesInSync();
    m.placedColliders.clear();
    for (BodyRec& b : m.bodies) {
        if (!b.rb || !b.interpShown) continue;
        b.interpShown = false;
        Transform* t = b.rb->transform();
        if (t->poseVersion() != b.interpVersion) continue;  // moved by code since: a teleport
        // Must come before the write: a collider counts as placed only while its node's version
        // matches its record, and the write may change that version.
        m.CollectPlacedColliders(b, m.placedColliders);
        t->SetPositionAndRotation(b.curPos, b.curRot);
        b.poseVersion = t->poseVersion();
    }
    // After all the bodies, since writing one may move another that rides on it; the stamp skips
    // colliders whose body's node was written again.
    if (!m.placedColliders.empty()) m.StampPlacedColliders();
    // The hook's own writes count as synced only if nothing was pending before. Otherwise the
    // counter stays behind, so that a move by code is still picked up.
    if (inSync) m.syncedPoseCounter = Transform::latestWatchedPoseVersion();
}

void PhysicsWorld::FixedStep(float dt) {
    impl_->Step(dt);
}

void PhysicsWorld::AfterFixedSteps() {
    Impl& m = *impl_;
    // The share of a step since the last one, worked out for the first body that shows it.
    float t = -1.0f;
    const bool inSync = m.PosesInSync();
    m.placedColliders.clear();
    for (BodyRec& b : m.bodies) {
        if (!b.rb || b.rb->interpolation != RigidbodyInterpolation::Interpolate) continue;
        Transform* n = b.rb->transform();
        if (n->poseVersion() != b.poseVersion) continue;  // written by code: the next step teleports it
        if (t < 0.0f) {
            const World::Clock& clock = m.world.clock();
            // With a step of 0.02, time 1.03 and fixed time 1.02 the share is 0.5, so a body that
            // went from x = 4 to x = 6 shows at 5. A step of zero shows the latest pose.
            t = clock.fixedDeltaTime > 0
                    ? static_cast<float>((clock.time - clock.fixedTime) / clock.fixedDeltaTime)
                    : 1.0f;
            t = std::clamp(t, 0.0f, 1.0f);
        }
        m.CollectPlacedColliders(b, m.placedColliders);
        n->SetPositionAndRotation(Vector3::Lerp(b.prevPos, b.curPos, t),
                                  Quaternion::Slerp(b.prevRot, b.curRot, t));
        // poseVersion keeps the next step from taking the blended pose for a teleport;
        // interpVersion lets BeginFrame tell whether code has moved the node since.
        b.poseVersion = b.interpVersion = n->poseVersion();
        b.interpShown = true;
    }
    if (!m.placedColliders.empty()) m.StampPlacedColliders();
    if (inSync) m.syncedPoseCounter = Transform::latestWatchedPoseVersion();
}

void PhysicsWorld::Shutdown() {}

void PhysicsWorld::OnLayerChanged(GameObject&) {
    // Only noted here: the next query sees the flag and syncs first, so several changes cost one
    // sync.
    impl_->layersDirty = true;
}

void PhysicsWorld::OnParentChanged(Transform&) {
    impl_->topologyDirty = true;
    // Tells holders of a collider's body that it may now be another one; the owners themselves are
    // assigned later.
    ++topologyVersion_;
}

}  // namespace engine

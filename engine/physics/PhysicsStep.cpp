// The fixed step, as its stages: pending writes synced, joint springs, kinematic targets, forces and drag,
// waking riders, the Bullet step, write-back, pair collection, events, joint breaks.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Prefetch.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

void PhysicsWorld::Impl::Step(float dt) {
    stepDt = dt;
    Sync();
    // The joints' list keeps a slot for each joint removed; a world that never had one skips both passes.
    if (!joints.empty()) ApplyJointSprings();
    bool carriersMove = MoveKinematicBodies(dt);
    ApplyForcesAndDrag(dt);
    if (carriersMove) WakeRidersOfMovingCarriers();
    dynamics->stepSimulation(dt, 0, dt);
    ++stepsTaken;
    WriteBackPoses();
    CollectPairs();
    DeliverEvents();
    if (!joints.empty()) CheckJointBreaks();
}

bool PhysicsWorld::Impl::MoveKinematicBodies(float dt) {
    bool anyMoves = false;
    for (BodyRec& b : bodies) {
        if (!b.rb || !b.rb->isKinematic) continue;
        btRigidBody* body = b.body;
        // Bullet derives a kinematic body's velocity from its last pose to its new one, so the target is
        // set now and riders are carried by friction.
        btTransform cur = body->getWorldTransform();
        btTransform target = cur;
        bool moving = b.hasMovePos || b.hasMoveRot;
        if (moving) {
            btTransform node = cur * b.principal.inverse();
            if (b.hasMovePos) node.setOrigin(ToBt(b.movePos));
            if (b.hasMoveRot) node.setRotation(ToBt(b.moveRot));
            target = node * b.principal;
        }
        body->setInterpolationWorldTransform(cur);
        body->setWorldTransform(target);
        b.stepVelocity = (target.getOrigin() - cur.getOrigin()) / dt;
        // A still carrier sleeps so its riders can; a moving one wakes them.
        body->forceActivationState(moving ? ACTIVE_TAG : ISLAND_SLEEPING);
        if (!moving) {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
        anyMoves |= moving;
    }
    return anyMoves;
}

void PhysicsWorld::Impl::ApplyForcesAndDrag(float dt) {
    btVector3 g = ToBt(gravity);
    for (size_t k = 0; k < bodies.size(); ++k) {
        if (k + kPrefetchAhead < bodies.size())
            Prefetch(bodies[k + kPrefetchAhead].body, sizeof(btRigidBody));
        BodyRec& b = bodies[k];
        if (!b.rb || b.rb->isKinematic) continue;
        Rigidbody& rb = *b.rb;
        btRigidBody* body = b.body;
        if (b.hasMovePos || b.hasMoveRot) {
            btTransform node = body->getWorldTransform() * b.principal.inverse();
            if (b.hasMovePos) node.setOrigin(ToBt(b.movePos));
            if (b.hasMoveRot) node.setRotation(ToBt(b.moveRot));
            body->setWorldTransform(node * b.principal);
            body->setInterpolationWorldTransform(node * b.principal);
            b.hasMovePos = b.hasMoveRot = false;
            body->activate(true);
        }
        b.startLinear = body->getLinearVelocity();
        b.startAngular = body->getAngularVelocity();
        if (body->isActive()) {
            btVector3 v = body->getLinearVelocity(), w = body->getAngularVelocity();
            btVector3 dv =
                (b.force * body->getInvMass() + b.accel + (rb.useGravity ? g : btVector3(0, 0, 0))) * dt;
            btVector3 dw = (body->getInvInertiaTensorWorld() * b.torque + b.angAccel) * dt;
            v += dv * body->getLinearFactor();
            w += dw * body->getAngularFactor();
            // The game's drag: v *= max(0, 1 - drag dt), after the forces and before the solver.
            v *= std::max(0.0f, 1.0f - rb.drag * dt);
            w *= std::max(0.0f, 1.0f - rb.angularDrag * dt);
            float maxW = std::max(0.0f, rb.maxAngularVelocity);
            if (w.length2() > maxW * maxW) w *= maxW / w.length();
            body->setLinearVelocity(v);
            body->setAngularVelocity(w);
        }
        b.force = b.accel = b.torque = b.angAccel = btVector3(0, 0, 0);
        b.stepVelocity = body->getLinearVelocity();
    }
}

// Riders resting on a moving kinematic body must not sleep through its move.
void PhysicsWorld::Impl::WakeRidersOfMovingCarriers() {
    for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        auto* b0 = const_cast<btRigidBody*>(btRigidBody::upcast(m->getBody0()));
        auto* b1 = const_cast<btRigidBody*>(btRigidBody::upcast(m->getBody1()));
        if (b0 && b1 && b0->isKinematicObject() != b1->isKinematicObject()) {
            btRigidBody* rider = b0->isKinematicObject() ? b1 : b0;
            btRigidBody* carrier = b0->isKinematicObject() ? b0 : b1;
            const BodyRec& cb = bodies[carrier->getUserIndex()];
            if (cb.hasMovePos || cb.hasMoveRot) rider->activate(true);
        }
    }
}

void PhysicsWorld::Impl::WriteBack(BodyRec& b) {
    // Kept for reads of the node pose until the body moves again.
    const BodyRec::NodePoseMemo& node = b.RememberNodePose();
    const Vector3 p = node.position;
    const Quaternion q = node.rotation;
    b.rb->transform()->SetPositionAndRotation(p, q);
    b.prevPos = b.curPos;
    b.prevRot = b.curRot;
    b.curPos = p;
    b.curRot = q;
}

// Moved bodies write their nodes, parents before children (a child body's node sits under its parent's).
void PhysicsWorld::Impl::WriteBackPoses() {
    if (writeOrderDirty) {
        writeOrderDirty = false;
        writeOrder.clear();
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].rb) writeOrder.push_back(static_cast<int>(i));
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [&](int x, int y) { return bodies[x].depth < bodies[y].depth; });
    }
    const uint64_t stamp = ++writeBacks;
    for (size_t k = 0; k < writeOrder.size(); ++k) {
        if (k + kPrefetchAhead < writeOrder.size())
            Prefetch(bodies[writeOrder[k + kPrefetchAhead]].rb->transform(), sizeof(Transform));
        BodyRec& b = bodies[writeOrder[k]];
        btRigidBody* body = b.body;
        if (b.rb->isKinematic) {
            if (!b.hasMovePos && !b.hasMoveRot) continue;
            b.hasMovePos = b.hasMoveRot = false;
        } else {
            if (!body->isActive()) continue;
            btVector3 w = body->getAngularVelocity();
            float maxW = std::max(0.0f, b.rb->maxAngularVelocity);
            if (w.length2() > maxW * maxW) body->setAngularVelocity(w * (maxW / w.length()));
        }
        WriteBack(b);
        b.interpShown = false;
        b.writtenAt = stamp;
        b.poseVersion = b.rb->transform()->poseVersion();
        // The newest version of all: every node below the body has it too, without a walk up its chain,
        // and the riders take it from the body once they all share the body's.
        if (b.poseVersion == Transform::latestPoseVersion()) {
            b.ridersPlacedAt = b.poseVersion;
            if (!b.ridersRide) {
                ForEachColliderOf(b, [&](int, ColliderRec& r) { r.poseVersion = ColliderRec::kRidesBody; });
                b.ridersRide = true;
            }
        } else {
            ForEachColliderOf(
                b, [&](int, ColliderRec& r) { r.poseVersion = r.collider->transform()->poseVersion(); });
            b.ridersRide = false;
        }
    }
    // The broadphase is told in the same order as ever (parts by slot, then bodies parents first): its
    // trees, and so the order pairs are found in, stay the same.
    for (int c : bodyParts) {
        ColliderRec& r = colliders[c];
        if (bodies[r.body].writtenAt == stamp) PlaceStandalone(r);
    }
    for (int i : writeOrder)
        if (bodies[i].writtenAt == stamp) UpdateAabb(bodies[i].body);
    syncedPoseCounter = Transform::latestWatchedPoseVersion();
}

// As Bullet's own: the shape bounded at the pose and, for a moving body, at the interpolation pose too,
// grown by the contact threshold. After a step the two poses are one, and the box of both is that box.
void PhysicsWorld::Impl::UpdateOtherAabb(btCollisionObject* o) {
    // A standalone collider's object moves only when it is placed again: until then its box is the one
    // its proxy was given here, and only the broadphase's note of the update is left to do.
    ColliderRec* standalone = nullptr;
    if (IsOurs(o)) {
        const int slot = o->getUserIndex2();
        if (slot >= 0 && o->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT) {
            standalone = &colliders[slot];
            if (standalone->boxCurrent && standalone->object == o) {
                btBroadphaseProxy* proxy = o->getBroadphaseHandle();
                const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
                broadphase->setAabb(proxy, lo, hi, dispatcher.get());
                return;
            }
        }
    }
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= margin;
    hi += margin;
    if (dynamics->getDispatchInfo().m_useContinuous &&
        o->getInternalType() == btCollisionObject::CO_RIGID_BODY && !o->isStaticOrKinematicObject() &&
        !SamePose(o->getWorldTransform(), o->getInterpolationWorldTransform())) {
        btVector3 lo2, hi2;
        o->getCollisionShape()->getAabb(o->getInterpolationWorldTransform(), lo2, hi2);
        lo2 -= margin;
        hi2 += margin;
        lo.setMin(lo2);
        hi.setMax(hi2);
    }
    // A body grown this large is Bullet's to report and to take out of the simulation.
    if (!o->isStaticObject() && !((hi - lo).length2() < btScalar(1e12))) {
        dynamics->updateSingleAabb(o);
        return;
    }
    broadphase->setAabb(o->getBroadphaseHandle(), lo, hi, dispatcher.get());
    if (standalone) standalone->boxCurrent = true;
}

// The same for a body's compound, four lanes at a time: the margin added lane by lane as Bullet adds it,
// and the two boxes merged as Bullet's min and max pick (the second box's value where it is smaller or
// larger, the first's otherwise). The compound's boxes have fourth floats of zero, which stay zero.
void PhysicsWorld::Impl::UpdateBodyAabb(btCollisionObject* o, const BodyCompound& compound) {
    const btTransform& world = o->getWorldTransform();
    const btTransform& interpolation = o->getInterpolationWorldTransform();
    const float t = gContactBreakingThreshold;
    const __m128 margin = _mm_setr_ps(t, t, t, 0.0f);
    btVector3 lo, hi;
    compound.Bounds(world, lo, hi);
    __m128 l = _mm_sub_ps(_mm_loadu_ps(lo.m_floats), margin);
    __m128 h = _mm_add_ps(_mm_loadu_ps(hi.m_floats), margin);
    if (dynamics->getDispatchInfo().m_useContinuous &&
        o->getInternalType() == btCollisionObject::CO_RIGID_BODY && !o->isStaticOrKinematicObject() &&
        !SamePose(world, interpolation)) {
        btVector3 lo2, hi2;
        compound.Bounds(interpolation, lo2, hi2);
        const __m128 l2 = _mm_sub_ps(_mm_loadu_ps(lo2.m_floats), margin);
        const __m128 h2 = _mm_add_ps(_mm_loadu_ps(hi2.m_floats), margin);
        l = _mm_min_ps(l2, l);
        h = _mm_max_ps(h2, h);
    }
    _mm_storeu_ps(lo.m_floats, l);
    _mm_storeu_ps(hi.m_floats, h);
    if (!o->isStaticObject() && !((hi - lo).length2() < btScalar(1e12))) {
        dynamics->updateSingleAabb(o);
        return;
    }
    broadphase->setAabb(o->getBroadphaseHandle(), lo, hi, dispatcher.get());
}

btVector3 PhysicsWorld::Impl::StartVelocityAt(const btRigidBody& body, const btVector3& p) const {
    int slot = body.getUserIndex();
    if (!IsOurs(&body) || slot < 0) return btVector3(0, 0, 0);
    const BodyRec& b = bodies[slot];
    if (b.rb->isKinematic) return body.getVelocityInLocalPoint(p - body.getCenterOfMassPosition());
    return b.startLinear + b.startAngular.cross(p - body.getCenterOfMassPosition());
}

// Called by the dynamics world just before the solver: static or dynamic friction per contact point.
void PhysicsWorld::Impl::UpdateFriction() {
    for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        // The solver leaves a manifold out when both sides sleep.
        if (m->getBody0()->getActivationState() == ISLAND_SLEEPING &&
            m->getBody1()->getActivationState() == ISLAND_SLEEPING)
            continue;
        const btRigidBody* b0 = btRigidBody::upcast(m->getBody0());
        const btRigidBody* b1 = btRigidBody::upcast(m->getBody1());
        for (int k = 0; k < m->getNumContacts(); ++k) {
            btManifoldPoint& cp = m->getContactPoint(k);
            int a = cp.m_index0, b = cp.m_index1;
            if (a < 0 || b < 0 || a >= static_cast<int>(colliders.size()) ||
                b >= static_cast<int>(colliders.size()))
                continue;
            const PhysicMaterial* ma =
                colliders[a].collider ? colliders[a].collider->sharedMaterial.get() : nullptr;
            const PhysicMaterial* mb =
                colliders[b].collider ? colliders[b].collider->sharedMaterial.get() : nullptr;
            // Sliding as it was when the step began: this step's gravity alone must not count as slip.
            btVector3 v(0, 0, 0);
            if (b0) v += StartVelocityAt(*b0, cp.getPositionWorldOnA());
            if (b1) v -= StartVelocityAt(*b1, cp.getPositionWorldOnB());
            btVector3 tangential = v - cp.m_normalWorldOnB * v.dot(cp.m_normalWorldOnB);
            bool sliding = tangential.length2() > kSlipSpeed * kSlipSpeed;
            float fa = ma ? (sliding ? ma->dynamicFriction : ma->staticFriction) : kDefaultFriction;
            float fb = mb ? (sliding ? mb->dynamicFriction : mb->staticFriction) : kDefaultFriction;
            cp.m_combinedFriction =
                PhysicMaterial::Combine(fa, ma ? ma->frictionCombine : PhysicMaterialCombine::Average, fb,
                                        mb ? mb->frictionCombine : PhysicMaterialCombine::Average);
        }
    }
}

// ---- Bullet's stages ----

namespace {

// Bullet's island pass when no two bodies share an island: its sort then leaves every island where it is, so
// each body alone decides its own: one that is neither awake nor kept awake falls asleep. Then manifolds
// with a waking side let an awake kinematic one wake the other, as Bullet's pass does. The list of manifolds
// it gathers for the solver is left out: the solver does not run, and the next pass starts it afresh.
bool SettleLoneIslands(btDiscreteDynamicsWorld& world) {
    btUnionFind& islands = world.getSimulationIslandManager()->getUnionFind();
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    btDispatcher& dispatcher = *world.getDispatcher();
    const int n = islands.getNumElements();
    for (int i = 0; i < n; ++i)
        if (islands.getElement(i).m_id != i) return false;
    for (int i = 0; i < n; ++i) {
        const btCollisionObject* o = objects[islands.getElement(i).m_sz];
        if (o->getIslandTag() != i) continue;
        const int state = o->getActivationState();
        if (state != ACTIVE_TAG && state != DISABLE_DEACTIVATION) o->setActivationState(ISLAND_SLEEPING);
    }
    const bool skipEmpty = world.getDispatchInfo().m_deterministicOverlappingPairs;
    for (int i = 0, m = dispatcher.getNumManifolds(); i < m; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (skipEmpty && manifold->getNumContacts() == 0) continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const bool aWakes = a && a->getActivationState() != ISLAND_SLEEPING;
        const bool bWakes = b && b->getActivationState() != ISLAND_SLEEPING;
        if (!aWakes && !bWakes) continue;
        if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING && a->hasContactResponse())
            b->activate();
        if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING && b->hasContactResponse())
            a->activate();
    }
    return true;
}

}  // namespace

bool PhysicsDynamicsWorld::AnySweptBody() const {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) return true;
    return false;
}

void PhysicsDynamicsWorld::createPredictiveContacts(btScalar dt) {
    if (m_predictiveManifolds.size() > 0 || AnySweptBody()) {
        btDiscreteDynamicsWorld::createPredictiveContacts(dt);
        return;
    }
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
}

// With no contact point and no joint the solver only hands each body it takes (the members of islands
// that stay awake) its velocities back, plus the impulse of Bullet's own force and torque on it, through
// the same sums it would do with constraints: they are done here, to the bit, without the solver.
bool PhysicsDynamicsWorld::SolverHasNothingToDo(int manifolds) {
    if (m_constraints.size() > 0 || m_predictiveManifolds.size() > 0 || !m_islandManager->getSplitIslands())
        return false;
    for (int i = 0; i < manifolds; ++i)
        if (m_dispatcher1->getManifoldByIndexInternal(i)->getNumContacts() > 0) return false;
    constexpr int kGyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT |
                                BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                                BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        const btRigidBody* b = m_nonStaticRigidBodies[i];
        if (!b->isStaticOrKinematicObject() && (b->getFlags() & kGyroscopic)) return false;
    }
    return true;
}

void PhysicsDynamicsWorld::HandBackVelocities(btScalar dt, bool loneIslands) {
    // An island stays awake when one of its members is awake, as the island manager has just decided. An
    // island of one is its body's own: awake when the body is.
    const int islands = m_islandManager->getUnionFind().getNumElements();
    if (!loneIslands) {
        // Cleared in place: vector::assign takes a general fill, costly for a handful of islands.
        islandAwake_.resize(static_cast<size_t>(islands));
        if (islands > 0) std::memset(islandAwake_.data(), 0, islandAwake_.size());
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            const btRigidBody* b = m_nonStaticRigidBodies[i];
            int tag = b->getIslandTag();
            if (!b->isStaticOrKinematicObject() && tag >= 0 && tag < islands && b->isActive())
                islandAwake_[tag] = 1;
        }
    }
    const btVector3 none(0, 0, 0);
    predictionHolds_.resize(static_cast<size_t>(m_nonStaticRigidBodies.size()));
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        predictionHolds_[static_cast<size_t>(i)] = 1;
        btRigidBody* b = m_nonStaticRigidBodies[i];
        int tag = b->getIslandTag();
        if (b->isStaticOrKinematicObject() || tag < 0 || tag >= islands) continue;
        if (loneIslands ? !b->isActive() : !islandAwake_[tag]) continue;
        if (b->getInvMass() == 0) continue;
        const btVector3 v0 = b->getLinearVelocity(), w0 = b->getAngularVelocity();
        btVector3 v = v0 + none;
        btVector3 w = w0 + none;
        v = v + b->getTotalForce() * b->getInvMass() * dt;
        w = w + b->getTotalTorque() * b->getInvInertiaTensorWorld() * dt;
        b->setLinearVelocity(v);
        b->setAngularVelocity(w);
        // A -0 that became +0 may move the pose's last bit: predict that one again.
        if (std::memcmp(&v, &v0, 3 * sizeof(btScalar)) != 0 ||
            std::memcmp(&w, &w0, 3 * sizeof(btScalar)) != 0)
            predictionHolds_[static_cast<size_t>(i)] = 0;
    }
}

void PhysicsDynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    const int manifolds = m_dispatcher1->getNumManifolds();
    if (manifolds > 0) impl_.UpdateFriction();
    solverSkipped_ = SolverHasNothingToDo(manifolds);
    if (!solverSkipped_) {
        btDiscreteDynamicsWorld::solveConstraints(info);
        return;
    }
    // The islands still decide who sleeps.
    const bool loneIslands = SettleLoneIslands(*this);
    if (!loneIslands) m_islandManager->buildIslands(m_dispatcher1, this);
    HandBackVelocities(info.m_timeStep, loneIslands);
}

void PhysicsDynamicsWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    NoteObjectsChanged();
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
}

void PhysicsDynamicsWorld::removeCollisionObject(btCollisionObject* o) {
    NoteObjectsChanged();
    btDiscreteDynamicsWorld::removeCollisionObject(o);
}

void PhysicsDynamicsWorld::addRigidBody(btRigidBody* body) {
    NoteObjectsChanged();
    staticBodies_ = staticBodies_ || body->isStaticObject();
    btDiscreteDynamicsWorld::addRigidBody(body);
}

void PhysicsDynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    NoteObjectsChanged();
    staticBodies_ = staticBodies_ || body->isStaticObject();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void PhysicsDynamicsWorld::removeRigidBody(btRigidBody* body) {
    NoteObjectsChanged();
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

// Bullet looks at every object for the awake kinematic bodies; each one's state is its own, so the order
// they are met in does not count, and every body that is not static is among the non-static ones.
void PhysicsDynamicsWorld::saveKinematicState(btScalar dt) {
    if (staticBodies_) {
        btDiscreteDynamicsWorld::saveKinematicState(dt);
        return;
    }
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(dt);
    }
}

// Bullet's pass gives every static collider the same three values each step (no island, no solver body, a
// whole step left to move), and nothing else writes them there: once a full pass has run over the objects
// as they are, the static colliders keep its values and only the bodies are written, in Bullet's order and
// to Bullet's values (a kinematic body's solver body changes every step). A level's thousands of static
// colliders are then not visited.
void PhysicsDynamicsWorld::calculateSimulationIslands() {
    if (objectsChanged_ || m_constraints.size() > 0 || m_predictiveManifolds.size() > 0) {
        btDiscreteDynamicsWorld::calculateSimulationIslands();
        if (!objectsChanged_) return;
        objectsChanged_ = false;
        islandObjects_.clear();
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            const btCollisionObject* o = m_collisionObjects[i];
            const bool staticCollider = o->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT &&
                                        o->isStaticOrKinematicObject();
            if (!staticCollider) islandObjects_.push_back(i);
        }
        return;
    }
    btSimulationIslandManager& islands = *m_islandManager;
    int index = 0;
    for (int i : islandObjects_) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(1.0f);
    }
    // Bullet's start of the union, in place when it keeps its size: every object its own island of one.
    btUnionFind& sets = islands.getUnionFind();
    if (sets.getNumElements() == index) {
        for (int i = 0; i < index; ++i) sets.getElement(i) = {i, 1};
    } else {
        islands.initUnionFind(index);
    }
    // Only pairs of objects unite islands.
    if (m_broadphasePairCache->getOverlappingPairCache()->getNumOverlappingPairs() > 0)
        islands.findUnions(m_dispatcher1, this);
    index = 0;
    for (int i : islandObjects_) {
        btCollisionObject* o = m_collisionObjects[i];
        if (o->isStaticOrKinematicObject()) {
            o->setIslandTag(-1);
            o->setCompanionId(-2);
            continue;
        }
        o->setIslandTag(sets.find(index));
        sets.getElement(index).m_sz = i;
        o->setCompanionId(-1);
        ++index;
    }
}

// Bullet's pass: a body's deactivation clock runs while it is slow, and a body slow for long enough
// wants to sleep, which the island pass then grants. Bullet may set a state twice (to 0, then back to
// active): the state is followed here and written once, only when it differs, as Bullet's setter writes
// it (never over a disabled one).
void PhysicsDynamicsWorld::updateActivationState(btScalar dt) {
    const bool mayDeactivate = !gDisableDeactivation && gDeactivationTime != btScalar(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body) continue;
        const int was = body->getActivationState();
        const bool locked = was == DISABLE_DEACTIVATION || was == DISABLE_SIMULATION;
        int state = was;
        auto set = [&](int s) {
            if (!locked) state = s;
        };
        if (state != ISLAND_SLEEPING && state != DISABLE_DEACTIVATION) {
            const btScalar lin = body->getLinearSleepingThreshold();
            const btScalar ang = body->getAngularSleepingThreshold();
            if (body->getLinearVelocity().length2() < lin * lin &&
                body->getAngularVelocity().length2() < ang * ang) {
                body->setDeactivationTime(body->getDeactivationTime() + dt);
            } else {
                body->setDeactivationTime(btScalar(0));
                set(0);
            }
        }
        bool wantsSleep = false;
        if (state != DISABLE_DEACTIVATION && mayDeactivate)
            wantsSleep = state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION ||
                         body->getDeactivationTime() > gDeactivationTime;
        if (wantsSleep) {
            if (body->isStaticOrKinematicObject()) {
                set(ISLAND_SLEEPING);
            } else {
                if (state == ACTIVE_TAG) set(WANTS_DEACTIVATION);
                if (state == ISLAND_SLEEPING) {
                    body->setAngularVelocity(btVector3(0, 0, 0));
                    body->setLinearVelocity(btVector3(0, 0, 0));
                }
            }
        } else if (state != DISABLE_DEACTIVATION) {
            set(ACTIVE_TAG);
        }
        if (state != was) body->setActivationState(state);
    }
}

void PhysicsDynamicsWorld::synchronizeMotionStates() {
    if (m_synchronizeAllMotionStates) {
        btDiscreteDynamicsWorld::synchronizeMotionStates();
        return;
    }
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getMotionState() && body->isActive()) synchronizeSingleMotionState(body);
    }
}

int PhysicsDynamicsWorld::stepSimulation(btScalar dt, int maxSubSteps, btScalar fixedStep) {
    if (maxSubSteps != 0 || btFuzzyZero(dt) || getDebugDrawer() || bulletsStep_ || staticBodies_ ||
        m_synchronizeAllMotionStates)
        return btDiscreteDynamicsWorld::stepSimulation(dt, maxSubSteps, fixedStep);
    // What the interpolation of motion states reads.
    m_localTime = m_latencyMotionStateInterpolation ? btScalar(0) : dt;
    m_fixedTimeStep = 0;
    // Each body's own fields alone are read and written here, so one pass does what Bullet does in two: an
    // awake kinematic body's velocities from its move, gravity on an awake dynamic one.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isKinematicObject()) {
            if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(dt);
        } else if (body->isActive() && !body->isStaticObject()) {
            body->applyCentralForce(body->getGravity());
        }
    }
    internalSingleStepSimulation(dt);
    // The motion states of awake bodies, and every body's forces cleared.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getMotionState() && body->isActive()) synchronizeSingleMotionState(body);
        body->clearForces();
    }
    return 1;
}

void PhysicsDynamicsWorld::internalSingleStepSimulation(btScalar dt) {
    if (m_internalPreTickCallback) m_internalPreTickCallback(this, dt);
    predictUnconstraintMotion(dt);
    btDispatcherInfo& dispatch = getDispatchInfo();
    dispatch.m_timeStep = dt;
    dispatch.m_stepCount = 0;
    dispatch.m_debugDraw = getDebugDrawer();
    createPredictiveContacts(dt);
    performDiscreteCollisionDetection();
    calculateSimulationIslands();
    getSolverInfo().m_timeStep = dt;
    solveConstraints(getSolverInfo());
    integrateTransforms(dt);
    if (m_actions.size() > 0) updateActions(dt);
    updateActivationState(dt);
    if (m_internalTickCallback) m_internalTickCallback(this, dt);
}

void PhysicsDynamicsWorld::performDiscreteCollisionDetection() {
    updateAabbs();
    computeOverlappingPairs();
    if (btDispatcher* d = getDispatcher())
        d->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(), getDispatchInfo(),
                                     m_dispatcher1);
}

void PhysicsDynamicsWorld::computeOverlappingPairs() {
    m_broadphasePairCache->calculateOverlappingPairs(m_dispatcher1);
}

void PhysicsDynamicsWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        for (int i = 0; i < m_collisionObjects.size(); ++i) impl_.UpdateAabb(m_collisionObjects[i]);
        return;
    }
    if (aabbObjectsChanged_) {
        aabbObjectsChanged_ = false;
        aabbObjects_.clear();
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            const btCollisionObject* o = m_collisionObjects[i];
            const bool atRest = o->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT &&
                                o->isStaticObject() && o->getActivationState() == ISLAND_SLEEPING;
            if (!atRest) aabbObjects_.push_back(i);
        }
    }
    for (size_t k = 0; k < aabbObjects_.size(); ++k) {
        if (k + kPrefetchAhead < aabbObjects_.size()) {
            // A body's compound with its kept boxes, or as much of a lone collider's shape.
            const btCollisionObject* next = m_collisionObjects[aabbObjects_[k + kPrefetchAhead]];
            Prefetch(next->getCollisionShape(), sizeof(BodyCompound));
            Prefetch(next->getBroadphaseHandle());
        }
        btCollisionObject* o = m_collisionObjects[aabbObjects_[k]];
        if (o->isActive()) impl_.UpdateAabb(o);
    }
}

void PhysicsDynamicsWorld::predictUnconstraintMotion(btScalar dt) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        // A damping of 0 scales the velocities by pow(1, dt) = 1, which leaves every bit as it is. Our
        // bodies never take Bullet's additional damping.
        if (body->getLinearDamping() != 0 || body->getAngularDamping() != 0) body->applyDamping(dt);
        body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
}

void PhysicsDynamicsWorld::integrateTransforms(btScalar dt) {
    const bool reuse = solverSkipped_ && !m_applySpeculativeContactRestitution && !AnySweptBody();
    solverSkipped_ = false;
    if (!reuse) {
        btDiscreteDynamicsWorld::integrateTransforms(dt);
        return;
    }
    // Poses and velocities are as they were when the motion was predicted (the collision stages change
    // neither): the prediction is the new pose.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1.0f);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        btTransform predicted = body->getInterpolationWorldTransform();
        if (!predictionHolds_[static_cast<size_t>(i)]) body->predictIntegratedTransform(dt, predicted);
        // Bullet's move of a dynamic body to its new pose, in line: both poses, the velocities kept for
        // interpolation, and the inverse inertia turned to the new axes (Bullet keeps no setter for it; the
        // body is ours and not const).
        body->setInterpolationWorldTransform(predicted);
        body->setInterpolationLinearVelocity(body->getLinearVelocity());
        body->setInterpolationAngularVelocity(body->getAngularVelocity());
        body->setWorldTransform(predicted);
        const_cast<btMatrix3x3&>(body->getInvInertiaTensorWorld()) =
            InvInertiaWorld(predicted.getBasis(), body->getInvInertiaDiagLocal());
    }
}

}  // namespace engine

// Joints: every joint kind as one six-axis Bullet constraint in the bodies' centre-of-mass frames, our own
// soft linear limit, and breaking.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

// Keeps one Bullet constraint in step with each joint's settings. SyncJoints compares the settings
// with the copies saved at the last build and has BuildJoint replace the constraint when they
// differ. ApplyJointSprings adds the pull of sprung linear limits, which BuildJoint leaves free in
// Bullet, and CheckJointBreaks removes joints whose constraint Bullet has disabled. A setting
// missing from these comparisons does not cause a rebuild by itself.
bool SameLayout(const JointLayout& a, const JointLayout& b) {
    for (int i = 0; i < 3; ++i)
        if (a.linear[i] != b.linear[i] || a.angular[i] != b.angular[i] ||
            a.angularLow[i] != b.angularLow[i] || a.angularHigh[i] != b.angularHigh[i])
            return false;
    return a.linearLimit == b.linearLimit && a.linearSpring == b.linearSpring &&
           a.linearDamper == b.linearDamper && a.motor == b.motor &&
           a.motorTargetVelocity == b.motorTargetVelocity && a.motorForce == b.motorForce &&
           a.secondaryAxis.x == b.secondaryAxis.x && a.secondaryAxis.y == b.secondaryAxis.y &&
           a.secondaryAxis.z == b.secondaryAxis.z;
}

bool SameVec(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Gives a right-handed frame with x along the axis and y the part of `secondary` square to it. If
// the two are parallel, up stands in, or forward when x is itself nearly upright: axis (0, 2, 0)
// with secondary (0, 1, 0) gives x = (0, 1, 0), y = (0, 0, 1) and z = (1, 0, 0).
btMatrix3x3 JointBasis(const Vector3& axis, const Vector3& secondary) {
    Vector3 x = axis.normalized();
    if (x == Vector3::zero) x = Vector3::right;
    Vector3 y = secondary - x * Vector3::Dot(secondary, x);
    if (y.magnitude() < 1e-5f) y = std::fabs(x.y) < 0.9f ? Vector3::up - x * x.y : Vector3::forward - x * x.z;
    y = y.normalized();
    Vector3 z = Vector3::Cross(x, y);
    // Bullet's constructor takes rows, so x, y and z end up as the columns.
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

}  // namespace

void PhysicsWorld::Impl::FreeJoint(Joint& j) {
    if (!j.constraint_) return;
    auto* c = static_cast<btGeneric6DofSpring2Constraint*>(j.constraint_);
    // The world holds a pointer to the constraint, so it is taken out before the delete. Both
    // bodies are woken, since a sleeping one would not react to its release.
    dynamics->removeConstraint(c);
    c->getRigidBodyA().activate(true);
    c->getRigidBodyB().activate(true);
    delete c;
    j.constraint_ = nullptr;
}

// Always drops the old constraint first. If the joint's own body has no slot it stops there, and
// the missing constraint makes SyncJoints try again next time.
void PhysicsWorld::Impl::BuildJoint(Joint& j) {
    FreeJoint(j);
    Rigidbody* own = j.GetComponent<Rigidbody>();
    if (!own || own->physicsSlot_ < 0) return;
    Rigidbody* other = j.connectedBody.get();
    if (other && other->physicsSlot_ < 0) other = nullptr;
    BodyRec& a = Body(own->physicsSlot_);
    JointLayout layout = j.Layout();

    Transform* ta = own->transform();
    Vector3 anchorWorld = ta->TransformPoint(j.anchor);
    btTransform nodeA = NodePose(*ta);
    btTransform jointNodeA(JointBasis(j.axis, layout.secondaryAxis), nodeA.inverse() * ToBt(anchorWorld));
    // Bullet wants frames relative to the centre of mass, so the node frame goes through the
    // inverse of `principal`. With an unturned `principal` at (0, 1, 0), an anchor at (0, 3, 0)
    // lands at (0, 2, 0).
    btTransform frameA = a.principal.inverse() * jointNodeA;
    btTransform worldJoint = a.body->getWorldTransform() * frameA;

    // The connected anchor is set to the spot where the own anchor is now, in the other body's
    // local space, or in world space without one.
    if (j.autoConfigureConnectedAnchor)
        j.connectedAnchor = other ? other->transform()->InverseTransformPoint(anchorWorld) : anchorWorld;
    btTransform frameB;
    btRigidBody* bodyB;
    if (other) {
        BodyRec& b = Body(other->physicsSlot_);
        Transform* tb = other->transform();
        btVector3 anchorB = NodePose(*tb).inverse() * ToBt(tb->TransformPoint(j.connectedAnchor));
        btTransform comB = b.body->getWorldTransform();
        frameB.setOrigin(b.principal.inverse() * anchorB);
        // Takes the present relative turn as angle zero, so the angular limits count from the pose
        // at the time of the build. The transpose is the inverse of a rotation.
        frameB.setBasis(comB.getBasis().transpose() * worldJoint.getBasis());
        bodyB = b.body;
    } else {
        frameB = btTransform(worldJoint.getBasis(), ToBt(j.connectedAnchor));
        // Bullet's shared fixed body stands for the world, so frame B is given in world space.
        bodyB = &btTypedConstraint::getFixedBody();
    }
    // A locked rotation goes in the middle of the order: the middle axis stops near 90 degrees.
    RotateOrder order = RO_XYZ;
    // If y is locked, or nothing is, XYZ stays, with y in the middle. With y limited and z locked
    // the order becomes XZY, which puts z there.
    if (layout.angular[1] != ConfigurableJointMotion::Locked) {
        if (layout.angular[2] == ConfigurableJointMotion::Locked)
            order = RO_XZY;
        else if (layout.angular[0] == ConfigurableJointMotion::Locked)
            order = RO_YXZ;
    }
    auto* c = new btGeneric6DofSpring2Constraint(*a.body, *bodyB, frameA, frameB, order);
    // Bullet numbers the linear axes 0 to 2 and the angular ones 3 to 5. Equal limits lock an
    // axis, and a lower limit above the upper one, as in (1, -1), frees it.
    for (int i = 0; i < 3; ++i) {
        switch (layout.linear[i]) {
            case ConfigurableJointMotion::Locked:
                c->setLimit(i, 0, 0);
                break;
            case ConfigurableJointMotion::Free:
                c->setLimit(i, 1, -1);
                break;
            case ConfigurableJointMotion::Limited:
                // A sprung limit is ours (free inside, spring beyond); a hard one is Bullet's.
                if (layout.linearSpring > 0.0f)
                    c->setLimit(i, 1, -1);
                else
                    c->setLimit(i, -layout.linearLimit, layout.linearLimit);
                break;
        }
        switch (layout.angular[i]) {
            case ConfigurableJointMotion::Locked:
                c->setLimit(3 + i, 0, 0);
                break;
            case ConfigurableJointMotion::Free:
                c->setLimit(3 + i, 1, -1);
                break;
            case ConfigurableJointMotion::Limited:
                c->setLimit(3 + i, btRadians(layout.angularLow[i]), btRadians(layout.angularHigh[i]));
                break;
        }
    }
    if (layout.motor) {
        c->enableMotor(3, true);
        c->setTargetVelocity(3, btRadians(layout.motorTargetVelocity));
        c->setMaxMotorForce(3, layout.motorForce);
    }
    // Bullet compares an impulse, so the smaller of the two limits is multiplied by the step:
    // force 100, torque 50 and a step of 0.02 give 1. Only when both are infinite is no threshold
    // set.
    float breakImpulse = std::min(j.breakForce, j.breakTorque) * stepDt;
    if (std::isfinite(breakImpulse)) c->setBreakingImpulseThreshold(breakImpulse);
    dynamics->addConstraint(c, !j.enableCollision);
    a.body->activate(true);
    bodyB->activate(true);
    j.constraint_ = c;
    // These copies are what SyncJoints compares against. The connected anchor is saved after it
    // was configured above, so that write does not look like a change.
    j.applied_ = layout;
    j.appliedAnchor_ = j.anchor;
    j.appliedConnectedAnchor_ = j.connectedAnchor;
    j.appliedConnected_ = j.connectedBody.get();
}

void PhysicsWorld::Impl::SyncJoints() {
    bool all = jointsDirty;
    jointsDirty = false;
    for (Joint* j : joints) {
        if (!j) continue;
        bool changed = all || !j->constraint_ || j->appliedConnected_ != j->connectedBody.get() ||
                       !SameVec(j->appliedAnchor_, j->anchor) ||
                       !SameVec(j->appliedConnectedAnchor_, j->connectedAnchor) ||
                       !SameLayout(j->applied_, j->Layout());
        if (!changed) continue;
        bool keepAnchor = j->constraint_ && !all && !SameVec(j->appliedConnectedAnchor_, j->connectedAnchor);
        // A connected anchor written by code is kept, not configured again.
        bool autoWas = j->autoConfigureConnectedAnchor;
        // With automatic configuration on, BuildJoint would move the connected anchor to wherever
        // the bodies are now and lose any offset between the anchors. It is therefore off while a
        // built joint is rebuilt because all are, and the joint's own setting is put back
        // afterwards.
        if (keepAnchor || (j->constraint_ && all)) j->autoConfigureConnectedAnchor = false;
        BuildJoint(*j);
        j->autoConfigureConnectedAnchor = autoWas;
    }
}

// Takes a force and a point in world space and adds to the body record's sums. The torque is the
// lever arm crossed with the force: 10 along y at 2 along x from the centre of mass gives 20 about
// z.
void PhysicsWorld::Impl::AddForceAt(BodyRec& b, const btVector3& f, const btVector3& p) {
    b.force += f;
    b.torque += (p - b.body->getCenterOfMassPosition()).cross(f);
    b.body->activate(true);
}

void PhysicsWorld::Impl::ApplyJointSprings() {
    for (Joint* j : joints)
        if (j) ApplyJointSprings(*j);
}

void PhysicsWorld::Impl::ApplyJointSprings(Joint& j) {
    auto* c = static_cast<btGeneric6DofSpring2Constraint*>(j.constraint_);
    const JointLayout& s = j.applied_;
    if (!c || s.linearSpring <= 0.0f) return;
    bool limited = false;
    for (auto m : s.linear) limited |= m == ConfigurableJointMotion::Limited;
    if (!limited) return;
    btRigidBody& ra = c->getRigidBodyA();
    btRigidBody& rb = c->getRigidBodyB();
    btVector3 pa = ra.getWorldTransform() * c->getFrameOffsetA().getOrigin();
    btVector3 pb = rb.getWorldTransform() * c->getFrameOffsetB().getOrigin();
    btVector3 d = pa - pb;
    float dist = d.length();
    // Within the limit there is no force at all, neither spring nor damper. The second test keeps
    // the division below from a zero length when the limit is zero.
    if (dist <= s.linearLimit || dist < 1e-6f) return;
    btVector3 n = d / dist;
    btVector3 va = ra.getVelocityInLocalPoint(pa - ra.getCenterOfMassPosition());
    btVector3 vb = rb.getVelocityInLocalPoint(pb - rb.getCenterOfMassPosition());
    float stretchRate = (va - vb).dot(n);
    // Pulls a back toward b. With limit 0.5, spring 100, damper 10, distance 0.7 and the gap
    // growing at 1, the pull is 100 * 0.2 + 10 * 1 = 30.
    btVector3 f = -n * (s.linearSpring * (dist - s.linearLimit) + s.linearDamper * stretchRate);
    Rigidbody* own = j.GetComponent<Rigidbody>();
    if (own && own->physicsSlot_ >= 0) AddForceAt(Body(own->physicsSlot_), f, pa);
    Rigidbody* other = j.connectedBody.get();
    // The other body gets the opposite force at its own anchor; a joint to the world has nobody to
    // give it to.
    if (other && other->physicsSlot_ >= 0) AddForceAt(Body(other->physicsSlot_), -f, pb);
}

void PhysicsWorld::Impl::CheckJointBreaks() {
    for (Joint* j : joints) {
        if (!j || !j->constraint_) continue;
        auto* c = static_cast<btTypedConstraint*>(j->constraint_);
        // Bullet disables a constraint once its impulse passes the breaking threshold, so a
        // disabled one is a broken joint.
        if (c->isEnabled()) continue;
        Log::Debug("Joint on {} broke", j->name());
        FreeJoint(*j);
        world.Destroy(j);
    }
}

void Joint::OnEnable() {
    world().GetSystem<PhysicsWorld>().AddJoint(*this);
}
void Joint::OnDisable() {
    if (physicsSlot_ >= 0) world().GetSystem<PhysicsWorld>().RemoveJoint(*this);
}

}  // namespace engine

#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/SameBits.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ENGINE_COMPONENT(WheelCollider);

float WheelCollider::rpm() const {
    return omega_ * 60.0f / (2.0f * Mathf::PI);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    Transform* t = transform();
    Vector3 up = t->up();
    position = t->TransformPoint(center) - up * (suspensionDistance - compression_);
    rotation = t->rotation() * Quaternion::AngleAxis(steerAngle, Vector3::up) *
               Quaternion::AngleAxis(spinAngle_, Vector3::right);
}

void WheelCollider::OnEnable() {
    Collider::OnEnable();
    world().GetSystem<WheelSystem>().Add(*this);
}

void WheelCollider::OnDisable() {
    Collider::OnDisable();
    world().GetSystem<WheelSystem>().Remove(*this);
    grounded_ = false;
    compression_ = 0;
    sprungMass_ = 0;
}

void WheelSystem::Add(WheelCollider& w) {
    if (std::find(wheels_.begin(), wheels_.end(), &w) != wheels_.end()) return;
    wheels_.push_back(&w);
    groupsDirty_ = true;
}

void WheelSystem::Remove(WheelCollider& w) {
    auto it = std::find(wheels_.begin(), wheels_.end(), &w);
    if (it == wheels_.end()) return;
    wheels_.erase(it);
    groupsDirty_ = true;
}

void WheelSystem::GroupByBody() {
    for (BodyWheels& g : groups_) g.wheels.clear(), g.nodes.clear(), g.locals.clear();
    size_t used = 0;
    bodiless_.clear();
    for (WheelCollider* w : wheels_) {
        Rigidbody* rb = w->attachedRigidbody();
        if (!rb) {
            bodiless_.push_back(w);
            continue;
        }
        auto it = std::find_if(groups_.begin(), groups_.begin() + static_cast<std::ptrdiff_t>(used),
                               [&](const BodyWheels& g) { return g.body == rb; });
        if (it == groups_.begin() + static_cast<std::ptrdiff_t>(used)) {
            if (used == groups_.size()) groups_.emplace_back();
            it = groups_.begin() + static_cast<std::ptrdiff_t>(used++);
            it->body = rb;
        }
        it->wheels.push_back(w);
        it->nodes.push_back(w->transform());
        it->locals.emplace_back();
    }
    for (size_t i = 0; i < used; ++i) {
        BodyWheels::SprungSplit& split = groups_[i].split;
        split.made = false;
        split.positions.assign(groups_[i].wheels.size(), Vector2());
        split.shares.assign(groups_[i].wheels.size(), 0.0f);
    }
    groups_.resize(used);
}

void WheelSystem::BeforeFixedStep(float dt) {
    if (wheels_.empty() || dt <= 0) return;
    PhysicsWorld& physics = PhysicsWorld::Of(world_);
    uint64_t topology = physics.topologyVersion();
    if (groupsDirty_ || topology != groupedTopology_) {
        GroupByBody();
        groupsDirty_ = false;
        groupedTopology_ = topology;
    }
    for (WheelCollider* w : bodiless_) w->grounded_ = false;
    // Wheels of one body are solved together; bodies in the order their first wheel was enabled.
    for (BodyWheels& g : groups_) StepBody(physics, g, dt);
}

namespace {
// The wheel's mounting where its node puts it this step.
wheel::WheelMount MountOf(const WheelCollider& w, const wheel::WheelPlacement& placement) {
    wheel::WheelMount mount;
    mount.origin = placement.origin;
    mount.up = placement.up;
    mount.forward = placement.forward;
    mount.steerAngle = w.steerAngle;
    mount.radius = std::max(w.radius, 1e-3f);
    mount.travel = std::max(w.suspensionDistance, 0.0f);
    mount.forceAppPointDistance = w.forceAppPointDistance;
    mount.spring = w.suspensionSpring;
    mount.sprungMass = w.sprungMass();
    return mount;
}
}  // namespace

// The ground: the closest hit on a layer the wheel collides with that is not part of its own body. In line in
// the step's wheel loop, its one caller.
[[gnu::always_inline]] inline bool WheelSystem::FindGround(PhysicsWorld& physics, const WheelCollider& w,
                                                           const Rigidbody& body,
                                                           const wheel::WheelMount& mount,
                                                           RaycastHit& ground) {
    return physics.Raycast(mount.origin, -mount.up, mount.travel + mount.radius,
                           physics.CollisionMask(w.gameObject()->layer() & 31),
                           QueryTriggerInteraction::Ignore, &ground, &body);
}

void WheelSystem::StepBody(PhysicsWorld& physics, BodyWheels& g, float dt) {
    Rigidbody& rb = *g.body;
    const std::vector<WheelCollider*>& wheels = g.wheels;
    if (rb.isKinematic || rb.mass <= 0) {
        for (WheelCollider* w : wheels) w->grounded_ = false;
        return;
    }
    bool driven = false;
    for (WheelCollider* w : wheels) driven = driven || w->motorTorque != 0;
    if (rb.IsSleeping()) {
        if (!driven) {
            // A parked body keeps its sleep and its contacts; the wheels still spin down.
            for (WheelCollider* w : wheels)
                w->omega_ = wheel::IntegrateFreeSpin(w->omega_, wheel::WheelInertia(w->mass, w->radius), 0,
                                                     w->brakeTorque, w->wheelDampingRate, dt);
            return;
        }
        rb.WakeUp();
    }

    wheel::WheelBody body;
    body.mass = rb.mass;
    const Rigidbody::State state = rb.ReadState();
    body.centerOfMass = state.worldCenterOfMass;
    body.velocity = state.velocity;
    body.angularVelocity = state.angularVelocity;
    body.inertiaTensor = state.inertiaTensor;
    body.inertiaRotation = state.rotation * state.inertiaTensorRotation;
    body.gravity = rb.useGravity ? physics.gravity() : Vector3::zero;

    // Each wheel's node pose read once; sprung masses: the shares' centroid is the centre of mass, in the
    // body's ground plane.
    const size_t n = wheels.size();
    placements_.resize(n);
    const Transform* bodyNode = rb.transform();
    const Matrix4x4* bodyToWorld = &bodyNode->localToWorldMatrix();
    // Not the node's kept inverse: a body on its wheels moves every step, so it would be remade each time.
    const Matrix4x4 toBody = bodyToWorld->inverse();
    bool rotationRead = false;  // read for the first node right under the body
    Quaternion bodyRotation;
    // Nodes right under the body turned and scaled alike (a car's wheels) share their frame.
    const BodyWheels::LocalPose* framed = nullptr;
    wheel::WheelFrame frame;
    for (size_t i = 0; i < n; ++i) {
        const Transform* node = g.nodes[i];
        if (node->parent() == bodyNode) {
            if (!rotationRead) bodyRotation = bodyNode->rotation(), rotationRead = true;
            // The node's own world pose is left as it was: the physics step moves the body before it is read.
            BodyWheels::LocalPose& local = g.locals[i];
            if (!local.made || !SameBits(local.rotation, node->localRotation()) ||
                !SameBits(local.scale, node->localScale())) {
                local.rotation = node->localRotation();
                local.scale = node->localScale();
                local.rotationScale = Matrix4x4::TRS(Vector3::zero, local.rotation, local.scale);
                local.made = true;
            }
            if (!framed || !SameBits(framed->rotation, local.rotation) ||
                !SameBits(framed->scale, local.scale)) {
                frame = wheel::FrameUnder(*bodyToWorld, bodyRotation, local.rotation, local.rotationScale);
                framed = &local;
            }
            placements_[i] = wheel::PlaceWheelInFrame(frame, *bodyToWorld, node->localPosition(),
                                                      wheels[i]->center, toBody);
        } else {
            const Matrix4x4& nodeToWorld = node->localToWorldMatrix();
            placements_[i] = wheel::PlaceWheel(nodeToWorld, node->rotation(), wheels[i]->center, toBody);
        }
    }
    // The split is kept while its inputs stay the same to the bit (a body at rest, or one that moves in whole
    // steps that leave the wheels where they were in its frame).
    const Vector2 centre(state.centerOfMass.x, state.centerOfMass.z);
    bool splitHolds = g.split.made && SameBits(g.split.centre, centre) && SameBits(g.split.mass, rb.mass);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 p(placements_[i].inBody.x, placements_[i].inBody.z);
        splitHolds = splitHolds && SameBits(g.split.positions[i], p);
        g.split.positions[i] = p;
    }
    if (!splitHolds) {
        wheel::SplitSprungMass(g.split.positions, centre, rb.mass, g.split.shares);
        g.split.centre = centre;
        g.split.mass = rb.mass;
        g.split.made = true;
    }

    if (contacts_.size() < n) {
        contacts_.resize(n);
        touching_.resize(n);
        groundBodies_.resize(n);
        forces_.resize(n);
        points_.resize(n);
    }
    size_t touching = 0;
    for (size_t i = 0; i < n; ++i) {
        WheelCollider& w = *wheels[i];
        w.sprungMass_ = g.split.shares[i];
        wheel::WheelMount mount = MountOf(w, placements_[i]);
        RaycastHit hit;
        bool grounded = FindGround(physics, w, rb, mount, hit);
        wheel::WheelGround ground;
        if (grounded) {
            ground.point = hit.point;
            ground.normal = hit.normal;
            ground.distance = hit.distance;
            // Carriers can be driven on.
            if (hit.rigidbody) ground.groundVelocity = hit.rigidbody->GetPointVelocity(hit.point);
        }
        // PrepareWheel's steps, the tyre read straight from the wheel into the next free contact (left for
        // the next wheel in the air).
        w.grounded_ = grounded;
        const float inertia = wheel::WheelInertia(w.mass, mount.radius);
        if (!grounded) {
            w.compression_ = 0;
            w.omega_ = wheel::IntegrateFreeSpin(w.omega_, inertia, w.motorTorque, w.brakeTorque,
                                                w.wheelDampingRate, dt);
            continue;
        }
        wheel::WheelContact& contact = contacts_[touching];
        w.compression_ = wheel::BuildContact(mount, ground, body, dt, contact);
        wheel::FillTyre(contact, inertia, w.omega_, w.motorTorque, w.brakeTorque, w.wheelDampingRate,
                        w.forwardFriction, w.sidewaysFriction);
        touching_[touching] = &w;
        groundBodies_[touching] = hit.rigidbody && !hit.rigidbody->isKinematic ? hit.rigidbody : nullptr;
        ++touching;
        w.hit_.point = hit.point;
        w.hit_.normal = hit.normal;
        w.hit_.collider = hit.collider;
    }

    const std::span<wheel::WheelContact> contacts(contacts_.data(), touching);
    wheel::SolveWheelContacts(body, contacts, dt);

    for (size_t i = 0; i < touching; ++i) {
        const wheel::WheelContact& c = contacts[i];
        WheelCollider& w = *touching_[i];
        w.omega_ = c.omega;
        w.hit_.force = c.load + c.stopForce;
        w.hit_.forwardDir = c.forward;
        w.hit_.sidewaysDir = c.sideways;
        w.hit_.forwardSlip = c.forwardSlip;
        w.hit_.sidewaysSlip = c.sidewaysSlip;
        forces_[i] = c.Force();
        points_[i] = c.point;
    }
    // Their torques are taken about the centre of mass the solve used: nothing since has moved the body.
    // The ground bodies are others (the ray skips the wheels' own), so their pushes may come after.
    rb.AddForcesAtPositions(std::span<const Vector3>(forces_.data(), touching),
                            std::span<const Vector3>(points_.data(), touching));
    for (size_t i = 0; i < touching; ++i)
        if (groundBodies_[i]) groundBodies_[i]->AddForceAtPosition(-forces_[i], touching_[i]->hit_.point);
    for (WheelCollider* w : wheels)
        w->spinAngle_ = Mathf::Fmod(w->spinAngle_ + w->omega_ * dt * Mathf::Rad2Deg, 360.0f);
}

}  // namespace engine

#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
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
    if (std::find(wheels_.begin(), wheels_.end(), &w) == wheels_.end()) wheels_.push_back(&w);
}

void WheelSystem::Remove(WheelCollider& w) {
    auto it = std::find(wheels_.begin(), wheels_.end(), &w);
    if (it != wheels_.end()) wheels_.erase(it);
}

void WheelSystem::BeforeFixedStep(float dt) {
    if (wheels_.empty() || dt <= 0) return;
    for (int& m : masks_) m = kUnknownMask;
    // Wheels of one body are solved together; bodies in the order their first wheel was enabled.
    std::unordered_map<Rigidbody*, size_t> order;
    std::vector<std::pair<size_t, std::pair<Rigidbody*, WheelCollider*>>> keyed;
    keyed.reserve(wheels_.size());
    for (WheelCollider* w : wheels_) {
        Rigidbody* rb = w->attachedRigidbody();
        if (!rb) {
            w->grounded_ = false;
            continue;
        }
        auto [it, fresh] = order.try_emplace(rb, order.size());
        keyed.push_back({it->second, {rb, w}});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size();) {
        sorted_.clear();
        size_t j = i;
        for (; j < keyed.size() && keyed[j].first == keyed[i].first; ++j)
            sorted_.push_back(keyed[j].second.second);
        StepBody(*keyed[i].second.first, sorted_, dt);
        i = j;
    }
}

void WheelSystem::StepBody(Rigidbody& rb, std::vector<WheelCollider*>& wheels, float dt) {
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
    body.centerOfMass = rb.worldCenterOfMass();
    body.velocity = rb.velocity();
    body.angularVelocity = rb.angularVelocity();
    body.inertiaTensor = rb.inertiaTensor();
    body.inertiaRotation = rb.rotation() * rb.inertiaTensorRotation();
    body.gravity = rb.useGravity ? Physics::gravity() : Vector3::zero;

    // Sprung masses: the shares' centroid is the centre of mass, in the body's ground plane.
    Transform* bodyNode = rb.transform();
    positions_.clear();
    for (WheelCollider* w : wheels) {
        Vector3 p = bodyNode->InverseTransformPoint(w->transform()->TransformPoint(w->center));
        positions_.emplace_back(p.x, p.z);
    }
    shares_.resize(wheels.size());
    Vector3 com = rb.centerOfMass();
    wheel::SplitSprungMass(positions_, Vector2(com.x, com.z), rb.mass, shares_);

    contacts_.clear();
    touching_.clear();
    groundColliders_.clear();
    groundBodies_.clear();
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider& w = *wheels[i];
        w.sprungMass_ = shares_[i];
        Transform* t = w.transform();
        wheel::WheelMount mount;
        mount.origin = t->TransformPoint(w.center);
        mount.up = t->up();
        mount.forward = t->forward();
        mount.steerAngle = w.steerAngle;
        mount.radius = std::max(w.radius, 1e-3f);
        mount.travel = std::max(w.suspensionDistance, 0.0f);
        mount.forceAppPointDistance = w.forceAppPointDistance;
        mount.spring = w.suspensionSpring;
        mount.sprungMass = w.sprungMass_;
        float inertia = wheel::WheelInertia(w.mass, mount.radius);

        // The ground: the first hit on a layer the wheel collides with that is not part of its own body.
        int layer = w.gameObject()->layer() & 31;
        int& mask = masks_[layer];
        if (mask == kUnknownMask) {
            mask = 0;
            for (int l = 0; l < 32; ++l)
                if (!Physics::GetIgnoreLayerCollision(layer, l)) mask |= 1 << l;
        }
        const RaycastHit* ground = nullptr;
        std::vector<RaycastHit> hits = Physics::RaycastAll(
            mount.origin, -mount.up, mount.travel + mount.radius, mask, QueryTriggerInteraction::Ignore);
        for (const RaycastHit& h : hits)
            if (h.rigidbody != &rb && h.collider) {
                ground = &h;
                break;
            }
        if (!ground) {
            w.grounded_ = false;
            w.compression_ = 0;
            w.omega_ = wheel::IntegrateFreeSpin(w.omega_, inertia, w.motorTorque, w.brakeTorque,
                                                w.wheelDampingRate, dt);
            continue;
        }
        wheel::WheelGround g;
        g.point = ground->point;
        g.normal = ground->normal;
        g.distance = ground->distance;
        Rigidbody* other = ground->rigidbody;
        if (other) g.groundVelocity = other->GetPointVelocity(ground->point);  // carriers can be driven on

        wheel::WheelContact c;
        w.compression_ = wheel::BuildContact(mount, g, body, dt, c);
        c.inertia = inertia;
        c.omega = w.omega_;
        c.motorTorque = w.motorTorque;
        c.brakeTorque = w.brakeTorque;
        c.dampingRate = w.wheelDampingRate;
        c.forwardFriction = w.forwardFriction;
        c.sidewaysFriction = w.sidewaysFriction;
        contacts_.push_back(c);
        touching_.push_back(&w);
        groundColliders_.push_back(ground->collider);
        groundBodies_.push_back(other && !other->isKinematic ? other : nullptr);
        w.grounded_ = true;
        w.hit_.point = ground->point;
        w.hit_.normal = ground->normal;
        w.hit_.collider = ground->collider;
    }

    wheel::SolveWheelContacts(body, contacts_, dt);

    for (size_t i = 0; i < contacts_.size(); ++i) {
        const wheel::WheelContact& c = contacts_[i];
        WheelCollider& w = *touching_[i];
        w.omega_ = c.omega;
        w.hit_.force = c.load + c.stopForce;
        w.hit_.forwardDir = c.forward;
        w.hit_.sidewaysDir = c.sideways;
        w.hit_.forwardSlip = c.forwardSlip;
        w.hit_.sidewaysSlip = c.sidewaysSlip;
        Vector3 f = c.Force();
        rb.AddForceAtPosition(f, c.point);
        if (groundBodies_[i]) groundBodies_[i]->AddForceAtPosition(-f, w.hit_.point);
    }
    for (WheelCollider* w : wheels)
        w->spinAngle_ = std::fmod(w->spinAngle_ + w->omega_ * dt * Mathf::Rad2Deg, 360.0f);
}

}  // namespace engine

/*
 * Wraps the engine's rigid body and wheel colliders in thin forwarding adapters, so that flight
 * code can work through FlightRigid and FlightWheel alone. FindRigid and FindWheels look the
 * components up on a game object and put the adapters into storage the caller owns; the plain
 * pointers they give out live only as long as that storage. WheelOf maps a component reference
 * back to one of those wheels. An adapter holds nothing but its component pointer, so the
 * component must outlive it.
 */
#include "flight/FlightLink.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

using namespace engine;

namespace {

class RigidbodyLink final : public FlightRigid {
public:
    explicit RigidbodyLink(Rigidbody* rb) : rb_(rb) {}
    Vector3 velocity() const override { return rb_->velocity(); }
    void SetVelocity(const Vector3& v) override { rb_->SetVelocity(v); }
    Quaternion rotation() const override { return rb_->rotation(); }
    void SetRotation(const Quaternion& q) override { rb_->SetRotation(q); }
    float mass() const override { return rb_->mass; }
    float drag() const override { return rb_->drag; }
    void SetDrag(float d) override { rb_->drag = d; }
    float angularDrag() const override { return rb_->angularDrag; }
    void SetAngularDrag(float d) override { rb_->angularDrag = d; }
    void AddForce(const Vector3& f) override { rb_->AddForce(f, ForceMode::Force); }
    void AddForceAtPosition(const Vector3& f, const Vector3& p) override {
        rb_->AddForceAtPosition(f, p, ForceMode::Force);
    }
    void AddTorque(const Vector3& t) override { rb_->AddTorque(t, ForceMode::Force); }
    void SetCenterOfMass(const Vector3& c) override { rb_->SetCenterOfMass(c); }
    void SetInertiaTensor(const Vector3& t) override { rb_->SetInertiaTensor(t); }
    void SetInertiaTensorRotation(const Quaternion& q) override { rb_->SetInertiaTensorRotation(q); }
    // A body with useGravity off reports zero, so the caller sees the pull on this body and not
    // the world's setting.
    Vector3 gravity() const override { return rb_->useGravity ? Physics::gravity() : Vector3::zero; }

private:
    Rigidbody* rb_;
};

class WheelColliderLink final : public FlightWheel {
public:
    explicit WheelColliderLink(WheelCollider* w) : w_(w) {}
    Component* component() const override { return w_; }
    Transform* wheelTransform() const override { return w_->transform(); }
    float radius() const override { return w_->radius; }
    float suspensionDistance() const override { return w_->suspensionDistance; }
    // Needs both the component's own switch and an active object chain, while SetWheelEnabled
    // moves only the switch: a wheel enabled under an inactive object still reads false here.
    bool wheelEnabled() const override { return w_->enabled() && w_->gameObject()->activeInHierarchy(); }
    void SetWheelEnabled(bool e) override { w_->SetEnabled(e); }
    void SetMotorTorque(float t) override { w_->motorTorque = t; }
    void SetBrakeTorque(float t) override { w_->brakeTorque = t; }
    void SetSteerAngle(float a) override { w_->steerAngle = a; }
    float steerAngle() const override { return w_->steerAngle; }
    float rpm() const override { return w_->rpm(); }
    bool isGrounded() const override { return w_->isGrounded(); }
    bool GetGroundHit(FlightGroundHit& hit) const override {
        WheelHit h;
        // Without a contact the caller's hit is left untouched, so its fields count only when this
        // returns true.
        if (!w_->GetGroundHit(h)) return false;
        hit.point = h.point;
        hit.normal = h.normal;
        hit.force = h.force;
        hit.collider = h.collider;
        return true;
    }
    void GetWorldPose(Vector3& p, Quaternion& q) const override { w_->GetWorldPose(p, q); }
    float sprungMass() const override { return w_->sprungMass(); }
    void SetWheelDampingRate(float r) override { w_->wheelDampingRate = r; }
    void SetSidewaysStiffness(float s) override { w_->sidewaysFriction.stiffness = s; }

private:
    WheelCollider* w_;
};

}  // namespace

FlightRigid* FlightLink::FindRigid(GameObject& go, Component*& component,
                                   std::unique_ptr<FlightRigid>& adapter) {
    Rigidbody* rb = go.GetComponent<Rigidbody>();
    component = rb;
    // The assignment destroys an adapter kept from an earlier call, so pointers to that one must
    // be dropped; without a rigid body the component, the adapter and the result are all null.
    adapter = rb ? std::make_unique<RigidbodyLink>(rb) : nullptr;
    return adapter.get();
}

void FlightLink::FindWheels(GameObject& go, std::vector<FlightWheel*>& out,
                            std::vector<std::unique_ptr<FlightWheel>>& adapters) {
    // The old pointers in out refer to the old adapters, so both lists are emptied together.
    out.clear();
    adapters.clear();
    for (WheelCollider* w : go.GetComponentsInChildren<WheelCollider>(true)) {
        // Each adapter is a heap object of its own, so the pointers in out stay valid while the
        // adapters vector grows and moves its elements.
        adapters.push_back(std::make_unique<WheelColliderLink>(w));
        out.push_back(adapters.back().get());
    }
}

FlightWheel* FlightLink::WheelOf(Component* c, const std::vector<FlightWheel*>& wheels) {
    if (!c) return nullptr;
    for (FlightWheel* w : wheels)
        if (w->component() == c || w->wheelTransform() == c->transform()) return w;
    return nullptr;
}

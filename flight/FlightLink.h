// What the flight model needs of its rigid body and wheel colliders, behind one seam: the engine's rigid
// body and wheel collider serve through small adapters, so the flight code reads only these few calls.
#pragma once
#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

class FlightRigid {
public:
    virtual ~FlightRigid() = default;
    virtual engine::Vector3 velocity() const = 0;
    virtual void SetVelocity(const engine::Vector3& v) = 0;
    virtual engine::Quaternion rotation() const = 0;
    virtual void SetRotation(const engine::Quaternion& q) = 0;
    virtual float mass() const = 0;
    virtual float drag() const = 0;  // velocity damping per second
    virtual void SetDrag(float drag) = 0;
    virtual float angularDrag() const = 0;
    virtual void SetAngularDrag(float drag) = 0;
    // Forces in newtons and torques in newton-metres, world space, for the coming step.
    virtual void AddForce(const engine::Vector3& force) = 0;
    virtual void AddForceAtPosition(const engine::Vector3& force, const engine::Vector3& point) = 0;
    virtual void AddTorque(const engine::Vector3& torque) = 0;
    virtual void SetCenterOfMass(const engine::Vector3& local) = 0;
    virtual void SetInertiaTensor(const engine::Vector3& tensor) = 0;
    virtual void SetInertiaTensorRotation(const engine::Quaternion& rotation) = 0;
    virtual engine::Vector3 gravity() const { return {0, -9.81f, 0}; }
};

struct FlightGroundHit {
    engine::Vector3 point;
    engine::Vector3 normal;
    float force = 0;
    engine::Component* collider = nullptr;
};

class FlightWheel {
public:
    virtual ~FlightWheel() = default;
    virtual engine::Component* component() const = 0;  // the wheel collider itself
    virtual engine::Transform* wheelTransform() const = 0;
    virtual float radius() const = 0;
    virtual float suspensionDistance() const = 0;
    virtual bool wheelEnabled() const = 0;
    virtual void SetWheelEnabled(bool enabled) = 0;
    virtual void SetMotorTorque(float torque) = 0;
    virtual void SetBrakeTorque(float torque) = 0;
    virtual void SetSteerAngle(float degrees) = 0;
    virtual float steerAngle() const = 0;
    virtual float rpm() const = 0;
    virtual bool isGrounded() const = 0;
    virtual bool GetGroundHit(FlightGroundHit& hit) const = 0;
    virtual void GetWorldPose(engine::Vector3& position, engine::Quaternion& rotation) const = 0;
    virtual float sprungMass() const = 0;
    virtual void SetWheelDampingRate(float rate) = 0;
    virtual void SetSidewaysStiffness(float stiffness) = 0;
};

class FlightLink {
public:
    // The rigid body on the object, through an adapter the caller keeps. Null when none.
    static FlightRigid* FindRigid(engine::GameObject& go, engine::Component*& component,
                                  std::unique_ptr<FlightRigid>& adapter);
    // Every wheel collider under the object (inactive ones too), in hierarchy order; adapters go into
    // `adapters`.
    static void FindWheels(engine::GameObject& go, std::vector<FlightWheel*>& out,
                           std::vector<std::unique_ptr<FlightWheel>>& adapters);
    // The wheel a reference names: the wheel collider itself, or any component on the wheel's object.
    static FlightWheel* WheelOf(engine::Component* c, const std::vector<FlightWheel*>& wheels);
};

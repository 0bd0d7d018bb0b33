// A simulated rigid body: the colliders on its object and below it (down to the next body) form its shape.
#pragma once
#include <span>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class ForceMode { Force = 0, Acceleration = 1, Impulse = 2, VelocityChange = 3 };
enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };
// Numbered as the game stores them; the continuous ones run Bullet's swept tests.
enum class CollisionDetectionMode {
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3
};
// Freeze per world axis.
enum RigidbodyConstraints : int {
    RigidbodyConstraintsNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class PhysicsWorld;

class Rigidbody : public Component {
public:
    // Authored; read by the simulation before each step.
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool detectCollisions = true;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    int constraints = RigidbodyConstraintsNone;
    float maxAngularVelocity = 7.0f;

    template <class V>
    void Fields(V& v) {
        v("mass", mass);
        v("drag", drag);
        v("angularDrag", angularDrag);
        v("useGravity", useGravity);
        v("isKinematic", isKinematic);
        v("detectCollisions", detectCollisions);
        v("interpolation", interpolation);
        v("collisionDetectionMode", collisionDetectionMode);
        v("constraints", constraints);
        v("maxAngularVelocity", maxAngularVelocity);
    }

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(const Vector3& w);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    // The body's node pose as the simulation sees it; writes move the body at once, velocity kept.
    Vector3 position() const;
    Quaternion rotation() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    // Kinematic: reached at the end of the coming step with the matching velocity (riders are carried).
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    // Local to the node; computed from the colliders until written, then kept until reset.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& c);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    Vector3 inertiaTensor() const;  // diagonal, in the frame of inertiaTensorRotation
    void SetInertiaTensor(const Vector3& diagonal);
    Quaternion inertiaTensorRotation() const;  // relative to the node
    void SetInertiaTensorRotation(const Quaternion& q);
    void ResetInertiaTensor();

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // AddForceAtPosition for each pair in turn, with one look at the pending writes (the pushes change
    // none): the wheels push their body once a wheel every step.
    void AddForcesAtPositions(std::span<const Vector3> forces, std::span<const Vector3> worldPoints);

    // All that a solver working beside the simulation (the wheels) reads of the body in a step, each as its
    // own read above gives it, from one look at the pending writes.
    struct State {
        Vector3 worldCenterOfMass, centerOfMass, velocity, angularVelocity, inertiaTensor;
        Quaternion rotation, inertiaTensorRotation;
    };
    State ReadState() const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    int physicsSlot_ = -1;
    PhysicsWorld* physicsWorld_ = nullptr;  // while simulated: reads and writes skip the service look-up
};

}  // namespace engine

ENGINE_ENUM(engine::ForceMode, {"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3});
ENGINE_ENUM(engine::RigidbodyInterpolation, {"None", 0}, {"Interpolate", 1}, {"Extrapolate", 2});
ENGINE_ENUM(engine::CollisionDetectionMode, {"Discrete", 0}, {"Continuous", 1}, {"ContinuousDynamic", 2},
            {"ContinuousSpeculative", 3});

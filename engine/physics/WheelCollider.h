// A wheel on a node under a rigid body: it finds the ground with a ray along the node's down axis, pushes the
// body with its spring and damper, and grips with slip-based tyre forces. It has no shape and no mass of its
// own; every step the wheels of a body are solved together before the physics step.
#pragma once
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelModel.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0;         // suspension force, N
    float forwardSlip = 0;   // (ωr - vx) / max(|vx|, 1)
    float sidewaysSlip = 0;  // atan2(vy, max(|vx|, 1))
    Collider* collider = nullptr;
};

class WheelCollider : public Collider {
public:
    // Authored.
    float radius = 0.5f;
    float mass = 20.0f;
    float suspensionDistance = 0.3f;
    WheelSpring suspensionSpring;
    float forceAppPointDistance = 0.0f;
    Vector3 center;
    WheelFrictionCurve forwardFriction = wheel::DefaultForwardFriction();
    WheelFrictionCurve sidewaysFriction = wheel::DefaultSidewaysFriction();
    float wheelDampingRate = 0.25f;

    // Driven each step.
    float motorTorque = 0.0f;  // N·m, positive forward
    float brakeTorque = 0.0f;  // N·m
    float steerAngle = 0.0f;   // degrees, positive to the right

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("radius", radius);
        v("mass", mass);
        v("suspensionDistance", suspensionDistance);
        v("suspensionSpring", suspensionSpring);
        v("forceAppPointDistance", forceAppPointDistance);
        v("center", center);
        v("forwardFriction", forwardFriction);
        v("sidewaysFriction", sidewaysFriction);
        v("wheelDampingRate", wheelDampingRate);
    }

    // Read.
    float rpm() const;  // positive rolling forward
    bool isGrounded() const { return grounded_; }
    bool GetGroundHit(WheelHit& hit) const;  // false (and hit untouched) in the air
    // The wheel centre after suspension travel, and its rotation with steer and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    float sprungMass() const { return sprungMass_; }
    float compression() const { return compression_; }  // m, 0 fully extended

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class WheelSystem;
    float omega_ = 0;      // rad/s
    float spinAngle_ = 0;  // degrees, for the pose
    float sprungMass_ = 0;
    float compression_ = 0;
    bool grounded_ = false;
    WheelHit hit_;
};

// Steps every enabled wheel of a world before the physics step.
class WheelSystem : public WorldSystem {
public:
    explicit WheelSystem(World& world) : world_(world) {}
    void BeforeFixedStep(float dt) override;
    void Add(WheelCollider& w);
    void Remove(WheelCollider& w);
    size_t wheelCount() const { return wheels_.size(); }

private:
    // The wheels of one body, solved together.
    struct BodyWheels {
        Rigidbody* body = nullptr;
        std::vector<WheelCollider*> wheels;  // in the order they were enabled
        std::vector<Transform*> nodes;       // the wheels' nodes, looked up once
        // A node right under the body is placed from the body's matrix and its local pose: its rotation and
        // scale as last seen, with their matrix.
        struct LocalPose {
            bool made = false;
            Quaternion rotation;
            Vector3 scale;
            Matrix4x4 rotationScale;
        };
        std::vector<LocalPose> locals;
        // The sprung-mass split and what it was made from: the wheels in the body's ground plane, the
        // centre of mass there and the mass.
        struct SprungSplit {
            bool made = false;
            std::vector<Vector2> positions;
            Vector2 centre;
            float mass = 0;
            std::vector<float> shares;
        } split;
    };
    void GroupByBody();
    void StepBody(PhysicsWorld& physics, BodyWheels& g, float dt);
    bool FindGround(PhysicsWorld& physics, const WheelCollider& w, const Rigidbody& body,
                    const wheel::WheelMount& mount, RaycastHit& ground);

    World& world_;
    std::vector<WheelCollider*> wheels_;  // in the order they were enabled: steps are repeatable
    // Bodies in the order their first wheel was enabled; regrouped when wheels or the body tree change.
    std::vector<BodyWheels> groups_;
    std::vector<WheelCollider*> bodiless_;  // wheels with no body above them: never grounded
    bool groupsDirty_ = true;
    uint64_t groupedTopology_ = 0;
    // Scratch, kept between steps. Contacts are only ever added: a step fills the first ones in place.
    std::vector<wheel::WheelContact> contacts_;
    std::vector<WheelCollider*> touching_;
    std::vector<Rigidbody*> groundBodies_;
    std::vector<Vector3> forces_, points_;  // the grounded wheels' pushes on their body
    std::vector<wheel::WheelPlacement> placements_;
};

}  // namespace engine

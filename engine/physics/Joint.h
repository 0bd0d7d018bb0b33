// Base of the joints: ties this object's rigid body to another body (or to the world).
#pragma once
#include <limits>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class Rigidbody;

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

// What every joint reduces to: six axes in the joint frame (x = axis, y = secondary axis, z = x × y).
struct JointLayout {
    ConfigurableJointMotion linear[3] = {ConfigurableJointMotion::Locked, ConfigurableJointMotion::Locked,
                                         ConfigurableJointMotion::Locked};
    ConfigurableJointMotion angular[3] = {ConfigurableJointMotion::Locked, ConfigurableJointMotion::Locked,
                                          ConfigurableJointMotion::Locked};
    float linearLimit = 0.0f;                        // metres from the anchor
    float linearSpring = 0.0f, linearDamper = 0.0f;  // spring > 0: free inside the limit, sprung beyond
    float angularLow[3] = {0, 0, 0}, angularHigh[3] = {0, 0, 0};  // degrees
    bool motor = false;
    float motorTargetVelocity = 0.0f;  // degrees per second about the axis
    float motorForce = 0.0f;
    Vector3 secondaryAxis = Vector3::up;
};

class Joint : public Component {
public:
    Ref<Rigidbody> connectedBody;  // none: the world
    Vector3 anchor;                // local to this object
    Vector3 axis = Vector3::right;
    bool autoConfigureConnectedAnchor = true;
    Vector3 connectedAnchor;  // local to the connected body (world space without one)
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();
    bool enableCollision = false;

    template <class V>
    void Fields(V& v) {
        v("connectedBody", connectedBody);
        v("anchor", anchor);
        v("axis", axis);
        v("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
        v("connectedAnchor", connectedAnchor);
        v("breakForce", breakForce);
        v("breakTorque", breakTorque);
        v("enableCollision", enableCollision);
    }

    virtual JointLayout Layout() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Joint() = default;

private:
    friend class PhysicsWorld;
    int physicsSlot_ = -1;
    JointLayout applied_;
    Vector3 appliedAnchor_, appliedConnectedAnchor_;
    Rigidbody* appliedConnected_ = nullptr;
    void* constraint_ = nullptr;  // owned by the physics world
};

}  // namespace engine

ENGINE_ENUM(engine::ConfigurableJointMotion, {"Locked", 0}, {"Limited", 1}, {"Free", 2});

// One simulation per World: bodies, colliders and joints join it while enabled; it steps once per fixed
// step and delivers contact and trigger events. Bullet stays behind the pimpl.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class Rigidbody;
class Joint;

class PhysicsWorld : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    static PhysicsWorld& Of(World& world) { return world.GetSystem<PhysicsWorld>(); }

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);
    bool queriesHitTriggers = true;

    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // The layers a layer collides with, one bit each.
    int CollisionMask(int layer) const;
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

    // Queries (pending transform and layer writes are applied first).
    // The closest hit (ties by creation); with `ignored`, none of that body's own colliders is hit, as a
    // wheel or a body's ground probe needs.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                 QueryTriggerInteraction q, RaycastHit* hit, const Rigidbody* ignored = nullptr);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       int mask, QueryTriggerInteraction q);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    int mask, QueryTriggerInteraction q, RaycastHit* hit);
    bool CapsuleCast(const Vector3& p1, const Vector3& p2, float radius, const Vector3& direction,
                     float maxDistance, int mask, QueryTriggerInteraction q, RaycastHit* hit);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int mask,
                                         QueryTriggerInteraction q);
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                      const Quaternion& rot, int mask, QueryTriggerInteraction q);
    std::vector<Collider*> OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius, int mask,
                                          QueryTriggerInteraction q);

    // Whether a query asked with `q` hits triggers.
    bool HitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }
    // Changes whenever a body joins or leaves or a node is re-parented: the body a collider belongs to
    // may then differ.
    uint64_t topologyVersion() const { return topologyVersion_; }

    // Number of simulated objects, for tests and debug displays.
    int bodyCount() const;
    int colliderCount() const;

    // Called by the components.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    Bounds ColliderBounds(const Collider& c);
    Vector3 ClosestPoint(const Collider& c, const Vector3& p);

    struct Impl;
    Impl& impl() { return *impl_; }

    // WorldSystem.
    void BeginFrame() override;
    void FixedStep(float dt) override;
    void AfterFixedSteps() override;
    void Shutdown() override;
    void OnLayerChanged(GameObject& go) override;
    void OnParentChanged(Transform& t) override;

private:
    std::unique_ptr<Impl> impl_;
    uint64_t topologyVersion_ = 0;
};

}  // namespace engine

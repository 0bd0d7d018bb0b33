// The few physics services the foundation uses (rays, overlaps and rigid-body values), on the engine's
// physics by default; a test may install its own to stage a scene without building it.
#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

struct PhysHit {
    engine::Vector3 point;
    engine::Vector3 normal;
    float distance = 0;
    engine::Component* collider = nullptr;
    engine::Component* rigidbody = nullptr;  // the body the collider belongs to, or null
};

class PhysBridge {
public:
    virtual ~PhysBridge() = default;

    // -1 when no layer bears the name.
    virtual int NameToLayer(const char* name);
    virtual bool Raycast(const engine::Vector3& origin, const engine::Vector3& dir, float maxDistance,
                         int layerMask, bool includeTriggers, PhysHit& hit);
    // A sphere of the radius swept along dir; a radius of 0 or less is a ray.
    virtual bool SphereCast(const engine::Vector3& origin, float radius, const engine::Vector3& dir,
                            float maxDistance, int layerMask, bool includeTriggers, PhysHit& hit);
    // Colliders overlapping the sphere, in creation order.
    virtual void OverlapSphere(const engine::Vector3& centre, float radius, int layerMask,
                               bool includeTriggers, std::vector<engine::Component*>& out);

    // Rigid bodies are handed around as components so this header stays light.
    virtual engine::Component* FindRigidbody(engine::GameObject& go);
    virtual engine::Vector3 Velocity(engine::Component* body);
    virtual bool IsKinematic(engine::Component* body);
    virtual engine::Vector3 CenterOfMass(engine::Component* body);  // local
    virtual void SetCenterOfMass(engine::Component* body, const engine::Vector3& local);
    virtual engine::Vector3 Gravity();

    // The bridge in use; tests install their own and restore the previous one.
    static PhysBridge& Get();
    static PhysBridge* Install(PhysBridge* bridge);
};

// Scene queries and global settings of the current world's physics.
#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// UseGlobal is the default of the queries below and defers to queriesHitTriggers; the other two
// values choose for a single call.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// The pointers do not own what they point to, so a stored hit is usable only while those objects
// live.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform() const;
};

// Holds no state of its own: settings and results belong to the world that is current at the call,
// so switching worlds also switches gravity, the trigger setting and the ignored pairs.
class Physics {
public:
    // 1 << 2 is 4, and its complement has each bit set but bit 2, so layer 2 is skipped unless the
    // caller passes another mask.
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);  // all but IgnoreRaycast
    // Unlike the default mask, this one includes layer 2.
    static constexpr int kAllLayers = ~0;
    // A large finite number, not the floating-point infinity. Scaling a unit direction by it stays
    // in float range (up to about 3.4e38), but squaring it overflows.
    static constexpr float kInfinity = 1e30f;

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    // Whether queries hit triggers when asked with UseGlobal (default true).
    static bool queriesHitTriggers();
    // Stays in force for later UseGlobal queries in the same world, so a caller wanting it for one
    // query should pass q instead.
    static void SetQueriesHitTriggers(bool value);

    // The distance comes before the mask. A mask given as the third argument converts silently to
    // float and is taken as maxDistance, leaving the default mask in use.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // A RaycastHit in third place selects this overload and moves the distance to fourth.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every hit, closest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Takes two points instead of a direction, so there is no maxDistance: the length of the
    // segment serves as the limit.
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Radius 0 is a ray; colliders the start shape already overlaps are not hit.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // There is no overload without hit, so a caller wanting only the yes or no must still supply a
    // record.
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                            const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                            int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Colliders in creation order.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // The orientation comes before the mask, so a caller with its own mask must also write the
    // rotation, Quaternion::identity for none.
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion::identity,
                                             int layerMask = kDefaultRaycastLayers,
                                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(
        const Vector3& point0, const Vector3& point1, float radius, int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // True exactly when OverlapSphere with the same arguments would return a list that is not
    // empty.
    static bool CheckSphere(const Vector3& center, float radius, int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckCapsule(const Vector3& start, const Vector3& end, float radius,
                             int layerMask = kDefaultRaycastLayers,
                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Does nothing when either collider is null. The flag defaults to true, so undoing an earlier
    // call needs an explicit false.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(Collider* a, Collider* b);
};

}  // namespace engine

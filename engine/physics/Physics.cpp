/*
 * Forwards static scene queries, gravity and collision-ignore settings to the PhysicsWorld of
 * whichever world is current at the call. Nothing is cached here: each forwarded call goes through
 * Current, which finds that system or has it made on first use. The query overloads differ in how
 * they prepare their arguments, such as unpacking a Ray or turning a segment into a direction and
 * a length. The Check forms run the matching overlap query and keep only whether it found
 * anything.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// The first call in a world makes its physics.
[[gnu::noinline]] PhysicsWorld& Made(World& world) {
    return world.GetSystem<PhysicsWorld>();
}
// The world's physics, found in line.
[[gnu::always_inline]] inline PhysicsWorld& Current() {
    World& world = World::Current();
    // Once the system exists, calls end here; only a world without one goes on to the out-of-line
    // path that makes it.
    if (PhysicsWorld* found = world.FindSystem<PhysicsWorld>()) return *found;
    return Made(world);
}
}  // namespace

Transform* RaycastHit::transform() const {
    // Null for a hit without a collider, such as a default RaycastHit. Otherwise the collider is
    // dereferenced, so it must still be alive when this is called.
    return collider ? collider->transform() : nullptr;
}

Vector3 Physics::gravity() {
    // Even a read makes the physics of a world that has none yet.
    return Current().gravity();
}
void Physics::SetGravity(const Vector3& g) {
    Current().SetGravity(g);
}
bool Physics::queriesHitTriggers() {
    return Current().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool value) {
    Current().queriesHitTriggers = value;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    // The null stands for the hit record: this form reports only whether something was hit.
    return Current().Raycast(origin, direction, maxDistance, layerMask, q, nullptr);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
    return Current().Raycast(origin, direction, maxDistance, layerMask, q, &hit);
}
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    return Current().Raycast(ray.origin, ray.direction, maxDistance, layerMask, q, &hit);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Current().RaycastAll(origin, direction, maxDistance, layerMask, q);
}
bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction q) {
    // The offset is passed as the direction without being normalized, and its length becomes the
    // maximum distance. From (0, 0, 0) to (3, 4, 0) the distance is 5, so end bounds the cast.
    Vector3 d = end - start;
    return Current().Raycast(start, d, d.magnitude(), layerMask, q, &hit);
}
bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Current().SphereCast(origin, radius, direction, maxDistance, layerMask, q, &hit);
}
bool Physics::CapsuleCast(const Vector3& p1, const Vector3& p2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Current().CapsuleCast(p1, p2, radius, direction, maxDistance, layerMask, q, &hit);
}
std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
    return Current().OverlapSphere(center, radius, layerMask, q);
}
std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction q) {
    return Current().OverlapBox(center, halfExtents, orientation, layerMask, q);
}
std::vector<Collider*> Physics::OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius,
                                               int layerMask, QueryTriggerInteraction q) {
    return Current().OverlapCapsule(p0, p1, radius, layerMask, q);
}
bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q) {
    // The whole list is gathered just to see whether it is empty, so this costs as much as
    // OverlapSphere.
    return !Current().OverlapSphere(center, radius, layerMask, q).empty();
}
bool Physics::CheckCapsule(const Vector3& start, const Vector3& end, float radius, int layerMask,
                           QueryTriggerInteraction q) {
    return !Current().OverlapCapsule(start, end, radius, layerMask, q).empty();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    Current().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return Current().GetIgnoreLayerCollision(layer1, layer2);
}
void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    // A null on either side makes this a no-op, and the world's physics is not even looked up.
    if (a && b) Current().IgnoreCollision(*a, *b, ignore);
}
bool Physics::GetIgnoreCollision(Collider* a, Collider* b) {
    // The null tests must come first, since both pointers are dereferenced in the call. A missing
    // collider gives false.
    return a && b && Current().GetIgnoreCollision(*a, *b);
}

}  // namespace engine

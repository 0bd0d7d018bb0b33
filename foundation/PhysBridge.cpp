/*
 * Forwards the foundation's physics questions to the engine and turns its hits and colliders into
 * the light types of the header. Callers reach it through Get, which returns whatever bridge
 * Install last put in place. Bodies travel as plain components and are cast back to rigid bodies
 * on each call, so null or another kind of component gets a neutral answer.
 */
#include "foundation/PhysBridge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

PhysBridge g_default;
// Never null: Install puts the default back when given null.
PhysBridge* g_bridge = &g_default;

Rigidbody* AsBody(Component* c) {
    return dynamic_cast<Rigidbody*>(c);
}

QueryTriggerInteraction Triggers(bool include) {
    return include ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
}

PhysHit ToPhysHit(const RaycastHit& h) {
    return {h.point, h.normal, h.distance, h.collider, h.rigidbody};
}

}  // namespace

int PhysBridge::NameToLayer(const char* name) {
    return Layers::NameToLayer(name ? name : "");
}

bool PhysBridge::Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int layerMask,
                         bool includeTriggers, PhysHit& hit) {
    RaycastHit h;
    if (!Physics::Raycast(origin, dir, h, maxDistance, layerMask, Triggers(includeTriggers))) return false;
    // Written on a hit only; after a miss the caller's hit keeps its old contents.
    hit = ToPhysHit(h);
    return true;
}

bool PhysBridge::SphereCast(const Vector3& origin, float radius, const Vector3& dir, float maxDistance,
                            int layerMask, bool includeTriggers, PhysHit& hit) {
    // Goes through the virtual Raycast, so a bridge that overrides only that one also serves thin
    // sphere casts.
    if (radius <= 0) return Raycast(origin, dir, maxDistance, layerMask, includeTriggers, hit);
    RaycastHit h;
    if (!Physics::SphereCast(origin, radius, dir, h, maxDistance, layerMask, Triggers(includeTriggers)))
        return false;
    hit = ToPhysHit(h);
    return true;
}

// Appends to out without clearing it, so a reused vector keeps its earlier entries.
void PhysBridge::OverlapSphere(const Vector3& centre, float radius, int layerMask, bool includeTriggers,
                               std::vector<Component*>& out) {
    for (Collider* c : Physics::OverlapSphere(centre, radius, layerMask, Triggers(includeTriggers)))
        out.push_back(c);
}

Component* PhysBridge::FindRigidbody(GameObject& go) {
    return go.GetComponent<Rigidbody>();
}

Vector3 PhysBridge::Velocity(Component* body) {
    Rigidbody* rb = AsBody(body);
    return rb ? rb->velocity() : Vector3::zero;
}

bool PhysBridge::IsKinematic(Component* body) {
    Rigidbody* rb = AsBody(body);
    // Without a rigid body there is nothing for forces to move, so the answer is true.
    return rb ? rb->isKinematic : true;
}

Vector3 PhysBridge::CenterOfMass(Component* body) {
    Rigidbody* rb = AsBody(body);
    return rb ? rb->centerOfMass() : Vector3::zero;
}

void PhysBridge::SetCenterOfMass(Component* body, const Vector3& local) {
    if (Rigidbody* rb = AsBody(body)) rb->SetCenterOfMass(local);
}

Vector3 PhysBridge::Gravity() {
    // With no current world, falls back to ordinary earth gravity.
    return World::CurrentOrNull() ? Physics::gravity() : Vector3(0, -9.81f, 0);
}

PhysBridge& PhysBridge::Get() {
    return *g_bridge;
}
// The bridge is not owned: it must outlive its time in use, and the returned one should be
// installed again afterwards.
PhysBridge* PhysBridge::Install(PhysBridge* bridge) {
    PhysBridge* previous = g_bridge;
    g_bridge = bridge ? bridge : &g_default;
    return previous;
}

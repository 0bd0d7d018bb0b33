#include "foundation/PhysBridge.h"

#include "engine/core/Log.h"

using namespace engine;

namespace {

void Unwired(const char* what) {
    Log::Once(what, LogLevel::Debug, "Physics not wired: {} gives its default", what);
}

PhysBridge g_fallback;
PhysBridge* g_bridge = &g_fallback;

}  // namespace

int PhysBridge::NameToLayer(const char*) {
    Unwired("NameToLayer");
    return -1;
}
bool PhysBridge::Raycast(const Vector3&, const Vector3&, float, int, bool, PhysHit&) {
    Unwired("Raycast");
    return false;
}
void PhysBridge::OverlapSphere(const Vector3&, float, int, bool, std::vector<Component*>&) {
    Unwired("OverlapSphere");
}
Component* PhysBridge::FindRigidbody(GameObject&) {
    Unwired("FindRigidbody");
    return nullptr;
}
Vector3 PhysBridge::Velocity(Component*) {
    Unwired("Velocity");
    return Vector3::zero;
}
bool PhysBridge::IsKinematic(Component*) {
    Unwired("IsKinematic");
    return true;
}
Vector3 PhysBridge::CenterOfMass(Component*) {
    Unwired("CenterOfMass");
    return Vector3::zero;
}
void PhysBridge::SetCenterOfMass(Component*, const Vector3&) {
    Unwired("SetCenterOfMass");
}
Vector3 PhysBridge::Gravity() {
    return Vector3(0, -9.81f, 0);
}

PhysBridge& PhysBridge::Get() {
    return *g_bridge;
}
PhysBridge* PhysBridge::Install(PhysBridge* bridge) {
    PhysBridge* previous = g_bridge;
    g_bridge = bridge ? bridge : &g_fallback;
    return previous;
}

/*
 * Describes the collider's mesh as a shape, or returns a default shape without one.
 */
#include "engine/physics/MeshCollider.h"

namespace engine {

ENGINE_COMPONENT(MeshCollider);

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    if (!sharedMesh) return s;
    s.kind = convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
    // A raw pointer; sharedMesh keeps the ownership.
    s.mesh = sharedMesh.get();
    s.meshVersion = sharedMesh->version();
    return s;
}

}  // namespace engine

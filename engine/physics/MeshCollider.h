// A collider from a mesh: its convex hull, or the triangles themselves (static or kinematic use only).
#pragma once
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsMesh.h"

namespace engine {

class MeshCollider : public Collider {
public:
    bool convex = false;
    // Shared so that many colliders (and a renderer later) can use one mesh built at run time.
    std::shared_ptr<PhysicsMesh> sharedMesh;

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("convex", convex);
    }

    ColliderShape Shape() const override;
    // Its shape also depends on what the fields point to: built and compared each time.
    ShapeFieldBytes ShapeFields() const override { return {}; }
};

}  // namespace engine

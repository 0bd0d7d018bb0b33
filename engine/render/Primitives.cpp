/*
 * Creates an object in the current world with a built-in mesh, a renderer and, if asked, a
 * collider suited to the shape.
 */
#include "engine/render/Primitives.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

GameObject* CreatePrimitive(PrimitiveType type, bool withCollider) {
    // Indexed by the enum's value, so the order must match PrimitiveType. The same name labels the
    // object and selects the mesh.
    static constexpr const char* kNames[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane"};
    const char* name = kNames[static_cast<int>(type)];
    GameObject* go = World::Current().Create(name);
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(name));
    go->AddComponent<MeshRenderer>();
    if (!withCollider) return go;
    switch (type) {
        case PrimitiveType::Sphere:
            go->AddComponent<SphereCollider>();
            break;
        // A cylinder collides as the capsule of its size, the cheap shape that rolls alike.
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder:
            go->AddComponent<CapsuleCollider>();
            break;
        case PrimitiveType::Cube:
            go->AddComponent<BoxCollider>();
            break;
        case PrimitiveType::Plane:
            // The only shape given an explicit size: 10 by 10 across X and Z, with no thickness in
            // Y. The others keep their collider's own defaults.
            go->AddComponent<BoxCollider>()->SetSize(Vector3(10, 0, 10));
            break;
    }
    return go;
}

}  // namespace engine

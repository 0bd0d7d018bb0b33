/*
 * Builds primitives inside a live World and checks them in two ways. The first test walks a table
 * of shapes and looks at the components each object carries, and the second casts rays down at a
 * plane and a raised cube to measure where their colliders really are.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

TEST(PrimitivesTest, EachShapeHasItsMeshRendererAndCollider) {
    World world;
    struct Case {
        PrimitiveType type;
        const char* name;
    } cases[] = {{PrimitiveType::Sphere, "Sphere"},
                 {PrimitiveType::Capsule, "Capsule"},
                 {PrimitiveType::Cylinder, "Cylinder"},
                 {PrimitiveType::Cube, "Cube"},
                 {PrimitiveType::Plane, "Plane"}};
    for (const Case& c : cases) {
        GameObject* go = CreatePrimitive(c.type);
        EXPECT_EQ(go->name(), c.name);
        ASSERT_NE(go->GetComponent<MeshFilter>(), nullptr) << c.name;
        EXPECT_NE(go->GetComponent<MeshFilter>()->sharedMesh(), nullptr) << c.name;
        EXPECT_NE(go->GetComponent<MeshRenderer>(), nullptr) << c.name;
        EXPECT_NE(go->GetComponent<Collider>(), nullptr) << c.name;
        // Passing false leaves the collider off; this second object stays in the world beside the
        // first.
        EXPECT_EQ(CreatePrimitive(c.type, false)->GetComponent<Collider>(), nullptr) << c.name;
    }
}

TEST(PrimitivesTest, APlaneIsGroundToRaysAndACubeIsOneMetre) {
    World world;
    CreatePrimitive(PrimitiveType::Plane);
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
    cube->transform()->SetPosition(Vector3(0, 3, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down, hit));
    EXPECT_EQ(hit.collider->gameObject(), cube);
    // The cube's centre is at y 3 and its half height is 0.5, so the ray meets its top at 3.5.
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
    // At x 3 the ray passes the cube, which ends at x 0.5, and goes on to the plane.
    ASSERT_TRUE(Physics::Raycast(Vector3(3, 10, 0), Vector3::down, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Plane");
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
}

}  // namespace

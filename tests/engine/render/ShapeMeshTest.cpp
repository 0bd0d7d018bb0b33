// Shapes from authored sizes: closed, facing outward, as big as authored, and one mesh for every copy.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeMesh.h"

using namespace engine;

namespace {

using Shape = ShapeMesh::Shape;
using Axis = ShapeMesh::Axis;

ShapeMesh::Part MakePart(Shape shape, Vector3 size, Axis axis = Axis::Z) {
    ShapeMesh::Part p;
    p.shape = shape;
    p.size = size;
    p.axis = axis;
    return p;
}

// The volume a closed mesh encloses, by the divergence theorem: a third of the sum over triangles of
// (centroid · normal) × area. Triangles facing inward count against it.
double EnclosedVolume(const Mesh& m) {
    const auto& v = m.vertices();
    double volume = 0;
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& t = m.GetTriangles(s);
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vector3 &a = v[t[i]], &b = v[t[i + 1]], &c = v[t[i + 2]];
            // Cross(b - a, c - a) points out of the engine's front side, with twice the area.
            volume += Vector3::Dot(a, Vector3::Cross(b - a, c - a)) / 6.0;
        }
    }
    return volume;
}

// Triangles of a convex shape centred on the origin whose front side looks toward its inside.
int InwardTriangles(const Mesh& m) {
    const auto& v = m.vertices();
    int inward = 0;
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& t = m.GetTriangles(s);
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vector3 &a = v[t[i]], &b = v[t[i + 1]], &c = v[t[i + 2]];
            Vector3 n = Vector3::Cross(b - a, c - a);
            if (n.sqrMagnitude() < 1e-10f) continue;  // a pole's slivers
            inward += Vector3::Dot(n, (a + b + c) / 3.0f) < 0;
        }
    }
    return inward;
}

}  // namespace

TEST(ShapeMeshTest, EveryShapeIsClosedFacesOutwardAndFillsItsSize) {
    World world;
    const double pi = 3.14159265358979;
    // A 16-sided section holds sin(2π/16)·16/(2π) of its circle's area.
    const double polygon = std::sin(2 * pi / 16) * 16 / (2 * pi);
    struct Case {
        const char* name;
        ShapeMesh::Part part;
        bool convex;
        double volume;     // expected, m³
        double tolerance;  // share
    } cases[] = {
        {"box", MakePart(Shape::Box, {2, 3, 4}), true, 24, 1e-5},
        {"cylinder along Z", MakePart(Shape::Cylinder, {2, 2, 5}), true, pi * 5 * polygon, 1e-4},
        {"cylinder along X", MakePart(Shape::Cylinder, {5, 2, 2}, Axis::X), true, pi * 5 * polygon, 1e-4},
        {"cylinder along Y", MakePart(Shape::Cylinder, {2, 5, 2}, Axis::Y), true, pi * 5 * polygon, 1e-4},
        {"cone", MakePart(Shape::Cone, {2, 2, 3}), true, pi * 3 / 3 * polygon, 1e-4},
        {"sphere", MakePart(Shape::Sphere, {2, 2, 2}), true, 4.0 / 3 * pi, 0.08},
        {"wheel", MakePart(Shape::Wheel, {0.4, 1.2, 1.2}, Axis::X), true, pi * 0.36 * 0.4 * 0.9, 0.1},
        // A straight cabin between a rounded nose and a tapered tail: well under the box around it.
        {"fuselage", MakePart(Shape::Fuselage, {2.8, 2.9, 22}), false, 2.8 * 2.9 * 22 * 0.55, 0.2},
        {"wing", MakePart(Shape::Wing, {27, 0.45, 2.8}), false, 27 * 0.45 * 2.8 * 0.55, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* m = ShapeMesh::MeshFor({c.part});
        ASSERT_NE(m, nullptr);
        EXPECT_NEAR(EnclosedVolume(*m), c.volume, c.volume * c.tolerance);
        if (c.convex) {
            EXPECT_EQ(InwardTriangles(*m), 0);
        }
        // The bounds are the authored size (a round section touches them at its widest).
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(m->bounds().size()[axis], c.part.size[axis], 0.02f) << axis;
        ASSERT_EQ(m->normals().size(), m->vertices().size());
    }
}

TEST(ShapeMeshTest, PartsArePlacedAndTurnedAndDrawnByTheirSubMesh) {
    World world;
    ShapeMesh::Part fin = MakePart(Shape::Wing, {5, 0.3, 3});
    fin.rotation = Vector3(0, 0, 90);  // span up
    fin.center = Vector3(0, 2.5f, -10);
    ShapeMesh::Part stripe = MakePart(Shape::Box, {0.1f, 0.5f, 12});
    stripe.subMesh = 2;
    Mesh* m = ShapeMesh::MeshFor({fin, stripe});
    ASSERT_EQ(m->subMeshCount(), 3);
    EXPECT_TRUE(m->GetTriangles(1).empty());
    EXPECT_EQ(m->GetTriangles(2).size(), 36u) << "a box's twelve triangles";
    Bounds b = m->bounds();
    EXPECT_NEAR(b.max().y, 5, 0.01f) << "the fin reaches 2.5 m above its centre";
    EXPECT_NEAR(b.min().z, -11.5f, 0.01f);
    EXPECT_NEAR(b.max().z, 6, 0.01f) << "the stripe's front";
}

TEST(ShapeMeshTest, CopiesOfATemplateShareOneMeshBuiltOnce) {
    World world;
    GameObject* tpl = world.CreateAsset("Hangar");
    tpl->AddComponent<MeshRenderer>();
    tpl->AddComponent<ShapeMesh>()->Parts = {MakePart(Shape::Box, {30, 12, 40})};
    EXPECT_EQ(ShapeMesh::builtCount(), 0) << "a template never wakes";
    GameObject* a = world.Instantiate(*tpl);
    GameObject* b = world.Instantiate(*tpl);
    world.Frame(1.0 / 60);
    ASSERT_NE(a->GetComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(a->GetComponent<MeshFilter>()->sharedMesh(), b->GetComponent<MeshFilter>()->sharedMesh());
    EXPECT_EQ(ShapeMesh::builtCount(), 1);
    const uint64_t version = a->GetComponent<MeshFilter>()->sharedMesh()->version();
    for (int i = 0; i < 5; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(a->GetComponent<MeshFilter>()->sharedMesh()->version(), version) << "not rebuilt per frame";

    GameObject* other = world.Create("Tower");
    other->SetActive(false);  // so that its parts are set before it wakes
    other->AddComponent<MeshRenderer>();
    other->AddComponent<ShapeMesh>()->Parts = {MakePart(Shape::Box, {5, 30, 5})};
    other->SetActive(true);
    EXPECT_EQ(ShapeMesh::builtCount(), 2);
}

// A node's mesh built from simple shapes with authored sizes (boxes, fuselages, wings, blades, wheels...):
// the look of things that have no model. The mesh is made once for each distinct list of parts and
// shared by every copy, so a template's instances cost one mesh between them. The node needs a
// renderer; each part draws with the material of its sub-mesh.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"

namespace engine {

class Mesh;

class ShapeMesh : public Behaviour {
public:
    enum class Shape {
        Box = 0,
        Cylinder = 1,  // round across the axis, size along it is the length
        Sphere = 2,    // an ellipsoid filling the size
        Fuselage = 3,  // along Z: a rounded nose, a straight cabin and a tail cone raised to the top
        Wing = 4,      // span along X, chord along Z, thickness Y; tapered toward both tips
        Wheel = 5,     // a tyre around the axis: a cylinder with rounded shoulders
        Cone = 6,      // from the full size at the back to a point at the front of the axis
    };
    enum class Axis { X = 0, Y = 1, Z = 2 };

    struct Part {
        Shape shape = Shape::Box;
        Vector3 size = Vector3::one;  // metres
        Vector3 center;
        Vector3 rotation;  // Euler degrees
        Axis axis = Axis::Z;
        float taper = 1;  // wings: tip chord over root chord
        int subMesh = 0;  // which material of the renderer draws it

        template <class V>
        void Fields(V& v) {
            v("Shape", shape), v("Size", size), v("Center", center), v("Rotation", rotation), v("Axis", axis),
                v("Taper", taper), v("SubMesh", subMesh);
        }
    };

    std::vector<Part> Parts;

    template <class V>
    void Fields(V& v) {
        v("Parts", Parts);
    }

    // The shared mesh for these parts in the current world, made on first use.
    static Mesh* MeshFor(const std::vector<Part>& parts);
    // Meshes made so far in the current world (each distinct part list once).
    static int builtCount();
    // Appends one part's triangles to a mesh's channels (the mesh itself is built from these).
    static void AppendPart(const Part& part, std::vector<Vector3>& vertices, std::vector<Vector3>& normals,
                           std::vector<Vector2>& uvs, std::vector<std::vector<uint32_t>>& subMeshes);

    void Awake() override;
};

}  // namespace engine

ENGINE_ENUM(engine::ShapeMesh::Shape, {"Box", 0}, {"Cylinder", 1}, {"Sphere", 2}, {"Fuselage", 3},
            {"Wing", 4}, {"Wheel", 5}, {"Cone", 6});
ENGINE_ENUM(engine::ShapeMesh::Axis, {"X", 0}, {"Y", 1}, {"Z", 2});

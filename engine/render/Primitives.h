// Simple shapes made at run time: an object with the shape's mesh, a renderer and, when asked, a collider.
#pragma once

namespace engine {

class GameObject;
class World;

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4 };

// Named after the shape, at the origin, in the current world. Sizes as the shared meshes: cube 1 m, sphere
// and capsule 1 m across, cylinder and capsule 2 m high, plane 10 × 10 m facing up.
GameObject* CreatePrimitive(PrimitiveType type, bool withCollider = true);

}  // namespace engine

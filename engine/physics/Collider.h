// Base of every collider: the shape's owner body, trigger flag, material, and the hook that lets other
// engine modules keep some colliders out of the simulation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/math/SameBits.h"
#include "engine/physics/PhysicMaterial.h"

namespace engine {

class Rigidbody;
class PhysicMaterial;
class PhysicsMesh;
class HeightField;

// What the simulation needs to build a collider's shape; compared each step so field writes take effect.
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, ConvexMesh, TriangleMesh, HeightField };
    Kind kind = Kind::None;
    Vector3 center;
    Vector3 size;
    float radius = 0.0f;
    float height = 0.0f;
    int direction = 1;  // capsule axis: 0 x, 1 y, 2 z
    const PhysicsMesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    std::shared_ptr<const HeightField> heightField;  // kept alive while the shape reads it

    bool operator==(const ColliderShape& o) const {
        return kind == o.kind && center.x == o.center.x && center.y == o.center.y && center.z == o.center.z &&
               size.x == o.size.x && size.y == o.size.y && size.z == o.size.z && radius == o.radius &&
               height == o.height && direction == o.direction && mesh == o.mesh &&
               meshVersion == o.meshVersion && heightField == o.heightField;
    }
};

class Collider : public Component {
public:
    Ref<PhysicMaterial> sharedMaterial;  // none: friction 0.6, bounciness 0

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value) { SetShapeField(isTrigger_, value); }

    template <class V>
    void Fields(V& v) {
        v("isTrigger", isTrigger_);
        v("sharedMaterial", sharedMaterial);
    }
    // Its fields were written through the list above (a data file's override, a copy): they may be new.
    void OnFieldsWritten() override { NoteShapeWrite(); }

    // Counts the writes of any simulated collider's trigger flag or shape fields, through their setters or
    // the fields list: while it stands still, a collider whose shape fields are all behind setters is
    // unchanged.
    static uint64_t shapeWrites() { return shapeWrites_; }

    // The nearest rigid body on this object or above it; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider; zero when disabled or not simulated.
    Bounds bounds() const;
    // The closest point on the collider to p; p itself when inside (concave meshes return p).
    Vector3 ClosestPoint(const Vector3& p) const;

    // The shape to simulate; Kind::None keeps the collider out of the simulation (wheels ray-cast instead).
    // A collider that overrides it overrides ShapeFields() too.
    virtual ColliderShape Shape() const { return {}; }

    // The fields Shape() is made of, when they sit side by side in the object and nothing else goes into
    // it, each written only through a setter that goes through SetShapeField: the simulation looks at a
    // collider that lists them only once a write was counted, and then compares their bytes instead of
    // building and comparing the shape. No data: the shape is built and compared each step. The shapeless
    // default is made of no fields at all.
    struct ShapeFieldBytes {
        const void* data = nullptr;
        size_t size = 0;
    };
    virtual ShapeFieldBytes ShapeFields() const { return {this, 0}; }
    // Whether Shape() would give `built` (what it gave before) again. The default builds the shape and
    // compares; a collider whose shape is made of shared data it can name without the copy says so itself.
    virtual bool ShapeStill(const ColliderShape& built) const;

    // Set by a module that owns some colliders itself (the widget toolkit's hit areas): when it returns
    // true the collider never joins the simulation. Null by default.
    static bool (*excludeFromPhysics)(const Collider&);

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    // Only a simulated collider's writes count: another one's shape is taken whole when it joins, and the
    // widget toolkit's hit areas, resized as buttons move, never join.
    void NoteShapeWrite() const {
        if (physicsSlot_ >= 0) ++shapeWrites_;
    }
    // A write of the same bytes counts nothing either.
    template <class T>
    void SetShapeField(T& field, const T& value) {
        if (SameBits(field, value)) return;
        field = value;
        NoteShapeWrite();
    }

private:
    friend class PhysicsWorld;
    inline static uint64_t shapeWrites_ = 0;
    int physicsSlot_ = -1;  // index in the physics world's collider table while simulated
    // Last: the simulation reads it with the shape fields that follow it in a collider, and so from the
    // same cache line.
    bool isTrigger_ = false;
};

}  // namespace engine

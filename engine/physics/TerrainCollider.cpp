/*
 * Chooses the height grid a terrain uses, builds its collision shape and answers height queries.
 * The height query, the shape build and the check for a stale shape all take their grid from
 * Heights(), so they agree on which ground is in use.
 */
#include "engine/physics/TerrainCollider.h"

#include "engine/core/GameObject.h"

namespace engine {

ENGINE_COMPONENT(TerrainCollider);

const std::shared_ptr<const HeightField>& TerrainCollider::Heights() const {
    // Heights() returns a reference, so the null case needs an object that outlives the call.
    static const std::shared_ptr<const HeightField> none;
    if (heightField) return heightField;
    if (TerrainData* data = terrainData.get()) return data->heightField();
    return none;
}

float TerrainCollider::SampleHeight(const Vector3& worldPoint) const {
    const Transform* t = transform();
    const HeightField* field = Heights().get();
    if (!field || !field->Valid()) return t->position().y;
    Vector3 scale = t->lossyScale();
    Vector3 local = worldPoint - t->position();
    // A zero scale would divide by zero, so that axis counts as unscaled.
    float sx = scale.x != 0 ? scale.x : 1.0f, sz = scale.z != 0 ? scale.z : 1.0f;
    return t->position().y + field->SampleHeight(local.x / sx, local.z / sz) * scale.y;
}

bool TerrainCollider::ShapeStill(const ColliderShape& built) const {
    const HeightField* field = Heights().get();
    if (!field || !field->Valid()) return built.kind == ColliderShape::Kind::None;
    return built.kind == ColliderShape::Kind::HeightField && built.heightField.get() == field;
}

// Heights from -60 to 1500 put the centre at y = 720.
ColliderShape TerrainCollider::Shape() const {
    ColliderShape s;
    const auto& field = Heights();
    if (!field || !field->Valid()) return s;
    s.kind = ColliderShape::Kind::HeightField;
    s.heightField = field;
    // Bullet centres the field on its bounds: lift it to the middle of its height range.
    s.center = Vector3(0, (field->minHeight() + field->maxHeight()) * 0.5f, 0);
    return s;
}

}  // namespace engine

// The drawn ground of a height grid: builds its object's mesh from the grid once, when it is created, so
// that it matches the TerrainCollider over the same grid.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/physics/TerrainData.h"

namespace engine {

class Mesh;

class Terrain final : public Component {
public:
    // Authored.
    Ref<TerrainData> terrainData;
    int meshStep = 1;  // samples per drawn vertex each way: coarser ground for far islands

    template <class V>
    void Fields(V& v) {
        v("terrainData", terrainData);
        v("meshStep", meshStep);
    }

    // The mesh built from the grid (on the object's MeshFilter, which is added when missing); null
    // without a usable grid.
    Mesh* mesh() const { return mesh_.get(); }
    // Builds again, after the grid or the step changed.
    void Rebuild();

    void Awake() override;

private:
    Ref<Mesh> mesh_;
};

}  // namespace engine

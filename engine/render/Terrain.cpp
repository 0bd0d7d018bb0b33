/*
 * Builds a mesh from the terrain data's height field and puts it on the object's MeshFilter. Awake
 * does this once; a later Rebuild refills the same Mesh object while mesh_ still holds it.
 */
#include "engine/render/Terrain.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace engine {

ENGINE_COMPONENT(Terrain);

void Terrain::Awake() {
    Rebuild();
}

void Terrain::Rebuild() {
    TerrainData* data = terrainData.get();
    const HeightField* field = data ? data->heightField().get() : nullptr;
    // Leaves before anything is touched, so an earlier mesh stays in place when the grid is
    // missing or invalid.
    if (!field || !field->Valid()) return;
    MeshFilter* filter = gameObject()->GetComponent<MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
    Mesh* m = mesh_.get();
    if (!m) {
        m = NewAsset<Mesh>(data->name());
        mesh_ = m;
    }
    Mesh::BuildTerrain(*m, *field, meshStep);
    filter->SetMesh(m);
}

}  // namespace engine

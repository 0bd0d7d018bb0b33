#include "foundation/TranspGlass.h"

#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(TranspGlass);

void TranspGlass::Start() {
    for (const auto& ref : WindowsMeshFilters) {
        engine::MeshFilter* filter = ref.get();
        if (!filter || !filter->sharedMesh()) continue;
        // The first read makes the window's own copy: the shared mesh of other copies stays unmarked.
        engine::Mesh* mesh = filter->mesh();
        mesh->SetUVs(GlassChannel,
                     std::vector<engine::Vector2>(static_cast<size_t>(mesh->vertexCount()), GlassMark));
        assigned.push_back(mesh);
        ++numWindowsMeshesAssigned;
    }
}

void TranspGlass::OnDestroy() {
    // While quitting the world frees everything at once.
    if (Useful::IsApplicationQuitting()) return;
    for (const auto& ref : assigned)
        if (engine::Mesh* mesh = ref.get()) world().Destroy(mesh);
    assigned.clear();
}

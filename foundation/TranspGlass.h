// Marks a cockpit's window meshes for the shared shader: (1, 0) in their second texture-coordinate
// channel draws them as glass. Each window gets a mesh of its own, destroyed with this component.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/render/Renderer.h"

class TranspGlass : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::MeshFilter>> WindowsMeshFilters;

    template <class V>
    void Fields(V& v) {
        v("WindowsMeshFilters", WindowsMeshFilters);
    }

    static constexpr int GlassChannel = 1;
    static constexpr engine::Vector2 GlassMark{1, 0};

    int NumWindowsMeshesAssigned() const { return numWindowsMeshesAssigned; }

    void Start() override;
    void OnDestroy() override;

private:
    int numWindowsMeshesAssigned = 0;
    std::vector<engine::Ref<engine::Mesh>> assigned;  // the window meshes made for this component
};

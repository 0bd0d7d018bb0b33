/*
 * Gives renderers and mesh filters their own assets on first read: material(), materials() and
 * mesh() clone a shared asset once, and an ownership flag stops a second clone. Enabling a
 * renderer or light enters it in the world's RenderSystem, and disabling takes it out. A mesh
 * renderer's world bounds come from the filter beside it, whose lookup is cached against the
 * object's component version.
 */
#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_COMPONENT(MeshFilter);
ENGINE_COMPONENT(MeshRenderer);
ENGINE_COMPONENT(Light);

void Renderer::SetSharedMaterial(Material* m) {
    if (materials_.empty()) materials_.resize(1), owned_.resize(1);
    materials_[0] = m;
    // Fields hands out materials_ without owned_, so their lengths can differ; flags added here
    // are false, meaning shared.
    owned_.resize(materials_.size());
    owned_[0] = false;
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(materials_.size());
    for (auto& m : materials_) out.push_back(m.get());
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& ms) {
    materials_.assign(ms.begin(), ms.end());
    owned_.assign(ms.size(), false);
}

Material* Renderer::material() {
    if (materials_.empty()) return nullptr;
    owned_.resize(materials_.size());
    if (!owned_[0] && materials_[0]) {
        materials_[0] = NewAsset<Material>(*materials_[0]);
        owned_[0] = true;
    }
    return materials_[0].get();
}

void Renderer::SetMaterial(Material* m) {
    SetSharedMaterial(m);
    // SetSharedMaterial has made slot 0 exist and marked it shared; setting the flag keeps
    // material() from cloning m. A null slot stays unowned.
    owned_[0] = m != nullptr;
}

std::vector<Material*> Renderer::materials() {
    owned_.resize(materials_.size());
    for (size_t i = 0; i < materials_.size(); ++i)
        if (!owned_[i] && materials_[i]) {
            materials_[i] = NewAsset<Material>(*materials_[i]);
            owned_[i] = true;
        }
    return sharedMaterials();
}

void Renderer::SetMaterials(const std::vector<Material*>& ms) {
    materials_.assign(ms.begin(), ms.end());
    owned_.clear();
    for (Material* m : ms) owned_.push_back(m != nullptr);
}

Bounds Renderer::bounds() const {
    return Bounds(transform()->position(), Vector3::zero);
}

MeshFilter* Renderer::filter() const {
    uint32_t version = gameObject()->componentsVersion();
    // A null result is cached too, so an object without a filter is not searched again until its
    // components change.
    if (version != filterVersion_) {
        filter_ = GetComponent<MeshFilter>();
        filterVersion_ = version;
    }
    return filter_;
}

Mesh* Renderer::MeshForCamera(const Camera&) {
    MeshFilter* f = filter();
    return f ? f->sharedMesh() : nullptr;
}

void Renderer::OnEnable() {
    world().GetSystem<RenderSystem>().Add(*this);
}

void Renderer::OnDisable() {
    visible_ = false;
    world().GetSystem<RenderSystem>().Remove(*this);
}

void Light::OnEnable() {
    world().GetSystem<RenderSystem>().Add(*this);
}

void Light::OnDisable() {
    world().GetSystem<RenderSystem>().Remove(*this);
}

Mesh* MeshFilter::mesh() {
    if (!owned_ && mesh_) {
        mesh_ = NewAsset<Mesh>(*mesh_);
        owned_ = true;
        // The filter now holds a different mesh, so whatever readers kept under the old count is
        // stale.
        ++changes_;
    }
    return mesh_.get();
}

Bounds MeshRenderer::bounds() const {
    MeshFilter* f = filter();
    Mesh* mesh = f ? f->sharedMesh() : nullptr;
    if (!mesh) return Renderer::bounds();
    return WorldBox(transform()->localToWorldMatrix(), mesh->bounds());
}

Bounds MeshRenderer::WorldBox(const Matrix4x4& m, const Bounds& local) {
    // The box of the transformed box: centre moved, extents through the absolute matrix.
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents;
    // Absolute values keep extents from cancelling or going negative: a quarter turn about z has
    // m(0,1) = -1 and m(1,0) = 1, so extents (2, 1, 0) become (1, 2, 0).
    Vector3 ext(std::fabs(m(0, 0)) * e.x + std::fabs(m(0, 1)) * e.y + std::fabs(m(0, 2)) * e.z,
                std::fabs(m(1, 0)) * e.x + std::fabs(m(1, 1)) * e.y + std::fabs(m(1, 2)) * e.z,
                std::fabs(m(2, 0)) * e.x + std::fabs(m(2, 1)) * e.y + std::fabs(m(2, 2)) * e.z);
    Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}

RenderSettings& RenderSettings::Current() {
    return World::Current().GetSystem<RenderSystem>().settings();
}

}  // namespace engine

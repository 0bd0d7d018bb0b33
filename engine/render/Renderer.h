// What draws: renderers with their materials and world bounds, the mesh filter, and lights.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;
class MeshFilter;

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
enum class LightProbeUsage { Off = 0, BlendProbes = 1 };
enum class ReflectionProbeUsage { Off = 0, BlendProbes = 1, Simple = 3 };

class Renderer : public Component {
public:
    Material* sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0].get(); }
    void SetSharedMaterial(Material* m);
    std::vector<Material*> sharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& ms);
    // First read copies the shared material (keeping its name) and keeps the copy for this renderer.
    Material* material();
    // Assigning takes the material as this renderer's own: no copy is made.
    void SetMaterial(Material* m);
    std::vector<Material*> materials();
    void SetMaterials(const std::vector<Material*>& ms);

    // World-space box around what this renderer draws.
    virtual Bounds bounds() const;
    // What this renderer draws for a camera: the mesh filter's mesh, or one built for that camera.
    virtual Mesh* MeshForCamera(const Camera& camera);
    // Nothing to draw now (a particle system without particles): no camera draws it.
    virtual bool IsEmpty() const { return false; }
    // A line is drawn with its camera pass's dynamic geometry, not as a mesh.
    virtual bool IsLine() const { return false; }
    // Set by the last frame's cameras (or a manual render): some camera drew it.
    bool isVisible() const { return visible_; }

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    int sortingOrder = 0;

    template <class V>
    void Fields(V& v) {
        v("materials", materials_), v("shadowCastingMode", shadowCastingMode),
            v("receiveShadows", receiveShadows), v("lightProbeUsage", lightProbeUsage),
            v("reflectionProbeUsage", reflectionProbeUsage), v("sortingOrder", sortingOrder);
    }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The mesh filter beside this renderer, looked up again only when the object's components change.
    MeshFilter* filter() const;

private:
    friend class RenderSystem;
    mutable MeshFilter* filter_ = nullptr;
    mutable uint32_t filterVersion_ = ~0u;
    std::vector<Ref<Material>> materials_;
    std::vector<bool> owned_;  // this slot holds the renderer's own copy
    bool visible_ = false;
    // Where the render system lists it: its entry in the cull list and in the shown list, or -1.
    int cullSlot_ = -1;
    int shownSlot_ = -1;
};

class MeshFilter final : public Component {
public:
    MeshFilter() { ++changes_; }
    ~MeshFilter() override { ++changes_; }
    Mesh* sharedMesh() const { return mesh_.get(); }
    void SetSharedMesh(Mesh* m) { mesh_ = m, owned_ = false, ++changes_; }
    // First read copies the shared mesh; the copy is this filter's own from then on.
    Mesh* mesh();
    // Takes the mesh as this filter's own (meshes move between filters this way).
    void SetMesh(Mesh* m) { mesh_ = m, owned_ = m != nullptr, ++changes_; }
    // Changes whenever a filter anywhere is made, goes, or gets another mesh: unchanged, what a reader kept
    // of the filters (which one an object has, and its mesh) still holds.
    static uint64_t changes() { return changes_; }

    template <class V>
    void Fields(V& v) {
        v("mesh", mesh_);
        ++changes_;  // a write through the fields is a change too
    }

    void OnEnable() override { ++changes_; }
    void OnDisable() override { ++changes_; }
    void OnDestroy() override { ++changes_; }

private:
    static inline uint64_t changes_ = 0;
    Ref<Mesh> mesh_;
    bool owned_ = false;
};

class MeshRenderer final : public Renderer {
public:
    Bounds bounds() const override;
    // The world box of a mesh-local box under a node's matrix; the renderer's bounds and the cameras'
    // culling share it, so that both give the same bits.
    static Bounds WorldBox(const Matrix4x4& localToWorld, const Bounds& local);
    template <class V>
    void Fields(V& v) {
        Renderer::Fields(v);
    }
};

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
enum class LightRenderMode { Auto = 0, ForcePixel = 1, ForceVertex = 2 };

class Light final : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::white;  // alpha is read by the game
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    LightRenderMode renderMode = LightRenderMode::Auto;
    int cullingMask = -1;

    template <class V>
    void Fields(V& v) {
        v("type", type), v("color", color), v("intensity", intensity), v("range", range),
            v("spotAngle", spotAngle), v("shadows", shadows), v("shadowStrength", shadowStrength),
            v("renderMode", renderMode), v("cullingMask", cullingMask);
    }

    void OnEnable() override;
    void OnDisable() override;
};

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3 };

// Per world; reach the current world's with RenderSettings::Current().
struct RenderSettings {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogStartDistance = 0, fogEndDistance = 300;
    AmbientMode ambientMode = AmbientMode::Skybox;
    Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1};
    Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1};
    Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1};
    float ambientIntensity = 1;
    Ref<Light> sun;
    Ref<Material> skybox;

    // The flat ambient colour is the sky colour.
    Color ambientLight() const { return ambientSkyColor; }
    void SetAmbientLight(const Color& c) { ambientSkyColor = c; }

    static RenderSettings& Current();
};

}  // namespace engine

ENGINE_ENUM(engine::ShadowCastingMode, {"Off", 0}, {"On", 1}, {"TwoSided", 2}, {"ShadowsOnly", 3});
ENGINE_ENUM(engine::LightProbeUsage, {"Off", 0}, {"BlendProbes", 1});
ENGINE_ENUM(engine::ReflectionProbeUsage, {"Off", 0}, {"BlendProbes", 1}, {"Simple", 3});
ENGINE_ENUM(engine::LightType, {"Spot", 0}, {"Directional", 1}, {"Point", 2}, {"Area", 3});
ENGINE_ENUM(engine::LightShadows, {"None", 0}, {"Hard", 1}, {"Soft", 2});
ENGINE_ENUM(engine::LightRenderMode, {"Auto", 0}, {"ForcePixel", 1}, {"ForceVertex", 2});

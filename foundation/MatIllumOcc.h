// A vehicle's materials in the scene's light: it darkens them gradually while the vehicle is inside an
// occluder (a box trigger tagged "Occ" whose name carries the darkness: "Occ_4_0" is level 4 without an
// ambient boost), passes that darkness to what sits in its open hold, swaps livery, colour and interior
// materials, and lays a cheap shadow on the ground along the sun, outlined by up to four slices of the
// vehicle and faded inside occluders.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cargo/CargoBay.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Messages.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "foundation/ArrayR.h"

class Damageable;
class PhysSystem;
class TimeWeatherManager;

class MatIllumOcc : public engine::Behaviour {
public:
    // A rectangle spanned by an object's right and up axes times its local x and y scale: a flat
    // outline of one main part (fuselage, wings) that the shadow's shader draws from one channel.
    struct ShadowSlice {
        engine::Ref<engine::Transform> Trans;
        engine::Ref<engine::Transform> TransAux;  // optional: the one further along the light wins
        float DotMinLimit = 0.2f;                 // nearly parallel to the light: skipped

        template <class V>
        void Fields(V& v) {
            v("Trans", Trans);
            v("TransAux", TransAux);
            v("DotMinLimit", DotMinLimit);
        }
    };

    // One group of renderers that show one material; the first group is the livery.
    struct Occluded {
        engine::Ref<engine::Material> OccMaterial;  // the private darkened copy while moving (owned)
        engine::Ref<engine::Material> SharedMaterial;
        bool CanCreateCommonMaterial = false;  // may add a darkened copy to the shared cache
        std::vector<engine::Ref<engine::Renderer>> AffectedRenderers;

        template <class V>
        void Fields(V& v) {
            v("SharedMaterial", SharedMaterial);
            v("CanCreateCommonMaterial", CanCreateCommonMaterial);
            v("AffectedRenderers", AffectedRenderers);
        }

        // The material becomes the group's own and is shown on its renderers; the private copy goes.
        void ReplaceSharedMaterial(engine::Material* mat);
        // Shows a material on the group's renderers in the slots that now show the group's.
        void Show(engine::Material* mat) const;
        void DropPrivateCopy();
    };

private:
    // What every frame reads comes first, on as few cache lines as it fits.
    bool perFrameStopped = false;  // destroyed: the shadow stays hidden for good
    bool hideShadowDueToLOD = false;
    bool shadowHidden = false;  // this hid the shadow's object and has not shown it since
    float crtOcclusion = 0;     // 0 outside .. 1 fully inside
    engine::Ref<engine::BoxCollider> triggerOcc;
    engine::Ref<Damageable> damageable;
    engine::Ref<engine::MeshFilter> shadowMesh;
    engine::Ref<engine::Renderer> shadowRenderer;
    engine::Ref<PhysSystem> physSystem;

public:
    // Authored: the projected shadow.
    float MaxDistProj = 500;                           // m, the longest ray to the ground
    float RadiusProj = 50;                             // m, half side of the shadow square
    float YOffsetMin = 0.05f, YOffsetMax = 10;         // m, lift off the ground near it and far from it
    std::vector<ShadowSlice> ShadowSlices;             // at most MaxShadowSlices
    engine::Ref<engine::GameObject> PrefabShadowSurf;  // a mesh holder and renderer; none: no shadow
    // Authored: occlusion.
    float HalfLengthOcc = 0;              // m, half the vehicle's length along an occluder
    float MaxRadiusOcc = 0;               // m beyond an occluder's ends still inside; at least HalfLengthOcc
    float FullOccLightStrength = 0.2f;    // light factor from level 4
    float FullOccAmbientStrength = 0.4f;  // ambient factor at level 9
    int OwnLevelOcclusion = 0;            // given to what it carries; above 0 its own holds do not darken it
    int OwnLevelBoostAmbient = 0;         // the ambient boost given to what it carries
    engine::Ref<CargoBay> OwnOpenCargoBay;  // its items share this vehicle's darkness
    std::vector<Occluded> OccludedParts;
    engine::Ref<engine::Material> InteriorSharedMaterial;
    std::vector<engine::Ref<engine::Renderer>> InteriorAffectedRenderers;

    template <class V>
    void Fields(V& v) {
        v("ShadowSlices", ShadowSlices);
        v("PrefabShadowSurf", PrefabShadowSurf);
        v("MaxDistProj", MaxDistProj);
        v("RadiusProj", RadiusProj);
        v("YOffsetMin", YOffsetMin);
        v("YOffsetMax", YOffsetMax);
        v("HalfLengthOcc", HalfLengthOcc);
        v("MaxRadiusOcc", MaxRadiusOcc);
        v("FullOccLightStrength", FullOccLightStrength);
        v("FullOccAmbientStrength", FullOccAmbientStrength);
        v("OwnLevelOcclusion", OwnLevelOcclusion);
        v("OwnLevelBoostAmbient", OwnLevelBoostAmbient);
        v("OwnOpenCargoBay", OwnOpenCargoBay);
        v("OccludedParts", OccludedParts);
        v("InteriorSharedMaterial", InteriorSharedMaterial);
        v("InteriorAffectedRenderers", InteriorAffectedRenderers);
    }
    static void Messages(engine::MessageTable<MatIllumOcc>& m);

    static constexpr const char* OcclusionTag = "Occ";
    static constexpr int IdxCharOccLevel = 4;       // "Occ_4_0": the level
    static constexpr int IdxCharBoostAmbLevel = 6;  // "Occ_4_0": the ambient boost, 0 none
    static constexpr int MaxShadowSlices = 4;       // one texture-coordinate channel each
    static constexpr int FullLightLevel = 4;        // levels from here on give the full light factor
    static constexpr int FirstAmbientLevel = 1, FullAmbientLevel = 9;
    // Depth changes smaller than this leave a moving vehicle's materials alone.
    static constexpr float MinDepthChange = 0.025f;
    static constexpr float ShadowMaxAlpha = 0.75f;       // at full shadow strength of the sun
    static constexpr float ShadowAmbientFactor = 0.2f;   // of the ambient colour
    static constexpr float ShadowFadeInOccluder = 0.9f;  // of the vertex alpha, fully inside
    static constexpr float ShadowLiftNearDist = 1;       // m of ground distance where the lift is least
    static constexpr float SliceDegenerate = 0.000001f;  // smaller projected axes span no rectangle
    static const engine::Bounds StandardBounds;

    // ---- The models, without a world.
    // Light and ambient factors (x, y) at an occluder level and boost for a depth of 0..1.
    static engine::Vector2 OcclusionFactors(int level, int boostAmbient, float occlusion, float fullLight,
                                            float fullAmbient);
    // How deep (0..1) a vehicle of half length `halfLength` is at s metres along a box `length` long
    // from its centre.
    static float DepthAlongOccluder(float length, float halfLength, float s);
    // The level and boost an occluder's name carries; false (nothing written) for a name that carries
    // none: shorter than seven characters, or no digit at index 4 or 6.
    static bool ReadOccluderLevels(std::string_view name, int& level, int& boostAmbient);
    // The lift of the shadow square off the ground at a ground distance.
    static float ShadowLift(float groundDist, float maxDist, float liftMin, float liftMax);
    // A slice's texture coordinates of points p, all in the light's plane: (a + 0.5, b + 0.5) where
    // p - c = a u + b v; (0.5, 0.5) everywhere when u and v span nothing.
    static void ComputeShadowSliceUVs(const engine::Vector2& c, const engine::Vector2& u,
                                      const engine::Vector2& v, const ArrayR<engine::Vector2>& points,
                                      ArrayR<engine::Vector2>& uvs);

    // ---- What others call.
    // Fully inside (any level but 0) or outside, with shared copies.
    void SetOccluded(int levelOcclusion, int levelBoostAmbient);
    // The carrier the vehicle was parked in is gone: back to full light.
    void OnOutOfProxyParent();
    int LevelOcclusionOnChildren() const {
        return OwnLevelOcclusion > 0 ? OwnLevelOcclusion : levelOcclusion;
    }
    int LevelBoostAmbientOnChildren() const {
        return OwnLevelBoostAmbient > 0 ? OwnLevelBoostAmbient : levelBoostAmbient;
    }
    engine::Material* GetLiveryMaterial() const;
    void SetNewLiveryMaterial(std::string_view liveryName);
    void SetNewColoredMaterial(std::span<const float> hsbg);
    void SetNewInteriorMaterial(std::string_view materialName);
    // A wreck part takes over a renderer of a material group.
    void FindAndReplaceOccludedPartRenderer(engine::Renderer* oldRenderer, engine::Renderer* newRenderer);
    bool HideShadowDueToLOD() const { return hideShadowDueToLOD; }
    void SetHideShadowDueToLOD(bool hide) { hideShadowDueToLOD = hide; }

    // ---- State.
    float CrtOcclusion() const { return crtOcclusion; }
    int LevelOcclusion() const { return levelOcclusion; }
    int LevelBoostAmbient() const { return levelBoostAmbient; }
    engine::BoxCollider* TriggerOcc() const { return triggerOcc.get(); }
    engine::GameObject* ShadowObject() const;
    engine::MeshFilter* ShadowMesh() const { return shadowMesh.get(); }
    engine::Renderer* ShadowRenderer() const { return shadowRenderer.get(); }
    // Light and ambient factors of the present darkness.
    engine::Vector2 CrtFactors() const;

    // ---- The frame's stages: the depth along the occluder, then the shadow.
    void UpdateOcclusion();
    void UpdateShadowMesh();
    // Shows the present darkness on every group: shared copies when allowed, else private ones.
    void ApplyOcclusion(bool tryUseCommonMat);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnDestroy() override;

private:
    void SetUpShadow();
    bool IsUsableOccluder(const engine::Collider& trigger);
    void HideShadow();
    // The shadow square along the sun into the shared buffers; false where none lies.
    bool CastShadow(TimeWeatherManager*& weather, engine::Transform*& lightDir);
    engine::Transform* ChooseSliceTransform(const ShadowSlice& slice, const engine::Vector3& d,
                                            const engine::Vector3& l) const;
    void FillSliceChannel(int channel, const ShadowSlice& slice, const engine::Transform& lightDir);

    std::vector<engine::Ref<engine::BoxCollider>> ownTriggerOcc;
    bool ownTriggerOccCopied = false;
    int levelOcclusion = 0;
    int levelBoostAmbient = 0;
    int lightModificationCount = -1;
};

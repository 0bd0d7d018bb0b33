/*
 * Keeps three caches of vehicle materials and hands out shared instances from them. Livery
 * materials come from the resources, while coloured and occluded ones are copies made from a
 * template the caller passes in. A request first searches its cache and on a miss loads or copies,
 * stores and returns the material. The occlusion vector ties the two kinds of copy together: its
 * numbers are written when a copy is made and compared again to recognise it.
 */
#include "foundation/CommonMatManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/math/Mathf.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(CommonMatManager);

using engine::Material;
using engine::Vector4;

void CommonMatManager::Awake() {
    Useful::UseMatManager = this;
    PropertyIdOccVector = Material::PropertyToID(OccVectorName);
}

void CommonMatManager::OnDestroy() {
    // Gives up the shared pointer only while it still names this manager, so one that has since
    // taken its place stays reachable.
    if (Useful::UseMatManager.get() == this) Useful::UseMatManager = nullptr;
}

void CommonMatManager::DestroyCopies(std::vector<engine::Ref<Material>>& copies) {
    for (auto it = copies.rbegin(); it != copies.rend(); ++it)
        if (Material* m = it->get()) world().DestroyImmediate(m);
    copies.clear();
}

void CommonMatManager::Clear() {
    LiveriesMaterials.clear();
    DestroyCopies(ColoredMaterials);
    DestroyCopies(OccludedMaterials);
}

Material* CommonMatManager::LoadMaterialFromResources(std::string_view name) const {
    return engine::Resources::Load<Material>(std::string(MaterialsFolder) + std::string(name));
}

std::string CommonMatManager::GetLiveryName(int idxLivery, int numLiveries) {
    // The index is not checked against the count: with three liveries 1 gives "1ST ALT." and
    // anything higher "2ND ALT.", with two every index above 0 gives "ALTERNATE".
    if (idxLivery <= 0) return LiveriesFlavours[0];
    if (numLiveries >= 4) {
        // The table names four liveries: a later one has no flavour of its own.
        if (idxLivery >= static_cast<int>(LiveriesFlavours.size())) return AlternativeLiveryFlavour;
        return LiveriesFlavours[idxLivery];
    }
    if (numLiveries == 3) return idxLivery == 1 ? Alternative1LiveryFlavour : Alternative2LiveryFlavour;
    return AlternativeLiveryFlavour;
}

Material* CommonMatManager::GetLiveryMaterial(std::string_view liveryName) {
    for (const Livery& l : LiveriesMaterials)
        if (Material* m = l.Mat.get(); m && m->name() == liveryName) return m;
    Material* m = LoadMaterialFromResources(liveryName);
    // A failed load is not remembered, so the next request for that name tries the resources
    // again.
    if (m) LiveriesMaterials.push_back({m});
    return m;
}

Material* CommonMatManager::GetColoredMaterial(const Material* tpl, std::span<const float> hsbg) {
    if (!tpl || hsbg.size() < 4) return nullptr;
    engine::Color color = Useful::HSLToRGB(hsbg[0], hsbg[1], hsbg[2]);
    Vector4 v = tpl->GetVector(OccVectorName);
    Vector4 occ(v.x, v.y, hsbg[3] * GlossToStrength, v.w);
    // Copies of one template in other colours live side by side: two mission objects painted apart
    // keep their own colours.
    for (const auto& ref : ColoredMaterials) {
        Material* m = ref.get();
        if (!m || m->name() != tpl->name()) continue;
        // Exact float comparison is enough: equal request values on the same template compute the
        // same colour and vector. With gloss 0.8 the third component is 0.4.
        if (m->GetColor(MainColorName) == color && m->GetVector(OccVectorName) == occ) return m;
    }
    Material* copy = engine::NewAsset<Material>(*tpl);
    copy->SetColor(MainColorName, color);
    copy->SetVector(OccVectorName, occ);
    ColoredMaterials.push_back(copy);
    return copy;
}

Material* CommonMatManager::GetOccludedMaterial(const Material* tpl, float lightFactor, float ambientFactor,
                                                bool create) {
    if (!tpl) return nullptr;
    for (const auto& ref : OccludedMaterials) {
        Material* m = ref.get();
        if (!m || m->name() != tpl->name()) continue;
        Vector4 v = m->GetVector(OccVectorName);
        if (v.x == lightFactor && v.y == ambientFactor) return m;
    }
    if (!create) return nullptr;
    Material* copy = engine::NewAsset<Material>(*tpl);
    SetMaterialOcclusion(copy, tpl, lightFactor, ambientFactor);
    OccludedMaterials.push_back(copy);
    return copy;
}

void CommonMatManager::SetMaterialOcclusion(Material* copy, const Material* tpl, float lightFactor,
                                            float ambientFactor) {
    if (!copy || !tpl) return;
    Vector4 v = tpl->GetVector(OccVectorName);
    // An ambient boost above 1 counts as full ambient in the strengths.
    float k = (engine::Mathf::Clamp01(ambientFactor) + lightFactor) * 0.5f;
    // The raw factors go into x and y because GetOccludedMaterial compares them unclamped. The
    // strengths are scaled from the template, not the copy, so repeated calls do not compound.
    // Light 0.5 with ambient 1.5 gives k = (1 + 0.5) * 0.5 = 0.75.
    copy->SetVector(OccVectorName, Vector4(lightFactor, ambientFactor, v.z * k, v.w * k));
}

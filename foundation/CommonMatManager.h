// The materials vehicles share: liveries loaded by name, recoloured copies of a livery and the darkened
// copies used inside hangars and holds. One copy serves every vehicle that asks for the same variant; the
// mission clean-up empties the caches.
#pragma once
#include <array>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"

class CommonMatManager : public engine::Behaviour {
public:
    struct Livery {
        engine::Ref<engine::Material> Mat;
    };

    std::vector<Livery> LiveriesMaterials;                         // resources: forgotten, never destroyed
    std::vector<engine::Ref<engine::Material>> ColoredMaterials;   // owned copies
    std::vector<engine::Ref<engine::Material>> OccludedMaterials;  // owned copies

    // The id of "_OccVector"; the lowest int until a manager is created.
    static inline int PropertyIdOccVector = std::numeric_limits<int>::min();
    static constexpr std::array<const char*, 4> LiveriesFlavours{"DEFAULT", "BASIC", "ELEGANT", "COLORFUL"};
    static constexpr const char* AlternativeLiveryFlavour = "ALTERNATE";
    static constexpr const char* Alternative1LiveryFlavour = "1ST ALT.";
    static constexpr const char* Alternative2LiveryFlavour = "2ND ALT.";
    static constexpr const char* MaterialsFolder = "Materials/";
    // x light factor, y ambient factor (1, 1 unoccluded), z and w two strengths the occlusion scales down.
    static constexpr const char* OccVectorName = "_OccVector";
    static constexpr const char* MainColorName = "_MainColor";
    // The recoloured copy's first strength is half its gloss.
    static constexpr float GlossToStrength = 0.5f;

    // Forgets the liveries and destroys every copy, newest first: materials taken before a mission
    // clean-up read null after it.
    void Clear();
    engine::Material* LoadMaterialFromResources(std::string_view name) const;
    // The label of livery idx of num: "DEFAULT" for idx 0 or below, the flavours with four or more, the
    // alternatives with fewer.
    static std::string GetLiveryName(int idxLivery, int numLiveries);
    // The cached livery of that name, else loaded and cached; null when there is none.
    engine::Material* GetLiveryMaterial(std::string_view liveryName);
    // A copy of the template in the colour hsbg[0..2] (hue, saturation, lightness) with gloss hsbg[3];
    // null with fewer than four values. The same request returns the same copy.
    engine::Material* GetColoredMaterial(const engine::Material* tpl, std::span<const float> hsbg);
    // The shared copy of the template darkened to exactly these factors; made when `create`, else null.
    engine::Material* GetOccludedMaterial(const engine::Material* tpl, float lightFactor, float ambientFactor,
                                          bool create);
    static void SetMaterialOcclusion(engine::Material* copy, const engine::Material* tpl, float lightFactor,
                                     float ambientFactor);

    void Awake() override;
    void OnDestroy() override;

private:
    void DestroyCopies(std::vector<engine::Ref<engine::Material>>& copies);
};

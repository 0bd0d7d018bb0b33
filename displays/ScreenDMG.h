// The damage view: each part of the aircraft's outline coloured by its health, refreshed a moment after
// the damage events so that a burst of them costs one refresh.
#pragma once
#include <vector>

#include "displays/ScreenCockpit.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/ui/UIWidget.h"
#include "flight/Damageable.h"

class AircraftPhysics;

class ScreenDMG : public ScreenCockpit {
public:
    struct ViewDamagedPart {
        Damageable::DamageType DmgType = Damageable::DamageType::None;
        engine::Ref<engine::UIWidget> PartWidget;

        template <class V>
        void Fields(V& v) {
            v("DmgType", DmgType);
            v("PartWidget", PartWidget);
        }
    };

    std::vector<ViewDamagedPart> ViewParts;
    engine::Color HealthyColor = engine::Color::green;

    template <class V>
    void Fields(V& v) {
        v("ViewParts", ViewParts);
        v("HealthyColor", HealthyColor);
    }

    static constexpr float RefreshDelay = 0.1f;  // s of game time after the latest damage event
    static constexpr float NoRefresh = 3.4028235e38f;

    engine::Color DamagedColor() const;
    engine::Color DestroyedColor() const;
    float TimeNow() const;

    void ExplicitInit(PhysSystem* body) override;
    bool SuitsBody(PhysSystem* body) const override;
    void Update() override;

    void SetViewOfDamage(const Damageable::DamageData& dmgData);
    void RefreshView();
    bool RefreshScheduled() const { return timeRefreshViewOfDamage < NoRefresh; }

    // A part's colour from its first malfunction value and its health (h 0..1): failed systems are
    // destroyed whatever their health.
    static engine::Color PartColor(float malfunction, float health, const engine::Color& healthy,
                                   const engine::Color& damaged, const engine::Color& destroyed);

private:
    engine::Ref<AircraftPhysics> aircraft;
    engine::Ref<Damageable> damageable;
    float timeRefreshViewOfDamage = NoRefresh;
};

/*
 * Colours the widgets of an aircraft's outline by the state of the parts they stand for.
 * ExplicitInit paints once; after that SetViewOfDamage only sets a due time, and the first Update
 * to reach it repaints the parts through RefreshView and PartColor.
 */
#include "displays/ScreenDMG.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using engine::Color;

ENGINE_COMPONENT(ScreenDMG);

Color ScreenDMG::DamagedColor() const {
    return Useful::UseColorWarningStandard();
}
Color ScreenDMG::DestroyedColor() const {
    return Useful::UseColorBadStandard();
}
float ScreenDMG::TimeNow() const {
    return static_cast<float>(engine::Time::time());
}

bool ScreenDMG::SuitsBody(PhysSystem* body) const {
    return dynamic_cast<AircraftPhysics*>(body) != nullptr;
}

void ScreenDMG::ExplicitInit(PhysSystem* body) {
    ScreenCockpit::ExplicitInit(body);
    aircraft = dynamic_cast<AircraftPhysics*>(body);
    damageable = aircraft ? aircraft->GetComponent<Damageable>() : nullptr;
    RefreshView();
    // The view has just been painted, so a refresh still due from before is dropped.
    timeRefreshViewOfDamage = NoRefresh;
}

void ScreenDMG::Update() {
    // NoRefresh is the largest float, so with nothing scheduled this returns on every frame.
    if (TimeNow() < timeRefreshViewOfDamage) return;
    timeRefreshViewOfDamage = NoRefresh;
    RefreshView();
}

void ScreenDMG::SetViewOfDamage(const Damageable::DamageData& dmgData) {
    if (dmgData.IsNoneOrMinimal()) return;
    // A further event moves the due time on: events at 5.00 and 5.06 s give one refresh, at the
    // first Update from 5.16 s.
    timeRefreshViewOfDamage = TimeNow() + RefreshDelay;
}

Color ScreenDMG::PartColor(float malfunction, float h, const Color& healthy, const Color& damaged,
                           const Color& destroyed) {
    if (malfunction < 0) return destroyed;
    if (h >= 1) return healthy;
    // Two ramps that meet in the damaged colour at 0.5: health 0.75 is halfway between damaged and
    // healthy, 0.25 halfway between destroyed and damaged.
    if (h > 0.5f) return Color::Lerp(damaged, healthy, (h - 0.5f) * 2);
    return Color::Lerp(destroyed, damaged, 2 * h);
}

void ScreenDMG::RefreshView() {
    if (!aircraft) return;
    const Color healthy = HealthyColor, damaged = DamagedColor(), destroyed = DestroyedColor();
    for (const ViewDamagedPart& part : ViewParts) {
        engine::UIWidget* widget = part.PartWidget.get();
        if (!widget) continue;
        const float malfunction = aircraft->GetMalfunction(part.DmgType, 0);
        const Damageable* d = damageable.get();
        const float h = d ? d->GetNormProjectileHealth(part.DmgType) : 1.0f;
        // Without a damage model every part is whole unless its system failed.
        widget->SetColor(PartColor(malfunction, h, healthy, damaged, destroyed));
    }
}

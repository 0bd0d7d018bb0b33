/*
 * Draws the missiles reported by the aircraft's detector as sprites on a round, heading-up display
 * and describes the locked-on one in text. Each LateUpdate first matches the sprites to the
 * detector's list and places them, then fills in the labels for the locked-on missile or resets
 * them. Enabling and disabling tell the detector whether it is being displayed, and disabling also
 * removes the sprites. The camera tracking label follows static settings of MissileDetector rather
 * than state of this screen.
 */
#include "displays/ScreenDTC.h"

#include <cmath>

#include "combat/MissileDetector.h"
#include "combat/MissilePhysics.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

ENGINE_COMPONENT(ScreenDTC);

using State = MissilePhysics::State;

namespace {

constexpr float ETAShownBelow = 1000;  // s: longer reads "-"
constexpr int HeatSeeking = 1, RadarGuided = 2;

void SetText(const engine::Ref<engine::UILabel>& label, std::string_view text) {
    if (engine::UILabel* l = label.get()) l->text.assign(text);
}
// Runs every frame for some objects, so it touches them only when the state differs.
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get(); g && g->activeSelf() != active) g->SetActive(active);
}
// The horizontal direction of v at length 1; a vertical or zero v falls back to +z, so the result
// is never a zero vector.
engine::Vector3 Flat(engine::Vector3 v) {
    v.y = 0;
    const float m = v.magnitude();
    return m > 1e-6f ? v / m : engine::Vector3(0, 0, 1);
}

}  // namespace

bool ScreenDTC::SuitsBody(PhysSystem* body) const {
    return dynamic_cast<AircraftPhysics*>(body) != nullptr;
}

void ScreenDTC::ExplicitInit(PhysSystem* body) {
    ScreenCockpit::ExplicitInit(body);
    aircraft = dynamic_cast<AircraftPhysics*>(body);
    missileDetector = body ? body->GetComponentInChildren<MissileDetector>(true) : nullptr;
    missileItems.clear();
    missileItems.reserve(4);
    // Place runs for every sprite in every frame, so the inverse range and both cosines are worked
    // out once; changing these settings later needs another ExplicitInit.
    maxRangeMetersInv = MaxRangeMeters > 0 ? 1 / MaxRangeMeters : 0;
    cosineMaxRange = std::cos(AngleMaxRange * engine::Mathf::Deg2Rad);
    cosineCenter = std::cos(AngleCenter * engine::Mathf::Deg2Rad);
}

// Both ways without a detector: a body that carries none shows an empty screen rather than failing.
void ScreenDTC::ExecuteOnEnable() {
    if (MissileDetector* d = missileDetector.get()) d->SetIsDisplaying(true);
    RefreshRangeLabels();
    RefreshCameraTrackingLabel();
}

void ScreenDTC::ExecuteOnDisable() {
    if (MissileDetector* d = missileDetector.get()) d->SetIsDisplaying(false);
    // The next LateUpdate after enabling makes the sprites anew from the detector's list.
    DestroyItems();
    ClearLockedOn();
}

void ScreenDTC::LateUpdate() {
    if (initialized != StateReady || !missileDetector || !aircraft) return;
    UpdateDisplayedItems();
    UpdateLockedOnItem();
    if (MissileDetector::AutoCameraHasBeenRefreshed()) RefreshCameraTrackingLabel();
}

void ScreenDTC::OnMissileCamera() {
    // The setting is static, so the toggle is not limited to this screen.
    MissileDetector::AutoMissileCamera = !MissileDetector::AutoMissileCamera;
    RefreshCameraTrackingLabel();
    Useful::PlayClickButtonSound();
}

void ScreenDTC::RefreshRangeLabels() {
    const float conv = Useful::GetDistanceConversion(false);
    const char* unit = Useful::GetDistanceUnitString(false, Useful::UnitsStandard::None);
    float range = MaxRangeMeters;
    engine::StringBuilder& b = Builder();
    // The last label gets the full range and each one before it half of the next. With 8000 m, a
    // conversion of 0.001 and three labels they read, from the last, 8+, 4.0 and 2.0. The plus is
    // there because Place keeps missiles beyond the range on the rim.
    for (size_t i = RangeLabels.size(); i-- > 0; range *= 0.5f) {
        b.Clear().Append(range * conv, i + 1 == RangeLabels.size() ? "F0" : "F1");
        if (i + 1 == RangeLabels.size()) b.Append('+');
        b.Append(' ').Append(unit);
        SetLabelFromBuilder(RangeLabels[i].get());
    }
}

void ScreenDTC::RefreshCameraTrackingLabel() {
    engine::UILabel* l = CamTrackingLabel.get();
    if (!l) return;
    if (!MissileDetector::AutoMissileCamera) {
        l->text.clear();
        return;
    }
    const auto* names = engine::EnumNames<MissileDetector::AutoCameraTrack>::Get();
    const char* name =
        names ? names->NameOf(static_cast<long long>(MissileDetector::AutoCameraTrackState)) : nullptr;
    l->text.assign(name ? name : "");
}

void ScreenDTC::DestroyItems() {
    for (auto& item : missileItems)
        if (engine::GameObject* s = item->Sprite.get()) engine::World::Current().Destroy(s);
    missileItems.clear();
}

void ScreenDTC::UpdateDisplayedItems() {
    MissileDetector* detector = missileDetector.get();
    int idx = 0;
    // Mark and sweep: missiles still listed get their item flagged, new ones get an item with a
    // sprite, and the loop below removes items left unflagged. The detector moves idx on, and null
    // ends the list.
    while (MissilePhysics* m = detector->GetNextMissileToDisplay(idx)) {
        MissileItem* found = nullptr;
        for (auto& item : missileItems)
            if (item->Phys.get() == m) {
                found = item.get();
                break;
            }
        if (found) {
            found->ToDisplayFlag = true;
            continue;
        }
        const engine::GameObject* prefab = MissileItemPrefab.get();
        engine::Transform* parent = DisplayContainer.get();
        // Without a template or container no sprite is made, but the locked-on texts still work.
        if (!prefab || !parent) continue;
        engine::GameObject* inst = engine::World::Current().Instantiate(*prefab, parent);
        inst->transform()->SetLocalPosition(engine::Vector3::zero);
        inst->transform()->SetLocalScale(prefab->transform()->localScale());
        inst->SetLayer(prefab->layer());
        auto item = std::make_unique<MissileItem>();
        item->Phys = m;
        item->Sprite = inst;
        item->ToDisplayFlag = true;
        missileItems.push_back(std::move(item));
    }

    const engine::Vector3 o = detector->transform()->position();
    const engine::Vector3 f = Flat(aircraft->transform()->forward());
    // Backwards, because removal moves the last item into the gap: that one has already been
    // handled in this pass, so none is skipped.
    for (size_t i = missileItems.size(); i-- > 0;) {
        MissileItem& item = *missileItems[i];
        if (!item.Phys || !item.ToDisplayFlag) {
            if (engine::GameObject* s = item.Sprite.get()) engine::World::Current().Destroy(s);
            if (i + 1 < missileItems.size()) missileItems[i] = std::move(missileItems.back());
            missileItems.pop_back();
            continue;
        }
        UpdateItem(item, o, f);
        // Cleared for the next frame, where the detector has to list the missile again to keep its
        // sprite.
        item.ToDisplayFlag = false;
    }
}

// Height is ignored: the distance along the ground picks an angle between AngleCenter and
// AngleMaxRange, and the cosine of that angle sets the radius, so the scale is not linear. With
// angles of 0 and 90, half the range gives 45 degrees, cosine 0.707, and a radius of 0.293 *
// MaxRangePixels. The position then splits along r and f, which puts the aircraft's heading at the
// top.
ScreenDTC::Placement ScreenDTC::Place(const engine::Vector3& o, const engine::Vector3& f,
                                      const engine::Vector3& missilePos,
                                      const engine::Vector3& missileFwd) const {
    const engine::Vector3 r = Useful::RotateVectorInPlane90(f, 1);
    engine::Vector3 d = missilePos - o;
    d.y = 0;
    const float dist = d.magnitude();
    // A missile straight above or below has no direction; the zero vector puts it at the centre.
    const engine::Vector3 u = dist > 1e-6f ? d / dist : engine::Vector3::zero;
    const float frac = dist < MaxRangeMeters ? dist * maxRangeMetersInv : 1;
    const float angle = engine::Mathf::Lerp(AngleCenter, AngleMaxRange, frac) * engine::Mathf::Deg2Rad;
    const float rho =
        MaxRangePixels * engine::Mathf::InverseLerp(cosineCenter, cosineMaxRange, std::cos(angle));
    Placement p;
    p.Pos = {rho * engine::Vector3::Dot(r, u), rho * engine::Vector3::Dot(f, u), 0};
    const engine::Vector3 g = Flat(missileFwd);
    // The missile's direction is expressed in the aircraft's axes before its heading is taken, so
    // one flying parallel to the aircraft gives (0, 0, 1) whatever the compass course.
    p.Roll = -Useful::GetVectorHeading({engine::Vector3::Dot(r, g), 0, engine::Vector3::Dot(f, g)});
    return p;
}

void ScreenDTC::UpdateItem(MissileItem& item, const engine::Vector3& o, const engine::Vector3& f) {
    MissilePhysics* m = item.Phys.get();
    engine::GameObject* sprite = item.Sprite.get();
    if (!m || !sprite) return;
    const Placement p = Place(o, f, m->Position(), m->Forward());
    const engine::Vector3 angles(0, 0, p.Roll);
    sprite->transform()->SetLocalPosition(p.Pos);
    sprite->transform()->SetLocalEulerAngles(angles);
    // The triangle shares the sprite's placement, so only the locked-on missile goes on from here.
    if (m != missileDetector->MissileLockedOn()) return;
    if (engine::Transform* tri = LockedOnTriangleIcon.get()) {
        if (!tri->gameObject()->activeSelf()) tri->gameObject()->SetActive(true);
        tri->SetLocalPosition(p.Pos);
        tri->SetLocalEulerAngles(angles);
    }
}

void ScreenDTC::UpdateLockedOnItem() {
    MissilePhysics* m = missileDetector->MissileLockedOn();
    if (!m) {
        ClearLockedOn();
        return;
    }
    lockedOnCleared = false;
    const bool targeted = m->TargetedPhysSystem() == aircraft.get();
    const char* title = "MISSILE LAUNCH DETECTED";
    const char* status = "DEFEATED";
    bool tracking = false;
    // Relies on the order of the states: those before Tracking read as launching, and those
    // matched by no branch keep DEFEATED. A notched missile still counts as tracking, so its time
    // estimate and frame stay on.
    if (m->state < State::Tracking) {
        status = "LAUNCHING";
    } else if (m->state == State::Tracking) {
        if (targeted) {
            title = "MISSILE THREAT DETECTED";
            status = m->IsNotched() ? "NOTCHED" : "TRACKING";
            tracking = true;
        } else {
            status = "TRK OTHER";
        }
    } else if (m->state == State::Spoofed) {
        status = m->HasLostTrack() ? "LOST TRK" : "SPOOFED";
    }
    SetText(TitleLabel, title);
    SetText(StatusLabel, status);

    engine::StringBuilder& b = Builder();
    b.Clear()
        .Append(m->Velo() * Useful::GetSpeedConversion(), "F0")
        .Append(' ')
        .Append(Useful::GetSpeedUnitString(Useful::UnitsStandard::None));
    SetLabelFromBuilder(SpeedLabel.get());
    // The true distance from the aircraft, height included, unlike the sprite's: a missile 3000 m
    // away along the ground and 4000 m lower reads as 5000 m.
    const float dist = (m->Position() - aircraft->transform()->position()).magnitude();
    b.Clear()
        .Append(dist * Useful::GetDistanceConversion(false), "F1")
        .Append(' ')
        .Append(Useful::GetDistanceUnitString(false, Useful::UnitsStandard::None));
    SetLabelFromBuilder(DistanceLabel.get());
    if (tracking && m->InterceptionETA < ETAShownBelow) {
        b.Clear().Append(m->InterceptionETA, "F1").Append(" sec");
        SetLabelFromBuilder(EstimatedTimeLabel.get());
    } else {
        SetText(EstimatedTimeLabel, "-");
    }
    SetText(TrackingQualLabel, m->TrackingQualityStr());
    SetText(TypeMissileLabel, m->Heat1Radar2() == HeatSeeking ? "HEAT SEEKING" : "RADAR GUIDED");
    SetActive(FrameTracking, tracking);
    SetActive(NotchLines, targeted && m->Heat1Radar2() == RadarGuided);
}

void ScreenDTC::ClearLockedOn() {
    // Called on every frame without a lock, so the texts are reset once and then left until
    // UpdateLockedOnItem lowers the flag.
    if (lockedOnCleared) return;
    SetText(TitleLabel, "NO MISSILE THREAT DETECTED");
    for (auto* l : {&StatusLabel, &SpeedLabel, &DistanceLabel, &EstimatedTimeLabel, &TrackingQualLabel,
                    &TypeMissileLabel})
        SetText(*l, "-");
    if (engine::Transform* tri = LockedOnTriangleIcon.get()) tri->gameObject()->SetActive(false);
    SetActive(FrameTracking, false);
    SetActive(NotchLines, false);
    lockedOnCleared = true;
}

/*
 * Drives one main light and a row of signal bulbs, where bulb i is particle i of one particle
 * system. ExplicitInit prepares the authored data, Start emits the particles, and Update handles
 * the main light, then the bulbs. Commands and messages change switches and raise refresh flags;
 * RefreshParticles later writes the particles and clears the flags. The first NumBulbsLightSource
 * bulbs follow lightOn, the others bulbsOn. markLightAltCond picks which main-light bulbs glow: 0
 * the default ones, above 0 the alternate ones.
 */
#include "flight/ObjectLights.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "flight/AircraftPhysics.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "world/TimeWeatherManager.h"

using namespace engine;

ENGINE_COMPONENT(ObjectLights);

namespace {

constexpr const char* kMainLightTitle = "MAIN\nLIGHT";
constexpr const char* kSignalLightsTitle = "SIGNAL\nLIGHTS";
// Both names must match the strings registered in Messages, since the buttons reach this object by
// name.
constexpr const char* kToggleLight = "OnToggleLight";
constexpr const char* kToggleBulbs = "OnToggleBulbs";
constexpr int kMainLightButton = 1;
constexpr int kBulbsButton = 2;
// The light moves toward the intensity its distance ray asked for until this close.
constexpr float kIntensitySettled = 0.01f;
constexpr float kIntensityRate = 2;  // share of the difference per second
// A light pointing (almost) straight up has no lower cone edge to look along.
constexpr float kStraightUpSq = 0.001f;

using DamageType = Damageable::DamageType;

}  // namespace

void ObjectLights::Messages(MessageTable<ObjectLights>& m) {
    m.On("OnToggleLight", &ObjectLights::ToggleLightMessage);
    m.On("OnToggleBulbs", &ObjectLights::OnToggleBulbs);
    m.On("TurnLightOff", &ObjectLights::TurnLightOff);
    m.On("OnApplyDamageEffect", &ObjectLights::OnApplyDamageEffect);
    m.On("OnLandingGearToggleForLights", &ObjectLights::OnLandingGearToggleForLights);
    m.On("OnWingsPositionChanged", &ObjectLights::OnWingsPositionChanged);
}

// ---- Flash sequences and bulbs.

bool ObjectLights::FlashSequence::UpdateChanged(float dt) {
    if (Intervals.empty()) return false;
    const bool before = IsOn;
    bool state = IsOn;
    crtTime += dt;
    if (crtLength < 0) crtLength = Intervals[crtIdx];
    // With intervals of 1 and 0.2 s, a step of 1.3 s from the start passes both: on at 1 s, off
    // again at 1.2 s, 0.1 s carried over. The state equals the one before, so the result is false
    // and no bulb is recoloured.
    while (crtTime > crtLength) {
        crtTime -= crtLength;
        crtIdx = (crtIdx + 1) % static_cast<int>(Intervals.size());
        crtLength = Intervals[crtIdx];
        state = !state;
    }
    IsOn = state;
    return state != before;
}

void ObjectLights::FlashSequence::DropUnusableIntervals(std::string_view owner, int index) {
    // An interval that never passes would keep the blink loop turning for ever.
    size_t before = Intervals.size();
    // Written as a negation so that NaN, which fails every comparison, is dropped as well.
    std::erase_if(Intervals, [](float t) { return !(t > 0); });
    if (Intervals.size() != before)
        Log::Debug("{}: flash sequence {} drops {} interval(s) of 0 s or less{}", owner, index,
                   before - Intervals.size(), Intervals.empty() ? ": its bulbs stay steady" : "");
    // The phase restarts, as the old index may point past the shortened list.
    crtIdx = 0;
    crtTime = 0;
    crtLength = -1;
    IsOn = false;
}

bool ObjectLights::BulbLight::IsOnWing() const {
    return Placement == DamageType::LeftWing || Placement == DamageType::RightWing ||
           Placement == DamageType::LeftWingTip || Placement == DamageType::RightWingTip;
}

Color ObjectLights::BulbLight::CurrentColor(bool isOn, std::span<const FlashSequence> flashes) const {
    engine::Color c = Color;
    bool flashOff = IdxFlashSequence >= 0 && IdxFlashSequence < static_cast<int>(flashes.size()) &&
                    !flashes[IdxFlashSequence].IsSteady() && !flashes[IdxFlashSequence].IsOn;
    // Only alpha changes, so a dark bulb keeps its particle and the order still matches Bulbs.
    if (!isOn || IsBroken() || flashOff) c.a = 0;
    return c;
}

Vector3 ObjectLights::BulbLight::GetLocation(const Transform* lightsObject,
                                             std::span<const Ref<Transform>> wingParents) const {
    // A broken bulb is hidden by alpha 0, so its place on the wing does not matter.
    if (wingParents.size() < 2 || IsBroken() || !lightsObject) return Location;
    const Transform* parent = nullptr;
    if (Placement == DamageType::LeftWing || Placement == DamageType::LeftWingTip)
        parent = wingParents[0].get();
    else if (Placement == DamageType::RightWing || Placement == DamageType::RightWingTip)
        parent = wingParents[1].get();
    if (!parent) return Location;
    // Goes from the wing's axes through world space to those of the lights object, so a moving
    // wing carries its bulbs along.
    return lightsObject->InverseTransformPoint(parent->TransformPoint(Location));
}

// ---- Lifecycle.

void ObjectLights::ExplicitInit() {
    if (initialized) return;
    initialized = true;
    physSystem = GetComponentInParent<PhysSystem>();
    for (int i = 0; i < static_cast<int>(FlashSequences.size()); ++i)
        FlashSequences[i].DropUnusableIntervals(name(), i);

    if (Light* light = LightSource.get()) {
        // The height above ground comes from physSystem; at 0, UpdateMainLight skips the
        // displacement.
        if (!physSystem) LightSourceDynamicYDisplace = 0;
        lightSourceDefaultYPos = light->transform()->localPosition().y;
        hasDistanceRule = !DistToIntensity.empty();
        // The rows must ascend: (10, 1) and (100, 4) give minIntens 1, maxIntens 4 and a range of
        // 100 m.
        if (hasDistanceRule) {
            minIntens = DistToIntensity.front().y;
            maxDist = DistToIntensity.back().x;
            maxIntens = DistToIntensity.back().y;
            light->range = maxDist;
        } else {
            // Without a distance rule the light keeps what its author gave it.
            Log::Debug("{}: no DistToIntensity: the main light keeps its intensity {} and range {}", name(),
                       light->intensity, light->range);
            minIntens = maxIntens = light->intensity;
            maxDist = light->range;
        }
        if (UpdateIntensityTime > 0 && hasDistanceRule) {
            // Starting from the present intensity leaves nothing to fade until the first ray,
            // which is cast on the first lit update because timerUpdate starts at 0.
            desiredIntens = light->intensity;
        } else if (hasDistanceRule) {
            // UpdateMainLight returns early without an update interval, so the full values are set
            // once here.
            light->intensity = maxIntens;
            light->color.a = LightMaxAlpha;
        }
    } else {
        LightSourceDynamicYDisplace = 0;
    }

    TimeWeatherManager* tw = Useful::UseTimeWeatherMng.get();
    SetLightOn(StartEnabledAtNight && tw && tw->IsNight());
    // Overrides an earlier SetBulbsOffBeforeStart, which therefore has to come after this method.
    bulbsOn = true;
    // Leaves the choice of bulbs to the first UpdateMainLight.
    if (HasLightAlternateConditions()) markLightAltCond = MarkDecideAltAfterStart;
}

void ObjectLights::Start() {
    EmitBulbs();
}

void ObjectLights::EmitBulbs() {
    ParticleSystem* ps = BulbsParticles.get();
    if (!ps || bulbsEmitted) return;
    // A second batch would break the pairing of particles and bulbs by index.
    bulbsEmitted = true;
    for (int i = 0; i < static_cast<int>(Bulbs.size()); ++i) {
        const BulbLight& b = Bulbs[i];
        ParticleSystem::EmitParams e;
        e.SetPosition(ToSimulationSpace(b.GetLocation(transform(), WingParents)));
        e.SetVelocity(Vector3::zero);
        // A broken bulb still gets a particle, of size 0, so that later bulbs keep their index.
        // Its own Size holds the huge broken marker and can't be drawn.
        e.SetStartSize(b.IsBroken() ? 0.0f : (b.Size > 0 ? b.Size : BulbsDefaultSize));
        e.SetStartLifetime(BulbLifetime);
        e.SetStartColor(b.CurrentColor(IsBulbOn(i), FlashSequences));
        ps->Emit(e, 1);
    }
}

// Uses BulbsParticles unchecked: both callers test it first.
Vector3 ObjectLights::ToSimulationSpace(const Vector3& lightsLocal) const {
    Vector3 world = transform()->TransformPoint(lightsLocal);
    return BulbsParticles->simulationToWorld().inverse().MultiplyPoint3x4(world);
}

void ObjectLights::Update() {
    float dt = Time::deltaTime();
    // Comes before the bulbs so that a change of bulb set is drawn in the same frame.
    if (LightSource) UpdateMainLight(dt);
    UpdateBulbs(dt);
}

// ---- Main light.

void ObjectLights::SetLightOn(bool on) {
    // Changes the flag and the lamp alone: the bulbs follow once bulbsRefreshCol is set, as
    // OnToggleLight and TurnLightOff do.
    lightOn = on;
    if (LightSource) LightSource->SetEnabled(on);
}

bool ObjectLights::ShouldLightSourceBulbBeOn(int idx) const {
    if (!lightOn) return false;
    if (!HasLightAlternateConditions()) return true;
    // With four main-light bulbs and IdxFirstAltBulbLightSource at 2, bulbs 0 and 1 glow at a mark
    // of 0, bulbs 2 and 3 at 1 or during the countdown.
    if (markLightAltCond <= 0) return idx < IdxFirstAltBulbLightSource;
    return idx >= IdxFirstAltBulbLightSource;
}

bool ObjectLights::AreLightSourceBulbsBroken() const {
    // The limit keeps the loop inside Bulbs when fewer are authored than NumBulbsLightSource says.
    int n = std::min(NumBulbsLightSource, static_cast<int>(Bulbs.size()));
    for (int i = 0; i < n; ++i)
        if (Bulbs[i].IsBroken()) return true;
    return false;
}

void ObjectLights::UpdateMainLight(float dt) {
    Light* light = LightSource.get();
    // Marks above 1 are pending: 1000 is settled at once from the aircraft, lower ones run down
    // with time. This happens with the light off too, so the choice is ready when it is switched
    // on.
    if (markLightAltCond > MarkUsingAlt) {
        if (markLightAltCond < MarkDecideAltAfterStart) {
            markLightAltCond -= dt;
            if (markLightAltCond <= MarkSwitchNowToDefaultFromAlt) {
                markLightAltCond = 0;
                if (lightOn) bulbsRefreshCol = true;
            }
        } else {
            auto* aircraft = dynamic_cast<AircraftPhysics*>(physSystem.get());
            markLightAltCond = aircraft && !aircraft->GearDown ? MarkUsingAlt : 0.0f;
            if (lightOn) bulbsRefreshCol = true;
        }
    }
    // While the light is off, its intensity, height and ray timer stand still.
    if (!lightOn || UpdateIntensityTime <= 0) return;

    if (hasDistanceRule && std::fabs(light->intensity - desiredIntens) > kIntensitySettled) {
        // A frame of 0.02 s covers 4% of the gap: from 1 toward 2 it gives 1.04. The steps shrink
        // with the gap, hence the settled limit.
        light->intensity = Mathf::Lerp(light->intensity, desiredIntens, kIntensityRate * dt);
        light->color.a = Mathf::Lerp(LightMinAlpha, LightMaxAlpha,
                                     Mathf::InverseLerp(minIntens, maxIntens, light->intensity));
    }
    if (LightSourceDynamicYDisplace != 0) {
        Transform* t = light->transform();
        Vector3 p = t->localPosition();
        // Measured from the height stored at init, so the offset does not build up from frame to
        // frame.
        float y = lightSourceDefaultYPos + LightSourceDynamicYDisplace * HeightDisplaceFactor();
        if (p.y != y) t->SetLocalPosition({p.x, y, p.z});
    }
    if (!hasDistanceRule) return;
    timerUpdate -= dt;
    // A new result takes effect from the next frame, as the fade above has already run.
    if (timerUpdate <= 0) CastDistanceRay();
}

float ObjectLights::HeightDisplaceFactor() const {
    float d = physSystem ? physSystem->GroundDist() : 0;
    // At 5 m above ground, (5 - 1) * 0.125 = 0.5 of the displacement applies; at 9 m all of it
    // does. The factor is 1 / (9 - 1) and has to change with the two distances.
    return Mathf::Clamp01((d - GroundDistStartDisplace) * GroundDistInvDifDisplace);
}

void ObjectLights::CastDistanceRay() {
    Light* light = LightSource.get();
    Transform* t = light->transform();
    Vector3 forward = t->forward();
    Vector3 d = forward + Vector3::down;
    // Forward and down cancel out here, so the wanted intensity stays as it was and the next try
    // comes after half the usual wait.
    if (d.sqrMagnitude() <= kStraightUpSq) {
        timerUpdate = UpdateIntensityTime * 0.5f;
        return;
    }
    timerUpdate = UpdateIntensityTime;
    // Along the lower edge of the cone: what is lit nearest.
    Vector3 axis = Vector3::Cross(d.normalized(), Vector3::down).normalized();
    // A level light with a 60 degree cone looks 30 degrees below the horizon; from 50 m up it
    // meets flat ground at 100 m. A light pointing straight down gives no axis, so the ray follows
    // the light itself.
    Vector3 dir =
        axis.sqrMagnitude() > 0 ? Quaternion::AngleAxis(light->spotAngle * 0.5f, axis) * forward : forward;
    RaycastHit hit;
    if (Physics::Raycast(t->position(), dir, hit, maxDist, CheckDistanceMask))
        desiredIntens = Useful::GetOutputFromGraph(hit.distance, DistToIntensity);
    else
        desiredIntens = maxIntens;
}

// ---- Bulbs.

bool ObjectLights::IsBulbOn(int idx) const {
    // Main-light bulbs come first, so the index alone tells which switch rules a bulb.
    return idx < NumBulbsLightSource ? ShouldLightSourceBulbBeOn(idx) : bulbsOn;
}

void ObjectLights::UpdateBulbs(float dt) {
    if (bulbsOn)
        for (size_t k = 0; k < FlashSequences.size(); ++k)
            if (FlashSequences[k].UpdateChanged(dt)) {
                // One bit per sequence, shifted from a 64-bit 1 because an int is too narrow.
                // Sequences from 64 on ask for a full recolour instead.
                if (k < 64)
                    flashesToggled |= uint64_t{1} << k;
                else
                    bulbsRefreshCol = true;
            }
    if (bulbsRefreshCol || bulbsRefreshPos || flashesToggled != 0) RefreshParticles();
}

void ObjectLights::RefreshParticles() {
    ParticleSystem* ps = BulbsParticles.get();
    if (ps && bulbsEmitted) {
        // Edited where they lie: one particle per bulb, any beyond the bulbs dropped as a copy back would.
        std::span<Particle> live = ps->EditParticles();
        const size_t n = std::min(live.size(), Bulbs.size());
        for (size_t i = 0; i < n; ++i) {
            const BulbLight& b = Bulbs[i];
            // A toggle changes the colour of its own sequence's bulbs alone; every other change of a
            // bulb's colour asks for all of them.
            const int seq = b.IdxFlashSequence;
            // The range is tested before the shift, which is undefined for a negative count or one
            // of 64 and more.
            const bool toggled = seq >= 0 && seq < 64 && (flashesToggled >> seq & 1) != 0;
            if (bulbsRefreshCol || toggled)
                live[i].startColor = b.CurrentColor(IsBulbOn(static_cast<int>(i)), FlashSequences);
            if (bulbsRefreshPos)
                live[i].position = ToSimulationSpace(b.GetLocation(transform(), WingParents));
        }
        ps->KeepFirstParticles(n);
    }
    // Cleared even before the particles exist: EmitBulbs reads the current switches, so no change
    // is lost.
    bulbsRefreshCol = bulbsRefreshPos = false;
    flashesToggled = 0;
}

// ---- Buttons.

void ObjectLights::AssignButtons(std::span<ButtonGeneric* const> buttons, int& idxStart, float& x, float y,
                                 float xDist) {
    if (idxStart < 0 || idxStart >= static_cast<int>(buttons.size())) return;
    auto place = [&](bool mainLight, const char* title) {
        ButtonGeneric* b = buttons[idxStart];
        if (b) {
            AssignButton(b, mainLight, title);
            b->SetNewPosAndHeight(x, y, -1);
        }
        // Both variables are the caller's and advance past a null slot too: from slot 3 at x 100
        // with xDist 50, two buttons leave slot 5 and x 200 for the next user.
        ++idxStart;
        x += xDist;
    };
    place(true, kMainLightTitle);
    if (HasSignalLights() && idxStart < static_cast<int>(buttons.size())) place(false, kSignalLightsTitle);
}

void ObjectLights::AssignButton(ButtonGeneric* button, bool mainLight, std::string_view nameOverride) {
    if (!button) return;
    button->SetInteraction(gameObject(), mainLight ? kToggleLight : kToggleBulbs, nameOverride);
    button->EnableDisableFrontSprites(mainLight ? lightOn : bulbsOn);
    (mainLight ? bttnLightAttached : bttnBulbsAttached) = button;
}

ButtonGeneric* ObjectLights::AttachedButton(int light1Bulbs2) const {
    // Any number but 1 means the bulbs' button.
    ButtonGeneric* b = (light1Bulbs2 == kMainLightButton ? bttnLightAttached : bttnBulbsAttached).get();
    return b && b->MessageTarget() == gameObject() ? b : nullptr;
}

void ObjectLights::EnableDisableButtonSprites(int light1Bulbs2, bool enable) {
    if (ButtonGeneric* b = AttachedButton(light1Bulbs2)) b->EnableDisableFrontSprites(enable);
}

// ---- Commands.

bool ObjectLights::OnToggleLight(GameObject* sender) {
    // One broken main-light bulb blocks the command, with no click sound.
    if (AreLightSourceBulbsBroken()) return false;
    SetLightOn(!lightOn);
    EnableDisableButtonSprites(kMainLightButton, lightOn);
    bulbsRefreshCol = true;
    if (sender) Useful::PlayClickButtonSound();
    return true;
}

void ObjectLights::OnToggleBulbs(GameObject* sender) {
    // UpdateBulbs also tests this switch, so flash patterns stand still while it is off and resume
    // where they stopped.
    bulbsOn = !bulbsOn;
    EnableDisableButtonSprites(kBulbsButton, bulbsOn);
    bulbsRefreshCol = bulbsRefreshPos = true;
    if (sender) Useful::PlayClickButtonSound();
}

void ObjectLights::TurnLightOff() {
    if (!lightOn) return;
    SetLightOn(false);
    EnableDisableButtonSprites(kMainLightButton, false);
    bulbsRefreshCol = true;
}

void ObjectLights::SetBulbsOffBeforeStart() {
    // Before Start, the signal bulbs are then emitted dark; later, the flag darkens them at the
    // next UpdateBulbs.
    bulbsOn = false;
    bulbsRefreshCol = true;
}

// ---- Messages of the body.

void ObjectLights::OnApplyDamageEffect(Damageable::DamageData dmgData) {
    // A harmless bump names no part: it must not break the bulbs of parts left unnamed.
    if (dmgData.IsNoneOrMinimal()) return;
    int broke = 0;
    for (BulbLight& b : Bulbs)
        if (!b.IsBroken() && dmgData.IsAffectingOther(b.Placement)) {
            // Only the marker in Size changes; the live particle keeps its size and disappears by
            // alpha at the refresh.
            b.Break();
            ++broke;
        }
    if (broke == 0) return;
    bulbsRefreshCol = true;
    // One broken bulb puts the whole main light out, and OnToggleLight then refuses to switch it.
    if (lightOn && AreLightSourceBulbsBroken()) {
        SetLightOn(false);
        EnableDisableButtonSprites(kMainLightButton, false);
    }
    if (broke == static_cast<int>(Bulbs.size()) && bulbsOn) {
        bulbsOn = false;
        EnableDisableButtonSprites(kBulbsButton, false);
    }
}

void ObjectLights::OnLandingGearToggleForLights() {
    auto* aircraft = dynamic_cast<AircraftPhysics*>(physSystem.get());
    if (!aircraft) return;
    if (aircraft->GearDown) {
        markLightAltCond = MarkUsingAlt;
        if (lightOn) bulbsRefreshCol = true;
    } else {
        // The mark falls from 100 to 96 at one per second, so the alternate bulbs stay selected
        // for about 4 s.
        markLightAltCond = MarkCountdownSwitchToDefaultFromAlt;
    }
}

void ObjectLights::OnWingsPositionChanged() {
    for (const BulbLight& b : Bulbs)
        if (!b.IsBroken() && b.IsOnWing()) {
            // One such bulb is enough, as the refresh works out the positions of all of them.
            bulbsRefreshPos = true;
            return;
        }
}

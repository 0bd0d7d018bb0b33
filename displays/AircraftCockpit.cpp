/*
 * Moves one head-up display container between the glasses of several slots, folds and unfolds
 * those glasses, and swaps the threat screen in and out of a pilot's slot. ExplicitInit has to
 * come first, since it finds the aircraft, the container and the glass angles. SwitchHUDAndScreens
 * then hangs the container on the slot of the current view, a toggle only starts a fold, and
 * RefreshCockpit carries it on frame by frame until the slot settles.
 */
#include "displays/AircraftCockpit.h"

#include <cmath>

#include "displays/HeadsUpDisplayBase.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Animation.h"
#include "flight/AircraftPhysics.h"
#include "flight/VTOLPhysics.h"

using engine::Transform;
using engine::Vector3;
using Pivot = Cockpit::HUDPivot;

ENGINE_COMPONENT(AircraftCockpit);

namespace {

// A glass within this of its target has arrived.
constexpr float GlassArrivedDegrees = 0.01f;

}  // namespace

// ---- The glass slots.

Transform* AircraftCockpit::SlotHUD::Glass() const {
    // Null without a pivot, or when the pivot has no parent; the slot then still changes state but
    // turns nothing.
    return Pivot ? Pivot->parent() : nullptr;
}

void AircraftCockpit::SlotHUD::Init(engine::Animation* animation) {
    CrtState = 1;
    const Transform* glass = Glass();
    // The glass must stand unfolded at this moment: its pose becomes the deployed angle, replacing
    // any authored DeployedAngleX.
    DeployedAngleX = crtAngleX = glass ? glass->localEulerAngles().x : 0;
    animState = nullptr;
    if (!AnimRetractClipName.empty() && animation) {
        // Without a clip state, animState stays null and UpdateDeployRetract turns the glass
        // itself.
        animState = animation->GetState(AnimRetractClipName);
        if (animState) animState->layer = AnimClipIdx;
    }
}

void AircraftCockpit::SlotHUD::Toggle(engine::Animation* animation) {
    // A toggle during a move is ignored, so a fold once begun runs to its end.
    if (IsTransitioning()) return;
    const bool retract = CrtState == 1;
    CrtState = retract ? -1 : -2;
    if (!animState || !animation) return;
    // Folding plays the clip forward from its start, unfolding backward from its end.
    animState->speed = retract ? 1.0f : -1.0f;
    animState->SetTime(retract ? 0.0f : animState->length());
    animation->Play(AnimRetractClipName);
}

// Returns true only on the step where unfolding ends, the cue to show the container again. The end
// of a fold also settles the state, to 0, but returns false.
bool AircraftCockpit::SlotHUD::UpdateDeployRetract(float deltaAngle) {
    if (!IsTransitioning()) return false;
    const bool deploying = CrtState == -2;
    const float target = deploying ? DeployedAngleX : RetractedAngleX;
    Transform* glass = Glass();
    if (animState) {
        // The clip owns the motion and the angle is only read back, so the clip has to end within
        // the arrival tolerance of the target angle or the slot stays in transition.
        if (glass) crtAngleX = glass->localEulerAngles().x;
    } else {
        // At 90 degrees per second and a 0.02 s frame the step is 1.8 degrees, so a 60 degree fold
        // takes 34 frames.
        crtAngleX = engine::Mathf::MoveTowardsAngle(crtAngleX, target, deltaAngle);
        if (glass) glass->SetLocalEulerAngles({crtAngleX, 0, 0});
    }
    // DeltaAngle compares around the circle: a reading of 359.995 against a target of 0 is 0.005
    // away and counts as arrived.
    if (std::fabs(engine::Mathf::DeltaAngle(crtAngleX, target)) > GlassArrivedDegrees) return false;
    CrtState = deploying ? 1 : 0;
    return deploying;
}

// ---- The cockpit.

AircraftPhysics* AircraftCockpit::Aircraft() const {
    return aircraft.get();
}
bool AircraftCockpit::HasHUD() const {
    return HUD.get() != nullptr;
}

void AircraftCockpit::ExplicitInit() {
    // A mission initialises its objects before it activates them, and the activation initialises
    // again: a second pass would take folded glasses for deployed ones.
    if (initialized) return;
    initialized = true;
    Cockpit::ExplicitInit();
    // Null when the body is not an aircraft; RefreshCockpit then leaves the controls still.
    aircraft = dynamic_cast<AircraftPhysics*>(physSystem.get());
    vtol = UseFlapsLeverThurstVectoring ? dynamic_cast<VTOLPhysics*>(physSystem.get()) : nullptr;
    ownAnimation = GetComponent<engine::Animation>();
    if (HeadsUpDisplayBase* hud = HUD.get()) {
        engine::GameObject* container = hud->HUDContainer.get();
        hudContainer = container ? container->transform() : nullptr;
        // Hidden until SwitchHUDAndScreens picks a slot for it.
        if (container) container->SetActive(false);
        for (SlotHUD& slot : SlotsHUDs) slot.Init(ownAnimation.get());
        // The outside view overwrites the display's tape settings, so its own are saved here,
        // before any switch, to be put back for the inside views.
        insideHUDMaxMoveIntervals = hud->GyroTapeMaxMoveIntervals;
        insideHUDValPerInterval = hud->GyroTapeValPerInterval;
        insideHUDTextMidLineIdx = hud->GyroTapeTextMidLineIdx;
    }
    InitControls();
}

AircraftCockpit::SlotHUD* AircraftCockpit::SlotHoldingHUD() {
    Transform* container = hudContainer.get();
    if (!container) return nullptr;
    // The container's parent is the only record of which slot is in use. While it is parked under
    // CockpitTransform no slot matches.
    for (SlotHUD& slot : SlotsHUDs)
        if (slot.Pivot && container->parent() == slot.Pivot.get()) return &slot;
    return nullptr;
}

int AircraftCockpit::HUDCrtState() const {
    const SlotHUD* slot = const_cast<AircraftCockpit*>(this)->SlotHoldingHUD();
    // 0 means either a retracted glass or no slot holding the container.
    return slot ? slot->CrtState : 0;
}

void AircraftCockpit::RefreshCockpit() {
    const float dt = engine::Time::deltaTime();
    if (isInside && aircraft) {
        UpdateHandles(dt);
        UpdatePedals(dt);
        UpdateTillers(dt);
        UpdateThrustAndEngineLevers(dt);
        UpdateGear(dt);
        UpdateParkingBrake(dt);
        UpdateFlaps(dt);
    }
    // The glasses move whatever the view: a glass folded from the outside head-up view would
    // otherwise stay half-way until the view came back inside.
    UpdateHUDGlasses(dt);
}

void AircraftCockpit::UpdateHUDGlasses(float dt) {
    for (SlotHUD& slot : SlotsHUDs) {
        if (!slot.UpdateDeployRetract(dt * HUDsAngSpeed)) continue;
        Transform* container = hudContainer.get();
        // Both pilots' glasses can unfold together, but only the one carrying the container may
        // show it.
        if (container && slot.Pivot && container->parent() == slot.Pivot.get())
            container->gameObject()->SetActive(true);
    }
}

void AircraftCockpit::SwitchHUDAndScreens(HUDPivot pivotType) {
    HeadsUpDisplayBase* hud = HUD.get();
    Transform* container = hudContainer.get();
    if (hud && container) {
        // These views have no glass to show it on, so the container is parked, hidden, under the
        // cockpit.
        if (pivotType == Pivot::None || pivotType == Pivot::OtherInterior) {
            container->gameObject()->SetActive(false);
            container->SetParent(CockpitTransform.get(), false);
        } else {
            if (pivotType == Pivot::Outside)
                hud->SetGyroParams(OutsideHUDMaxMoveIntervals, OutsideHUDValPerInterval,
                                   OutsideHUDTextMidLineIdx, 2);
            else
                hud->SetGyroParams(insideHUDMaxMoveIntervals, insideHUDValPerInterval,
                                   insideHUDTextMidLineIdx, 1);
            for (SlotHUD& slot : SlotsHUDs) {
                // The first slot of the right type that has a pivot wins; later ones are not
                // looked at.
                if (slot.TypePivot != pivotType || !slot.Pivot) continue;
                container->SetParent(slot.Pivot.get(), false);
                container->SetLocalPositionAndRotation(Vector3::zero, engine::Quaternion::identity);
                // A glass still unfolding keeps the container hidden; UpdateHUDGlasses shows it on
                // arrival.
                container->gameObject()->SetActive(slot.IsDeployed());
                break;
            }
        }
    }
    Cockpit::SwitchHUDAndScreens(pivotType);
}

void AircraftCockpit::OnToggleHUD() {
    if (SlotHUD* slot = SlotHoldingHUD()) slot->Toggle(ownAnimation.get());
    // Hidden at once in both directions, so the display is not seen on a moving glass. After
    // unfolding, UpdateHUDGlasses brings it back.
    if (hudContainer) hudContainer->gameObject()->SetActive(false);
    Useful::PlayClickButtonSound();
}

// Each pilot slot flips from its own state, so one folded and one deployed glass change places.
// Slots of other types are left alone.
void AircraftCockpit::TogglePilotHUDs(bool playSound) {
    for (SlotHUD& slot : SlotsHUDs)
        if (slot.TypePivot == Pivot::Captain || slot.TypePivot == Pivot::Copilot)
            slot.Toggle(ownAnimation.get());
    if (hudContainer) hudContainer->gameObject()->SetActive(false);
    if (playSound) Useful::PlayClickButtonSound();
}

// Puts the threat screen into the current pilot's slot, or gives the slot back its preset screen.
// OtherInterior borrows the captain's slot; the outside and None views have no slot and change
// nothing.
void AircraftCockpit::SetResetScreenDTC(bool setScreenDTC) {
    int idxSlot = -1;
    if (crtPivotType == Pivot::Captain || crtPivotType == Pivot::OtherInterior)
        idxSlot = IdxSlotScreenDTCCaptain;
    else if (crtPivotType == Pivot::Copilot)
        idxSlot = IdxSlotScreenDTCCopilot;
    if (idxSlot < 0 || IdxPrefabScreenDTC < 0 || idxSlot >= static_cast<int>(SlotsCockpitScreens.size()))
        return;
    SlotCockpitScreen& slot = SlotsCockpitScreens[static_cast<size_t>(idxSlot)];
    if (setScreenDTC) {
        slot.CreateScreen(physSystem.get(), IdxPrefabScreenDTC, ScreensPrefabsNames);
        return;
    }
    // Another screen may have taken the slot since; it is then left in place.
    if (slot.CrtIndexPrefab() != IdxPrefabScreenDTC) return;
    const ScreensPreset* preset = GetUsedScreensPreset();
    // The preset may list fewer screens than there are slots: with three entries, slot 3 gets -1.
    const int index = preset && static_cast<size_t>(idxSlot) < preset->Indices.size()
                          ? preset->Indices[static_cast<size_t>(idxSlot)]
                          : -1;
    slot.CreateScreen(physSystem.get(), index, ScreensPrefabsNames);
}

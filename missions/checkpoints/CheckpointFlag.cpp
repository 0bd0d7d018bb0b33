/*
 * Collects an aircraft by a sphere test and then plays a burst driven by the velocity it had at
 * that moment. The test settles isCollected and stores the velocity, while SetNextState moves the
 * flag from Inactive through Active to Disabled. Update reads that state to choose between turning
 * the rings and throwing the pieces apart. Start has to compute the extents before the test can
 * use them, and a reset puts the pieces back for another run.
 */
#include "missions/checkpoints/CheckpointFlag.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "foundation/PhysSystem.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

ENGINE_COMPONENT(CheckpointFlag);

float CheckpointFlag::Scale() const {
    return Flag ? Flag->localScale().x : 1.0f;
}

void CheckpointFlag::CalculateExtents() {
    const float r = Scale() * RadiusForScaleOne;
    extents = Vector3(r, r, r);
    maxExtent = r;  // a sphere of that radius, not the box's diagonal
    maxExtentSq = r * r;
}

void CheckpointFlag::Start() {
    CalculateExtents();
    ResetSectorsPos();
}

PhysSystem* CheckpointFlag::FirstAircraft(std::span<PhysSystem* const> physSystems) {
    for (PhysSystem* p : physSystems)
        if (p && p->PhysType() == PhysTypeSystem::Aircraft) return p;
    return nullptr;
}

Checkpoint::Collected CheckpointFlag::CheckCollected(std::span<PhysSystem* const> physSystems, int) {
    if (isCollected != Collected::TBD) return isCollected;
    PhysSystem* aircraft = FirstAircraft(physSystems);
    if (!aircraft) return isCollected;
    // Half the aircraft's x dimension is added, so a wing tip's touch counts: at scale 1 with a
    // dimension of 10, reach is 3.5 + 5 = 8.5. Squared lengths are compared to avoid a square
    // root.
    const float reach = maxExtent + aircraft->Dimensions().x * 0.5f;
    if ((Position() - aircraft->Position()).sqrMagnitude() <= reach * reach) {
        isCollected = Collected::Yes;
        SetCollectedData(aircraft);
    }
    return isCollected;
}

void CheckpointFlag::SetCollectedData(PhysSystem* body) {
    // A null body gives zero, so the burst then has no flight path to follow.
    speedEffect = body ? body->Velocity() : Vector3::zero;
}

void CheckpointFlag::RotateElements(float ang) {
    // The step and its rotation are static, shared by all flags. Flags updated in the same frame
    // pass the same angle, so the quaternion is built once; at 0.02 s it is 1.8 degrees.
    if (ang != angleRotation) {
        angleRotation = ang;
        rotation = Quaternion::AngleAxis(ang, Vector3::up);
    }
    for (Transform* t : {Flag.get(), Ring1.get(), Ring2.get()})
        if (t) t->SetLocalRotation(t->localRotation() * rotation);
}

void CheckpointFlag::DissociateSectors(float dist, const Vector3& offset) {
    if (Flag) Flag->SetPosition(Flag->position() + offset);
    for (engine::Ref<Transform>& sector : Sectors) {
        if (!sector) continue;
        // Each sector moves outward along its own up axis in the parent's frame, then by the
        // common offset in world space. The flag gets just the offset.
        sector->SetLocalPosition(sector->localPosition() + sector->localRotation() * Vector3::up * dist);
        sector->SetPosition(sector->position() + offset);
    }
}

void CheckpointFlag::ResetSectorsPos() {
    if (Flag) Flag->SetLocalPosition(Vector3::zero);
    for (size_t i = 0; i < Sectors.size() && i < NumSectors; ++i)
        if (Sectors[i]) Sectors[i]->SetLocalPosition(Vector3::zero);
}

void CheckpointFlag::Update() {
    const float dt = engine::Time::deltaTime();
    if (crtState == State::Active) {
        RotateElements(dt * RingsRotateSpeed);
        return;
    }
    // The burst runs while anim is below 1; after that a disabled flag costs nothing more here.
    if (crtState != State::Disabled || anim >= 1) return;
    Vector3 offset;
    const float stepTime = StepBurst(AnimDissociateTimeInv, speedEffect, AnimDissociateSpeedAux,
                                     AnimDissociateSpeedAuxMax, offset);
    DissociateSectors(stepTime * AnimDissociateSpeed, offset);
}

void CheckpointFlag::SetNextState(bool reset) {
    if (reset) {
        crtState = State::Inactive;
        isCollected = Collected::TBD;
        anim = 0;
        speedEffect = Vector3::zero;
        ResetSectorsPos();
        ChangeVisibility(false);
        return;
    }
    // Disabled is final until a reset, so an extra step cannot replay the burst.
    if (crtState == State::Disabled) return;
    crtState = crtState == State::Inactive ? State::Active : State::Disabled;
    anim = 0;
}

void CheckpointFlag::ChangeVisibility(bool trySetVisible) {
    const bool shown = trySetVisible && Visible;
    if (Flag) Flag->gameObject()->SetActive(shown);
    for (engine::Ref<Transform>& sector : Sectors)
        if (sector) sector->gameObject()->SetActive(shown);
    isVisibleNow = shown;
}

void CheckpointFlag::SetScale(float scale, bool atRuntime) {
    if (Flag) Flag->SetLocalScale(Vector3(scale, scale, scale));
    for (engine::Ref<Transform>& sector : Sectors)
        if (sector) sector->SetLocalScale(Vector3(scale, scale, scale));
    // At run time the extents stay as they are; Start derives them from the flag's scale.
    if (!atRuntime) CalculateExtents();
}

/*
 * Turns a compass rose to the body's heading and, when a landing lies ahead in the mission, sets
 * the path group from the body's position and direction relative to the checkpoint. The work is
 * static and takes its transforms through CompassParts, so it keeps no state and other displays
 * can pass their own parts. Each part may be null and is then skipped.
 */
#include "displays/ScreenHSI.h"

#include "displays/InstrumentTapes.h"
#include "engine/core/GameObject.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/checkpoints/Checkpoint.h"

ENGINE_COMPONENT(ScreenHSI);

void ScreenHSI::Update() {
    if (initialized != StateReady || !physSystem) return;
    UpdateCompassAndPath(*physSystem, {Compass.get(), PathContainer.get(), PathAlignment.get(),
                                       PathDeviation.get(), PathDevPointsPerDeg, MaxPathDevPoints});
}

Checkpoint* ScreenHSI::LandingCheckpointFor(const PhysSystem& body) {
    Mission* mission = Useful::UseCrtMission();
    Checkpoint* cp = mission ? mission->FirstCrtCheckpoint() : nullptr;
    // The type test alone is not enough: a landing this kind of body cannot use counts as no
    // landing, and the path group is hidden.
    if (!cp || cp->TypeCheckpoint != Checkpoint::CheckType::Landing || !cp->IsUsableBy(body.PhysType()))
        return nullptr;
    return cp;
}

void ScreenHSI::UpdateCompassAndPath(const PhysSystem& body, const CompassParts& parts) {
    if (parts.Compass) parts.Compass->SetLocalEulerAngles({0, 0, body.Heading()});
    Checkpoint* cp = LandingCheckpointFor(body);
    engine::GameObject* group = parts.PathContainer ? parts.PathContainer->gameObject() : nullptr;
    if (!cp) {
        // The rose has already turned by now; only the path group depends on a landing. Its angles
        // keep their last values while hidden and are set again below when it returns.
        if (group && group->activeSelf()) group->SetActive(false);
        return;
    }
    if (group && !group->activeSelf()) group->SetActive(true);
    const engine::Transform* t = cp->transform();
    const InstrumentTapes::Deviation d =
        InstrumentTapes::LandingDeviation(body.Position(), body.Forward(), t->position(), t->forward(),
                                          parts.PathDevPointsPerDeg, parts.MaxPathDevPoints);
    if (parts.PathContainer) parts.PathContainer->SetLocalEulerAngles({0, 0, d.ContainerAngle});
    if (parts.PathAlignment) parts.PathAlignment->SetLocalEulerAngles({0, 0, d.AlignmentAngle});
    if (parts.PathDeviation) {
        // Only x is replaced, so the bar keeps the y and z its template gave it.
        engine::Vector3 p = parts.PathDeviation->localPosition();
        p.x = d.DeviationX;
        parts.PathDeviation->SetLocalPosition(p);
    }
}

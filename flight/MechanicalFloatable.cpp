/*
 * Adds an open flood door's rate to the body's sink rate and takes it off when the door shuts; the
 * sign of the stored rate remembers which was done last. Two separate timers space out the
 * periodic checks and the waterline mask's refresh.
 */
#include "flight/MechanicalFloatable.h"

#include <algorithm>

#include "displays/FollowCams.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "ground/Interior.h"

using namespace engine;

ENGINE_COMPONENT(MechanicalFloatable);

void MechanicalFloatable::Awake() {
    Floatable::Awake();
    interior = GetComponent<Interior>();
}

void MechanicalFloatable::SinkWhenFloodDoorsOpen() {
    const Interior* in = interior.get();
    if (!in) return;
    for (FloodDoor& door : FloodDoors) {
        if (door.IdxDoor < 0 || door.IdxDoor >= static_cast<int>(in->DoorsOperations.size())) continue;
        const Interior::DoorOperation& op = in->DoorsOperations[door.IdxDoor];
        if (door.SinkRate > 0 && op.IsOpenOrOpening()) {
            // A rate of 0.5 is added once and stored as -0.5, so later calls skip the door until
            // it shuts.
            additionalSinkRate += door.SinkRate;
            door.SinkRate = -door.SinkRate;
        } else if (door.SinkRate <= 0 && op.IsClosedOrClosing()) {
            additionalSinkRate = std::max(0.0f, additionalSinkRate + door.SinkRate);
            door.SinkRate = -door.SinkRate;
        }
    }
}

void MechanicalFloatable::ResetWhenOutOfWater() {
    Floatable::ResetWhenOutOfWater();
    timerChecks = 0;
    timerWaterline = 0;
    // Positive again means uncounted, so a door still open is added anew at the next check.
    for (FloodDoor& door : FloodDoors)
        if (door.SinkRate < 0) door.SinkRate = -door.SinkRate;
}

bool MechanicalFloatable::CheckDue(float dt) {
    timerChecks += dt;
    if (timerChecks < TimeCheck) return false;
    // Overshoot is dropped: steps of 0.4 against 1.5 give true on every fourth call.
    timerChecks = 0;
    return true;
}

void MechanicalFloatable::RefreshWaterlineMask(float dt) {
    timerWaterline += dt;
    if (timerWaterline >= TimeWaterline) {
        timerWaterline = 0;
        if (GameObject* mask = WaterlineMask.get()) {
            const Interior* in = interior.get();
            const FollowCams* cams = Useful::UseFollowCams.get();
            // A set WaterMask blocks only the first case; a camera inside the area still shows the
            // mask.
            const bool show = (!WaterMask && in && in->IsInteriorVisible()) ||
                              (cams && AreaInside.CheckInsidePlanar(cams->transform()->position()));
            mask->SetActive(show);
        }
    }
    Floatable::RefreshWaterlineMask(dt);
}

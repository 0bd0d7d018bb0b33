/*
 * Update reads the lesson as two stages split by the lift checkpoint: before it is collected a
 * frame checks whether the item hangs on the hook, and afterwards it filters the load factor while
 * hooked or looks for rest once the item is released in the zone. Both later branches share
 * timerSettle, which runs down after a pick-up and back up after a set-down, and prevVelocity,
 * which each load measurement overwrites.
 */
#include "missions/modules/ModCargoHook.h"

#include <algorithm>
#include <cmath>

#include "cargo/CargoHook.h"
#include "cargo/CargoItem.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointLanding.h"
#include "missions/checkpoints/CheckpointTrigger.h"

ENGINE_COMPONENT(ModCargoHook);

namespace {
constexpr float kRestSpeed = 1;          // m/s
constexpr float kRestLoadSlack = 0.05f;  // g: a measured load this close to 1 is an item at rest
}  // namespace

void ModCargoHook::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModTraining::PrepareBeforeMission(mission, record);
    const std::vector<int> ids = ModDataInts(record, 5);
    if (ids.empty() || !mission) return;
    cargoHook = mission->GetComponentOfMissionObject<CargoHook>(ids[0]);
    cargoItem = mission->GetComponentOfMissionObject<CargoItem>(ids[1]);
    // The data holds tenths, so 15 becomes a limit of 1.5 g.
    maxGLoad = static_cast<float>(ids[2]) * 0.1f;
    liftCp = dynamic_cast<CheckpointTrigger*>(mission->GetCheckpoint(ids[3]));
    deliverCp = dynamic_cast<CheckpointLanding*>(mission->GetCheckpoint(ids[4]));
    // Update dereferences both checkpoints without a test, so it relies on this check having found
    // them.
    if (!cargoHook || !cargoItem || !liftCp || !deliverCp) {
        SwitchOff();
        return;
    }
    cargoItemRigid = cargoItem->GetComponent<engine::Rigidbody>();
    if (MissionsManager* manager = mission->MissionsMng()) {
        manager->Param01Mission = 1;
        manager->Param02Mission = maxGLoad;
    }
    timerSettle = TimeSettle;
}

float ModCargoHook::ComputeCargoGLoad(float dt) {
    const engine::Vector3 v = cargoItemRigid ? cargoItemRigid->velocity() : engine::Vector3::zero;
    // Acceleration in units of gravity plus one g upwards: steady motion gives exactly 1. The
    // division needs dt above zero, which Update ensures before either call.
    const float load = ((v - prevVelocity) / (Useful::Gravity * dt) + engine::Vector3::up).magnitude();
    prevVelocity = v;
    return load;
}

float ModCargoHook::FilterGLoad(float reached, float load) {
    // The smaller result wins: from 1, a load of 2 gives min(1.5, 1.3) = 1.3, and a load of 0
    // gives min(0.5, 0.7) = 0.5.
    return std::min((load + reached) / 2, 0.3f * load + 0.7f * reached);
}

void ModCargoHook::Update() {
    CargoItem* item = cargoItem.get();
    MissionsManager* manager = Useful::UseMissionsMng.get();
    if (!item || !manager) return;
    if (item->IsFullyDestroyed()) {
        manager->OnMissionOver(false, MsgDestroyed, false, false);
        SwitchOff();
        return;
    }
    const bool hooked = cargoHook && cargoHook->hookedItem.get() == item;
    if (liftCp->IsCollected() != Checkpoint::Collected::Yes) {
        if (hooked) liftCp->Trigger = CheckpointTrigger::TriggerType::ExternalReached;
        return;
    }
    const float dt = engine::Time::deltaTime();
    if (deliverCp->IsCollected() == Checkpoint::Collected::Yes || dt <= 0) return;
    if (hooked) {
        if (reachedGLoad >= maxGLoad) return;  // the limit was reached: no more measuring
        // Measured even while the timer runs, so that prevVelocity is one frame old when the first
        // load counts.
        const float load = ComputeCargoGLoad(dt);
        if (timerSettle > 0) {
            timerSettle -= dt;  // the swing of the pick-up does not count
            return;
        }
        reachedGLoad = FilterGLoad(reachedGLoad, load);
        manager->Param01Mission = reachedGLoad;
        return;
    }
    // Released outside the zone: the full timer makes the next pick-up settle again from the
    // start.
    if (item->Flag != CargoItem::InsideTriggerFlag) {
        timerSettle = TimeSettle;
        return;
    }
    // The wait mirrors the time spent on the hook: a countdown that stopped at 0.5 s needs another
    // 1.5 s here.
    if (timerSettle < TimeSettle) {
        timerSettle += dt;
        return;
    }
    const float load = ComputeCargoGLoad(dt);
    const float speed = cargoItemRigid ? cargoItemRigid->velocity().magnitude() : 0.0f;
    // Both tests are needed: steady motion also measures 1 g, and a swinging item can be slow for
    // an instant.
    if (speed < kRestSpeed && std::fabs(load - 1) < kRestLoadSlack)
        deliverCp->SetIsCollected(Checkpoint::Collected::Yes);
}

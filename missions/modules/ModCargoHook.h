// The sling-load lesson: lift an item on the hook, carry it without loading it beyond a load factor, and
// set it down at rest inside the delivery zone.
#pragma once
#include "engine/math/Math.h"
#include "missions/modules/ModTraining.h"

namespace engine {
class Rigidbody;
}  // namespace engine

class CargoHook;
class CargoItem;
class CheckpointLanding;
class CheckpointTrigger;

class ModCargoHook : public ModTraining {
public:
    static constexpr float TimeSettle = 2;  // s

    // Data: hook object id, cargo item id, maximum load factor (tenths of g), lift trigger id, delivery
    // zone id.
    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void Update() override;

    // The item's load factor over the last frame; the velocity is remembered for the next.
    float ComputeCargoGLoad(float dt);
    // The published load factor follows a higher one slowly (30 % of the gap) and a lower one fast (half).
    static float FilterGLoad(float reached, float load);

    float MaxGLoad() const { return maxGLoad; }
    float ReachedGLoad() const { return reachedGLoad; }
    static constexpr const char* MsgDestroyed = "CAUSE: Cargo item destroyed";

private:
    engine::Ref<CargoHook> cargoHook;
    engine::Ref<CargoItem> cargoItem;
    engine::Ref<engine::Rigidbody> cargoItemRigid;
    float maxGLoad = 0;
    float reachedGLoad = 1;  // as published at the start
    engine::Vector3 prevVelocity;
    float timerSettle = TimeSettle;
    engine::Ref<CheckpointTrigger> liftCp;
    engine::Ref<CheckpointLanding> deliverCp;
};

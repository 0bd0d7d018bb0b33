// A checkpoint that triggers something when reached; the one of trigger MapMarker is the player's
// marker on the map. So far it is settled from outside (by the modules), never by a body reaching it.
#pragma once
#include "missions/checkpoints/Checkpoint.h"

class CheckpointTrigger : public Checkpoint {
public:
    enum class TriggerType : int { None = 0, MapMarker = 255 };

    TriggerType Trigger = TriggerType::None;

    CheckpointTrigger() { TypeCheckpoint = CheckType::Trigger; }

    template <class V>
    void Fields(V& v) {
        Checkpoint::Fields(v);
        v("Trigger", Trigger);
    }

    float Scale() const override { return 1; }
    void CalculateExtents() override { SetExtents(transform()->localScale() * 0.5f); }
    bool IsUsableBy(PhysTypeSystem) const override { return true; }
    Collected CheckCollected(std::span<PhysSystem* const>, int) override { return IsCollected(); }
    void SetNextState(bool reset) override { StepState(reset); }
    void ChangeVisibility(bool trySetVisible) override { isVisibleNow = trySetVisible && Visible; }
};

ENGINE_ENUM(CheckpointTrigger::TriggerType, {"None", 0}, {"MapMarker", 255});

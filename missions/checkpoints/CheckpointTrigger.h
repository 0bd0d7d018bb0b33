// A checkpoint that triggers something when reached; the one of trigger MapMarker is the player's
// marker on the map.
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
};

ENGINE_ENUM(CheckpointTrigger::TriggerType, {"None", 0}, {"MapMarker", 255});

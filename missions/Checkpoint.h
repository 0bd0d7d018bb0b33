// Base of the mission checkpoints. So far only what the markers read of one: its kind and the
// transform that marks it.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

class Checkpoint : public engine::Behaviour {
public:
    enum class CheckType : int {
        Normal = 0,
        Landing = 100,
        Trigger = 110,
        Damage = 111,
        Free = 112,
        Flag = 150
    };

    int Id = 0;
    CheckType TypeCheckpoint = CheckType::Normal;
    engine::Ref<engine::Transform> FocalTransform;  // what to mark; the checkpoint itself when unset

    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("TypeCheckpoint", TypeCheckpoint);
        v("FocalTransform", FocalTransform);
    }

    engine::Transform* FocalTrans() const {
        engine::Transform* focal = FocalTransform.get();
        return focal ? focal : transform();
    }
};

ENGINE_ENUM(Checkpoint::CheckType, {"Normal", 0}, {"Landing", 100}, {"Trigger", 110}, {"Damage", 111},
            {"Free", 112}, {"Flag", 150});

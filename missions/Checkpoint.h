// Base of the mission checkpoints: their number, kind, chain link, what the reach test has settled and
// the transform the markers point at. The gate, landing, flag, waypoint and trigger kinds build on it.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "foundation/PhysTypeSystem.h"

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
    enum class State : int { Inactive = 0, Active = 1, Disabled = 2 };
    enum class Collected : int { TBD = 0, Yes = 1, No = 2 };

    int Id = 0;
    CheckType TypeCheckpoint = CheckType::Normal;
    bool Visible = true;
    bool MultiDirectional = false;
    engine::Ref<Checkpoint> Previous;  // becomes active once this one has settled; none: a first checkpoint
    engine::Ref<engine::Transform> FocalTransform;  // what to mark; the checkpoint itself when unset

    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("TypeCheckpoint", TypeCheckpoint);
        v("Visible", Visible);
        v("MultiDirectional", MultiDirectional);
        v("Previous", Previous);
        v("FocalTransform", FocalTransform);
    }

    engine::Transform* FocalTrans() const {
        engine::Transform* focal = FocalTransform.get();
        return focal ? focal : transform();
    }
    State CrtState() const { return crtState; }
    virtual Collected IsCollected() const { return isCollected; }
    virtual void SetIsCollected(Collected value) { isCollected = value; }
    // A silent checkpoint counts neither as reached nor missed and announces nothing.
    virtual bool IsSilent() const { return false; }
    // Whether a body of that kind can take the checkpoint.
    virtual bool IsUsableBy(PhysTypeSystem) const { return true; }

protected:
    State crtState = State::Inactive;
    Collected isCollected = Collected::TBD;
};

ENGINE_ENUM(Checkpoint::CheckType, {"Normal", 0}, {"Landing", 100}, {"Trigger", 110}, {"Damage", 111},
            {"Free", 112}, {"Flag", 150});

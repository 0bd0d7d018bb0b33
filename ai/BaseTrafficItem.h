#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

// Any object the traffic knows about: where it is, which way it faces and roughly how big it is.
class BaseTrafficItem : public engine::Behaviour {
public:
    float ApproxObjRadius = 10;      // m
    int MissionObjectUniqueId = -1;  // the record of the mission that made it; -1 for scene items

    template <class V>
    void Fields(V& v) {
        v("ApproxObjRadius", ApproxObjRadius);
    }

    engine::Vector3 Position() const;
    engine::Vector3 Forward() const;

    // Shuts the item down before its component goes (its destruction handling); once only.
    virtual void ExplicitDestroy();
    bool IsExplicitlyDestroyed() const { return explicitlyDestroyed; }
    // The showcase's form: the closest level of detail, no longer refreshed by the traffic. Items without
    // levels only stop.
    virtual void ForceFirstLevelOfDetailAndDisable() { SetEnabled(false); }

protected:
    bool explicitlyDestroyed = false;
};

#pragma once
#include "ai/BaseTrafficItem.h"
#include "displays/MarkersDisplay.h"
#include "engine/core/Object.h"
#include "foundation/PhysSystem.h"
#include "foundation/PhysTypeSystem.h"

// A traffic item that moves and can be shown on the map for a while.
class MovableBaseTrafficItem : public BaseTrafficItem {
public:
    float TimeVisibleOnMap = 0;  // visible-until time, s of game time
    PhysTypeSystem PhysTypeSys = PhysTypeSystem::None;
    engine::Ref<::PhysSystem> PhysSystem;  // the item's simulated body, possibly none
    MarkersDisplay::Relation Relation = MarkersDisplay::Relation::Neutral;

    template <class V>
    void Fields(V& v) {
        BaseTrafficItem::Fields(v);
        v("PhysTypeSys", PhysTypeSys);
        v("PhysSystem", PhysSystem);
        v("Relation", Relation);
    }

    // Visible on the map until game time + timeRemainVisible, when the item allows it.
    void SetTimeVisibleOnMap(float timeRemainVisible);

    PhysTypeSystem PhysType() const { return PhysTypeSys; }
    bool IsMostlyDestroyed() const;
    virtual float ForwardSpeed() const;
    virtual float Velo() const;
    bool IsEnemy() const { return Relation == MarkersDisplay::Relation::Enemy; }
    // Its body's flag, or without a body its authored type among the machines.
    bool IsMechanical() const;
    // Degrees clockwise from +Z: the body's, or the item's own forward without a body.
    float Heading() const;
    // Shown for good: its visible-until time is the largest float.
    bool IsAlwaysVisibleOnMap() const;
    bool IsNowFullyVisibleOnMap() const;
    // Its body is the one the player controls.
    bool IsCrtControllable() const;

protected:
    virtual bool IsAllowedToChangeTimeVisibleOnMap() const { return true; }
};

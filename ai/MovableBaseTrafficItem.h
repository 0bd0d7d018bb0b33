#pragma once
#include "engine/core/Behaviour.h"

// A traffic item that moves and can be shown on the map for a while.
class MovableBaseTrafficItem : public engine::Behaviour {
public:
    float TimeVisibleOnMap = 0;  // visible-until time, s of game time

    // Visible on the map until game time + timeRemainVisible, when the item allows it.
    void SetTimeVisibleOnMap(float timeRemainVisible);

protected:
    virtual bool IsAllowedToChangeTimeVisibleOnMap() const { return true; }
};

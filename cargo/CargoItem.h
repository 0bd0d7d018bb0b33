#pragma once
#include "engine/core/Behaviour.h"

// An item that can be loaded into a cargo bay, hooked or dropped. So far what missions set and read of it.
class CargoItem : public engine::Behaviour {
public:
    // Flag while the item lies inside a landing zone that marks the cargo brought in.
    static constexpr int InsideTriggerFlag = 1;
    // The longitude of the first box when that many are stowed in two staggered rows, half a metre apart.
    static constexpr float BoxesStartLongitudeTwoRows(int numBoxes) { return (numBoxes - 2) * 0.5f + 0.5f; }

    bool CanBeAirdropped = false;
    int Flag = 0;

    // Its body moves on its own from the start, also while it rides in a bay.
    void SetStandaloneRigidAtStart() { standaloneAtStart = true; }
    bool StandaloneRigidAtStart() const { return standaloneAtStart; }
    virtual bool IsFullyDestroyed() const { return false; }

private:
    bool standaloneAtStart = false;
};

#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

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

    // A bay-to-bay move: the item goes in a straight line to a world point, kinematic, and turns to face
    // transferDir on arrival. UpdateTransfer moves it by at most maxDistDelta; true once it is there.
    void StartTransfer(const engine::Vector3& transferDest, const engine::Vector3& transferDir);
    bool UpdateTransfer(float maxDistDelta);
    bool InTransfer() const { return inTransfer; }

private:
    bool standaloneAtStart = false;
    bool inTransfer = false;
    engine::Vector3 transferDest;  // in the world container's space
    engine::Vector3 transferDir = engine::Vector3::forward;
};

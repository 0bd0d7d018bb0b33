#pragma once
#include "engine/core/Behaviour.h"

// An item that can be loaded into a cargo bay, hooked or dropped. So far what a mission sets of it.
class CargoItem : public engine::Behaviour {
public:
    bool CanBeAirdropped = false;

    // Its body moves on its own from the start, also while it rides in a bay.
    void SetStandaloneRigidAtStart() { standaloneAtStart = true; }
    bool StandaloneRigidAtStart() const { return standaloneAtStart; }

private:
    bool standaloneAtStart = false;
};

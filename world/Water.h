// Marks an object as water (the sea, a lake). Aircraft and vehicles pass through its surface: what holds
// them up there is their buoyancy, and rays still find the water.
#pragma once
#include "engine/core/Behaviour.h"

class Water : public engine::Behaviour {
public:
    template <class V>
    void Fields(V&) {}

    void Awake() override;
};

// Marks an object as water (the sea, a lake); it has no data and no behaviour.
#pragma once
#include "engine/core/Behaviour.h"

class Water : public engine::Behaviour {
public:
    template <class V>
    void Fields(V&) {}
};

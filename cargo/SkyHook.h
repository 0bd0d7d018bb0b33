// The mid-air pick-up device: a mission makes it usable.
#pragma once
#include "engine/core/Behaviour.h"

class SkyHook : public engine::Behaviour {
public:
    bool IsAvailable = false;

    template <class V>
    void Fields(V& v) {
        v("IsAvailable", IsAvailable);
    }
};

// The sling hook under an aircraft: a mission makes it usable.
#pragma once
#include "engine/core/Behaviour.h"

class CargoHook : public engine::Behaviour {
public:
    bool IsAvailable = false;

    template <class V>
    void Fields(V& v) {
        v("IsAvailable", IsAvailable);
    }
};

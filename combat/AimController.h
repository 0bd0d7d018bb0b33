#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

// The aiming controller of an aircraft (a search camera, a gun aircraft's weapons). So far it only tells
// whether it still works; the aim modes come with the aiming itself.
class AimController : public engine::Behaviour {
public:
    bool IsBroken = false;

    template <class V>
    void Fields(V& v) {
        v("IsBroken", IsBroken);
    }
};

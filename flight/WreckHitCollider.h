// A short-lived collider where a wreck hits the water: it marks the splash for a moment, then goes.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class WreckHitCollider : public engine::Behaviour {
public:
    float Timer = 2;  // s

    template <class V>
    void Fields(V& v) {
        v("Timer", Timer);
    }

    void Update() override;
};

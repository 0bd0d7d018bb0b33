// Base of toolkit behaviours that run on real time, so menus and controls work while the game is paused.
#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

class UIRealTimeBehaviour : public Behaviour {
public:
    // The unscaled frame interval, capped so a stall does not make controls jump.
    static float realTimeDelta();
    static float realTime();
    static constexpr float kMaxDelta = 0.25f;

    // Derived controls call this first from their own OnEnable.
    void OnEnable() override;

protected:
    double enabledAt_ = 0;
};

}  // namespace engine

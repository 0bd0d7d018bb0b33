#pragma once
#include "engine/core/Behaviour.h"

// Measures the real (unscaled) time between late-frame callbacks, so that fades and blinking run
// while the game is paused.
class RealDTUpdate : public engine::Behaviour {
public:
    float RealDT() const { return realDt; }
    bool IsApplicationQuitting() const { return quitting; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    float realDt = 0;
    double lastTime = -1;
    bool quitting = false;
};

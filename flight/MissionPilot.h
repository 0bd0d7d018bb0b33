// The headless mission runner's pilot: flies toward a target point by pressing the desktop keys, banking
// up to 45 degrees toward its bearing and climbing or sinking to its height at a cruise speed.
#pragma once
#include "engine/input/InputSystem.h"
#include "engine/math/Vector3.h"

class AircraftPhysics;

class MissionPilot {
public:
    float CruiseSpeed = 90;  // m/s
    float MaxBank = 45;      // degrees

    MissionPilot(engine::InputSystem& input, AircraftPhysics& aircraft)
        : input_(input), aircraft_(aircraft) {}

    // Presses and releases keys for the coming frame; no target: wings level at the present height.
    void Think(const engine::Vector3* target);

private:
    void HoldPitch(float targetDegrees);
    void HoldBank(float targetDegrees);
    void Key(engine::KeyCode key, bool held) { input_.SetKey(key, held); }

    engine::InputSystem& input_;
    AircraftPhysics& aircraft_;
};

#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "foundation/ArrayR.h"

class MissilePhysics;

// The combat registry of the main scene; registers itself in Useful::UseWarManager when it is created. So
// far it keeps the live missiles that the detectors look at.
class WarManager : public engine::Behaviour {
public:
    static constexpr int MissilesIncrement = 4;

    ArrayR<engine::Ref<MissilePhysics>> Missiles{0, MissilesIncrement};
    int DebugNumMissiles = 0;

    void Awake() override;
    void LateUpdate() override;
    // Empties the enemy units and missiles of the mission.
    void Clear();
    // A missile the mission spawned, listed until it is gone.
    void AddMissile(MissilePhysics* missile);
};

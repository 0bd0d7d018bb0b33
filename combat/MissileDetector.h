// Warns of a missile locked on the aircraft it is fitted to. So far the lock itself, which the missiles
// set, and the class-wide choice of the automatic missile camera.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class MissilePhysics;

class MissileDetector : public engine::Behaviour {
public:
    // The camera turns to an incoming missile by itself.
    static inline bool AutoMissileCamera = false;

    engine::Ref<MissilePhysics> missileLockedOn;  // none while no missile is locked on

    bool IsMissileLockedOn() const { return missileLockedOn.object() != nullptr; }
};

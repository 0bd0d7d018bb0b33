// The pilot's switches: engines, reversers, gear, speed hold and flaps. The gear clip, the formation
// search and the damage model's shortcuts come with their own code; these answer as far as they can now.
#include <cmath>

#include "engine/core/GameObject.h"
#include "flight/AircraftPhysics.h"

namespace {
// Warning kinds of the warnings display.
constexpr int kGearOnGround = 19;
constexpr int kNoReversers = 25;
constexpr int kEngineStarting = 30;
constexpr int kEngineShuttingDown = 31;
constexpr int kEngineDefective = 32;
constexpr int kOutOfFuel = 38;
constexpr int kFlapsSlowDown = 41;
constexpr int kFlapsInoperable = 42;
}  // namespace

bool AircraftPhysics::ToggleEngineState(int i, bool canIssueWarning) {
    if (i < 0 || i >= static_cast<int>(Engines.size())) return false;
    auto refuse = [&](int warning) {
        if (canIssueWarning) SendWarningEventMessage(warning);
        return false;
    };
    EnginePropFan& e = Engines[i];
    if (GetMalfunction(Damageable::DamageType::Engine1, i) < 0) return refuse(kEngineDefective);
    if (e.IsStarting(EngineIdleRPM)) return refuse(kEngineStarting);
    if (e.IsShuttingDown()) return refuse(kEngineShuttingDown);
    if (e.RPM == 0) {
        if (GetMalfunction(Damageable::DamageType::OutOfFuel, 0) < 0) return refuse(kOutOfFuel);
        e.RPM = EnginePropFan::CanStartRPM;
        return true;
    }
    e.RPM = -std::fabs(e.RPM);
    return true;
}

bool AircraftPhysics::ToggleReverserState(bool canIssueWarning) {
    if (reverserState == 1) {
        reverserState = 0;
        return true;
    }
    if (IsGrounded || (GearDown && groundDist < 2)) {
        reverserState = 1;
        return true;
    }
    if (canIssueWarning) SendWarningEventMessage(kNoReversers);
    return false;
}

bool AircraftPhysics::ToggleLandingGear(bool canIssueWarning) {
    // Without a gear clip there is nothing to move.
    if (GearAnimClipName.empty()) return false;
    if (groundDist < 1 && !InWater) {
        if (canIssueWarning) SendWarningEventMessage(kGearOnGround);
        return false;
    }
    // The clip player comes with the gear animation.
    return false;
}

bool AircraftPhysics::ChangeFlapsState(bool increase, bool canIssueWarning) {
    if (FlapsDamagedShortcut()) {
        if (canIssueWarning) SendWarningEventMessage(kFlapsInoperable);
        return false;
    }
    if (!increase) {
        if (flapsIndex > 0) {
            --flapsIndex;
            FlapsPosition = FlapsFraction(flapsIndex);
        } else {
            AutoFlaps = true;
        }
        return true;
    }
    if (AutoFlaps) {
        AutoFlaps = false;
        return true;
    }
    if (ForwardSpeed() >= FlapsWarningSpeed) {
        if (canIssueWarning) SendWarningEventMessage(kFlapsSlowDown);
        return false;
    }
    if (flapsIndex >= IdxFlapsFull) return false;
    ++flapsIndex;
    FlapsPosition = FlapsFraction(flapsIndex);
    return true;
}

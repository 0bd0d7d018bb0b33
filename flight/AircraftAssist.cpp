// Pilot assistance: for now the raw inputs pass through; speed holding and the easing of absolute
// inputs come with the assistance code.
#include <cmath>

#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"

using namespace engine;

void AircraftPhysics::CalculateTargetSpeed() {}

void AircraftPhysics::AdjustPitchRollYawInputs(bool rollAbsolute, int pitchAbsolute) {
    RollInputRaw = RollInput;
    PitchInputRaw = PitchInput;
    YawInputRaw = YawInput;
    bankedTurnUpAxisLerp = BankedTurnOwnUpAxisLerp;
    // An absolute input is an angle: turn it into a rate towards it, full beyond the slow-down angle.
    if (rollAbsolute) {
        float slow = AbsoluteRollSlowAng > 0 ? AbsoluteRollSlowAng : 1;
        RollInput = Mathf::Clamp((RollInput - RollAngle) / slow, -1.0f, 1.0f);
    }
    if (pitchAbsolute > 0) {
        PitchElevation = PitchInput;
        float slow = AbsolutePitchSlowAng > 0 ? AbsolutePitchSlowAng : 1;
        PitchInput = Mathf::Clamp((PitchAngle - PitchInput) / slow, -1.0f, 1.0f);
    }
}

void AircraftPhysics::AutoSpeedBrakes() {}

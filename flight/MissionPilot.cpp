/*
 * Steers by simulated keys: Think turns errors of speed, bearing and height into key states, and
 * HoldPitch and HoldBank do the same for the two attitude angles. Each call sets both keys of a
 * pair, so inside the dead band both are released.
 */
#include "flight/MissionPilot.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"

using engine::KeyCode;
using engine::Vector3;

void MissionPilot::Think(const Vector3* target) {
    // A speed the mission holds is left to it.
    const bool held = aircraft_.WantedSpeed() >= 0;
    float speed = aircraft_.ForwardSpeed();
    Key(KeyCode::LeftShift, !held && speed < CruiseSpeed - 2 && aircraft_.Throttle < 1);
    Key(KeyCode::LeftControl, !held && speed > CruiseSpeed + 2 && aircraft_.Throttle > 0);
    float bank = 0, targetY = aircraft_.transform()->position().y;
    if (target) {
        Vector3 to = *target - aircraft_.transform()->position();
        float err = engine::Mathf::DeltaAngle(aircraft_.Heading(), Useful::GetVectorHeading(to));
        // A target 20 degrees off the heading asks for 30 degrees of bank; from 30 degrees off,
        // the bank stays at 45.
        bank = std::clamp(err * 1.5f, -MaxBank, MaxBank);
        targetY = target->y;
    }
    // A banked wing needs more pitch to hold its height.
    float climb = std::clamp(
        (targetY - aircraft_.transform()->position().y) * 0.1f - aircraft_.Velocity().y * 0.5f, -6.0f, 8.0f);
    // Level flight 50 m below the target asks for 3 + 5 = 8 degrees.
    HoldPitch(3 + climb + std::fabs(bank) / MaxBank * 3);
    HoldBank(bank);
}

void MissionPilot::HoldPitch(float targetDegrees) {
    float err = targetDegrees - (-aircraft_.PitchAngle * engine::Mathf::Rad2Deg);
    Key(KeyCode::S, err > 0.5f);
    Key(KeyCode::W, err < -0.5f);
}

void MissionPilot::HoldBank(float targetDegrees) {
    float err = targetDegrees - aircraft_.RollAngle * engine::Mathf::Rad2Deg;
    Key(KeyCode::D, err > 1.5f);
    Key(KeyCode::A, err < -1.5f);
}

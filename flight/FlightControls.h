// The values of one flight-model step, as a pilot (the player's input, a test, the AI) hands them to
// AircraftPhysics::Move.
#pragma once

struct FlightControls {
    // How the pitch input reads; the numbers are those the flight call has always taken.
    enum class PitchMode : int {
        Rate = 0,       // -1..1, positive nose down
        Angle = 1,      // the wanted pitch angle, radians
        Elevation = 2,  // the wanted elevation of the flight path, radians
    };
    // How the throttle input reads: absolute (a slider, magnitude 2) or a rate (keys, magnitude 1), and
    // whether the pilot moves it in this step (positive) or leaves it (negative).
    enum class ThrottleState : int {
        AbsoluteLeft = -2,
        RateLeft = -1,
        RateMoved = 1,
        AbsoluteMoved = 2,
    };
    static constexpr ThrottleState Throttle(bool absolute, bool moved) {
        const int magnitude = absolute ? 2 : 1;
        return static_cast<ThrottleState>(moved ? magnitude : -magnitude);
    }
    static constexpr bool IsAbsolute(ThrottleState s) {
        return s == ThrottleState::AbsoluteMoved || s == ThrottleState::AbsoluteLeft;
    }
    static constexpr bool IsMoved(ThrottleState s) { return static_cast<int>(s) >= 0; }

    float roll = 0;   // a rate -1..1, or the wanted bank in radians when rollAbsolute
    float pitch = 0;  // read by pitchAbsolute
    float yaw = 0;    // -1..1
    float throttle = 0;
    float brakes = 0;  // 0..1
    bool rollAbsolute = true;
    PitchMode pitchAbsolute = PitchMode::Angle;
    ThrottleState throttleState = ThrottleState::AbsoluteMoved;
};

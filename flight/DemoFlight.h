// A scripted pilot that flies an aircraft by pressing the desktop keys, for the headless demo flight:
// take-off roll, rotation, gear up in the climb to the cruise height, a 90 degree right turn and level
// flight.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

class AircraftPhysics;

class DemoFlightPilot {
public:
    enum class Phase { TakeOffRoll, Rotation, Climb, Turn, Level, Done };

    float CruiseAltitude = 500;  // m
    float TurnDegrees = 90;      // to the right
    float TurnBank = 45;         // degrees, right wing down
    float LevelSeconds = 30;     // after the turn
    float TimeLimitSeconds = 600;
    float GearUpHeight = 15;  // m above the ground

    DemoFlightPilot(engine::InputSystem& input, AircraftPhysics& aircraft)
        : input_(input), aircraft_(aircraft) {}

    // Presses and releases keys for the coming frame from what the aircraft shows now.
    void Think(float time);
    Phase phase() const { return phase_; }
    float StartHeading() const { return startHeading_; }
    float ReachedCruiseAt() const { return reachedCruiseAt_; }  // -1 until then
    float GearUpAt() const { return gearUpAt_; }                // -1 until the gear key went down
    float HeadingChange() const;                                // degrees, right positive
    bool Succeeded() const;
    // One status line: t, speed, altitude, heading, pitch (nose up positive), roll (right positive).
    std::string StatusLine(float time) const;

private:
    static constexpr float kStickBand = 0.05f;     // how closely the keys hold an axis
    static constexpr float kPitchGain = 0.15f;     // stick per degree of pitch error
    static constexpr float kPitchDamping = 0.08f;  // stick per degree per second of pitch rate
    static constexpr float kBankGain = 0.04f;      // stick per degree of bank error
    static constexpr float kBankDamping = 0.02f;   // stick per degree per second of roll rate
    static constexpr float kHeadingToBank = 4;     // degrees of bank per degree of heading error
    static constexpr float kLevelMaxBank = 10;     // degrees

    void Observe(float time);
    void HoldAxis(std::string_view axis, float stick, engine::KeyCode more, engine::KeyCode less);
    void HoldPitch(float targetDegrees);
    void HoldBank(float targetDegrees);
    void RaiseGear(float time);
    void Key(engine::KeyCode key, bool held) { input_.SetKey(key, held); }

    engine::InputSystem& input_;
    AircraftPhysics& aircraft_;
    Phase phase_ = Phase::TakeOffRoll;
    float startHeading_ = -1;
    float reachedCruiseAt_ = -1;
    float levelSince_ = -1;
    float gearUpAt_ = -1;
    bool failed_ = false;
    float pitch_ = 0, roll_ = 0;          // degrees, nose up and right wing down
    float pitchRate_ = 0, rollRate_ = 0;  // degrees per second
    float lastTime_ = -1;
};

// Loads the test ground and puts the first aircraft at the runway's start under the player's input, its
// gear on the gear key; null (with a logged error) when the content is missing.
AircraftPhysics* SetUpDemoFlight(engine::World& world);

// Flies the demo with the pilot, one frame of the fixed step at a time; `line` gets one status line per
// simulated second. Returns whether the flight went as planned.
bool RunDemoFlight(engine::World& world, AircraftPhysics& aircraft,
                   const std::function<void(const std::string&)>& line, DemoFlightPilot* pilotOut = nullptr);

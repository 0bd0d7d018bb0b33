// A scripted pilot that flies a whole circuit of the first aircraft on the test ground by pressing the
// desktop keys through the player's input: both engines started, a taxi, take-off, gear and flaps up, a
// left-hand circuit, flaps and gear down, and a landing stopped on the runway by the brakes and reversers.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "tests/support/AircraftTestSupport.h"

class AircraftUserInput;

namespace flighttest {

class CircuitPilot {
public:
    enum class Phase {
        StartEngines,
        Taxi,
        TakeOff,
        Climb,
        Crosswind,
        Downwind,
        Base,
        Final,
        Flare,
        Rollout,
        Stopped
    };

    static constexpr float kCircuitHeight = 250;   // m
    static constexpr float kTouchdownZ = 350;      // m along the runway
    static constexpr float kGlide = 0.07f;         // about 4 degrees
    static constexpr float kPitchGain = 0.15f;     // stick per degree of pitch error
    static constexpr float kPitchDamping = 0.08f;  // stick per degree per second of pitch rate
    static constexpr float kStickBand = 0.05f;     // how closely the keys hold the axis

    CircuitPilot(InputSystem& input, AircraftPhysics& ap) : input_(input), ap_(ap) {}

    Phase phase = Phase::StartEngines;
    float touchdownSink = 0;  // m/s at the first wheel contact
    float maxHeight = 0;
    std::vector<std::string> log;

    // Presses and releases keys for the coming frame from what the aircraft shows now.
    void Think(float t);

private:
    void Tap(KeyCode k, int slot);
    void Key(KeyCode k, bool held) { input_.SetKey(k, held); }
    void Throttle(float target);
    void HoldSpeed(float mps);
    void Pitch(float degrees);
    void Level(float bank);
    void Yaw(float sign);
    void Heading(float target);
    void Steer(float heading, const Vector3& pos, const Vector3& vel);
    void HoldHeight(float height, const Vector3& vel);
    void Status(float t, const std::string& what);

    InputSystem& input_;
    AircraftPhysics& ap_;
    std::vector<KeyCode> taps_;
    bool pressed_[10] = {};
    float since_ = 0;
    float lastVy_ = 0;     // m/s, the step before
    float pitch_ = 0;      // degrees, nose up
    float pitchRate_ = 0;  // degrees per second
    float lastT_ = 0;
    float nextLine_ = 0;
};

// The keys of the desktop map that act like the cockpit's buttons, each sent to the player's input.
void AddButtonCommands(AircraftUserInput& user);

struct CircuitFlight {
    // Called after every frame of the flight, once the aircraft is ready (before the engines start).
    std::function<void(AircraftPhysics&, float t)> eachFrame;
    Built aircraft;
    CircuitPilot::Phase phase = CircuitPilot::Phase::StartEngines;
    float seconds = 0;  // flown until stopped, crashed or out of time
    float touchdownSink = 0;
    float maxHeight = 0;
    std::vector<std::string> log;
};

// Loads the test ground, puts the first aircraft cold at the runway's start under the player's keys,
// flies the circuit and parks for two seconds. False when the content is missing or the engines were
// running before the start.
bool FlyCircuit(World& world, CircuitFlight& out);

}  // namespace flighttest

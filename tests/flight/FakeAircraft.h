// A flight model that records the step it is given, for the player's input classes.
#pragma once
#include <vector>

#include "engine/core/World.h"
#include "flight/AircraftInputLink.h"
#include "foundation/PhysSystem.h"

namespace flighttest {

// One recorded Move call. Move fills it by position from a braced list, so the order of these
// fields has to follow the order of that list.
struct MoveArgs {
    float dt = 0, roll = 0, pitch = 0, yaw = 0, throttle = 0, brakes = 0;
    bool rollAbsolute = false;
    int pitchAbsolute = -1, throttleState = 0;
};

class FakeAircraft : public PhysSystem, public AircraftInputLink {
public:
    // Plain values that a test sets before the call and reads back after it. throttleInput starts
    // at -1, so a call that passes 0 can be told from no call.
    float throttle = 0, throttleInput = -1, pitchOffset = 3, fwdSpeed = 0, velo = 0, fullLift = 50;
    bool grounded = false, limitSteer = false, acceptCommands = true;
    int reverserState = 0, reverserToggles = 0;
    std::vector<UsefulEventReceivers> warnings;
    std::vector<MoveArgs> moves;

    void ExplicitInit() override { initialized = true; }
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Aircraft; }
    engine::Vector3 Dimensions() const override { return {10, 3, 10}; }

    ::PhysSystem* Body() override { return this; }
    float Throttle() const override { return throttle; }
    void SetThrottle(float v) override { throttle = v; }
    void SetThrottleInput(float v) override { throttleInput = v; }
    bool IsGrounded() const override { return grounded; }
    float PitchAngleInFlightOffset() const override { return pitchOffset; }
    float FwdAndBackSpeed() const override { return fwdSpeed; }
    float Velo() const override { return velo; }
    float FullLiftSpeed() const override { return fullLift; }
    void SetLimitSteerAngleWithSpeed(bool v) override { limitSteer = v; }
    int ReverserState() const override { return reverserState; }
    // The commands for gear, auto brakes, engines and flaps just answer with acceptCommands and
    // record nothing.
    bool ToggleLandingGear(bool) override { return acceptCommands; }
    bool ToggleAutoBrakes(bool) override { return acceptCommands; }
    bool ToggleReverserState(bool) override {
        // A refused toggle leaves both the count and the state as they were.
        if (!acceptCommands) return false;
        ++reverserToggles;
        // State 1 goes to 0 and any other value goes to 1, so a test may start from 2 and still
        // land on 1.
        reverserState = reverserState == 1 ? 0 : 1;
        return true;
    }
    bool ToggleEngineState(int, bool) override { return acceptCommands; }
    bool ChangeFlapsState(bool, bool) override { return acceptCommands; }
    std::vector<UsefulEventReceivers>* WarningEventReceivers() override { return &warnings; }
    void Move(float dt, float roll, float pitch, float yaw, float thr, float brakes, bool rollAbs,
              int pitchAbs, int throttleState) override {
        // Appends one entry per call, so moves.size() counts the steps and moves.back() is the
        // latest.
        moves.push_back({dt, roll, pitch, yaw, thr, brakes, rollAbs, pitchAbs, throttleState});
    }
};

}  // namespace flighttest

// What the player's input needs of an aircraft's flight model: its control state, its commands and its
// step. The flight model on the same object offers it (found by component look-up).
#pragma once
#include <vector>

#include "foundation/UsefulEventReceivers.h"

class PhysSystem;

class AircraftInputLink {
public:
    virtual ~AircraftInputLink() = default;

    virtual ::PhysSystem* Body() = 0;
    virtual float Throttle() const = 0;
    virtual void SetThrottle(float value) = 0;
    virtual void SetThrottleInput(float value) = 0;
    virtual bool IsGrounded() const = 0;
    virtual float PitchAngleInFlightOffset() const = 0;  // degrees
    virtual float FwdAndBackSpeed() const = 0;           // m/s, negative rolling backwards
    virtual float Velo() const = 0;                      // m/s
    virtual float FullLiftSpeed() const = 0;             // m/s
    virtual void SetLimitSteerAngleWithSpeed(bool value) = 0;
    virtual int ReverserState() const = 0;  // 1 engaged
    // Each returns whether the flight model accepted the command.
    virtual bool ToggleLandingGear(bool warn) = 0;
    virtual bool ToggleAutoBrakes(bool warn) = 0;
    virtual bool ToggleReverserState(bool warn) = 0;
    virtual bool ToggleEngineState(int index, bool warn) = 0;
    virtual bool ChangeFlapsState(bool increase, bool warn) = 0;
    virtual std::vector<UsefulEventReceivers>* WarningEventReceivers() = 0;
    virtual void Move(float dt, float rollInput, float pitchInput, float yawInput, float throttleInput,
                      float brakesInput, bool rollAbsolute, int pitchAbsolute, int throttleState) = 0;
};

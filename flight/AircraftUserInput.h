// The player's hands on an aircraft: touch, tilt and keys turned into one flight-model step per fixed step,
// and the hand-over between the player and the AI pilot.
#pragma once
#include "engine/math/Math.h"
#include "flight/Controllable.h"
#include "flight/FlightControls.h"

class AircraftAIInput;
class AircraftPhysics;

class AircraftUserInput : public Controllable {
public:
    float LerpElevationInput = 0.4f;
    // Held by the control module while the player holds the on-screen throttle slider.
    bool ThrottleInUseNow = false;

    template <class V>
    void Fields(V& v) {
        Controllable::Fields(v);
        v("LerpElevationInput", LerpElevationInput);
    }
    static void Messages(engine::MessageTable<AircraftUserInput>& m);

    using Controls = FlightControls;
    // What this step gives the aircraft; false when the status leaves it alone or there is no aircraft.
    bool ComputeControls(Controls& out);
    // The values of the last step this input drove.
    const Controls& LastControls() const { return lastControls; }

    void ExplicitInit() override;
    void Awake() override;
    void FixedUpdate() override;
    // The base's key commands, then the desktop keys of a VTOL aircraft's thrust-angle slider.
    void Update() override;

    ControlStatus State() const override { return state; }
    void SetState(ControlStatus value) override;
    void SetLimited(LimitedControl value) override;
    std::vector<EventReceivers>* WarningEventReceivers() override;

    void ReceiveRollPitchInput(engine::Vector2 value);
    void ReceiveYawInput(engine::Vector2 value);
    void ReceiveThrottleInput(engine::Vector2 value);
    void ReceiveGearInput();
    void ReceiveBrakesInput(engine::GameObject* button);
    void ReceiveBrakesInput(bool brake, bool playClickSound);
    void ReceiveAutoBrakesInput();
    void ReceiveReverserInput();
    void ReceiveEngine1Input() { ReceiveEngineInput(0); }
    void ReceiveEngine2Input() { ReceiveEngineInput(1); }
    void ReceiveEngine3Input() { ReceiveEngineInput(2); }
    void ReceiveEngine4Input() { ReceiveEngineInput(3); }
    void ReceiveEngineInput(int index);
    void ReceiveFlapsDecreaseInput() { ReceiveFlapsInput(false); }
    void ReceiveFlapsIncreaseInput() { ReceiveFlapsInput(true); }
    void ReceiveFlapsInput(bool increase);

    // Cargo-director stop: true sets every stop bit, false takes back only those this call added.
    void FullStop(bool stop);

    AircraftPhysics* Aircraft() const { return aircraftPhys.get(); }
    float RollReceived() const { return rollReceived; }
    float PitchReceived() const { return pitchReceived; }
    float YawReceived() const { return yawReceived; }
    float ThrottleReceived() const { return throttleReceived; }
    float BrakesReceived() const { return brakesReceived; }

    // Device tilt in degrees, from a calibrated gravity vector.
    static float TiltRollDegrees(const engine::Vector3& tilt);
    static float TiltPitchDegrees(engine::Vector3 tilt);

private:
    void TakeThrottleFromAircraft();

    engine::Ref<AircraftPhysics> aircraftPhys;
    Controls lastControls;
    engine::Ref<AircraftAIInput> aiInput;
    float rollReceived = 0;
    float pitchReceived = 0;
    float yawReceived = 0;
    float throttleReceived = 0;
    float brakesReceived = 0;
    LimitedControl fullStopBits = LimitedControl::Unlimited;  // stop bits FullStop(true) added
    float thrustAngleSlider = 0;  // 0 forward .. -1 hover, as the on-screen slider sends it
    bool thrustAngleKeysHeld = false;
};

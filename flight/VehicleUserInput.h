// The player's hands on a ground vehicle: the on-screen wheel or joystick, tilt, the throttle slider and
// the brake button, or keys, turned into one vehicle step per fixed step. Left alone the vehicle is braked
// to rest and settles; while driven, a point ahead of it (behind it in reverse) leads the follow camera.
#pragma once
#include "engine/math/Math.h"
#include "flight/Controllable.h"

class VehiclePhysics;

class VehicleUserInput : public Controllable {
public:
    // Below this speed (m/s) a vehicle nobody drives is let settle; the braking grows from the first
    // speed to the second.
    static constexpr float SettleSpeed = 1;
    static constexpr float CoastSpeed = 10;
    static constexpr float FullBrakeSpeed = 2;
    static constexpr float CamRabbitLerp = 0.005f;
    static constexpr float CamSteerFactor = 0.75f;
    static constexpr float CamVerticalOffset = 5;

    engine::Ref<engine::Transform> CamRabbit;  // a child ahead of and above the vehicle

    template <class V>
    void Fields(V& v) {
        Controllable::Fields(v);
        v("CamRabbit", CamRabbit);
    }
    static void Messages(engine::MessageTable<VehicleUserInput>& m);

    void ExplicitInit() override {}
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    ControlStatus State() const override { return state; }
    void SetState(ControlStatus value) override;
    std::vector<EventReceivers>* WarningEventReceivers() override;

    void ReceiveSteerInput(engine::Vector2 value) { steerReceived = value; }
    void ReceiveThrottleInput(engine::Vector2 value) { throttleReceived = value.y; }
    void ReceiveBrakesInput(engine::GameObject* button);
    void ReceiveBrakesInput(bool brake, bool playClickSound);
    void ReceiveAutoBrakesInput();
    void ReceiveReverseInput();
    // The vehicle module's camera change: free look lets the follow camera go.
    void SetFreeLook(bool value);
    bool FreeLook() const { return camRabbitSet < 0; }

    // The steering, throttle and brakes this step gives the player's vehicle (status Active).
    struct Controls {
        float steer = 0, throttle = 0, brakes = 0;
    };
    Controls ActiveControls() const;
    // The on-screen wheel's steering for a touch at that position.
    static float WheelSteer(engine::Vector2 wheel);

    VehiclePhysics* Vehicle() const { return vehiclePhys.get(); }
    int CamRabbitSet() const { return camRabbitSet; }
    float BrakesReceived() const { return brakesReceived; }

private:
    void MoveCamRabbit();

    engine::Ref<VehiclePhysics> vehiclePhys;
    engine::Vector2 steerReceived;
    float throttleReceived = 0;
    float brakesReceived = 0;
    engine::Vector3 camRabbitLocalPos;
    int camRabbitSet = 0;  // 0 to ask for tracking, 1 tracked, -1 free look asked, -2 free look
};

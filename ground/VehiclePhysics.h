// A wheeled ground vehicle's body: its wheels driven, braked and steered by one step of its input, its
// reverse gear, its speed hold, its engine's state and what its dials read.
#pragma once
#include <vector>

#include "ground/BaseVehPhysics.h"

namespace engine {
class WheelCollider;
}

class VehiclePhysics : public BaseVehPhysics {
public:
    enum class EngineState : int { OFF = 0, ON = 1, NOFUEL = 10, DEFECTIVE = 100 };

    float MaxSpeed = 60;  // km/h
    bool Reverse = false;
    engine::Vector3 Size{2.5f, 2.5f, 6};  // m: width, height, length
    float EngineRPMIdle = 800;
    float EngineRPMMax = 4000;
    float InfoSpeed80PercentKMH = 50;
    float MaxAcceleration = 3;           // m/s² at full throttle
    float MaxSteerAngle = 35;            // degrees
    float MaxBrakeDeceleration = 8;      // m/s² at full brakes
    float ThrottleChangeRate = 2;        // per s
    float MaxReverseSpeedFactor = 0.3f;  // of MaxSpeed
    // What slows a rolling vehicle left to itself: m/s² of rolling resistance, plus this times v².
    float RollingResistance = 0.3f;
    float AirDragFactor = 0.0015f;
    // The wheels in order; the first SteeredWheels of them steer. Empty: every wheel below the body, those
    // ahead of its centre steering.
    std::vector<engine::Ref<engine::Component>> Wheels;  // wheel colliders
    int SteeredWheels = 2;

    template <class V>
    void Fields(V& v) {
        BaseVehPhysics::Fields(v);
        v("MaxSpeed", MaxSpeed);
        v("Size", Size);
        v("EngineRPMIdle", EngineRPMIdle);
        v("EngineRPMMax", EngineRPMMax);
        v("InfoSpeed80PercentKMH", InfoSpeed80PercentKMH);
        v("MaxAcceleration", MaxAcceleration);
        v("MaxBrakeDeceleration", MaxBrakeDeceleration);
        v("ThrottleChangeRate", ThrottleChangeRate);
        v("MaxReverseSpeedFactor", MaxReverseSpeedFactor);
        v("RollingResistance", RollingResistance);
        v("AirDragFactor", AirDragFactor);
        v("Wheels", Wheels);
        v("SteeredWheels", SteeredWheels);
        v("MaxSteerAngle", MaxSteerAngle);
    }

    // Run time: what the wheels and the engine report.
    float CrtAbsSpeedFromWheels = 0;  // m/s
    float crtSteerAngle = 0;          // degrees
    float SteerInput = 0;             // -1..1
    float BrakesInput = 0;            // 0..1
    float CrtEngineRPMNormalized = 0;
    EngineState crtEngineState = EngineState::ON;
    float ThrottleInput = 0;  // -1..1
    bool LimitSteerAngleWithSpeed = false;
    // The speed hold: 1 while it holds, 0 off.
    int wantedSpeedRateSign = 0;

    // One physics step: steering, throttle (moving towards its input by ThrottleChangeRate) and brakes,
    // then the speeds, the wheels, the speed limit and the own proxy colliders.
    void Move(float dt, float steerInput, float throttleInput, float brakesInput);
    // 0 off, 1 on; other values blink.
    int AutoBrakes() const { return wantedSpeedRateSign; }

    EngineState CrtEngineState() const { return crtEngineState; }
    // A defective engine stays so.
    void SetCrtEngineState(EngineState state) {
        if (state == crtEngineState || crtEngineState == EngineState::DEFECTIVE) return;
        crtEngineState = state;
    }

    float MaxSpeedMS() const { return MaxSpeed * 0.2777778f; }
    float CrtEngineRPM() const {
        if (crtEngineState != EngineState::ON) return 0;
        return EngineRPMIdle + (EngineRPMMax - EngineRPMIdle) * CrtEngineRPMNormalized;
    }

    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Vehicle; }
    engine::Vector3 Dimensions() const override { return Size; }
    // Authored values that cannot work are reported once and replaced here.
    void ExplicitInit() override;
    const std::vector<engine::WheelCollider*>* GetWheelCollidersInOrder() const override { return &wheels; }
    // By the throttle while the engine runs; an empty tank stops it (that step still burns), fuel back
    // starts it again.
    float GetConsumptionRate(FuelSystem* fuel) override;

    // A step's steering limit: narrower with speed when LimitSteerAngleWithSpeed.
    float SteerLimit() const;

private:
    void CollectWheels();
    void DriveWheels();
    void ResistRolling(float dt);

    std::vector<engine::WheelCollider*> wheels;
    size_t steered = 0;
};

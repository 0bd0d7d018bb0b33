// A wheeled ground vehicle's body: so far its top speed, its reverse gear, its engine's state and what
// its dials read.
#pragma once
#include "foundation/PhysSystem.h"

class VehiclePhysics : public PhysSystem {
public:
    enum class EngineState : int { OFF = 0, ON = 1, NOFUEL = 10, DEFECTIVE = 100 };

    float MaxSpeed = 60;  // km/h
    bool Reverse = false;
    engine::Vector3 Size{2.5f, 2.5f, 6};  // m: width, height, length
    float EngineRPMIdle = 800;
    float EngineRPMMax = 4000;
    float InfoSpeed80PercentKMH = 50;
    float MaxAcceleration = 3;  // m/s² at full throttle

    template <class V>
    void Fields(V& v) {
        v("MaxSpeed", MaxSpeed);
        v("Size", Size);
        v("EngineRPMIdle", EngineRPMIdle);
        v("EngineRPMMax", EngineRPMMax);
        v("InfoSpeed80PercentKMH", InfoSpeed80PercentKMH);
        v("MaxAcceleration", MaxAcceleration);
    }

    // Run time: what the wheels and the engine report.
    float CrtAbsSpeedFromWheels = 0;  // m/s
    float MaxSteerAngle = 35;         // degrees
    float crtSteerAngle = 0;          // degrees
    float SteerInput = 0;             // -1..1
    float BrakesInput = 0;            // 0..1
    float CrtEngineRPMNormalized = 0;
    EngineState crtEngineState = EngineState::ON;
    float ThrottleInput = 0;  // -1..1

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
    void ExplicitInit() override { initialized = true; }
    // By the throttle while the engine runs; an empty tank stops it (that step still burns), fuel back
    // starts it again.
    float GetConsumptionRate(FuelSystem* fuel) override;
};

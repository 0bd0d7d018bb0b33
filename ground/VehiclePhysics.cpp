#include "ground/VehiclePhysics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "flight/FuelSystem.h"

ENGINE_COMPONENT(VehiclePhysics);

namespace {
using engine::Mathf;

// The speed at which steering is narrowest when it is limited with speed, as a part of the top speed.
constexpr float kSteerLimitAtTopSpeed = 0.25f;
// Automatic brakes hold a vehicle whose throttle is let go with this much braking.
constexpr float kAutoBrakes = 0.5f;
// Past the top speed the brakes take this much per m/s of excess.
constexpr float kOverSpeedBrakesPerMS = 0.2f;

float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// An authored value that must be positive: reported once, then its default.
void RequirePositive(float& value, float fallback, const char* name, const engine::Component& owner) {
    if (value > 0 && std::isfinite(value)) return;
    engine::Log::Warning("VehiclePhysics on {}: {} {} cannot work, {} used", owner.name(), name, value,
                         fallback);
    value = fallback;
}
}  // namespace

void VehiclePhysics::ExplicitInit() {
    if (initialized) return;
    initialized = true;
    ownRigid = GetComponent<engine::Rigidbody>();
    RequirePositive(MaxSpeed, 60, "MaxSpeed", *this);
    RequirePositive(MaxSteerAngle, 35, "MaxSteerAngle", *this);
    RequirePositive(MaxAcceleration, 3, "MaxAcceleration", *this);
    RequirePositive(MaxBrakeDeceleration, 8, "MaxBrakeDeceleration", *this);
    RequirePositive(ThrottleChangeRate, 2, "ThrottleChangeRate", *this);
    RequirePositive(MaxReverseSpeedFactor, 0.3f, "MaxReverseSpeedFactor", *this);
    CollectWheels();
}

void VehiclePhysics::CollectWheels() {
    wheels.clear();
    for (const engine::Ref<engine::Component>& c : Wheels)
        if (auto* w = c ? c->As<engine::WheelCollider>() : nullptr) wheels.push_back(w);
    if (!wheels.empty()) {
        steered = static_cast<size_t>(std::clamp(SteeredWheels, 0, static_cast<int>(wheels.size())));
        return;
    }
    // Not listed: the front wheels first, and those steer.
    std::vector<engine::WheelCollider*> found = GetComponentsInChildren<engine::WheelCollider>(true);
    engine::Transform* own = transform();
    auto ahead = [own](const engine::WheelCollider* w) {
        return own->InverseTransformPoint(w->transform()->position()).z > 0;
    };
    std::stable_partition(found.begin(), found.end(), ahead);
    wheels = found;
    steered = static_cast<size_t>(std::count_if(wheels.begin(), wheels.end(), ahead));
}

float VehiclePhysics::SteerLimit() const {
    if (!LimitSteerAngleWithSpeed) return MaxSteerAngle;
    return MaxSteerAngle *
           Mathf::Lerp(1, kSteerLimitAtTopSpeed, Mathf::InverseLerp(0, MaxSpeedMS(), CrtAbsSpeedFromWheels));
}

void VehiclePhysics::Move(float dt, float steerInput, float throttleInput, float brakesInput) {
    if (!(dt > 0)) return;
    SteerInput = std::clamp(Finite(steerInput), -1.0f, 1.0f);
    ThrottleInput = Mathf::MoveTowards(ThrottleInput, std::clamp(Finite(throttleInput), -1.0f, 1.0f),
                                       ThrottleChangeRate * dt);
    BrakesInput = std::clamp(Finite(brakesInput), 0.0f, 1.0f);

    // Speeds: along the body, and what the wheels roll at.
    engine::Rigidbody* rb = OwnRigid();
    FwdAndBackSpeed = rb ? engine::Vector3::Dot(rb->velocity(), Forward()) : 0;
    FwdAndBackSpeedAbs = std::fabs(FwdAndBackSpeed);
    SetForwardSpeed(FwdAndBackSpeed);
    if (wheels.empty()) {
        CrtAbsSpeedFromWheels = FwdAndBackSpeedAbs;
    } else {
        float sum = 0;
        for (const engine::WheelCollider* w : wheels)
            sum += std::fabs(w->rpm()) * w->radius * (2 * Mathf::PI / 60);
        CrtAbsSpeedFromWheels = sum / static_cast<float>(wheels.size());
    }

    crtSteerAngle = SteerInput * SteerLimit();
    DriveWheels();
    ResistRolling(dt);
    RefreshOwnProxyColliders(dt);
}

void VehiclePhysics::ResistRolling(float dt) {
    engine::Rigidbody* rb = OwnRigid();
    if (!rb || rb->isKinematic || FwdAndBackSpeedAbs < 0.01f) return;
    bool grounded = wheels.empty();
    for (const engine::WheelCollider* w : wheels) grounded = grounded || w->isGrounded();
    if (!grounded) return;
    // Never more than stops it within the step: the resistance only slows, it never pushes back.
    const float v = FwdAndBackSpeedAbs;
    const float decel = std::min(RollingResistance + AirDragFactor * v * v, v / dt);
    rb->AddForce(Forward() * (-Mathf::Sign(FwdAndBackSpeed) * decel * rb->mass));
}

void VehiclePhysics::DriveWheels() {
    engine::Rigidbody* rb = OwnRigid();
    const bool mobile = Mobility == MobilityState::Mobile;
    const bool running = crtEngineState == EngineState::ON && mobile;
    float throttle = running ? ThrottleInput : 0;
    float brakes = BrakesInput;
    if (wantedSpeedRateSign == 1 && throttle == 0) brakes = std::max(brakes, kAutoBrakes);
    // The way the gear drives it, and how fast it may go that way.
    const float drive = Reverse ? -1.0f : 1.0f;
    const float limit = Reverse ? MaxSpeedMS() * MaxReverseSpeedFactor : MaxSpeedMS();
    const float alongDrive = FwdAndBackSpeed * drive;
    if (alongDrive >= limit && throttle > 0) {
        throttle = 0;
        brakes = std::max(brakes, std::min(1.0f, (alongDrive - limit) * kOverSpeedBrakesPerMS));
    }
    if (!mobile) brakes = 1;
    CrtEngineRPMNormalized =
        running
            ? std::clamp(std::max(std::fabs(throttle) * 0.5f, FwdAndBackSpeedAbs / MaxSpeedMS()), 0.0f, 1.0f)
            : 0;
    if (wheels.empty() || !rb) return;
    // Shared by every wheel: the whole mass speeds up at MaxAcceleration and slows at the braking rate.
    const float perWheelMass = rb->mass / static_cast<float>(wheels.size());
    for (size_t i = 0; i < wheels.size(); ++i) {
        engine::WheelCollider* w = wheels[i];
        w->motorTorque = throttle * drive * MaxAcceleration * perWheelMass * w->radius;
        w->brakeTorque = brakes * MaxBrakeDeceleration * perWheelMass * w->radius;
        w->steerAngle = i < steered ? crtSteerAngle : 0;
    }
}

float VehiclePhysics::GetConsumptionRate(FuelSystem* fuel) {
    if (!fuel) return 0;
    if (crtEngineState == EngineState::ON) {
        float rate = fuel->LerpConsumptionRate(std::fabs(ThrottleInput));
        if (fuel->CrtQuantityNormalized() <= 0) crtEngineState = EngineState::NOFUEL;
        return rate;
    }
    if (crtEngineState == EngineState::NOFUEL &&
        fuel->CrtQuantityNormalized() > FuelSystem::MinRefuelledFraction)
        crtEngineState = Mobility == MobilityState::Mobile ? EngineState::ON : EngineState::OFF;
    return 0;
}

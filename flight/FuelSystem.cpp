#include "flight/FuelSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "foundation/PhysSystem.h"

using namespace engine;

ENGINE_COMPONENT(FuelSystem);

namespace {
// Below this a frame is too short to turn the fuel it moved into a rate.
constexpr float kMinFrameTime = 0.000001f;
}  // namespace

void FuelSystem::ExplicitInit() {
    if (initialized) return;
    initialized = true;
    crtQtyNormalized = 1;
    if (!(Capacity > 0))
        Log::Debug("{}: fuel capacity {} holds nothing: the tank stays as it is", name(), Capacity);
    invCapacity = Capacity > 0 ? 1 / Capacity : 0;
    invConsRateFull = ConsRateFull > 0 ? 1 / ConsRateFull : 0;
}

void FuelSystem::SetCrtQuantityNormalized(float value) {
    crtQtyNormalized = Mathf::Clamp01(value);
}

float FuelSystem::LerpConsumptionRate(float lerp) const {
    return Mathf::Lerp(ConsRateIdle, ConsRateFull, lerp * lerp);
}

void FuelSystem::Update() {
    Drain(Time::deltaTime());
}

void FuelSystem::Drain(float dt) {
    ::PhysSystem* body = PhysSystem.get();
    if (!body) return;
    float rate = body->GetConsumptionRate(this);
    crtQtyNormalized = std::clamp(
        crtQtyNormalized +
            (static_cast<double>(latestModifiedFuelQty) - static_cast<double>(dt) * rate) * invCapacity,
        0.0, 1.0);
    if (latestModifiedFuelQty != 0) {
        if (dt > kMinFrameTime) rate -= latestModifiedFuelQty / dt;
        latestModifiedFuelQty = 0;
    }
    crtConsRateNormalized = rate * invConsRateFull;
}

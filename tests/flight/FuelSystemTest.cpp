// The fuel tank: drained by its body's rate, with fuel added or taken by others applied at the drain.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "flight/FuelSystem.h"
#include "foundation/PhysSystem.h"

using namespace engine;

namespace {

// A body burning a set rate.
class BurningBody : public PhysSystem {
public:
    float rate = 0;
    void ExplicitInit() override { initialized = true; }
    PhysTypeSystem PhysType() const override { return PhysTypeSystem::Vehicle; }
    Vector3 Dimensions() const override { return {1, 1, 1}; }
    float GetConsumptionRate(FuelSystem*) override { return rate; }
};

ENGINE_COMPONENT(BurningBody);

TEST(FuelSystemTest, AddedFuelCountsAgainstTheBurnAndTheShareStaysWithinTheTank) {
    World world;
    world.MakeCurrent();
    GameObject* g = world.Create("Truck");
    auto* body = g->AddComponent<BurningBody>();
    body->rate = 1;
    auto* fuel = g->AddComponent<FuelSystem>();
    fuel->PhysSystem = body;
    fuel->Capacity = 1000;
    fuel->ConsRateFull = 1;
    fuel->SetCrtQuantityNormalized(0.5f);
    fuel->ModifyFuelQuantity(50);
    fuel->Drain(0.02f);
    EXPECT_NEAR(fuel->CrtConsRateNormalized(), 1 - 2500, 1e-2f) << "a transfer shows as a negative burn";
    EXPECT_NEAR(fuel->CrtQuantity(), 500 + 50 - 0.02f, 1e-3f);
    fuel->Drain(0.02f);
    EXPECT_NEAR(fuel->CrtConsRateNormalized(), 1, 1e-6f) << "applied once";
    fuel->ModifyFuelQuantity(5000);
    fuel->Drain(0.02f);
    EXPECT_EQ(fuel->CrtQuantityNormalized(), 1);
    fuel->ModifyFuelQuantity(-5000);
    fuel->Drain(0.02f);
    EXPECT_EQ(fuel->CrtQuantityNormalized(), 0);
    EXPECT_NEAR(fuel->LerpConsumptionRate(0.9f), 0.1f + 0.9f * 0.81f, 1e-6f);
}

}  // namespace

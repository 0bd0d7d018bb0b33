#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightField.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"

using namespace engine;

namespace {

// The timed frame, out of line so that a profiler can tell it from the setup's frames.
[[gnu::noinline]] void TimedFrame(World& world) {
    world.Frame(0.02);
}

// Four-wheeled 1,200 kg cars on one ground box, or on a flat height field of 10 m cells, rolling gently so
// that none sleeps.
void BuildFleet(World& world, int count, bool heightField = false) {
    world.MakeCurrent();
    if (heightField) {
        constexpr int kSide = 401;  // 4 km
        world.Create("Ground")->AddComponent<TerrainCollider>()->heightField = std::make_shared<HeightField>(
            kSide, kSide, 10.0f, 10.0f, std::vector<float>(kSide * kSide, 0.0f));
    } else {
        auto* ground = world.Create("Ground")->AddComponent<BoxCollider>();
        ground->SetSize(Vector3(4000, 1, 4000));
        ground->SetCenter(Vector3(0, -0.5f, 0));
    }
    for (int i = 0; i < count; ++i) {
        GameObject* car = world.Create("Car");
        car->transform()->SetPosition(Vector3((i % 10) * 10.0f, 0.8f, (i / 10) * 10.0f));
        auto* shell = car->AddComponent<BoxCollider>();
        shell->SetSize(Vector3(1.8f, 0.8f, 4.2f));
        shell->SetCenter(Vector3(0, 0.2f, 0));
        auto* rb = car->AddComponent<Rigidbody>();
        rb->mass = 1200;
        for (Vector3 p : {Vector3(-0.8f, -0.3f, 1.3f), Vector3(0.8f, -0.3f, 1.3f),
                          Vector3(-0.8f, -0.3f, -1.3f), Vector3(0.8f, -0.3f, -1.3f)}) {
            GameObject* node = world.Create("Wheel", car->transform());
            node->transform()->SetLocalPosition(p);
            auto* w = node->AddComponent<WheelCollider>();
            w->radius = 0.35f;
            w->motorTorque = 20;
        }
    }
    for (int i = 0; i < 50; ++i) world.Frame(0.02);  // settled on their springs
}

// The whole fixed step: wheels, then the physics step.
void BM_FixedStepWithWheels(benchmark::State& state) {
    World world;
    BuildFleet(world, static_cast<int>(state.range(0)));
    for (auto _ : state) TimedFrame(world);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FixedStepWithWheels)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_FixedStepWithWheelsOnHeightField(benchmark::State& state) {
    World world;
    BuildFleet(world, static_cast<int>(state.range(0)), true);
    for (auto _ : state) TimedFrame(world);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FixedStepWithWheelsOnHeightField)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// The wheel stage alone: rays, sprung masses, the tyre solve and the queued forces.
void BM_WheelStage(benchmark::State& state) {
    World world;
    BuildFleet(world, static_cast<int>(state.range(0)));
    WheelSystem& wheels = world.GetSystem<WheelSystem>();
    for (auto _ : state) wheels.BeforeFixedStep(0.02f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WheelStage)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

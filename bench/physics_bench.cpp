#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

// Dynamic boxes spread out in the air (no contacts), so every body stays awake and is stepped.
void BM_FixedStepAwakeBodies(benchmark::State& state) {
    World world;
    PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
    int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.Create("Body");
        go->transform()->SetPosition(
            Vector3(3.0f * (i % 32), 100.0f + 3.0f * (i / 1024), 3.0f * ((i / 32) % 32)));
        go->AddComponent<BoxCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->SetAngularVelocity(Vector3(0, 1, 0));
    }
    physics.FixedStep(0.02f);
    for (auto _ : state) physics.FixedStep(0.02f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixedStepAwakeBodies)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A pile of boxes resting on a ground box: contacts, then sleep.
void BM_FixedStepRestingPile(benchmark::State& state) {
    World world;
    PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
    GameObject* ground = world.Create("Ground");
    ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->size = Vector3(200, 1, 200);
    int n = static_cast<int>(state.range(0));
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.Create("Body");
        go->transform()->SetPosition(
            Vector3(1.5f * (i % 32) - 24, 0.5f + 1.05f * (i / 1024), 1.5f * ((i / 32) % 32) - 24));
        go->AddComponent<BoxCollider>();
        boxes.push_back(go->AddComponent<Rigidbody>());
    }
    // Second argument: steps before measuring (5: all awake on the ground, 150: asleep).
    for (int i = 0; i < state.range(1); ++i) physics.FixedStep(0.02f);
    int awake = 0;
    for (Rigidbody* rb : boxes) awake += !rb->IsSleeping();
    state.counters["awake"] = awake;  // when measuring starts
    for (auto _ : state) physics.FixedStep(0.02f);
}
BENCHMARK(BM_FixedStepRestingPile)
    ->Args({100, 5})
    ->Args({1000, 5})
    ->Args({1000, 150})
    ->Unit(benchmark::kMicrosecond);

// 10,000 rays into a field of 1,000 static boxes, half of them hitting.
void BM_RaycastsAmongColliders(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = world.Create("Box");
        go->transform()->SetPosition(Vector3(10.0f * (i % 32), 0, 10.0f * (i / 32)));
        go->AddComponent<BoxCollider>()->size = Vector3(4, 4, 4);
    }
    RaycastHit hit;
    Physics::Raycast(Vector3::zero, Vector3::down, hit);
    const float length = static_cast<float>(state.range(0));
    for (auto _ : state) {
        int hits = 0;
        for (int r = 0; r < 10000; ++r) {
            Vector3 origin(5.0f * (r % 64), 10.0f, 5.0f * ((r / 64) % 64));
            hits += Physics::Raycast(origin, Vector3(0.1f, -1, 0.05f), hit, length);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RaycastsAmongColliders)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
